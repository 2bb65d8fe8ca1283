// The only part of the image compiler that reads the GSDML model: the
// decoded copy of a device's file, and the identity of the slots that
// expected-submodule descriptions are built for.

#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "image/Network_Build.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace quildor {

namespace {

// Distinct APIs in order of first appearance. A file may list tens of
// thousands; the ordered set keeps that from costing the square.
class TAPI_List {
public:
    void Add(uint32_t api)
    {
        if (FSeen.insert(api).second)
            FList.push_back(api);
    }
    void Add_Virtuals(const TVirtualSubmoduleList* virtuals)
    {
        if (!virtuals)
            return;
        for (const auto& v : virtuals->VirtualSubmoduleItelList)
            Add(v->FAPI);
    }
    bool Empty() const { return FList.empty(); }
    std::vector<uint32_t> Take() { return std::move(FList); }

private:
    std::vector<uint32_t> FList;
    std::set<uint32_t> FSeen;
};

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
    std::vector<int32_t> out;
    std::string_view rest = text;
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

void Describe_Device(TDevice_Facts& facts, TPROFINET_Master_Rule& rule, const TDevice_View& dev,
                     const TGSDML& gsdml)
{
    facts.Name_Of_Station = Trim_View(dev.Node.attribute("NameOfStation").value());
    facts.IP_Address = Trim_View(dev.Node.attribute("IPAddress").value());
    facts.Send_Clock = dev.Send_Clock;
    facts.Reduction_Ratio = dev.Reduction_Ratio;
    const TDeviceAccessPointItem* dap = Find_Access_Point(gsdml, dev);
    facts.Min_Device_Interval = dap ? dap->FMinDeviceInterval : 0;
    if (dap) {
        // As the network window builds the device's timing lists: the
        // interface's timing properties, 32 and 2 without them.
        facts.Send_Clocks = {32};
        facts.Reduction_Ratios = {2};
        const auto* sys = dap->SystemDefinedSubmoduleList.get();
        const auto* iface = sys ? sys->InterfaceSubmoduleItem.get() : nullptr;
        if (iface && (!iface->FID.empty() || !iface->FTextId.empty() || iface->FSubslotNumber != 0 ||
                      iface->FSubmoduleIdentNumber != 0) &&
            iface->ApplicationRelationsIntSubItem && iface->ApplicationRelationsIntSubItem->TimingProperties) {
            const auto& tp = *iface->ApplicationRelationsIntSubItem->TimingProperties;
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
            origin.Submodule = Trim_View(name).empty() ? origin.Submodule_ID : std::string(name);
        }
    }
}

std::shared_ptr<const TGSDML> Decode_Gsdml_Copy(const std::filesystem::path& folderGsdml,
                                                std::string_view fileName)
{
    auto doc = std::make_shared<TGSDML>();
    if (!doc->Decode_GSDML(Path_Text(folderGsdml) + "/", std::string(fileName))) {
        // A copy that is there but cannot be opened did not fail to decode;
        // skipping it would drop its device from the image without a word.
        const std::filesystem::path copy = folderGsdml / fileName;
        if (!std::ifstream(copy, std::ios::binary).is_open())
            Throw_If_Present(copy);
        return nullptr;
    }
    return doc;
}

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
    const int32_t fixedIn = StrToIntDef(dap->FFixedInSlots, 0);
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
    if (apis.Empty())
        apis.Add(0);
    return apis.Take();
}

} // namespace quildor

namespace quildor {

namespace {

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
    const auto& ap = *gsdml.ProfileBody->ApplicationProcess;
    return slot.Position == 0 || !ap.ModuleList ? nullptr : ap.ModuleList->Get_ModuleItem(slot.Module_ID);
}

std::string Looked_Up(const TGSDML& gsdml, std::string_view textId)
{
    return textId.empty() ? std::string() : Trim(gsdml.GetString_ExternalTextList(textId));
}

} // namespace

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
            if (text.empty() && ap.SubmoduleList)
                if (const auto* entry = ap.SubmoduleList->Get_SubmoduleItem(id))
                    text = entry->Is_Port() ? entry->PortSubmoduleItem->FTextId
                           : entry->SubmoduleItem->ModuleInfo ? entry->SubmoduleItem->ModuleInfo->FName
                                                              : std::string_view();
            sub.Submodule_Name = Looked_Up(gsdml, text);
        }
    }
}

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
