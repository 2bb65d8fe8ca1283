// Building a device from its GSDML document: the access point's slot with
// its built-in subslots, the modules with their subslot templates, the
// submodules with their parameter records, and the update times.

#include "network/TPROFINET_Device.h"

#include "common/UComon.h"
#include "gsdml/TGSDML.h"

#include <unordered_map>
#include <unordered_set>

namespace quildor {

namespace {

std::string Lookup(TGSDML& GSDML, std::string_view id)
{
    return std::string(GSDML.GetString_ExternalTextList(id));
}

const TApplicationProcess& App(const TGSDML& GSDML)
{
    return *GSDML.ProfileBody->ApplicationProcess;
}

// The names of a GSDML subslot list by subslot number (the first item of a
// number counts), looked up once for a whole slot list instead of a walk of
// the list per number.
class TSubslot_Names {
public:
    explicit TSubslot_Names(const TSubslotList* list)
    {
        if (list)
            for (const auto& item : list->SubslotItemList)
                FIds.emplace(item->FSubslotNumber, item->FTextId);
    }
    // Empty when the list does not name `number`.
    std::string Name(TGSDML& GSDML, int32_t number) const
    {
        const auto it = FIds.find(number);
        return it == FIds.end() ? std::string() : Lookup(GSDML, it->second);
    }

private:
    std::unordered_map<int32_t, std::string_view> FIds;
};

// The module's subslots by number, for the lookups of one slot list.
std::unordered_map<int32_t, TPROFINET_Subslot*> Subslots_By_Number(const TSubslotOwnList& list)
{
    std::unordered_map<int32_t, TPROFINET_Subslot*> map;
    map.reserve(list.size());
    for (const auto& ss : list)
        map.emplace(ss->FSubslotNum, ss.get());
    return map;
}

// Position of `id` in `list`: by `ids` when given, else by a walk; `size`
// when absent.
template <class List> size_t Position_Of(const List& list, std::string_view id, const TID_Positions* ids)
{
    if (ids) {
        const auto it = ids->find(id);
        return it == ids->end() ? list.size() : it->second;
    }
    size_t index = 0;
    while (index < list.size() && list[index]->FID != id)
        ++index;
    return index;
}

template <class List> TID_Positions Positions_By_ID(const List& list)
{
    TID_Positions ids;
    ids.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        ids.emplace(list[i]->FID, i); // the first of an ID counts
    return ids;
}

std::unique_ptr<TPROFINET_Submodule> Virtual_Submodule(TGSDML& GSDML, const TVirtualSubmoduleItem& v)
{
    auto sub = std::make_unique<TPROFINET_Submodule>();
    sub->FID = v.FID;
    if (v.ModuleInfo) {
        sub->FName = Lookup(GSDML, v.ModuleInfo->FName);
        sub->FInfo = Lookup(GSDML, v.ModuleInfo->FInfoText);
        sub->FOrderNumber = v.ModuleInfo->FOrderNumber;
    }
    sub->FIdentNumber = v.FSubmoduleIdentNumber;
    sub->FAPI = v.FAPI;
    if (v.IOData) {
        sub->FDataLenIn = v.IOData->Get_Input();
        sub->FDataLenOut = v.IOData->Get_Output();
    }
    if (v.RecordDataList)
        sub->Get_ParametersGroup(GSDML, *v.RecordDataList);
    return sub;
}

// Interface and port submodules: named by their text ID, no info, no data.
template <class Item>
std::unique_ptr<TPROFINET_Submodule> System_Submodule(TGSDML& GSDML, const Item& item, uint32_t api)
{
    auto sub = std::make_unique<TPROFINET_Submodule>();
    sub->FID = item.FID;
    sub->FName = Lookup(GSDML, item.FTextId);
    sub->FIdentNumber = item.FSubmoduleIdentNumber;
    sub->FAPI = api;
    sub->FParameterizationDisallowed = item.FParameterizationDisallowed;
    if (item.RecordDataList)
        sub->Get_ParametersGroup(GSDML, *item.RecordDataList);
    return sub;
}

// The values of a send clock or reduction ratio list the update times are
// made from: each once, only those the image's 16-bit fields can hold (0
// is no timing), at most Max_Timing_Values of them. Real lists hold about
// ten; 5000 of each made 25 million update times.
std::vector<int32_t> Timing_Values(const std::vector<int32_t>& list)
{
    std::vector<int32_t> out;
    std::unordered_set<int32_t> seen;
    for (int32_t v : list) {
        if (out.size() == Max_Timing_Values)
            break;
        if (v >= 1 && v <= 0xFFFF && seen.insert(v).second)
            out.push_back(v);
    }
    return out;
}

// The interface object is made with its list, so a list without an
// interface element still holds one, never read. Older files give the
// interface no ID, so the ID alone cannot tell: an interface that was read
// has at least a subslot number, an ident number or a name.
bool Interface_Present(const TInterfaceSubmoduleItem& i)
{
    return !i.FID.empty() || !i.FTextId.empty() || i.FSubslotNumber != 0 || i.FSubmoduleIdentNumber != 0;
}

// One built-in subslot per virtual submodule of `list`, in order. Returns
// the API of the last one (0 when there is none).
uint32_t Add_Virtual_Subslots(TPROFINET_Module& module, TGSDML& GSDML, const TVirtualSubmoduleList* list,
                              const TDeviceAccessPointItem& ap)
{
    uint32_t api = 0;
    if (!list)
        return api;
    for (const auto& v : list->VirtualSubmoduleItelList) {
        const int32_t number = StrToIntDef(v->FFixedInSubslots, 1);
        module.Add_BuiltIn_Subslot(number, Lookup(GSDML, ap.Get_SubslotName(number)),
                                   Virtual_Submodule(GSDML, *v));
        api = v->FAPI;
    }
    return api;
}

} // namespace

// --- records ------------------------------------------------------------------

bool TParametersGroup::Get_Parameters(TGSDML& GSDML, const TParameterRecordDataItem& ParamRecDataItem)
{
    const TValueList* values = App(GSDML).ValueList.get();
    for (const auto& ref : ParamRecDataItem.RecordDataReferenceList) {
        auto p = std::make_unique<TParam>();
        p->FByteOffset = static_cast<int32_t>(ref->FByteOffset);
        p->FBitOffset = ref->FBitOffset;
        p->FBitLength = ref->FBitLength;
        p->FName = Lookup(GSDML, ref->FTextId);
        p->FLength = ref->FLength;
        p->FDataType = ref->FDataType;
        p->FDefaultValue = ref->FDefaultValue;
        p->FAllowedValues = ref->FAllowedValues;
        if (!ref->FValueItemTarget.empty() && values) {
            for (const auto& vi : values->ValueItemList) {
                if (vi->FID != ref->FValueItemTarget)
                    continue;
                for (const auto& a : vi->AssignmentsList)
                    p->Add_Discrete(StrToIntDef(a->FContent, 0), Lookup(GSDML, a->FTextId));
                break;
            }
        }
        Parameters_List.push_back(std::move(p));
    }
    return true;
}

constexpr int32_t Max_Record_Length = 65535;

bool Read_Param_Groups(TParamGroupList& dst, TGSDML& GSDML, const TRecordDataList& RecordDataList)
{
    for (const auto& item : RecordDataList.ParameterRecordDataItemList) {
        // No record the converter can take is this long (the image stops at
        // 65,535 bytes a description); a damaged file must not make the
        // constant data below gigabytes long. It ends the walk like a failing
        // record.
        if (item->FLen > Max_Record_Length)
            return false;
        auto g = std::make_unique<TParametersGroup>();
        g->FGroupName = Lookup(GSDML, item->FName);
        g->FInd = item->FIndex_;
        g->FDataConst = item->GetConstData();
        g->FDataByteOffset = 0;
        g->FLength = item->FLen;
        const bool ok = g->Get_Parameters(GSDML, *item);
        dst.push_back(std::move(g));
        if (!ok)
            return false;
    }
    return true;
}

// --- submodules -----------------------------------------------------------------

bool TPROFINET_Submodule::Get_ParametersGroup(TGSDML& GSDML, const TRecordDataList& RecordDataList)
{
    return Read_Param_Groups(ParametersList, GSDML, RecordDataList);
}

bool TPROFINET_Submodule::Read_SubmoduleItem(TGSDML& GSDML, const TSubmoduleItem& SubmoduleItem)
{
    FID = SubmoduleItem.FID;
    if (SubmoduleItem.ModuleInfo) {
        FName = Lookup(GSDML, SubmoduleItem.ModuleInfo->FName);
        FInfo = Lookup(GSDML, SubmoduleItem.ModuleInfo->FInfoText);
        FOrderNumber = SubmoduleItem.ModuleInfo->FOrderNumber;
    }
    FIdentNumber = SubmoduleItem.FSubmoduleIdentNumber;
    FAPI = SubmoduleItem.FAPI;
    if (SubmoduleItem.IOData) {
        FDataLenIn = SubmoduleItem.IOData->Get_Input();
        FDataLenOut = SubmoduleItem.IOData->Get_Output();
    }
    if (SubmoduleItem.RecordDataList)
        Get_ParametersGroup(GSDML, *SubmoduleItem.RecordDataList);
    return true;
}

bool TPROFINET_Submodule::Read_PortSubmoduleItem(TGSDML& GSDML, const TPortSubmoduleItem& PortItem)
{
    auto s = System_Submodule(GSDML, PortItem, 0);
    FID = std::move(s->FID);
    FName = std::move(s->FName);
    FInfo.clear();
    FIdentNumber = s->FIdentNumber;
    FAPI = 0;
    FParameterizationDisallowed = s->FParameterizationDisallowed;
    FDataLenIn = 0;
    FDataLenOut = 0;
    ParametersList = std::move(s->ParametersList);
    return true;
}

// --- modules --------------------------------------------------------------------

bool TPROFINET_Module::Read_ModuleItem(TGSDML& GSDML, const TModuleItem& app_ModuleItem,
                                       const TDeviceAccessPointItem& app_DeviceAccessPointItem,
                                       TSubmoduleOwnList& SubmoduleList, const TID_Positions* submoduleIds)
{
    FID = app_ModuleItem.FID;
    if (app_ModuleItem.ModuleInfo) {
        FName = Lookup(GSDML, app_ModuleItem.ModuleInfo->FName);
        FInfo = Lookup(GSDML, app_ModuleItem.ModuleInfo->FInfoText);
        FOrderNumber = app_ModuleItem.ModuleInfo->FOrderNumber;
    }
    FModuleIdentNumber = app_ModuleItem.FModuleIdentNumber;
    Add_Virtual_Subslots(*this, GSDML, app_ModuleItem.VirtualSubmoduleList.get(), app_DeviceAccessPointItem);
    const TSubslotList* desc = app_ModuleItem.SubslotList.get();
    if (!app_ModuleItem.FPhysicalSubslots.empty())
        Create_Subslots(app_ModuleItem.FPhysicalSubslots, desc, GSDML);
    if (app_ModuleItem.UseableSubmodules)
        for (const auto& ref : app_ModuleItem.UseableSubmodules->SubmoduleItemRefList)
            Import_Submodule(*ref, SubmoduleList, GSDML, desc, submoduleIds);
    return true;
}

void TPROFINET_Module::Create_Subslots(std::string_view PhysicalSubslots, const TSubslotList* SubslotListDesc,
                                       TGSDML& GSDML)
{
    const TSubslot_Names names(SubslotListDesc);
    std::unordered_set<int32_t> present;
    for (const auto& ss : SubslotsList)
        present.insert(ss->FSubslotNum);
    for (int32_t n : Parse_Slot_List(PhysicalSubslots)) {
        if (!present.insert(n).second)
            continue;
        auto ss = std::make_unique<TPROFINET_Subslot>();
        ss->FSubslotNum = n;
        ss->FSubSlotName = names.Name(GSDML, n);
        SubslotsList.push_back(std::move(ss));
    }
}

void TPROFINET_Module::Import_Submodule(const TSubmoduleItemRef& SubmoduleItemRef,
                                        TSubmoduleOwnList& SubmoduleList, TGSDML& GSDML,
                                        const TSubslotList* SubslotList, const TID_Positions* submoduleIds)
{
    const size_t index = Position_Of(SubmoduleList, SubmoduleItemRef.FSubmoduleItemTarget, submoduleIds);
    if (index == SubmoduleList.size())
        return;
    if (!SubmoduleItemRef.FFixedInSubslots.empty()) {
        Import_FixedinSubslot(index, SubmoduleItemRef.FFixedInSubslots, SubmoduleList, GSDML, SubslotList);
    } else if (!SubmoduleItemRef.FAllowedInSubslots.empty()) {
        Import_AllowinSubslot(index, SubmoduleItemRef.FAllowedInSubslots, SubmoduleList, GSDML, SubslotList);
        if (!SubmoduleItemRef.FUsedInSubslots.empty())
            Import_UsedinSubslot(index, SubmoduleItemRef.FUsedInSubslots, SubmoduleList, GSDML, SubslotList);
    }
}

void TPROFINET_Module::Import_FixedinSubslot(size_t index, std::string_view FixedInSubslots,
                                             TSubmoduleOwnList& SubmoduleList, TGSDML& GSDML,
                                             const TSubslotList* SubslotList)
{
    TPROFINET_Submodule* sub = SubmoduleList[index].get();
    const TSubslot_Names names(SubslotList);
    auto byNumber = Subslots_By_Number(SubslotsList);
    for (int32_t n : Parse_Slot_List(FixedInSubslots)) {
        TPROFINET_Subslot*& ss = byNumber[n];
        if (!ss) {
            auto fresh = std::make_unique<TPROFINET_Subslot>();
            fresh->FSubslotNum = n;
            fresh->FSubSlotName = names.Name(GSDML, n);
            ss = fresh.get();
            SubslotsList.push_back(std::move(fresh));
        }
        ss->SubmodulesList.assign(1, sub);
        ss->SubModNameList.assign(1, sub->FName);
        ss->Select_Submodule(sub);
    }
}

void TPROFINET_Module::Import_AllowinSubslot(size_t index, std::string_view AllowedInSubslots,
                                             TSubmoduleOwnList& SubmoduleList, TGSDML& GSDML,
                                             const TSubslotList* SubslotList)
{
    TPROFINET_Submodule* sub = SubmoduleList[index].get();
    const TSubslot_Names names(SubslotList);
    auto byNumber = Subslots_By_Number(SubslotsList);
    for (int32_t n : Parse_Slot_List(AllowedInSubslots)) {
        TPROFINET_Subslot*& ss = byNumber[n];
        if (!ss) {
            auto fresh = std::make_unique<TPROFINET_Subslot>();
            fresh->FSubslotNum = n;
            fresh->FSubSlotName = names.Name(GSDML, n);
            ss = fresh.get();
            SubslotsList.push_back(std::move(fresh));
        }
        ss->SubmodulesList.push_back(sub);
        ss->SubModNameList.push_back(sub->FName);
    }
}

void TPROFINET_Module::Import_UsedinSubslot(size_t index, std::string_view UsedInSubslots,
                                            TSubmoduleOwnList& SubmoduleList, TGSDML&, const TSubslotList*)
{
    TPROFINET_Submodule* sub = SubmoduleList[index].get();
    const auto byNumber = Subslots_By_Number(SubslotsList);
    for (int32_t n : Parse_Slot_List(UsedInSubslots))
        if (const auto it = byNumber.find(n); it != byNumber.end())
            it->second->Select_Submodule(sub);
}

// --- device ---------------------------------------------------------------------

TPROFINET_Device::TPROFINET_Device() = default;
TPROFINET_Device::~TPROFINET_Device()
{
    // Submodules, modules, slots, then the document, so nothing outlives
    // what it was built from.
    AdoptedModules.clear();
    AdoptedSubmodules.clear();
    SubmoduleList.clear();
    ModulesList.clear();
    SlotList.clear();
    UpdateTimeVal.clear();
    FGSDML.reset();
}

void TPROFINET_Device::Set_GSDML(std::shared_ptr<TGSDML> doc)
{
    FGSDML = std::move(doc);
    if (!FGSDML)
        return;
    const TDeviceAccessPointList* list = App(*FGSDML).DeviceAccessPointList.get();
    if (!list)
        return;
    for (const auto& ap : list->DevAccPointItemList)
        if (ap->ModuleInfo && Lookup(*FGSDML, ap->ModuleInfo->FName) == FDeviceName)
            FNameOfStation = ap->FDNS_CompatibleName;
}

const TDeviceAccessPointItem* TPROFINET_Device::Find_Access_Point() const
{
    if (!FGSDML)
        return nullptr;
    const TDeviceAccessPointList* list = App(*FGSDML).DeviceAccessPointList.get();
    if (!list)
        return nullptr;
    if (!FDeviceNameID.empty())
        return list->Get_DeviceAccessPointItemByID(FDeviceNameID, FDeviceCategoryRef, FGSDML.get());
    return list->Get_DeviceAccessPointItem(FDeviceName, FDeviceCategoryRef, FGSDML.get());
}

void TPROFINET_Device::Import_Module(const TModulesItemRef& ModulesItemRef, const TID_Positions* moduleIds)
{
    const size_t index = Position_Of(ModulesList, ModulesItemRef.FModuleItemTarget, moduleIds);
    if (index == ModulesList.size())
        return;
    if (!ModulesItemRef.FFixedInSlots.empty()) {
        Import_Module_FixedinSlot(index, ModulesItemRef.FFixedInSlots);
    } else if (!ModulesItemRef.FAllowedInSlots.empty()) {
        Import_Module_AllowinSlot(index, ModulesItemRef.FAllowedInSlots);
        if (!ModulesItemRef.FUsedInSlots.empty())
            Import_Module_UsedinSlot(index, ModulesItemRef.FUsedInSlots);
    }
}

void TPROFINET_Device::ReadInfoFromGSDML()
{
    Values_SendClock = {32};
    Values_ReductionRadio = {2};
    const TDeviceAccessPointItem* ap = Find_Access_Point();
    if (!ap)
        return;
    TGSDML& doc = *FGSDML;
    const TApplicationProcess& app = App(doc);

    // Step 3: the timing lists of the interface's application relation.
    std::string sendClockText, ratioText;
    const TSystemDefinedSubmoduleList* sys = ap->SystemDefinedSubmoduleList.get();
    const TInterfaceSubmoduleItem* iface =
        sys && sys->InterfaceSubmoduleItem && Interface_Present(*sys->InterfaceSubmoduleItem)
            ? sys->InterfaceSubmoduleItem.get()
            : nullptr;
    if (iface && iface->ApplicationRelationsIntSubItem &&
        iface->ApplicationRelationsIntSubItem->TimingProperties) {
        const auto& tp = *iface->ApplicationRelationsIntSubItem->TimingProperties;
        sendClockText = tp.FSendClock;
        ratioText = tp.FReductionRatio;
    }

    // Step 4: one submodule per entry of the document's submodule list.
    if (app.SubmoduleList) {
        for (const auto& entry : app.SubmoduleList->SubmoduleList) {
            auto sub = std::make_unique<TPROFINET_Submodule>();
            if (entry->SubmoduleItem)
                sub->Read_SubmoduleItem(doc, *entry->SubmoduleItem);
            else if (entry->PortSubmoduleItem)
                sub->Read_PortSubmoduleItem(doc, *entry->PortSubmoduleItem);
            SubmoduleList.push_back(std::move(sub));
        }
    }

    // Step 5: every module of the document.
    const TID_Positions submoduleIds = Positions_By_ID(SubmoduleList);
    if (app.ModuleList) {
        for (const auto& item : app.ModuleList->ModuleItemList) {
            auto m = std::make_unique<TPROFINET_Module>();
            m->Read_ModuleItem(doc, *item, *ap, SubmoduleList, &submoduleIds);
            ModulesList.push_back(std::move(m));
        }
    }

    FMinDevInterval = ap->FMinDeviceInterval;

    // Step 6: the access point's slot and module.
    FFixedInSlots = StrToIntDef(ap->FFixedInSlots, 0);
    auto apSlot = std::make_unique<TPROFINET_Slot>();
    apSlot->FFixed = true;
    apSlot->FSlotNum = FFixedInSlots;
    auto apModule = std::make_unique<TPROFINET_Module>();
    apModule->FID = ap->FID;
    if (ap->ModuleInfo) {
        apModule->FName = Lookup(doc, ap->ModuleInfo->FName);
        apModule->FInfo = Lookup(doc, ap->ModuleInfo->FInfoText);
        apModule->FOrderNumber = ap->ModuleInfo->FOrderNumber;
    }
    TPROFINET_Module* apm = apModule.get();
    apSlot->OwnedModules.push_back(std::move(apModule));
    apSlot->ModulesList.push_back(apm);
    apSlot->Selected_Module = apm;

    // Step 7: built-in subslots: virtual, interface, ports.
    const uint32_t api = Add_Virtual_Subslots(*apm, doc, ap->VirtualSubmoduleList.get(), *ap);
    if (iface) {
        apm->Add_BuiltIn_Subslot(iface->FSubslotNumber,
                                 Lookup(doc, ap->Get_SubslotName(iface->FSubslotNumber)),
                                 System_Submodule(doc, *iface, api));
    }
    if (sys) {
        for (const auto& port : sys->PortSubmoduleItemList)
            apm->Add_BuiltIn_Subslot(port->FSubslotNumber,
                                     Lookup(doc, ap->Get_SubslotName(port->FSubslotNumber)),
                                     System_Submodule(doc, *port, api));
    }

    // Steps 8 and 9: physical subslots and useable submodules of the access
    // point, then the working subslots of its slot.
    apm->Create_Subslots(ap->FPhysicalSubslots, ap->SubslotList.get(), doc);
    if (ap->UseableSubmodules)
        for (const auto& ref : ap->UseableSubmodules->SubmoduleItemRefList)
            apm->Import_Submodule(*ref, SubmoduleList, doc, ap->SubslotList.get(), &submoduleIds);
    apSlot->Copy_SubSlot_List(apm->SubslotsList);
    SlotList.push_back(std::move(apSlot));

    // Step 10: the physical slots and the useable modules.
    Create_Slots(ap->FPhysicalSlots);
    const TID_Positions moduleIds = Positions_By_ID(ModulesList);
    if (ap->UseableModules)
        for (const auto& ref : ap->UseableModules->ModuleItemRefList)
            Import_Module(*ref, &moduleIds);

    // Step 11: the supported send clocks and reduction ratios. A list that
    // yields no number keeps the default, so the device always offers an
    // update time.
    for (auto [text, values] :
         {std::pair{&sendClockText, &Values_SendClock}, std::pair{&ratioText, &Values_ReductionRadio}}) {
        if (text->empty() || !doc.GetValuesFromValueList(*text))
            continue;
        if (std::vector<int32_t> taken = Timing_Values(doc.ArrValueList); !taken.empty())
            *values = std::move(taken);
    }

    // Step 12.
    Build_Update_Times();
}

} // namespace quildor
