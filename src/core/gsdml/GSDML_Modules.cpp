#include "gsdml/GSDML_Modules.h"

#include "gsdml/GSDML_Reading.h"
#include "gsdml/UPROFINET_GSDML_Decode.h"

namespace quildor {

bool TFamily::Read_Family(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "MainFamily", FMainFamily, ctx);
    Read_Text(node, "ProductFamily", FProductFamily, ctx);
    return true;
}

bool TModuleInfo::Read_ModuleInfo(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "CategoryRef", FCategoryRef, ctx);
    Read_Text(node, "SubCategory1Ref", FSubCategory1Ref, ctx);
    if (!Read_Child_TextId(node, "Name", FName, ctx))
        return ctx.Missing(node, "Name");
    if (!Read_Child_TextId(node, "InfoText", FInfoText, ctx))
        return ctx.Missing(node, "InfoText");
    Read_Child_TextId(node, "VendorName", FVendorName, ctx, "Value");
    Read_Child_TextId(node, "OrderNumber", FOrderNumber, ctx, "Value");
    Read_Child_TextId(node, "HardwareRelease", FHardwareRelease, ctx, "Value");
    Read_Child_TextId(node, "SoftwareRelease", FSoftwareRelease, ctx, "Value");
    return Read_Optional(Family, node, "Family", ctx, &TFamily::Read_Family);
}

bool TCertificationInfo::Read_CertificationInfo(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ConformanceClass", FConformanceClass, ctx);
    Read_Text(node, "ApplicationClass", FApplicationClass, ctx);
    Read_Text(node, "NetloadClass", FNetloadClass, ctx);
    return true;
}

bool TSubslotItem::Read_SubSlotItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "SubslotNumber", FSubslotNumber);
    Read_Text(node, "TextId", FTextId, ctx);
    return true;
}

bool TSubslotList::Read_SubslotList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(SubslotItemList, node, "SubslotItem", ctx, &TSubslotItem::Read_SubSlotItem);
}

bool TSlotItem::Read_SlotItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "SlotNumber", FSlotNumber);
    Read_Text(node, "TextId", FTextId, ctx);
    return true;
}

bool TSlotList::Read_SlotList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(SlotItemList, node, "SlotItem", ctx, &TSlotItem::Read_SlotItem);
}

bool TSlotGroup::Read_SlotGroup(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "SlotList", FSlotList, ctx);
    Read_Text(node, "Name", FName, ctx);
    Read_Text(node, "InfoText", FInfoText, ctx);
    return true;
}

bool TSlotGroups::Read_SlotGroups(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(SlotGroupList, node, "SlotGroup", ctx, &TSlotGroup::Read_SlotGroup);
}

bool TFieldbusIntegrationSlots::Read_FieldbusIntegrationSlots(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "MaxSupported", FMaxSupported, 1);
    Read_Text(node, "Range", FRange, ctx);
    return true;
}

bool TModulesItemRef::Read_ModuleItemRef(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ModuleItemTarget", FModuleItemTarget, ctx);
    Read_Text(node, "AllowedInSlots", FAllowedInSlots, ctx);
    Read_Text(node, "UsedInSlots", FUsedInSlots, ctx);
    Read_Text(node, "FixedInSlots", FFixedInSlots, ctx);
    return true;
}

bool TUseableModules::Read_UseableModules(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(ModuleItemRefList, node, "ModuleItemRef", ctx, &TModulesItemRef::Read_ModuleItemRef);
}

bool TSubmoduleItemRef::Read_SubmoduleItemRef(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "SubmoduleItemTarget", FSubmoduleItemTarget, ctx);
    Read_Text(node, "AllowedInSubslots", FAllowedInSubslots, ctx);
    Read_Text(node, "UsedInSubslots", FUsedInSubslots, ctx);
    Read_Text(node, "FixedInSubslots", FFixedInSubslots, ctx);
    return true;
}

bool TUseableSubmodules::Read_UseableSubmodules(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(SubmoduleItemRefList, node, "SubmoduleItemRef", ctx,
                     &TSubmoduleItemRef::Read_SubmoduleItemRef);
}

bool TIOConfigData::Read_IOConfigData(pugi::xml_node node, ReadContext&)
{
    Read_Int(node, "MaxInputLength", FMaxInputLength);
    Read_Int(node, "MaxOutputLength", FMaxOutputLength);
    Read_Int(node, "MaxDataLength", FMaxDataLength);
    Read_Flag(node, "ApplicationLengthIncludesIOxS", FApplicationLengthIncludesIOxS);
    Read_Int(node, "MaxApplicationInputLength", FMaxApplicationInputLength);
    Read_Int(node, "MaxApplicationOutputLength", FMaxApplicationOutputLength);
    Read_Int(node, "MaxApplicationDataLength", FMaxApplicationDataLength);
    return true;
}

