// The only part of the image compiler that reads the GSDML model: the
// decoded copy of a device's file, and the identity of the slots that
// expected-submodule descriptions are built for.

#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "image/Network_Build.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace quildor {

namespace {

// Distinct APIs in order of first appearance. A file may list tens of
// thousands; the ordered set keeps that from costing the square.
class TAPI_List {
public:
    // Inserts into the set first and appends only when the value is new, so the list keeps
    // first-appearance order without repeats: adding 0, 5, 0, 3 leaves {0, 5, 3}.
    void Add(uint32_t api)
    {
        if (FSeen.insert(api).second)
            FList.push_back(api);
    }
    // A null list adds nothing; otherwise the API of each virtual submodule is added in document
    // order.
    void Add_Virtuals(const TVirtualSubmoduleList* virtuals)
    {
        if (!virtuals)
            return;
        for (const auto& v : virtuals->VirtualSubmoduleItelList)
            Add(v->FAPI);
    }
    bool Empty() const { return FList.empty(); }
    // Moves the collected list out and leaves the set as it is, so every caller uses this as the
    // object's last step.
    std::vector<uint32_t> Take() { return std::move(FList); }

private:
    std::vector<uint32_t> FList;
    std::set<uint32_t> FSeen;
};

// Looks the access point up by its ID when the device names one, and by its name otherwise; both
// take the category reference. Null when the document has no access point list. Assumes the
// document has a profile body and an application process, as every caller here does.
const TDeviceAccessPointItem* Find_Access_Point(const TGSDML& gsdml, const TDevice_View& dev)
{
    const auto* list = gsdml.ProfileBody->ApplicationProcess->DeviceAccessPointList.get();
    if (!list)
        return nullptr;
    return !dev.Device_Name_ID.empty()
               ? list->Get_DeviceAccessPointItemByID(dev.Device_Name_ID, dev.Category_Ref, &gsdml)
               : list->Get_DeviceAccessPointItem(dev.Device_Name, dev.Category_Ref, &gsdml);
}

// The name text ID of submodule `id` among a slot's own submodules; empty
// when they do not hold it. A virtual submodule without a name of its own is
// the module itself to the engineer, so it takes the module's name.
std::string_view Own_Submodule_Name(std::string_view id, const TVirtualSubmoduleList* virtuals,
                                    const TSystemDefinedSubmoduleList* system, const TModuleInfo* owner)
{
    // Searches the virtual submodules first, then the interface, then the ports; the first match
    // with a name wins. A virtual match with neither a name nor an owner goes on searching, and
    // the result is empty when nothing names it.
    if (virtuals)
        for (const auto& v : virtuals->VirtualSubmoduleItelList)
            if (v->FID == id) {
                if (v->ModuleInfo && !v->ModuleInfo->FName.empty())
                    return v->ModuleInfo->FName;
                if (owner)
                    return owner->FName;
            }
    if (system) {
        if (system->InterfaceSubmoduleItem && system->InterfaceSubmoduleItem->FID == id)
            return system->InterfaceSubmoduleItem->FTextId;
        for (const auto& port : system->PortSubmoduleItemList)
            if (port->FID == id)
                return port->FTextId;
    }
    return {};
}

// The numbers of a list the way the document's value-list reading takes
// them (the network window builds its timing lists with it): split at
// blanks, items that are no number from 0 up skipped.
std::vector<int32_t> Value_List(std::string_view text)
{
    // Takes each blank-delimited token in turn. For "32 64  128 x -1" it keeps {32, 64, 128}: the
    // doubled blank is trimmed away, "x" reads as -1, and both are skipped like the real -1.
    std::vector<int32_t> out;
    std::string_view rest = text;
    // Runs at least once, so empty text gives one empty token, which reads as -1 and is skipped;
    // the result is then empty, which callers treat as "keep the default".
    do {
        std::string_view token;
        const size_t blank = rest.find(' ');
        if (blank != std::string_view::npos) {
            token = Trim_View(rest.substr(0, blank));
            rest = Trim_View(rest.substr(blank + 1));
        } else {
            token = Trim_View(rest);
            rest = {};
        }
        const int32_t v = StrToIntDef(token, -1);
        if (v >= 0)
            out.push_back(v);
    } while (!rest.empty());
    return out;
}

} // namespace

