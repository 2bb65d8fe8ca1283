#pragma once

// The per-device builders of the network section. The network file is read
// once per device into a view (used slots and subslots, their numbers and
// data lengths); the builders fill the tables from it.

#include "image/Image_Util.h"
#include "image/TImage_Tables.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

namespace quildor {

class TGSDML;
class TRecordDataList;

struct TSubslot_View {
    pugi::xml_node Node;
    int Position = 0;
    // Named submodule in a used slot, and parameterisation not disallowed.
    bool Used = false;
    int32_t LenIN = 0;  // a negative length reads as 0
    int32_t LenOUT = 0; // likewise
    int32_t Flags = 0;  // bit 0 "Status", bit 1 "Word_Pos"
    // Read for used subslots only.
    uint16_t Subslot_Number = 0;
    uint32_t API = 0;
    uint32_t Ident_Number = 0;
    std::string Submodule_Name; // from the GSDML copy, for findings; the ID when it has none

    bool Has_Input() const { return LenIN > 0; }
    bool Has_Output() const { return LenOUT > 0; }
    bool Has_No_Data() const { return LenIN == 0 && LenOUT == 0; }
};

struct TSlot_View {
    pugi::xml_node Node;
    int Position = 0;
    bool Used = false; // a module is named
    std::string_view Module_ID;
    // Read for used slots only.
    uint16_t Slot_Number = 0;
    uint32_t Module_Ident = 0;
    std::vector<TSubslot_View> Subslots; // every Subslot element, by position
    std::string Module_Name;             // from the GSDML copy, for findings; the ID when it has none

    int Used_Subslot_Count() const;
};

struct TDevice_View {
    int Number = 0;
    pugi::xml_node Node;
    std::string_view File_Name;
    std::string_view Device_Name;
    std::string_view Device_Name_ID;
    std::string_view Category_Ref;
    int32_t Send_Clock = 0;
    int32_t Reduction_Ratio = 0;
    std::vector<TSlot_View> Slots; // every Slot element, by position
    // Where the builders report what they could not write as given; null:
    // not reported.
    TCompile_Diagnostics* Diagnostics = nullptr;

    TWhere Where() const;
    // The place of `where` as the engineer sees it: numbers and names of
    // slot, subslot and parameter instead of element positions.
    TFinding_Place Place(const TWhere& where) const;
    void Note(TCompile_Diagnostic::Kind kind, const TWhere& where, const std::string& text) const;
};

// Throws QuildorError when a number the compile needs is missing, or is one
// its field in the image cannot hold.
TDevice_View Read_Device_View(pugi::xml_node device, int number, TCompile_Diagnostics* diagnostics = nullptr);

// Keeps the section within the converter's room while it is being built, so
// a runaway file fails early instead of exhausting memory.
class TSize_Budget {
public:
    void Add(uint64_t bytes);
    uint64_t Used() const { return FUsed; }

private:
    uint64_t FUsed = Empty_Network_Section_Size;
};

// Running offsets in the converter's input and output areas, carried from
// device to device.
struct TArea_Offsets {
    uint32_t In = 0;
    uint32_t Out = 0;
};

void Build_Device_Rule(TPROFINET_Master_Rule& rule, const TDevice_View& dev, TArea_Offsets& areas,
                       TSize_Budget& budget);

// The project's copy of a device's GSDML file, decoded; null when decoding
// returns false. A copy that is not well-formed throws XmlParseError.
std::shared_ptr<const TGSDML> Decode_Gsdml_Copy(const std::filesystem::path& folderGsdml,
                                                std::string_view fileName);

// What the GSDML document says about the slot an expected-submodule
// description is built for.
struct TSlot_Identity {
    std::vector<uint32_t> APIs;
    uint16_t Slot_Number = 0;
    uint32_t Module_Ident = 0;
};
// The access point of the device (its first slot); std::nullopt when the
// document has none by the device's name.
std::optional<TSlot_Identity> Access_Point_Identity(const TGSDML& gsdml, const TDevice_View& dev);
// The API list of another used slot; std::nullopt when its module is not in
// the document.
std::optional<std::vector<uint32_t>> Module_API_List(const TGSDML& gsdml, const TSlot_View& slot);

// The submodule names of the rule's position-list origins and the facts the
// map and the consistency check need (name, address, timing, the access
// point's minimum device interval).
// A diagnostic for every list of the device's access point (or of the file's
// shared lists) that the decoder stopped reading at a failing item.
void Note_List_Stops(const TGSDML& gsdml, const TDevice_View& dev, TCompile_Diagnostics* diagnostics);
// Gives the view's slots and subslots the names of their modules and
// submodules from the document, for findings.
void Name_Device_Places(TDevice_View& dev, const TGSDML& gsdml);
// The records of the submodule `id` placed in `slot`; null when the document
// has no such submodule or it has no records.
const TRecordDataList* Submodule_Records(const TGSDML& gsdml, const TDevice_View& dev, const TSlot_View& slot,
                                         std::string_view id);
// The project rule for parameter values on every parameter the network file
// gives a value, against its definition in the document.
void Check_Parameter_Values(const TDevice_View& dev, const TGSDML& gsdml);

// Findings about a device the converter or the device cannot run as the
// network file describes it: two modules in one slot, two submodules in one
// subslot, subslot 0, a slot the device does not have, and module or
// submodule ident numbers or data lengths that contradict the GSDML copy.
void Check_Device_Against_Gsdml(const TGSDML& gsdml, const TDevice_View& dev,
                                TCompile_Diagnostics* diagnostics);
void Describe_Device(TDevice_Facts& facts, TPROFINET_Master_Rule& rule, const TDevice_View& dev,
                     const TGSDML& gsdml);

void Build_Expected_Submodules(TDevice_ESMB& esmb, const TDevice_View& dev, const TGSDML& gsdml,
                               TSize_Budget& budget);
// The description of one slot once its identity is known.
TESMB_API_Description Expected_Submodule_Description(const TSlot_View& slot, const TSlot_Identity& id);

struct TIO_Objects {
    std::vector<TSubModDef> In_Data;
    std::vector<TSubModDef> In_IOCS;
    std::vector<TSubModDef> Out_Data;
    std::vector<TSubModDef> Out_IOCS;
};
// The IO data objects and IOCS entries of one API; the frame offsets run on
// from API to API.
void Collect_IO_Objects(const TDevice_View& dev, uint32_t api, int32_t& inOffset, int32_t& outOffset,
                        TIO_Objects& objects);
void Build_IOCR_Descriptions(TDevice_IOCR& iocr, const TDevice_View& dev, TSize_Budget& budget);

void Build_Parameter_Records(TDevice_wr_Data& records, const TDevice_View& dev, TSize_Budget& budget);
// One parameter value into its record's data. Returns what the engineer
// should know when the value is not written as given (left out, cut, wrapped
// to its width), else an empty text.
std::string Encode_Parameter_Value(std::vector<uint8_t>& data, pugi::xml_node param, const TWhere& where);

} // namespace quildor