bool TRequest::Read_Request(pugi::xml_node node, ReadContext&)
{
    Read_Int(node, "API", FAPI);
    Read_Int(node, "APStructureIdentifier", FAPStructureIdentifier);
    return true;
}

bool TARVendorBlock::Read_ARVendorBlock(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(RequestList, node, "Request", ctx, &TRequest::Read_Request);
}

bool TGraphicItemRef::Read_GraphicItemRef(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "TypeGraph", FTypeGraph, ctx);
    Read_Text(node, "GraphicItemTarget", FGraphicItemTarget, ctx);
    return true;
}

bool TGraphics::Read_Graphics(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(GraphicItemRefList, node, "GraphicItemRef", ctx, &TGraphicItemRef::Read_GraphicItemRef);
}

bool TTimingPropertiesAppRel::Read_TimingPropertiesAppRel(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "SendClock", FSendClock, ctx);
    Read_Text(node, "ReductionRatio", FReductionRatio, ctx);
    return true;
}

bool TApplicationRelations::Read_ApplicationRelations(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "AR_BlockVersion", FAR_BlockVersion);
    Read_Int(node, "IOCR_BlockVersion", FIOCR_BlockVersion);
    Read_Int(node, "AlarmCR_BlockVersion", FAlarmCR_BlockVersion);
    Read_Int(node, "SubmoduleDataBlockVersion", FSubmoduleDataBlockVersion);
    return Read_Optional(TimingProperties, node, "TimingProperties", ctx,
                         &TTimingPropertiesAppRel::Read_TimingPropertiesAppRel);
}

bool TSystemRedundancy::Read_SystemRedundancy(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "DeviceType", FDeviceType, ctx);
    Read_Int(node, "MaxSwitchOverTime", FMaxSwitchOverTime, 1);
    Read_Flag(node, "PrimaryAR_OnBothNAPsSupported", FPrimaryAR_OnBothNAPsSupported);
    Read_Flag(node, "RT_InputOnBackupAR_Supported", FRT_InputOnBackupAR_Supported);
    Read_Int(node, "NumberOfAR_Sets", FNumberOfAR_Sets, 1);
    Read_Int(node, "MinRDHT", FMinRDHT, 1);
    Read_Flag(node, "DataInvalidOnBackupAR_Supported", FDataInvalidOnBackupAR_Supported);
    Read_Int(node, "S2MaxInputOnBackupDelay", FS2MaxInputOnBackupDelay, 1);
    Read_Int(node, "R2MaxInputOnBackupDelay", FR2MaxInputOnBackupDelay, 1);
    return true;
}

// ---- submodules --------------------------------------------------------------

TSubmoduleItemBase::TSubmoduleItemBase() : IOData(std::make_unique<TIOData>()) {}
TSubmoduleItemBase::~TSubmoduleItemBase() = default;

bool TSubmoduleItemBase::Read_SubmoduleItemBase(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ID", FID, ctx);
    Read_Int(node, "SubmoduleIdentNumber", FSubmoduleIdentNumber);
    Read_Int(node, "API", FAPI);
    Read_Flag(node, "PROFIsafeSupported", FPROFIsafeSupported);
    Read_Text(node, "Writeable_IM_Records", FWriteable_IM_Records, ctx);
    Read_Flag(node, "IM5_Supported", FIM5_Supported);
    Read_Int(node, "Max_iParameterSize", FMax_iParameterSize);
    Read_Int(node, "SubsysModuleDirIndex", FSubsysModuleDirIndex);
    Read_Text(node, "SupportedSubstitutionModes", FSupportedSubstitutionModes, ctx);
    Read_Flag(node, "MayIssueProcessAlarm", FMayIssueProcessAlarm);

    pugi::xml_node io = node.child("IOData");
    if (!io)
        return ctx.Missing(node, "IOData");
    return IOData->Read_IOData(io, ctx) &&
           Read_Optional(RecordDataList, node, "RecordDataList", ctx,
                         &TRecordDataList::Read_RecordDataList) &&
           Read_Optional(ModuleInfo, node, "ModuleInfo", ctx, &TModuleInfo::Read_ModuleInfo) &&
           Read_Optional(Graphics, node, "Graphics", ctx, &TGraphics::Read_Graphics) &&
           Read_Optional(IsochroneMode, node, "IsochroneMode", ctx, &TIsochroneMode::Read_IsochroneMode) &&
           Read_Optional(SlotCluster, node, "SlotCluster", ctx, &TSlotCluster::Read_SlotCluster) &&
           Read_Optional(PROFIenergy, node, "PROFIenergy", ctx, &TPROFIenergy::Read_PROFIenergy) &&
           Read_Optional(ReportingSystemEvents, node, "ReportingSystemEvents", ctx,
                         &TReportingSystemEvents::Read_ReportingSystemEvents);
}