// Reports nothing without a diagnostics sink or a matching access point; otherwise adds one
// Value_Changed entry per list stop recorded under the access point's ID.
void Note_List_Stops(const TGSDML& gsdml, const TDevice_View& dev, TCompile_Diagnostics* diagnostics)
{
    if (!diagnostics)
        return;
    const TDeviceAccessPointItem* dap = Find_Access_Point(gsdml, dev);
    if (!dap)
        return;
    // The decoder keeps what it read before a failing item; the device then
    // lacks what came after it, and the engineer should know before the
    // image goes out.
    for (const TGSDML_List_Stop* stop : gsdml.List_Stops_For(dap->FID))
        Add_Diagnostic(diagnostics, TCompile_Diagnostic::Kind::Value_Changed, dev.Number,
                       dev.Where().Text() +
                           ": its GSDML copy was read only in part, so the image may lack what " +
                           "follows: " + List_Stop_Text(*stop));
}

// Fills the device facts from the network file and the GSDML copy, then names each used subslot in
// rule.Pos_Origin. `k` runs across all slots, so Pos_Origin must hold one entry per used subslot
// in the same slot and subslot order; used subslots past its end are left unnamed.
void Describe_Device(TDevice_Facts& facts, TPROFINET_Master_Rule& rule, const TDevice_View& dev,
                     const TGSDML& gsdml)
{
    facts.Name_Of_Station = Trim_View(dev.Node.attribute("NameOfStation").value());
    facts.IP_Address = Trim_View(dev.Node.attribute("IPAddress").value());
    facts.Send_Clock = dev.Send_Clock;
    facts.Reduction_Ratio = dev.Reduction_Ratio;
    const TDeviceAccessPointItem* dap = Find_Access_Point(gsdml, dev);
    // Without a matching access point the minimum device interval is 0 and the timing lists keep
    // whatever the facts held.
    facts.Min_Device_Interval = dap ? dap->FMinDeviceInterval : 0;
    if (dap) {
        // As the network window builds the device's timing lists: the
        // interface's timing properties, 32 and 2 without them.
        facts.Send_Clocks = {32};
        facts.Reduction_Ratios = {2};
        const auto* sys = dap->SystemDefinedSubmoduleList.get();
        const auto* iface = sys ? sys->InterfaceSubmoduleItem.get() : nullptr;
        // An interface item whose ID, text ID, subslot number and ident number are all empty or
        // zero counts as absent, so the defaults 32 and 2 stay.
        if (iface && (!iface->FID.empty() || !iface->FTextId.empty() || iface->FSubslotNumber != 0 ||
                      iface->FSubmoduleIdentNumber != 0) &&
            iface->ApplicationRelationsIntSubItem && iface->ApplicationRelationsIntSubItem->TimingProperties) {
            const auto& tp = *iface->ApplicationRelationsIntSubItem->TimingProperties;
            // A list that yields no number keeps its default; for example, an empty SendClock
            // leaves {32}.
            if (auto v = Value_List(tp.FSendClock); !v.empty())
                facts.Send_Clocks = std::move(v);
            if (auto v = Value_List(tp.FReductionRatio); !v.empty())
                facts.Reduction_Ratios = std::move(v);
        }
    }

    const auto& ap = *gsdml.ProfileBody->ApplicationProcess;
    size_t k = 0;
    for (const TSlot_View& slot : dev.Slots) {
        // The first slot is the access point's; the others hold modules of
        // the document's module list.
        const TModuleItem* module =
            slot.Position == 0 || !ap.ModuleList ? nullptr : ap.ModuleList->Get_ModuleItem(slot.Module_ID);
        for (const TSubslot_View& sub : slot.Subslots) {
            if (!sub.Used || k >= rule.Pos_Origin.size())
                continue;
            TPosition_Origin& origin = rule.Pos_Origin[k++];
            const std::string_view id = origin.Submodule_ID;
            std::string_view text;
            if (slot.Position == 0 && dap)
                text = Own_Submodule_Name(id, dap->VirtualSubmoduleList.get(),
                                          dap->SystemDefinedSubmoduleList.get(), dap->ModuleInfo.get());
            else if (module)
                text = Own_Submodule_Name(id, module->VirtualSubmoduleList.get(),
                                          module->SystemDefinedSubmoduleList.get(), module->ModuleInfo.get());
            // When the slot's own submodules do not name it, the document-wide submodule list is
            // tried: a port gives its text ID, another submodule its module info name if it has
            // one.
            if (text.empty() && ap.SubmoduleList) {
                if (const auto* entry = ap.SubmoduleList->Get_SubmoduleItem(id)) {
                    if (entry->Is_Port())
                        text = entry->PortSubmoduleItem->FTextId;
                    else if (entry->SubmoduleItem->ModuleInfo)
                        text = entry->SubmoduleItem->ModuleInfo->FName;
                }
            }
            // A submodule without a name (or with an empty text) goes by its ID.
            const std::string_view name = text.empty() ? text : gsdml.GetString_ExternalTextList(text);
            // A name that is only blanks also falls back to the submodule ID.
            origin.Submodule = Trim_View(name).empty() ? origin.Submodule_ID : std::string(name);
        }
    }
}

