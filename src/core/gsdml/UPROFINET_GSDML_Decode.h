#pragma once

// One decoded GSDML file (the XML device description of a PROFINET IO
// device): the document, its profile header and body, the device identity
// and function, the application process with its lists, and the external
// text list with the text lookup every consumer uses.
//
// A document is created, decoded once and then only read. Every text of the
// model is a std::string_view into the document's own text storage, valid
// as long as the document lives.

#include "gsdml/GSDML_Diagnosis.h"
#include "gsdml/GSDML_IOData.h"
#include "gsdml/GSDML_Interface.h"
#include "gsdml/GSDML_Modules.h"
#include "gsdml/GSDML_Reading.h"
#include "gsdml/GSDML_Source.h"
#include "gsdml/OwningList.h"
#include "gsdml/TextArena.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

// One line for a list stop: which list, which item, which rule.
std::string List_Stop_Text(const TGSDML_List_Stop& stop);

class TISO15745Reference {
public:
    std::string_view FISO15745Part;
    std::string_view FISO15745Edition;
    std::string_view FISO15745Technology;
};

class TProfileHeader {
public:
    std::string_view FProfileIdentification;
    std::string_view FProfileRevision;
    std::string_view FProfileName;
    std::string_view FProfileSource;
    std::string_view FProfileClassID;
    std::string_view FProfileDate;
    std::vector<std::string_view> IASInterfaceType;        // one per element, document order
    std::unique_ptr<TISO15745Reference> ISO15745Reference; // created with the header
    TProfileHeader();
    ~TProfileHeader();
    bool Read_ProfileHeader(pugi::xml_node node, ReadContext& ctx);
};

class TDeviceIdentity {
public:
    uint16_t FVendorID = 0;
    uint16_t FDeviceID = 1;
    std::string_view FInfoText; // text ID, not resolved
    std::string_view FVendorName;
    bool Read_DeviceIdentity(pugi::xml_node node, ReadContext& ctx);
};

class TDeviceFunction {
public:
    std::unique_ptr<TFamily> Family; // created with the function; "Family" is mandatory
    TDeviceFunction();
    ~TDeviceFunction();
    bool Read_DeviceFunction(pugi::xml_node node, ReadContext& ctx);
};

class TTextItem {
public:
    std::string_view FTextId;
    std::string_view FValue;
    bool Read_TextItem(pugi::xml_node node, ReadContext& ctx);
};

class TPrimaryLanguage {
public:
    TOwningList<TTextItem> TextList;
    bool Read_PrimaryLanguage(pugi::xml_node node, ReadContext& ctx);
};

class TLanguage {
public:
    std::string_view FLang; // "xml:lang"
    TOwningList<TTextItem> TextList;
    bool Read_Language(pugi::xml_node node, ReadContext& ctx);
};

class TExternalTextList {
public:
    std::unique_ptr<TPrimaryLanguage> PrimaryLanguage; // created with the list
    TOwningList<TLanguage> LanguageList;
    TExternalTextList();
    ~TExternalTextList();
    bool Read_ExternalTextList(pugi::xml_node node, ReadContext& ctx);

    // FValue of the first primary-language item whose FTextId equals Str
    // exactly, or null. Uses an index built while reading; falls back to the
    // linear walk when the list was changed after decoding.
    const std::string_view* Find_Primary_Text(std::string_view Str) const;
    // FTextId of that item (the decoder shares it with the other languages).
    const std::string_view* Find_Primary_Id(std::string_view Str) const;

private:
    const TTextItem* Find_Primary(std::string_view Str) const;
    void Build_Index();
    std::vector<uint32_t> FIndex; // open addressing: item position + 1, 0 = free
    std::size_t FIndexedCount = 0;
};

