/*
 * Decodes a GSDML document into the TGSDML model: the text is read from a file or taken from the
 * caller, parsed with pugixml, then walked from ISO15745Profile through ProfileHeader and
 * ProfileBody by per-element readers that share one ReadContext. Each reader returns false on the
 * first broken rule, and ReadContext keeps only the first error text. A list that stops is
 * recorded with its path, item and rule, so Decode_Buffer can report both the error and what was
 * left out. Texts are copied into the document's arena, so their views outlive the XML tree, which
 * is freed when decoding ends. The ExternalTextList builds a hashed index of primary-language text
 * IDs, which Language items and GetString_ExternalTextList look up.
 */
#include "gsdml/UPROFINET_GSDML_Decode.h"

#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/GSDML_Reading.h"
#include "gsdml/GSDML_Source.h"
#include "gsdml/Keyed_Hash.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace quildor {

// ---- reading context ---------------------------------------------------------

std::string Node_Path(pugi::xml_node node)
{
    // Builds the path from `node` upward, tagging each step with its ID. Example: a ModuleItem
    // with ID M1 inside ModuleList gives ModuleList/ModuleItem[ID="M1"].
    std::string path;
    // The walk ends at the document node, whose type is not element, when no ApplicationProcess
    // lies above.
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
        // An ApplicationProcess ancestor ends the path without being named; `n != node` still
        // names it when it is the node the path is built for.
        if (Same_Name(n.name(), "ApplicationProcess") && n != node)
            break;
        std::string part = n.name();
        if (pugi::xml_attribute id = n.attribute("ID"))
            part += std::string("[ID=\"") + id.value() + "\"]";
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

bool ReadContext::Missing(pugi::xml_node where, const char* child)
{
    // Only the first failure is kept, because enclosing readers fail in turn on the way out. The
    // function returns false so a reader can return its result directly.
    if (Error.empty()) {
        Error = Node_Path(where) + ": element \"" + child + "\" is missing";
        Stopped_List = {}; // a new failure: no list has stopped for it yet
    }
    return false;
}

bool ReadContext::Bad_Value(pugi::xml_node where, const char* attribute, const char* value)
{
    // Same first-failure rule as Missing; `value` is quoted as found, before any trimming.
    if (Error.empty()) {
        Error = Node_Path(where) + ": attribute \"" + attribute + "\" is not a number (\"" + value + "\")";
        Stopped_List = {}; // a new failure: no list has stopped for it yet
    }
    return false;
}

void Note_List_Stop(ReadContext& ctx, pugi::xml_node parent, pugi::xml_node item)
{
    // Called on the way out of every list that stops, innermost first, so
    // the last call names the outermost list that lost items.
    ctx.List_Stopped(parent, item);
}

// Turns the remembered stop into a TGSDML_List_Stop, but only when a stop vector is attached. The
// stop is cleared either way, so the next failure starts fresh.
void ReadContext::Record_Stop()
{
    if (Stops != nullptr) {
        TGSDML_List_Stop stop;
        stop.List = Node_Path(Stopped_List);
        stop.Item = Stopped_Item.name();
        if (pugi::xml_attribute id = Stopped_Item.attribute("ID"))
            stop.Item += std::string("[ID=\"") + id.value() + "\"]";
        // The number is 1-based and counts only earlier siblings with the item's name. Example: a
        // SlotItem preceded by two SlotItems and a comment gets 3.
        stop.Item_Number = 1;
        for (pugi::xml_node c = Stopped_Item.previous_sibling(); c; c = c.previous_sibling())
            if (c.type() == pugi::node_element && Same_Name(c.name(), Stopped_Item.name()))
                ++stop.Item_Number;
        // The current error is used as the rule; the fallback text covers a reader that failed
        // without reporting.
        stop.Rule = Error.empty() ? std::string("the item could not be read") : Error;
        // Walks up from the list and keeps the nearest enclosing access point and module IDs;
        // List_Stops_For filters on the access point.
        for (pugi::xml_node n = Stopped_List; n; n = n.parent()) {
            if (stop.Access_Point_ID.empty() && Same_Name(n.name(), "DeviceAccessPointItem"))
                stop.Access_Point_ID = n.attribute("ID").value();
            if (stop.Module_ID.empty() && Same_Name(n.name(), "ModuleItem"))
                stop.Module_ID = n.attribute("ID").value();
        }
        Stops->push_back(std::move(stop));
    }
    Stopped_List = {};
    Stopped_Item = {};
}

std::string List_Stop_Text(const TGSDML_List_Stop& stop)
{
    // Example: list ModuleList stopped at item 3 (ModuleItem[ID="M3"]): <rule>; the items from
    // there on are left out.
    return "list " + stop.List + " stopped at item " + std::to_string(stop.Item_Number) + " (" + stop.Item +
           "): " + stop.Rule + "; the items from there on are left out";
}

void Read_Float(const Attrs& at, const char* name, float& field)
{
    // An absent attribute leaves `field` untouched. A present one that is empty after trimming,
    // has characters left over, or is out of range sets it to 0.
    const char* v = at.Find(name);
    if (v == nullptr)
        return;
    std::string text = Trim(v);
    char* end = nullptr;
    // errno is reset so that a stale value does not mark a good number as out of range.
    errno = 0;
    float number = std::strtof(text.c_str(), &end);
    field = (!text.empty() && end == text.c_str() + text.size() && errno == 0) ? number : 0.0f;
}

// ---- profile header ----------------------------------------------------------

TProfileHeader::TProfileHeader() : ISO15745Reference(std::make_unique<TISO15745Reference>()) {}
TProfileHeader::~TProfileHeader() = default;

namespace {
void Read_Content(pugi::xml_node parent, const char* name, std::string_view& field, ReadContext& ctx)
{
    // Only the first child of that name is read; a missing child leaves `field` as it was, and
    // empty text stores nothing.
    if (pugi::xml_node c = parent.child(name))
        field = ctx.Store(c.text().get());
}
} // namespace

bool TProfileHeader::Read_ProfileHeader(pugi::xml_node node, ReadContext& ctx)
{
    // Every header element is optional here, so the header never fails. ISO15745Reference's fields
    // are read only when that element exists.
    Read_Content(node, "ProfileIdentification", FProfileIdentification, ctx);
    Read_Content(node, "ProfileRevision", FProfileRevision, ctx);
    Read_Content(node, "ProfileName", FProfileName, ctx);
    Read_Content(node, "ProfileSource", FProfileSource, ctx);
    Read_Content(node, "ProfileClassID", FProfileClassID, ctx);
    Read_Content(node, "ProfileDate", FProfileDate, ctx);
    if (pugi::xml_node r = node.child("ISO15745Reference")) {
        Read_Content(r, "ISO15745Part", ISO15745Reference->FISO15745Part, ctx);
        Read_Content(r, "ISO15745Edition", ISO15745Reference->FISO15745Edition, ctx);
        Read_Content(r, "ProfileTechnology", ISO15745Reference->FISO15745Technology, ctx);
    }
    // IASInterfaceType may repeat; each occurrence is appended in document order.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (Is_Element(c, "IASInterfaceType"))
            IASInterfaceType.push_back(ctx.Store(c.text().get()));
    return true;
}

// ---- profile body ------------------------------------------------------------

bool TDeviceIdentity::Read_DeviceIdentity(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "VendorID", FVendorID, 0);
    Read_Int(at, "DeviceID", FDeviceID, 1);
    Read_Child_TextId(node, "InfoText", FInfoText, ctx);
    Read_Child_TextId(node, "VendorName", FVendorName, ctx, "Value");
    // Returns true whatever the attributes and child texts hold.
    return true;
}