bool TSubmoduleItem::Read_SubmoduleItem(pugi::xml_node node, ReadContext& ctx)
{
    if (!Read_SubmoduleItemBase(node, ctx))
        return false;
    Read_Text(node, "RequiredSchemaVersion", FRequiredSchemaVersion, ctx);
    return true;
}

bool TVirtualSubmoduleItem::Read_VirtualSubmoduleItem(pugi::xml_node node, ReadContext& ctx)
{
    if (!Read_SubmoduleItemBase(node, ctx))
        return false;
    Read_Text(node, "FixedInSubslots", FFixedInSubslots, ctx);
    return true;
}

bool TVirtualSubmoduleList::Read_VirtualSubmoduleList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(VirtualSubmoduleItelList, node, "VirtualSubmoduleItem", ctx,
                     &TVirtualSubmoduleItem::Read_VirtualSubmoduleItem);
}

std::string_view TSubmoduleListEntry::ID() const
{
    if (SubmoduleItem)
        return SubmoduleItem->FID;
    return PortSubmoduleItem ? PortSubmoduleItem->FID : std::string_view{};
}

uint32_t TSubmoduleListEntry::SubmoduleIdentNumber() const
{
    if (SubmoduleItem)
        return SubmoduleItem->FSubmoduleIdentNumber;
    return PortSubmoduleItem ? PortSubmoduleItem->FSubmoduleIdentNumber : 0;
}

bool TSubmoduleList::Read_SubmoduleList(pugi::xml_node node, ReadContext& ctx)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        auto entry = std::make_unique<TSubmoduleListEntry>();
        bool ok;
        if (std::strcmp(c.name(), "SubmoduleItem") == 0)
            ok = Read_Child(entry->SubmoduleItem, c, ctx, &TSubmoduleItem::Read_SubmoduleItem);
        else if (std::strcmp(c.name(), "PortSubmoduleItem") == 0)
            ok = Read_Child(entry->PortSubmoduleItem, c, ctx, &TPortSubmoduleItem::Read_PortSubmoduleItem);
        else
            continue;
        if (!ok)
            return false;
        SubmoduleList.Add(std::move(entry));
    }
    return true;
}

const TSubmoduleListEntry* TSubmoduleList::Get_SubmoduleItem(std::string_view Submodule_ID) const
{
    for (const auto& e : SubmoduleList)
        if (e->ID() == Submodule_ID)
            return e.get();
    return nullptr;
}

// ---- modules -----------------------------------------------------------------

TModuleItem::TModuleItem() : ModuleInfo(std::make_unique<TModuleInfo>()) {}
TModuleItem::~TModuleItem() = default;

bool TModuleItem::Read_ModuleItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ID", FID, ctx);
    Read_Int(node, "ModuleIdentNumber", FModuleIdentNumber, 1);
    Read_Text(node, "RequiredSchemaVersion", FRequiredSchemaVersion, ctx);
    Read_Text(node, "PhysicalSubslots", FPhysicalSubslots, ctx);
    Read_Int(node, "FieldbusType", FFieldbusType);

    pugi::xml_node mi = node.child("ModuleInfo");
    if (!mi)
        return ctx.Missing(node, "ModuleInfo");
    return ModuleInfo->Read_ModuleInfo(mi, ctx) &&
           Read_Optional(SubslotList, node, "SubslotList", ctx, &TSubslotList::Read_SubslotList) &&
           Read_Optional(VirtualSubmoduleList, node, "VirtualSubmoduleList", ctx,
                         &TVirtualSubmoduleList::Read_VirtualSubmoduleList) &&
           Read_Optional(SystemDefinedSubmoduleList, node, "SystemDefinedSubmoduleList", ctx,
                         &TSystemDefinedSubmoduleList::Read_SystemDefinedSubmoduleList) &&
           Read_Optional(UseableSubmodules, node, "UseableSubmodules", ctx,
                         &TUseableSubmodules::Read_UseableSubmodules) &&
           Read_Optional(Graphics, node, "Graphics", ctx, &TGraphics::Read_Graphics);
}