class TApplicationProcess {
public:
    // Each list is null until its element has been found. After a
    // successful decoding DeviceAccessPointList and ExternalTextList are set.
    std::unique_ptr<TDeviceAccessPointList> DeviceAccessPointList;
    std::unique_ptr<TModuleList> ModuleList;
    std::unique_ptr<TSubmoduleList> SubmoduleList;
    std::unique_ptr<TValueList> ValueList;
    std::unique_ptr<TChannelDiagList> ChannelDiagList;
    std::unique_ptr<TChannelProcessAlarmList> ChannelProcessAlarmList;
    std::unique_ptr<TUnitDiagTypeList> UnitDiagTypeList;
    std::unique_ptr<TLogBookEntryList> LogBookEntryList;
    std::unique_ptr<TGraphicsList> GraphicsList;
    std::unique_ptr<TCategoryList> CategoryList;
    std::unique_ptr<TExternalTextList> ExternalTextList;
    TApplicationProcess();
    ~TApplicationProcess();
    bool Read_ApplicationProcess(pugi::xml_node node, ReadContext& ctx);
};

class TProfileBody {
public:
    // All three created with the body.
    std::unique_ptr<TDeviceIdentity> DeviceIdentity;
    std::unique_ptr<TDeviceFunction> DeviceFunction;
    std::unique_ptr<TApplicationProcess> ApplicationProcess;
    TProfileBody();
    ~TProfileBody();
    bool Read_ProfileBody(pugi::xml_node node, ReadContext& ctx);
};

class TGSDML {
public:
    std::string FGSDML_FileName; // file name without folder, as passed to Decode_GSDML
    std::string FGSDML_Path;     // folder as passed to Decode_GSDML (with its trailing separator)
    std::unique_ptr<TProfileHeader> ProfileHeader; // created with the document
    std::unique_ptr<TProfileBody> ProfileBody;     // created with the document
    std::vector<int32_t> ArrValueList;             // result of the last GetValuesFromValueList

    TGSDML();
    ~TGSDML();
    TGSDML(const TGSDML&) = delete;
    TGSDML& operator=(const TGSDML&) = delete;

    // Decodes the file GSDML_Path + GSDML_FileName (plain concatenation, no
    // separator inserted). False when there is no readable regular file of at
    // most kMax_GSDML_Bytes under that name (the name fields then keep their
    // values) or when a mandatory part is missing or an item fails
    // (Last_Error() says which). Throws XmlParseError when the
    // file is not well-formed XML. The encoding declared by the file or its
    // byte-order mark is honoured.
    bool Decode_GSDML(const std::string& GSDML_Path, const std::string& GSDML_FileName);

    // The same on XML text in memory; `Name` only names the text in errors.
    // Text above kMax_GSDML_Bytes is refused (false) before it is parsed.
    bool Decode_GSDML_Text(std::string_view Xml_Text, const std::string& Name = "GSDML");

    // The same on the bytes of the file GSDML_Path + GSDML_FileName that the
    // caller has read already (parsed in place, so `Data` is consumed), for
    // a caller that must know which bytes were decoded.
    bool Decode_GSDML_Data(std::string& Data, const std::string& GSDML_Path,
                           const std::string& GSDML_FileName);

    // Display text of a text ID in the primary language: the first match,
    // or Str itself when no text has that ID (the result then views the
    // caller's text, so keep that alive while using it).
    std::string_view GetString_ExternalTextList(std::string_view Str) const;

    // Parses a blank-separated list of integers into ArrValueList; tokens
    // that are not integers of 0 or more are skipped. Returns true.
    bool GetValuesFromValueList(std::string_view ValueList);

    // The first rule that failed in the last decoding (element and
    // attribute), empty after a success.
    const std::string& Last_Error() const { return FLastError; }

    // Every list of the last decoding that stopped at a failing item while
    // the decoding went on (the list keeps the items before it), in
    // document order. Empty for a file read whole.
    const std::vector<TGSDML_List_Stop>& List_Stops() const { return FList_Stops; }
    // The stops that may leave out part of a device built from the access
    // point `Access_Point_ID`: those inside it, and those of the lists every
    // access point draws from (modules, submodules, values and the like).
    // Stops inside other access points are not among them.
    std::vector<const TGSDML_List_Stop*> List_Stops_For(std::string_view Access_Point_ID) const;

    // Storage of every text of the model (for tests and measurements).
    const TextArena& Texts() const { return FTexts; }

private:
    // Parses `text`, in place when `owned` (its buffer) may be changed.
    bool Decode_Buffer(std::string_view text, std::string* owned, const std::string& name);
    TextArena FTexts;
    std::string FLastError;
    std::vector<TGSDML_List_Stop> FList_Stops;
    bool FDecoded = false;
};

} // namespace quildor