TDeviceFunction::TDeviceFunction() : Family(std::make_unique<TFamily>()) {}
TDeviceFunction::~TDeviceFunction() = default;

bool TDeviceFunction::Read_DeviceFunction(pugi::xml_node node, ReadContext& ctx)
{
    pugi::xml_node f = node.child("Family");
    // Family is required; its absence fails the whole body through ctx.Missing.
    if (!f)
        return ctx.Missing(node, "Family");
    return Family->Read_Family(f, ctx);
}

TApplicationProcess::TApplicationProcess() = default;
TApplicationProcess::~TApplicationProcess() = default;

bool TApplicationProcess::Read_ApplicationProcess(pugi::xml_node node, ReadContext& ctx)
{
    static constexpr const char* kNames[] = {
        "DeviceAccessPointList",   "ModuleList",       "SubmoduleList",    "ValueList",    "ChannelDiagList",
        "ChannelProcessAlarmList", "UnitDiagTypeList", "LogBookEntryList", "GraphicsList", "CategoryList",
        "ExternalTextList"};
    // k[i] stands for the child named kNames[i], as the checks below use it.
    const Kids<11> k(node, kNames);
    if (!k[0])
        return ctx.Missing(node, "DeviceAccessPointList");
    // The lists are read in this fixed order, and && stops at the first failure, so later lists
    // stay unread once one fails. Only DeviceAccessPointList and ExternalTextList are checked for
    // presence here.
    bool ok =
        Read_Child<&TDeviceAccessPointList::Read_DeviceAccessPointList>(DeviceAccessPointList, k[0], ctx) &&
        Read_Optional<&TModuleList::Read_ModuleList>(ModuleList, k[1], ctx) &&
        Read_Optional<&TSubmoduleList::Read_SubmoduleList>(SubmoduleList, k[2], ctx) &&
        Read_Optional<&TValueList::Read_ValueList>(ValueList, k[3], ctx) &&
        Read_Optional<&TChannelDiagList::Read_ChannelDiagList>(ChannelDiagList, k[4], ctx) &&
        Read_Optional<&TChannelProcessAlarmList::Read_ChannelProcessAlarmList>(ChannelProcessAlarmList, k[5],
                                                                               ctx) &&
        Read_Optional<&TUnitDiagTypeList::Read_UnitDiagTypeList>(UnitDiagTypeList, k[6], ctx) &&
        Read_Optional<&TLogBookEntryList::Read_LogBookEntryList>(LogBookEntryList, k[7], ctx) &&
        Read_Optional<&TGraphicsList::Read_GraphicsList>(GraphicsList, k[8], ctx) &&
        Read_Optional<&TCategoryList::Read_CategoryList>(CategoryList, k[9], ctx);
    if (!ok)
        return false;
    // Checked only after the other lists succeed, so a file with a broken list and no
    // ExternalTextList reports the list failure.
    if (!k[10])
        return ctx.Missing(node, "ExternalTextList");
    return Read_Child<&TExternalTextList::Read_ExternalTextList>(ExternalTextList, k[10], ctx);
}