bool TModuleList::Read_ModuleList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(ModuleItemList, node, "ModuleItem", ctx, &TModuleItem::Read_ModuleItem);
}

const TModuleItem* TModuleList::Get_ModuleItem(std::string_view Module_ID) const
{
    for (const auto& m : ModuleItemList)
        if (m->FID == Module_ID)
            return m.get();
    return nullptr;
}

// ---- device access points ----------------------------------------------------

TDeviceAccessPointItem::TDeviceAccessPointItem()
    : ModuleInfo(std::make_unique<TModuleInfo>()), IOConfigData(std::make_unique<TIOConfigData>())
{
}
TDeviceAccessPointItem::~TDeviceAccessPointItem() = default;

bool TDeviceAccessPointItem::Read_DeviceAccessPointItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ID", FID, ctx);
    Read_Int(node, "ModuleIdentNumber", FModuleIdentNumber, 1);
    Read_Text(node, "PNIO_Version", FPNIO_Version, ctx);
    Read_Text(node, "PhysicalSlots", FPhysicalSlots, ctx);
    Read_Int(node, "MinDeviceInterval", FMinDeviceInterval);
    Read_Text(node, "ImplementationType", FImplementationType, ctx);
    Read_Text(node, "DNS_CompatibleName", FDNS_CompatibleName, ctx);
    Read_Text(node, "AddressAssignment", FAddressAssignment, ctx);
    Read_Text(node, "AllowedInSlots", FAllowedInSlots, ctx);
    Read_Text(node, "FixedInSlots", FFixedInSlots, ctx);
    Read_Int(node, "ObjectUUID_LocalIndex", FObjectUUID_LocalIndex);
    Read_Text(node, "RequiredSchemaVersion", FRequiredSchemaVersion, ctx);
    Read_Flag(node, "MultipleWriteSupported", FMultipleWriteSupported);
    Read_Flag(node, "IOXS_Required", FIOXS_Required);
    Read_Text(node, "PhysicalSubslots", FPhysicalSubslots, ctx);
    Read_Int(node, "RemoteApplicationTimeout", FRemoteApplicationTimeout);
    Read_Int(node, "MaxSupportedRecordSize", FMaxSupportedRecordSize);
    Read_Int(node, "PowerOnToCommReady", FPowerOnToCommReady);
    Read_Flag(node, "ParameterizationSpeedupSupported", FParameterizationSpeedupSupported);
    Read_Flag(node, "NameOfStationNotTransferable", FNameOfStationNotTransferable);
    Read_Flag(node, "SharedDeviceSupported", FSharedDeviceSupported);
    Read_Flag(node, "SharedInputSupported", FSharedInputSupported);
    Read_Flag(node, "DeviceAccessSupported", FDeviceAccessSupported);
    Read_Int(node, "NumberOfDeviceAccessAR", FNumberOfDeviceAccessAR);
    Read_Int(node, "NumberOfImplicitAR", FNumberOfImplicitAR);
    Read_Text(node, "WebServer", FWebServer, ctx);
    Read_Flag(node, "AutoConfigurationSupported", FAutoConfigurationSupported);
    Read_Flag(node, "CIR_Supported", FCIR_Supported);
    Read_Flag(node, "PrmBeginPrmEndSequenceSupported", FPrmBeginPrmEndSequenceSupported);
    Read_Flag(node, "LLDP_NoD_Supported", FLLDP_NoD_Supported);
    Read_Text(node, "ResetToFactoryModes", FResetToFactoryModes, ctx);
    Read_Flag(node, "IO_SupervisorSupported", FIO_SupervisorSupported);
    Read_Flag(node, "CheckDeviceID_Allowed", FCheckDeviceID_Allowed);
    Read_Flag(node, "PROFIenergyASE_Supported", FPROFIenergyASE_Supported);
    Read_Flag(node, "AdaptsRealIdentification", FAdaptsRealIdentification);
    Read_Int(node, "NumberOfSubmodules", FNumberOfSubmodules);

    pugi::xml_node mi = node.child("ModuleInfo");
    if (!mi)
        return ctx.Missing(node, "ModuleInfo");
    if (!ModuleInfo->Read_ModuleInfo(mi, ctx))
        return false;
    Read_Optional_Unused(CertificationInfo, node, "CertificationInfo", ctx,
                         &TCertificationInfo::Read_CertificationInfo);
    Read_Optional_Unused(SubslotList, node, "SubslotList", ctx, &TSubslotList::Read_SubslotList);
    pugi::xml_node io = node.child("IOConfigData");
    if (!io)
        return ctx.Missing(node, "IOConfigData");
    if (!IOConfigData->Read_IOConfigData(io, ctx))
        ctx.Forget();
    Read_Optional_Unused(UseableModules, node, "UseableModules", ctx, &TUseableModules::Read_UseableModules);
    Read_Optional_Unused(ARVendorBlock, node, "ARVendorBlock", ctx, &TARVendorBlock::Read_ARVendorBlock);
    Read_Optional_Unused(VirtualSubmoduleList, node, "VirtualSubmoduleList", ctx,
                         &TVirtualSubmoduleList::Read_VirtualSubmoduleList);
    Read_Optional_Unused(SystemDefinedSubmoduleList, node, "SystemDefinedSubmoduleList", ctx,
                         &TSystemDefinedSubmoduleList::Read_SystemDefinedSubmoduleList);
    Read_Optional_Unused(Graphics, node, "Graphics", ctx, &TGraphics::Read_Graphics);
    if (node.child("AssetManagement"))
        FAssetManagement = true;
    Read_Optional_Unused(ApplicationRelations, node, "ApplicationRelations", ctx,
                         &TApplicationRelations::Read_ApplicationRelations);
    Read_Optional_Unused(SystemRedundancy, node, "SystemRedundancy", ctx,
                         &TSystemRedundancy::Read_SystemRedundancy);
    Read_Optional_Unused(UseableSubmodules, node, "UseableSubmodules", ctx,
                         &TUseableSubmodules::Read_UseableSubmodules);
    Read_Optional_Unused(SlotList, node, "SlotList", ctx, &TSlotList::Read_SlotList);
    Read_Optional_Unused(SlotGroups, node, "SlotGroups", ctx, &TSlotGroups::Read_SlotGroups);
    Read_Optional_Unused(FieldbusIntegrationSlots, node, "FieldbusIntegrationSlots", ctx,
                         &TFieldbusIntegrationSlots::Read_FieldbusIntegrationSlots);
    return true;
}