// Returns the decoded document, or null when decoding fails. On failure the copy is opened only to
// tell a file that cannot be opened from one that did not decode, and the descriptor is closed
// again without reading.
std::shared_ptr<const TGSDML> Decode_Gsdml_Copy(const std::filesystem::path& folderGsdml,
                                                std::string_view fileName)
{
    auto doc = std::make_shared<TGSDML>();
    if (!doc->Decode_GSDML(Path_Text(folderGsdml) + "/", std::string(fileName))) {
        // A copy that is there but cannot be opened did not fail to decode;
        // skipping it would drop its device from the image without a word.
        // Opened without waiting: a FIFO swapped in for the copy must not
        // block the compile here either.
        const std::filesystem::path copy = folderGsdml / fileName;
        // O_NONBLOCK makes opening a FIFO with no writer return at once; O_CLOEXEC keeps the
        // descriptor out of any process started while it is open.
        const int fd = ::open(copy.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            Throw_If_Present(copy);
        else
            ::close(fd);
        return nullptr;
    }
    return doc;
}

// Null without a matching access point. The APIs are those of the virtual submodules in
// first-appearance order, then 0 when a system-defined list exists, unless 0 is already among
// them.
std::optional<TSlot_Identity> Access_Point_Identity(const TGSDML& gsdml, const TDevice_View& dev)
{
    const TDeviceAccessPointItem* dap = Find_Access_Point(gsdml, dev);
    if (!dap)
        return std::nullopt;
    TSlot_Identity id;
    TAPI_List apis;
    apis.Add_Virtuals(dap->VirtualSubmoduleList.get());
    // Interface and port submodules live in API 0.
    if (dap->SystemDefinedSubmoduleList)
        apis.Add(0);
    id.APIs = apis.Take();
    // FixedInSlots that is missing or does not read as a number becomes slot 0.
    const int32_t fixedIn = StrToIntDef(dap->FFixedInSlots, 0);
    // Checked before narrowing to 16 bits: 70000 would otherwise wrap to slot 4464 without a word.
    if (fixedIn < 0 || fixedIn > 0xFFFF) {
        TWhere where = dev.Where();
        where.Slot = 0;
        throw QuildorError("Cannot compile the PROFINET network: " + where.Text() +
                           ": the access point's FixedInSlots in the GSDML copy is " +
                           std::to_string(fixedIn) + ", which the image cannot hold (it takes 0 to 65535).");
    }
    id.Slot_Number = static_cast<uint16_t>(fixedIn);
    id.Module_Ident = dap->FModuleIdentNumber;
    return id;
}

// Null when the slot's module is not in the module list. Collects the module's virtual submodule
// APIs, then, once any subslot is used, the API of every subslot's submodule found in the
// document's list, with ports counted as API 0.
std::optional<std::vector<uint32_t>> Module_API_List(const TGSDML& gsdml, const TSlot_View& slot)
{
    const auto& ap = *gsdml.ProfileBody->ApplicationProcess;
    const TModuleItem* module = ap.ModuleList ? ap.ModuleList->Get_ModuleItem(slot.Module_ID) : nullptr;
    if (!module)
        return std::nullopt;
    TAPI_List apis;
    apis.Add_Virtuals(module->VirtualSubmoduleList.get());
    if (ap.SubmoduleList && slot.Used_Subslot_Count() > 0) {
        for (const TSubslot_View& sub : slot.Subslots) {
            const auto* entry =
                ap.SubmoduleList->Get_SubmoduleItem(sub.Node.attribute("Submodule_ID").value());
            if (entry)
                apis.Add(entry->Is_Port() ? 0 : entry->SubmoduleItem->FAPI);
        }
    }
    // A module whose submodules give no API still gets API 0, so the list returned is never empty.
    if (apis.Empty())
        apis.Add(0);
    return apis.Take();
}

namespace {

// "device 2 ("io-3")": the device as the engineer names it on the network.
std::string Station_Text(const TDevice_View& dev)
{
    // The station name is trimmed and added only when it is not empty; "device 2" stays bare
    // otherwise.
    std::string t = "device " + std::to_string(dev.Number);
    const std::string_view name = Trim_View(dev.Node.attribute("NameOfStation").value());
    if (!name.empty())
        t += " (\"" + Message_Value(name) + "\")";
    return t;
}

std::string Hex32(uint32_t v)
{
    char buf[16];
    // "0x" plus eight hex digits and the terminator take 11 bytes, so the 16-byte buffer is never
    // cut short.
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// Whether `n` is among a GSDML list of numbers ("0..6 9"), read without
// expanding its ranges.
bool In_Number_List(std::string_view list, int64_t n)
{
    // For "0..6 9" and n = 9: "0..6" gives 0 to 6 and misses, "9" gives 9 to 9 and matches. An
    // item whose bounds do not read as numbers is skipped, a reversed range such as "6..0" matches
    // nothing, and an empty list gives false.
    std::string_view rest = Trim_View(list);
    while (!rest.empty()) {
        const size_t blank = rest.find(' ');
        const std::string_view item = Trim_View(rest.substr(0, blank));
        rest = blank == std::string_view::npos ? std::string_view{} : Trim_View(rest.substr(blank + 1));
        const size_t dots = item.find("..");
        const auto lo = Str_To_Int64(Trim_View(item.substr(0, dots)));
        const auto hi = dots == std::string_view::npos ? lo : Str_To_Int64(Trim_View(item.substr(dots + 2)));
        if (lo && hi && *lo <= n && n <= *hi)
            return true;
    }
    return false;
}

// What the GSDML copy says of one submodule: ident number and data lengths.
struct TGsdml_Submodule {
    uint32_t Ident = 0;
    int32_t In = 0;
    int32_t Out = 0;
};

// The lengths stay 0 when the item has no IO data.
template <class Item> TGsdml_Submodule With_Data(const Item& item)
{
    TGsdml_Submodule s;
    s.Ident = item.FSubmoduleIdentNumber;
    if (item.IOData) {
        s.In = item.IOData->Get_Input();
        s.Out = item.IOData->Get_Output();
    }
    return s;
}

// The submodule `id` of a slot: among its module's own submodules, then the
// document's submodule list. Interface and port submodules carry no data.
std::optional<TGsdml_Submodule> Find_Submodule(const TGSDML& gsdml, std::string_view id,
                                               const TVirtualSubmoduleList* virtuals,
                                               const TSystemDefinedSubmoduleList* system)
{
    if (virtuals)
        for (const auto& v : virtuals->VirtualSubmoduleItelList)
            if (v->FID == id)
                return With_Data(*v);
    if (system) {
        if (system->InterfaceSubmoduleItem && system->InterfaceSubmoduleItem->FID == id)
            return TGsdml_Submodule{system->InterfaceSubmoduleItem->FSubmoduleIdentNumber, 0, 0};
        for (const auto& port : system->PortSubmoduleItemList)
            if (port->FID == id)
                return TGsdml_Submodule{port->FSubmoduleIdentNumber, 0, 0};
    }
    const auto& ap = *gsdml.ProfileBody->ApplicationProcess;
    // A port found in the document's list carries no data, just like the system-defined ports
    // above.
    if (const auto* entry = ap.SubmoduleList ? ap.SubmoduleList->Get_SubmoduleItem(id) : nullptr)
        return entry->Is_Port() ? TGsdml_Submodule{entry->SubmoduleIdentNumber(), 0, 0}
                                : With_Data(*entry->SubmoduleItem);
    return std::nullopt;
}

// An identification number the network file states as a number (a missing
// one is reported where it is read).
std::optional<uint32_t> Stated_Ident(pugi::xml_node element, const char* attribute)
{
    // Negative values and those above 32 bits give nullopt instead of wrapping, as missing or
    // non-numeric text does; no finding is raised here.
    const auto v = Str_To_Int64(Trim_View(element.attribute(attribute).value()));
    if (!v || *v < 0 || *v > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<uint32_t>(*v);
}

} // namespace

// Adds a Consistency error for each contradiction between the network file and the GSDML copy, and
// keeps going after one. The checks are duplicate slot numbers, slots outside PhysicalSlots and
// the module ident number, then, for each used subslot, its number, whether the copy knows it, its
// ident number and its data lengths.
void Check_Device_Against_Gsdml(const TGSDML& gsdml, const TDevice_View& dev,
                                TCompile_Diagnostics* diagnostics)
{
    if (!diagnostics)
        return;
    const auto add = [&](const std::string& text) {
        Add_Error(diagnostics, TCompile_Diagnostic::Kind::Consistency, dev.Number, text);
    };
    const TDeviceAccessPointItem* dap = Find_Access_Point(gsdml, dev);
    const auto& ap = *gsdml.ProfileBody->ApplicationProcess;
    const std::string who = Station_Text(dev);
    // Used slots by number, looked up once each.
    std::unordered_map<uint16_t, std::string> moduleInSlot;
    for (const TSlot_View& slot : dev.Slots) {
        if (!slot.Used)
            continue;
        const TModuleItem* module =
            slot.Position == 0 || !ap.ModuleList ? nullptr : ap.ModuleList->Get_ModuleItem(slot.Module_ID);
        const TModuleInfo* info = slot.Position == 0 ? (dap ? dap->ModuleInfo.get() : nullptr)
                                                     : (module ? module->ModuleInfo.get() : nullptr);
        const std::string_view named =
            info ? gsdml.GetString_ExternalTextList(info->FName) : std::string_view{};
        const std::string moduleName = Message_Value(Trim_View(named).empty() ? slot.Module_ID : named);
        const std::string where =
            who + ", slot " + std::to_string(slot.Slot_Number) + " (module \"" + moduleName + "\")";

        // The first module name stays in the map, so a second module in the same slot is reported
        // against the first one's name.
        if (const auto [it, fresh] = moduleInSlot.emplace(slot.Slot_Number, moduleName); !fresh)
            add(where + ": the slot already holds the module \"" + it->second +
                "\"; a slot takes one module, so the device cannot run both.");
        // An access point with an empty PhysicalSlots list skips this check.
        if (dap && !Trim_View(dap->FPhysicalSlots).empty() &&
            !In_Number_List(dap->FPhysicalSlots, slot.Slot_Number))
            add(where + ": the device has no slot " + std::to_string(slot.Slot_Number) +
                " (its GSDML copy gives the slots \"" + Message_Value(Trim_View(dap->FPhysicalSlots)) +
                "\").");
        // The access point's ident number is taken from the copy whatever
        // the file says (the network window writes 0 there); a module's is
        // taken from the file.
        const auto stated = Stated_Ident(slot.Node, "ModuleIdentNumber");
        const std::optional<uint32_t> expected =
            module ? std::optional<uint32_t>(module->FModuleIdentNumber) : std::nullopt;
        // Checked only when both are known: a slot at position 0 has no module here, so the access
        // point's ident is never compared, and a missing or unreadable stated ident is not
        // compared either.
        if (expected && stated && *stated != *expected)
            add(where + ": the module ident number " + Hex32(*stated) + " contradicts the GSDML copy (" +
                Hex32(*expected) + "); the device would refuse the module.");

        const TVirtualSubmoduleList* virtuals = slot.Position == 0
                                                    ? (dap ? dap->VirtualSubmoduleList.get() : nullptr)
                                                    : (module ? module->VirtualSubmoduleList.get() : nullptr);
        const TSystemDefinedSubmoduleList* system =
            slot.Position == 0 ? (dap ? dap->SystemDefinedSubmoduleList.get() : nullptr)
                               : (module ? module->SystemDefinedSubmoduleList.get() : nullptr);
        std::unordered_set<uint16_t> subslots;
        for (const TSubslot_View& sub : slot.Subslots) {
            if (!sub.Used)
                continue;
            const std::string_view id = Trim_View(sub.Node.attribute("Submodule_ID").value());
            const std::string at = where + ", subslot " + std::to_string(sub.Subslot_Number) +
                                   " (submodule \"" + Message_Value(id) + "\")";
            // Subslot 0 is never added to the set, so several subslot-0 entries each get only the
            // subslot-0 message, not the duplicate one.
            if (sub.Subslot_Number == 0)
                add(at + ": subslot 0 is no subslot (they are numbered from 1); the device cannot run it.");
            else if (!subslots.insert(sub.Subslot_Number).second)
                add(at + ": the slot already has a submodule in this subslot; a subslot takes one, so the "
                         "device cannot run both.");
            const auto known = Find_Submodule(gsdml, id, virtuals, system);
            if (!known) {
                // Only where the slot's own module is known: a missing
                // module is reported where its description is built.
                if (slot.Position == 0 ? dap != nullptr : module != nullptr)
                    add(at + ": the GSDML copy has no submodule \"" + Message_Value(id) +
                        "\"; the device would refuse it.");
                continue;
            }
            if (const auto ident = Stated_Ident(sub.Node, "Submodule_IdentNumber");
                ident && *ident != known->Ident)
                add(at + ": the submodule ident number " + Hex32(*ident) + " contradicts the GSDML copy (" +
                    Hex32(known->Ident) + "); the device would refuse the submodule.");
            // Also checked for interface and port submodules, whose lengths in the copy are always
            // 0.
            if (sub.LenIN != known->In || sub.LenOUT != known->Out)
                add(at + ": the data lengths " + std::to_string(sub.LenIN) + " in, " +
                    std::to_string(sub.LenOUT) + " out contradict the GSDML copy (" +
                    std::to_string(known->In) + " in, " + std::to_string(known->Out) +
                    " out); the device would refuse the connection.");
        }
    }
}

} // namespace quildor

namespace quildor {

namespace {

// Searches in the same order as Own_Submodule_Name. A matching submodule without records gives
// null, so Submodule_Records then goes on to the document's submodule list.
const TRecordDataList* Own_Submodule_Records(std::string_view id, const TVirtualSubmoduleList* virtuals,
                                             const TSystemDefinedSubmoduleList* system)
{
    if (virtuals)
        for (const auto& v : virtuals->VirtualSubmoduleItelList)
            if (v->FID == id)
                return v->RecordDataList.get();
    if (system) {
        if (system->InterfaceSubmoduleItem && system->InterfaceSubmoduleItem->FID == id)
            return system->InterfaceSubmoduleItem->RecordDataList.get();
        for (const auto& port : system->PortSubmoduleItemList)
            if (port->FID == id)
                return port->RecordDataList.get();
    }
    return nullptr;
}

// The module item of a slot other than the access point's.
const TModuleItem* Slot_Module(const TGSDML& gsdml, const TSlot_View& slot)
{
    // Null for the access point's slot (position 0), when there is no module list, or when the
    // list lacks the slot's module ID.
    const auto& ap = *gsdml.ProfileBody->ApplicationProcess;
    return slot.Position == 0 || !ap.ModuleList ? nullptr : ap.ModuleList->Get_ModuleItem(slot.Module_ID);
}

std::string Looked_Up(const TGSDML& gsdml, std::string_view textId)
{
    // An empty text ID gives an empty string without a lookup; otherwise the looked-up text is
    // trimmed into a string of its own.
    return textId.empty() ? std::string() : Trim(gsdml.GetString_ExternalTextList(textId));
}

} // namespace

// Sets the module name of each used slot and the submodule name of each subslot with a non-blank
// ID, whether or not the subslot is marked used. Unlike Describe_Device, a name that cannot be
// found is left empty rather than replaced by the ID.
void Name_Device_Places(TDevice_View& dev, const TGSDML& gsdml)
{
    const auto& ap = *gsdml.ProfileBody->ApplicationProcess;
    const TDeviceAccessPointItem* dap = Find_Access_Point(gsdml, dev);
    for (TSlot_View& slot : dev.Slots) {
        if (!slot.Used)
            continue;
        const TModuleItem* module = Slot_Module(gsdml, slot);
        const TModuleInfo* info = slot.Position == 0 ? (dap ? dap->ModuleInfo.get() : nullptr)
                                                     : (module ? module->ModuleInfo.get() : nullptr);
        slot.Module_Name = info ? Looked_Up(gsdml, info->FName) : std::string();
        for (TSubslot_View& sub : slot.Subslots) {
            const std::string_view id = Trim_View(sub.Node.attribute("Submodule_ID").value());
            if (id.empty())
                continue;
            std::string_view text;
            if (slot.Position == 0 && dap)
                text = Own_Submodule_Name(id, dap->VirtualSubmoduleList.get(), dap->SystemDefinedSubmoduleList.get(),
                                          dap->ModuleInfo.get());
            else if (module)
                text = Own_Submodule_Name(id, module->VirtualSubmoduleList.get(),
                                          module->SystemDefinedSubmoduleList.get(), module->ModuleInfo.get());
            // The same document-wide fallback as in Describe_Device: port text ID, otherwise
            // module info name, otherwise empty.
            if (text.empty() && ap.SubmoduleList)
                if (const auto* entry = ap.SubmoduleList->Get_SubmoduleItem(id))
                    text = entry->Is_Port() ? entry->PortSubmoduleItem->FTextId
                           : entry->SubmoduleItem->ModuleInfo ? entry->SubmoduleItem->ModuleInfo->FName
                                                              : std::string_view();
            sub.Submodule_Name = Looked_Up(gsdml, text);
        }
    }
}

// The record data list of submodule `id`: among the slot's own submodules (those of the access
// point at position 0, else of the slot's module), then in the document's submodule list. Null
// when none of them has one.
const TRecordDataList* Submodule_Records(const TGSDML& gsdml, const TDevice_View& dev, const TSlot_View& slot,
                                         std::string_view id)
{
    const auto& ap = *gsdml.ProfileBody->ApplicationProcess;
    if (slot.Position == 0) {
        if (const TDeviceAccessPointItem* dap = Find_Access_Point(gsdml, dev))
            if (const auto* r =
                    Own_Submodule_Records(id, dap->VirtualSubmoduleList.get(), dap->SystemDefinedSubmoduleList.get()))
                return r;
    } else if (const TModuleItem* module = Slot_Module(gsdml, slot)) {
        if (const auto* r =
                Own_Submodule_Records(id, module->VirtualSubmoduleList.get(), module->SystemDefinedSubmoduleList.get()))
            return r;
    }
    if (ap.SubmoduleList)
        if (const auto* entry = ap.SubmoduleList->Get_SubmoduleItem(id))
            return entry->Is_Port() ? entry->PortSubmoduleItem->RecordDataList.get()
                                    : entry->SubmoduleItem->RecordDataList.get();
    return nullptr;
}

} // namespace quildor