TProfileBody::TProfileBody()
    : DeviceIdentity(std::make_unique<TDeviceIdentity>()),
      DeviceFunction(std::make_unique<TDeviceFunction>()),
      ApplicationProcess(std::make_unique<TApplicationProcess>())
{
}
TProfileBody::~TProfileBody() = default;

bool TProfileBody::Read_ProfileBody(pugi::xml_node node, ReadContext& ctx)
{
    // The three sections are required and read in order; the first one missing or failing ends the
    // read.
    pugi::xml_node c = node.child("DeviceIdentity");
    if (!c)
        return ctx.Missing(node, "DeviceIdentity");
    if (!DeviceIdentity->Read_DeviceIdentity(c, ctx))
        return false;
    c = node.child("DeviceFunction");
    if (!c)
        return ctx.Missing(node, "DeviceFunction");
    if (!DeviceFunction->Read_DeviceFunction(c, ctx))
        return false;
    c = node.child("ApplicationProcess");
    if (!c)
        return ctx.Missing(node, "ApplicationProcess");
    return ApplicationProcess->Read_ApplicationProcess(c, ctx);
}

// ---- external texts ----------------------------------------------------------

bool TTextItem::Read_TextItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    if (pugi::xml_attribute a = node.attribute("TextId")) {
        const std::string_view* known = nullptr;
        // While Language texts are read, Known_Text_Ids points at the ExternalTextList. A TextId
        // already present in PrimaryLanguage then reuses that stored view instead of taking a
        // second copy in the arena.
        if (ctx.Known_Text_Ids != nullptr)
            known = ctx.Known_Text_Ids->Find_Primary_Id(a.value());
        FTextId = known ? *known : ctx.Store(a.value());
    }
    Read_Text(at, "Value", FValue, ctx);
    return true;
}

bool TPrimaryLanguage::Read_PrimaryLanguage(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TTextItem::Read_TextItem>(TextList, node, "Text", ctx);
}

bool TLanguage::Read_Language(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "xml:lang", FLang, ctx);
    return Read_List<&TTextItem::Read_TextItem>(TextList, node, "Text", ctx);
}

TExternalTextList::TExternalTextList() : PrimaryLanguage(std::make_unique<TPrimaryLanguage>()) {}
TExternalTextList::~TExternalTextList() = default;

bool TExternalTextList::Read_ExternalTextList(pugi::xml_node node, ReadContext& ctx)
{
    // A failing PrimaryLanguage is not passed up: ctx.Forget() is called, and decoding goes on
    // with the items read before the failing one.
    if (pugi::xml_node p = node.child("PrimaryLanguage"))
        if (!PrimaryLanguage->Read_PrimaryLanguage(p, ctx))
            ctx.Forget();
    // The index must exist before the Language lists are read so their TextIds can be matched.
    // Known_Text_Ids is reset afterwards so later readers do not see this list.
    Build_Index();
    ctx.Known_Text_Ids = this;
    bool ok = Read_List<&TLanguage::Read_Language>(LanguageList, node, "Language", ctx);
    ctx.Known_Text_Ids = nullptr;
    return ok;
}