std::string_view TDeviceAccessPointItem::Get_SubslotName(int32_t SubSlotNum) const
{
    if (!SubslotList)
        return {};
    for (const auto& s : SubslotList->SubslotItemList)
        if (s->FSubslotNumber == SubSlotNum)
            return s->FTextId;
    return {};
}

bool TDeviceAccessPointList::Read_DeviceAccessPointList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(DevAccPointItemList, node, "DeviceAccessPointItem", ctx,
                     &TDeviceAccessPointItem::Read_DeviceAccessPointItem);
}

namespace {
const TDeviceAccessPointItem* Find_Access_Point(const TOwningList<TDeviceAccessPointItem>& list,
                                                std::string_view name, std::string_view category,
                                                const TGSDML* doc, bool resolveName)
{
    if (doc == nullptr)
        return nullptr;
    for (const auto& ap : list) {
        const TModuleInfo& mi = *ap->ModuleInfo;
        std::string_view shown = resolveName ? doc->GetString_ExternalTextList(mi.FName) : mi.FName;
        if (shown != name)
            continue;
        if (!category.empty() && doc->GetString_ExternalTextList(mi.FCategoryRef) != category)
            continue;
        return ap.get();
    }
    return nullptr;
}
} // namespace

const TDeviceAccessPointItem* TDeviceAccessPointList::Get_DeviceAccessPointItem(
    std::string_view Name_Device, std::string_view DeviceCategoryRef, const TGSDML* GSDML) const
{
    return Find_Access_Point(DevAccPointItemList, Name_Device, DeviceCategoryRef, GSDML, true);
}

const TDeviceAccessPointItem* TDeviceAccessPointList::Get_DeviceAccessPointItemByID(
    std::string_view Name_Device, std::string_view DeviceCategoryRef, const TGSDML* GSDML) const
{
    return Find_Access_Point(DevAccPointItemList, Name_Device, DeviceCategoryRef, GSDML, false);
}

int TDeviceAccessPointList::Get_Index_DevAccPointItem(std::string_view Name_Device) const
{
    for (std::size_t i = 0; i < DevAccPointItemList.Count(); ++i)
        if (DevAccPointItemList.Items[i]->FID == Name_Device)
            return static_cast<int>(i);
    return -1;
}

} // namespace quildor