void TExternalTextList::Build_Index()
{
    const auto& items = PrimaryLanguage->TextList.Items;
    // Uses open addressing with linear probing. The table size is a power of two of at least 16
    // and at least twice the item count, so at most half the slots are used and `& (cap - 1)`
    // replaces modulo. Example: 20 items give 16, then 32, then 64.
    std::size_t cap = 16;
    while (cap < items.size() * 2)
        cap *= 2;
    // Slots hold the item index plus 1, which leaves 0 to mean empty.
    FIndex.assign(cap, 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::size_t slot = Keyed_Hash(items[i]->FTextId) & (cap - 1);
        while (FIndex[slot] != 0) {
            if (items[FIndex[slot] - 1]->FTextId == items[i]->FTextId)
                break; // the first item of an ID wins
            slot = (slot + 1) & (cap - 1);
        }
        // Only an empty slot takes the item; a duplicate ended its probe on an occupied slot and
        // is not stored.
        if (FIndex[slot] == 0)
            FIndex[slot] = static_cast<uint32_t>(i + 1);
    }
    // Recorded so Find_Primary can tell whether the list has changed since the index was built.
    FIndexedCount = items.size();
}

const TTextItem* TExternalTextList::Find_Primary(std::string_view Str) const
{
    const auto& items = PrimaryLanguage->TextList.Items;
    // This branch is also taken before Build_Index has run, when FIndex is empty.
    if (FIndexedCount != items.size() || FIndex.empty()) {
        // The list was changed after decoding: walk it.
        for (const auto& t : items)
            if (t->FTextId == Str)
                return t.get();
        return nullptr;
    }
    const std::size_t mask = FIndex.size() - 1;
    // Probing ends at an empty slot or a match; an empty slot always exists because the table was
    // sized to at least twice the items.
    for (std::size_t slot = Keyed_Hash(Str) & mask; FIndex[slot] != 0; slot = (slot + 1) & mask) {
        const TTextItem* t = items[FIndex[slot] - 1].get();
        if (t->FTextId == Str)
            return t;
    }
    return nullptr;
}

const std::string_view* TExternalTextList::Find_Primary_Text(std::string_view Str) const
{
    const TTextItem* t = Find_Primary(Str);
    // Points into the item, so it stays valid while the list holds that item; null when the ID is
    // not in PrimaryLanguage.
    return t ? &t->FValue : nullptr;
}

const std::string_view* TExternalTextList::Find_Primary_Id(std::string_view Str) const
{
    const TTextItem* t = Find_Primary(Str);
    // Returns the stored ID view, which lets Language items share the primary copy.
    return t ? &t->FTextId : nullptr;
}

// ---- document ----------------------------------------------------------------

TGSDML::TGSDML()
    : ProfileHeader(std::make_unique<TProfileHeader>()), ProfileBody(std::make_unique<TProfileBody>())
{
}
TGSDML::~TGSDML() = default;

bool TGSDML::Decode_GSDML(const std::string& GSDML_Path, const std::string& GSDML_FileName)
{
    // The folder and name are joined as plain text, so GSDML_Path must end with a separator.
    const std::filesystem::path full(GSDML_Path + GSDML_FileName);
    std::string data, why;
    const Source_Status status = Read_GSDML_Source(full, data, why);
    if (status != Source_Status::Ok) {
        // The document keeps its names; only the reason is noted, so a file
        // that vanished during a catalog load says why.
        FLastError = why;
        return false;
    }
    // The names are replaced only after the file was read.
    FGSDML_FileName = GSDML_FileName;
    FGSDML_Path = GSDML_Path;
    return Decode_Buffer(data, &data, Path_Text(full));
}

bool TGSDML::Decode_GSDML_Data(std::string& Data, const std::string& GSDML_Path,
                               const std::string& GSDML_FileName)
{
    if (Data.size() > kMax_GSDML_Bytes) {
        FLastError = Too_Large_Text(Data.size());
        return false;
    }
    FGSDML_FileName = GSDML_FileName;
    FGSDML_Path = GSDML_Path;
    // Data is passed as owned, so pugixml parses it in place and the caller's string is changed.
    return Decode_Buffer(Data, &Data, Path_Text(std::filesystem::path(GSDML_Path + GSDML_FileName)));
}

bool TGSDML::Decode_GSDML_Text(std::string_view Xml_Text, const std::string& Name)
{
    if (Xml_Text.size() > kMax_GSDML_Bytes) {
        FLastError = Too_Large_Text(Xml_Text.size());
        return false;
    }
    // With no owned buffer, pugixml copies the text, so the caller's view is never written.
    return Decode_Buffer(Xml_Text, nullptr, Name);
}

bool TGSDML::Decode_Buffer(std::string_view text, std::string* owned, const std::string& name)
{
    FLastError.clear();
    if (FDecoded) {
        // A second decoding starts from an empty tree again.
        ProfileHeader = std::make_unique<TProfileHeader>();
        ProfileBody = std::make_unique<TProfileBody>();
    }
    // Set before parsing, so the next decode resets the tree even when this one throws.
    FDecoded = true;
    // Stops from an earlier decode are dropped; pointers from List_Stops_For become invalid here.
    FList_Stops.clear();
    // Texts take roughly a third of a GSDML file; one chunk of that size
    // holds most documents whole.
    FTexts.Set_Next_Chunk(text.size() / 3);

    // The XML document lives only in this scope, so it is released whatever
    // the outcome, also when an error is raised.
    pugi::xml_document xml;
    // In place when the caller's buffer may be changed (a file just read);
    // otherwise pugixml copies (or converts) the text first.
    pugi::xml_parse_result parsed =
        owned
            ? xml.load_buffer_inplace(owned->data(), owned->size(), pugi::parse_default, pugi::encoding_auto)
            : xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    // A malformed document throws XmlParseError instead of returning false, and FLastError stays
    // cleared. The offset is converted into a byte of the source text.
    if (!parsed)
        throw XmlParseError(name, parsed.description(), Source_Offset(text, parsed));

    // The context stores texts into FTexts and records list stops into FList_Stops; its other
    // members start empty or null.
    ReadContext ctx{FTexts, {}, nullptr, &FList_Stops, {}, {}};
    bool ok = false;
    pugi::xml_node profile = xml.child("ISO15745Profile");
    if (!profile) {
        ctx.Error = "no \"ISO15745Profile\" element at the top of the document";
    } else if (pugi::xml_node header = profile.child("ProfileHeader"); !header) {
        ctx.Missing(profile, "ProfileHeader");
    } else if (ProfileHeader->Read_ProfileHeader(header, ctx)) {
        if (pugi::xml_node body = profile.child("ProfileBody"))
            ok = ProfileBody->Read_ProfileBody(body, ctx);
        else
            ctx.Missing(profile, "ProfileBody");
    }
    // A generic message covers a failure with no reported error, so FLastError is never empty when
    // this returns false.
    if (!ok)
        FLastError = ctx.Error.empty() ? std::string("decoding failed") : ctx.Error;
    return ok;
}

std::string_view TGSDML::GetString_ExternalTextList(std::string_view Str) const
{
    // Returns Str itself when there is no text list or the ID is unknown, so a caller can pass any
    // text and get it back.
    const TApplicationProcess* ap = ProfileBody ? ProfileBody->ApplicationProcess.get() : nullptr;
    if (ap == nullptr || !ap->ExternalTextList)
        return Str;
    const std::string_view* text = ap->ExternalTextList->Find_Primary_Text(Str);
    return text ? *text : Str;
}

std::vector<const TGSDML_List_Stop*> TGSDML::List_Stops_For(std::string_view Access_Point_ID) const
{
    std::vector<const TGSDML_List_Stop*> found;
    for (const TGSDML_List_Stop& stop : FList_Stops)
        if (stop.Access_Point_ID.empty() || stop.Access_Point_ID == Access_Point_ID)
            found.push_back(&stop);
    return found;
}

bool TGSDML::GetValuesFromValueList(std::string_view ValueList)
{
    ArrValueList.clear();
    std::string_view rest = ValueList;
    // Splits on single blanks and trims each piece; a token for which StrToIntDef gives a negative
    // number, including its -1 default, is dropped. Example: "3 7 -2" gives {3, 7}. An empty input
    // runs once and adds nothing. The result is always true.
    do {
        std::string_view token;
        std::size_t blank = rest.find(' ');
        if (blank != std::string_view::npos) {
            token = Trim_View(rest.substr(0, blank));
            rest = Trim_View(rest.substr(blank + 1));
        } else {
            token = Trim_View(rest);
            rest = {};
        }
        int32_t v = StrToIntDef(token, -1);
        if (v >= 0)
            ArrValueList.push_back(v);
    } while (!rest.empty());
    return true;
}

} // namespace quildor
