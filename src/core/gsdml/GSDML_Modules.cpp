/*
 * Reads modules, submodules and device access points from GSDML into the types of GSDML_Modules.h,
 * and offers lookups over the result. Each Read_ method copies attributes through the shared
 * helpers, then reads children gathered by name with Kids. Most of these children are read in an
 * && chain that stops at the first failure and returns false. TModuleList and TSubmoduleList build
 * an ID index when reading ends, even after a failure, and Get_ModuleItem and Get_SubmoduleItem
 * look entries up through it. Device access points use linear scans instead, matching either the
 * name shown through the document's text list, the raw name text ID, or the FID to get a position.
 */
#include "gsdml/GSDML_Modules.h"

#include "gsdml/GSDML_Reading.h"
#include "gsdml/UPROFINET_GSDML_Decode.h"

namespace quildor {

bool TFamily::Read_Family(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "MainFamily", FMainFamily, ctx);
    Read_Text(at, "ProductFamily", FProductFamily, ctx);
    return true;
}

// The category references are kept as stored text IDs and are not resolved here.
bool TModuleInfo::Read_ModuleInfo(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "CategoryRef", FCategoryRef, ctx);
    Read_Text(at, "SubCategory1Ref", FSubCategory1Ref, ctx);
    static constexpr const char* kNames[] = {
        "Name", "InfoText", "VendorName", "OrderNumber", "HardwareRelease", "SoftwareRelease", "Family"};
    const Kids<7> k(node, kNames);
    // Name and InfoText are required and are checked in that order, so a missing Name is reported
    // before InfoText is examined. Both keep only their TextId attribute, not the resolved text.
    if (!k[0])
        return ctx.Missing(node, "Name");
    Read_Text(k[0], "TextId", FName, ctx);
    if (!k[1])
        return ctx.Missing(node, "InfoText");
    Read_Text(k[1], "TextId", FInfoText, ctx);
    // VendorName, OrderNumber, HardwareRelease and SoftwareRelease store their Value attribute as
    // written.
    Read_Text(k[2], "Value", FVendorName, ctx);
    Read_Text(k[3], "Value", FOrderNumber, ctx);
    Read_Text(k[4], "Value", FHardwareRelease, ctx);
    Read_Text(k[5], "Value", FSoftwareRelease, ctx);
    // The Family child decides the result once both required children are present.
    return Read_Optional<&TFamily::Read_Family>(Family, k[6], ctx);
}

bool TCertificationInfo::Read_CertificationInfo(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ConformanceClass", FConformanceClass, ctx);
    Read_Text(at, "ApplicationClass", FApplicationClass, ctx);
    Read_Text(at, "NetloadClass", FNetloadClass, ctx);
    return true;
}

bool TSubslotItem::Read_SubSlotItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "SubslotNumber", FSubslotNumber);
    Read_Text(at, "TextId", FTextId, ctx);
    return true;
}

bool TSubslotList::Read_SubslotList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TSubslotItem::Read_SubSlotItem>(SubslotItemList, node, "SubslotItem", ctx);
}

bool TSlotItem::Read_SlotItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "SlotNumber", FSlotNumber);
    Read_Text(at, "TextId", FTextId, ctx);
    return true;
}

bool TSlotList::Read_SlotList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TSlotItem::Read_SlotItem>(SlotItemList, node, "SlotItem", ctx);
}

bool TSlotGroup::Read_SlotGroup(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "SlotList", FSlotList, ctx);
    Read_Text(at, "Name", FName, ctx);
    Read_Text(at, "InfoText", FInfoText, ctx);
    return true;
}

bool TSlotGroups::Read_SlotGroups(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TSlotGroup::Read_SlotGroup>(SlotGroupList, node, "SlotGroup", ctx);
}

bool TFieldbusIntegrationSlots::Read_FieldbusIntegrationSlots(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "MaxSupported", FMaxSupported, 1);
    Read_Text(at, "Range", FRange, ctx);
    return true;
}

bool TModulesItemRef::Read_ModuleItemRef(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ModuleItemTarget", FModuleItemTarget, ctx);
    Read_Text(at, "AllowedInSlots", FAllowedInSlots, ctx);
    Read_Text(at, "UsedInSlots", FUsedInSlots, ctx);
    Read_Text(at, "FixedInSlots", FFixedInSlots, ctx);
    return true;
}

bool TUseableModules::Read_UseableModules(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TModulesItemRef::Read_ModuleItemRef>(ModuleItemRefList, node, "ModuleItemRef", ctx);
}

bool TSubmoduleItemRef::Read_SubmoduleItemRef(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "SubmoduleItemTarget", FSubmoduleItemTarget, ctx);
    Read_Text(at, "AllowedInSubslots", FAllowedInSubslots, ctx);
    Read_Text(at, "UsedInSubslots", FUsedInSubslots, ctx);
    Read_Text(at, "FixedInSubslots", FFixedInSubslots, ctx);
    return true;
}

bool TUseableSubmodules::Read_UseableSubmodules(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TSubmoduleItemRef::Read_SubmoduleItemRef>(SubmoduleItemRefList, node,
                                                                "SubmoduleItemRef", ctx);
}

// This element has only numeric and flag attributes, so the context is unused and the method
// returns true.
bool TIOConfigData::Read_IOConfigData(pugi::xml_node node, ReadContext&)
{
    const Attrs at(node);
    Read_Int(at, "MaxInputLength", FMaxInputLength);
    Read_Int(at, "MaxOutputLength", FMaxOutputLength);
    Read_Int(at, "MaxDataLength", FMaxDataLength);
    Read_Flag(at, "ApplicationLengthIncludesIOxS", FApplicationLengthIncludesIOxS);
    Read_Int(at, "MaxApplicationInputLength", FMaxApplicationInputLength);
    Read_Int(at, "MaxApplicationOutputLength", FMaxApplicationOutputLength);
    Read_Int(at, "MaxApplicationDataLength", FMaxApplicationDataLength);
    return true;
}

// Only numeric attributes are read, so no context is needed and the method returns true.
bool TRequest::Read_Request(pugi::xml_node node, ReadContext&)
{
    const Attrs at(node);
    Read_Int(at, "API", FAPI);
    Read_Int(at, "APStructureIdentifier", FAPStructureIdentifier);
    return true;
}

bool TARVendorBlock::Read_ARVendorBlock(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TRequest::Read_Request>(RequestList, node, "Request", ctx);
}

bool TGraphicItemRef::Read_GraphicItemRef(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "TypeGraph", FTypeGraph, ctx);
    Read_Text(at, "GraphicItemTarget", FGraphicItemTarget, ctx);
    return true;
}

bool TGraphics::Read_Graphics(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TGraphicItemRef::Read_GraphicItemRef>(GraphicItemRefList, node, "GraphicItemRef", ctx);
}

bool TTimingPropertiesAppRel::Read_TimingPropertiesAppRel(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "SendClock", FSendClock, ctx);
    Read_Text(at, "ReductionRatio", FReductionRatio, ctx);
    return true;
}

bool TApplicationRelations::Read_ApplicationRelations(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "AR_BlockVersion", FAR_BlockVersion);
    Read_Int(at, "IOCR_BlockVersion", FIOCR_BlockVersion);
    Read_Int(at, "AlarmCR_BlockVersion", FAlarmCR_BlockVersion);
    Read_Int(at, "SubmoduleDataBlockVersion", FSubmoduleDataBlockVersion);
    // Only the TimingProperties child can fail this element; the block versions are read
    // unchecked.
    return Read_Optional<&TTimingPropertiesAppRel::Read_TimingPropertiesAppRel>(TimingProperties, node,
                                                                                "TimingProperties", ctx);
}

// Holds attributes only, with no children, so this reader returns true.
bool TSystemRedundancy::Read_SystemRedundancy(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "DeviceType", FDeviceType, ctx);
    Read_Int(at, "MaxSwitchOverTime", FMaxSwitchOverTime, 1);
    Read_Flag(at, "PrimaryAR_OnBothNAPsSupported", FPrimaryAR_OnBothNAPsSupported);
    Read_Flag(at, "RT_InputOnBackupAR_Supported", FRT_InputOnBackupAR_Supported);
    Read_Int(at, "NumberOfAR_Sets", FNumberOfAR_Sets, 1);
    Read_Int(at, "MinRDHT", FMinRDHT, 1);
    Read_Flag(at, "DataInvalidOnBackupAR_Supported", FDataInvalidOnBackupAR_Supported);
    Read_Int(at, "S2MaxInputOnBackupDelay", FS2MaxInputOnBackupDelay, 1);
    Read_Int(at, "R2MaxInputOnBackupDelay", FR2MaxInputOnBackupDelay, 1);
    return true;
}

// ---- submodules --------------------------------------------------------------

TSubmoduleItemBase::TSubmoduleItemBase() : IOData(std::make_unique<TIOData>()) {}
TSubmoduleItemBase::~TSubmoduleItemBase() = default;

// IOData is created by the constructor because every submodule must have one. This method checks
// that the element is present and then fills the object in place.
bool TSubmoduleItemBase::Read_SubmoduleItemBase(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ID", FID, ctx);
    Read_Int(at, "SubmoduleIdentNumber", FSubmoduleIdentNumber);
    Read_Int(at, "API", FAPI);
    Read_Flag(at, "PROFIsafeSupported", FPROFIsafeSupported);
    Read_Text(at, "Writeable_IM_Records", FWriteable_IM_Records, ctx);
    Read_Flag(at, "IM5_Supported", FIM5_Supported);
    Read_Int(at, "Max_iParameterSize", FMax_iParameterSize);
    Read_Int(at, "SubsysModuleDirIndex", FSubsysModuleDirIndex);
    Read_Text(at, "SupportedSubstitutionModes", FSupportedSubstitutionModes, ctx);
    Read_Flag(at, "MayIssueProcessAlarm", FMayIssueProcessAlarm);

    static constexpr const char* kNames[] = {"IOData",      "RecordDataList",       "ModuleInfo",
                                             "Graphics",    "IsochroneMode",        "SlotCluster",
                                             "PROFIenergy", "ReportingSystemEvents"};
    const Kids<8> k(node, kNames);
    // A missing IOData ends the read through ctx.Missing before any optional child is looked at.
    if (!k[0])
        return ctx.Missing(node, "IOData");
    // IOData is read first, then the optional children in kNames order. The chain stops at the
    // first failure, so later children stay null. The k indexes must match the kNames order.
    return IOData->Read_IOData(k[0], ctx) &&
           Read_Optional<&TRecordDataList::Read_RecordDataList>(RecordDataList, k[1], ctx) &&
           Read_Optional<&TModuleInfo::Read_ModuleInfo>(ModuleInfo, k[2], ctx) &&
           Read_Optional<&TGraphics::Read_Graphics>(Graphics, k[3], ctx) &&
           Read_Optional<&TIsochroneMode::Read_IsochroneMode>(IsochroneMode, k[4], ctx) &&
           Read_Optional<&TSlotCluster::Read_SlotCluster>(SlotCluster, k[5], ctx) &&
           Read_Optional<&TPROFIenergy::Read_PROFIenergy>(PROFIenergy, k[6], ctx) &&
           Read_Optional<&TReportingSystemEvents::Read_ReportingSystemEvents>(ReportingSystemEvents, k[7],
                                                                              ctx);
}

bool TSubmoduleItem::Read_SubmoduleItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    // The shared base is read first. If it fails, RequiredSchemaVersion is left unread and false
    // goes back to the submodule list.
    if (!Read_SubmoduleItemBase(node, ctx))
        return false;
    Read_Text(at, "RequiredSchemaVersion", FRequiredSchemaVersion, ctx);
    return true;
}

bool TVirtualSubmoduleItem::Read_VirtualSubmoduleItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    // As with TSubmoduleItem, FixedInSubslots is read only after the base succeeds.
    if (!Read_SubmoduleItemBase(node, ctx))
        return false;
    Read_Text(at, "FixedInSubslots", FFixedInSubslots, ctx);
    return true;
}

bool TVirtualSubmoduleList::Read_VirtualSubmoduleList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TVirtualSubmoduleItem::Read_VirtualSubmoduleItem>(VirtualSubmoduleItelList, node,
                                                                        "VirtualSubmoduleItem", ctx);
}

// An entry holds either a submodule or a port. The submodule takes precedence when it is set, and
// an entry with neither yields an empty ID. Entries built by Read_SubmoduleList set exactly one of
// the two.
std::string_view TSubmoduleListEntry::ID() const
{
    if (SubmoduleItem)
        return SubmoduleItem->FID;
    return PortSubmoduleItem ? PortSubmoduleItem->FID : std::string_view{};
}

// Uses the same preference as ID(), and gives 0 when neither pointer is set.
uint32_t TSubmoduleListEntry::SubmoduleIdentNumber() const
{
    if (SubmoduleItem)
        return SubmoduleItem->FSubmoduleIdentNumber;
    return PortSubmoduleItem ? PortSubmoduleItem->FSubmoduleIdentNumber : 0;
}

namespace {
// These are the key functions passed to both Build and Find, so the index and the lookups use the
// same ID. Entry_ID gives the submodule or port ID, and Module_ID_Of gives the module's FID.
std::string_view Entry_ID(const TSubmoduleListEntry& e)
{
    return e.ID();
}
std::string_view Module_ID_Of(const TModuleItem& m)
{
    return m.FID;
}
} // namespace

bool TSubmoduleList::Read_SubmoduleList(pugi::xml_node node, ReadContext& ctx)
{
    // Children are walked in document order. Non-element nodes such as text or comments are
    // skipped, and elements with any other name are ignored without error.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        // A fresh entry is made for each matching child. It is added to the list only after its
        // read succeeds; on failure the unique_ptr destroys it and it never reaches the list.
        auto entry = std::make_unique<TSubmoduleListEntry>();
        bool ok;
        if (Same_Name(c.name(), "SubmoduleItem"))
            ok = Read_Child<&TSubmoduleItem::Read_SubmoduleItem>(entry->SubmoduleItem, c, ctx);
        else if (Same_Name(c.name(), "PortSubmoduleItem"))
            ok = Read_Child<&TPortSubmoduleItem::Read_PortSubmoduleItem>(entry->PortSubmoduleItem, c, ctx);
        else
            continue;
        // On failure the index is still built over the entries read so far, so Get_SubmoduleItem
        // can find them. False then goes back to the caller, and later children are not read.
        if (!ok) {
            FIndex.Build(SubmoduleList, Entry_ID);
            return false;
        }
        SubmoduleList.Add(std::move(entry));
    }
    // For example, a list with SubmoduleItem "A", a comment node and PortSubmoduleItem "P" gives
    // two entries and an index keyed by "A" and "P".
    FIndex.Build(SubmoduleList, Entry_ID);
    return true;
}

// Searches the index built by Read_SubmoduleList, which is keyed by Entry_ID. A port is found by
// its ID in the same way as a submodule.
const TSubmoduleListEntry* TSubmoduleList::Get_SubmoduleItem(std::string_view Submodule_ID) const
{
    return FIndex.Find(SubmoduleList, Submodule_ID, Entry_ID);
}

// ---- modules -----------------------------------------------------------------

TModuleItem::TModuleItem() : ModuleInfo(std::make_unique<TModuleInfo>()) {}
TModuleItem::~TModuleItem() = default;

// ModuleInfo is created by the constructor and is required. The remaining children are optional
// and start null.
bool TModuleItem::Read_ModuleItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ID", FID, ctx);
    Read_Int(at, "ModuleIdentNumber", FModuleIdentNumber, 1);
    Read_Text(at, "RequiredSchemaVersion", FRequiredSchemaVersion, ctx);
    Read_Text(at, "PhysicalSubslots", FPhysicalSubslots, ctx);
    Read_Int(at, "FieldbusType", FFieldbusType);

    static constexpr const char* kNames[] = {"ModuleInfo",           "SubslotList",
                                             "VirtualSubmoduleList", "SystemDefinedSubmoduleList",
                                             "UseableSubmodules",    "Graphics"};
    const Kids<6> k(node, kNames);
    if (!k[0])
        return ctx.Missing(node, "ModuleInfo");
    // ModuleInfo is read in place, then the optional children follow in kNames order. The first
    // failure stops the chain and leaves later children null.
    return ModuleInfo->Read_ModuleInfo(k[0], ctx) &&
           Read_Optional<&TSubslotList::Read_SubslotList>(SubslotList, k[1], ctx) &&
           Read_Optional<&TVirtualSubmoduleList::Read_VirtualSubmoduleList>(VirtualSubmoduleList, k[2],
                                                                            ctx) &&
           Read_Optional<&TSystemDefinedSubmoduleList::Read_SystemDefinedSubmoduleList>(
               SystemDefinedSubmoduleList, k[3], ctx) &&
           Read_Optional<&TUseableSubmodules::Read_UseableSubmodules>(UseableSubmodules, k[4], ctx) &&
           Read_Optional<&TGraphics::Read_Graphics>(Graphics, k[5], ctx);
}

bool TModuleList::Read_ModuleList(pugi::xml_node node, ReadContext& ctx)
{
    // The result of Read_List is held back until the index is built, so items left in the list by
    // a failing read can still be found by ID.
    const bool whole = Read_List<&TModuleItem::Read_ModuleItem>(ModuleItemList, node, "ModuleItem", ctx);
    FIndex.Build(ModuleItemList, Module_ID_Of);
    return whole;
}

// Searches the index built in Read_ModuleList, which is keyed by the module's FID.
const TModuleItem* TModuleList::Get_ModuleItem(std::string_view Module_ID) const
{
    return FIndex.Find(ModuleItemList, Module_ID, Module_ID_Of);
}

// ---- device access points ----------------------------------------------------

TDeviceAccessPointItem::TDeviceAccessPointItem()
    : ModuleInfo(std::make_unique<TModuleInfo>()), IOConfigData(std::make_unique<TIOConfigData>())
{
}
TDeviceAccessPointItem::~TDeviceAccessPointItem() = default;

// ModuleInfo and IOConfigData are created by the constructor because both are required, and this
// method fills them in place. Only these two can end the read: every other child goes through
// Read_Optional_Unused, whose outcome is not examined. The method therefore returns true once both
// required parts are handled.
bool TDeviceAccessPointItem::Read_DeviceAccessPointItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ID", FID, ctx);
    Read_Int(at, "ModuleIdentNumber", FModuleIdentNumber, 1);
    Read_Text(at, "PNIO_Version", FPNIO_Version, ctx);
    Read_Text(at, "PhysicalSlots", FPhysicalSlots, ctx);
    Read_Int(at, "MinDeviceInterval", FMinDeviceInterval);
    Read_Text(at, "ImplementationType", FImplementationType, ctx);
    Read_Text(at, "DNS_CompatibleName", FDNS_CompatibleName, ctx);
    Read_Text(at, "AddressAssignment", FAddressAssignment, ctx);
    Read_Text(at, "AllowedInSlots", FAllowedInSlots, ctx);
    Read_Text(at, "FixedInSlots", FFixedInSlots, ctx);
    Read_Int(at, "ObjectUUID_LocalIndex", FObjectUUID_LocalIndex);
    Read_Text(at, "RequiredSchemaVersion", FRequiredSchemaVersion, ctx);
    Read_Flag(at, "MultipleWriteSupported", FMultipleWriteSupported);
    Read_Flag(at, "IOXS_Required", FIOXS_Required);
    Read_Text(at, "PhysicalSubslots", FPhysicalSubslots, ctx);
    Read_Int(at, "RemoteApplicationTimeout", FRemoteApplicationTimeout);
    Read_Int(at, "MaxSupportedRecordSize", FMaxSupportedRecordSize);
    Read_Int(at, "PowerOnToCommReady", FPowerOnToCommReady);
    Read_Flag(at, "ParameterizationSpeedupSupported", FParameterizationSpeedupSupported);
    Read_Flag(at, "NameOfStationNotTransferable", FNameOfStationNotTransferable);
    Read_Flag(at, "SharedDeviceSupported", FSharedDeviceSupported);
    Read_Flag(at, "SharedInputSupported", FSharedInputSupported);
    Read_Flag(at, "DeviceAccessSupported", FDeviceAccessSupported);
    Read_Int(at, "NumberOfDeviceAccessAR", FNumberOfDeviceAccessAR);
    Read_Int(at, "NumberOfImplicitAR", FNumberOfImplicitAR);
    Read_Text(at, "WebServer", FWebServer, ctx);
    Read_Flag(at, "AutoConfigurationSupported", FAutoConfigurationSupported);
    Read_Flag(at, "CIR_Supported", FCIR_Supported);
    Read_Flag(at, "PrmBeginPrmEndSequenceSupported", FPrmBeginPrmEndSequenceSupported);
    Read_Flag(at, "LLDP_NoD_Supported", FLLDP_NoD_Supported);
    Read_Text(at, "ResetToFactoryModes", FResetToFactoryModes, ctx);
    Read_Flag(at, "IO_SupervisorSupported", FIO_SupervisorSupported);
    Read_Flag(at, "CheckDeviceID_Allowed", FCheckDeviceID_Allowed);
    Read_Flag(at, "PROFIenergyASE_Supported", FPROFIenergyASE_Supported);
    Read_Flag(at, "AdaptsRealIdentification", FAdaptsRealIdentification);
    Read_Int(at, "NumberOfSubmodules", FNumberOfSubmodules);

    static constexpr const char* kNames[] = {
        "ModuleInfo",        "CertificationInfo", "SubslotList",          "IOConfigData",
        "UseableModules",    "ARVendorBlock",     "VirtualSubmoduleList", "SystemDefinedSubmoduleList",
        "Graphics",          "AssetManagement",   "ApplicationRelations", "SystemRedundancy",
        "UseableSubmodules", "SlotList",          "SlotGroups",           "FieldbusIntegrationSlots"};
    const Kids<16> k(node, kNames);
    if (!k[0])
        return ctx.Missing(node, "ModuleInfo");
    // A failing ModuleInfo read fails the access point before any other child is read.
    if (!ModuleInfo->Read_ModuleInfo(k[0], ctx))
        return false;
    // These optional children are read in kNames order, whatever the results of the others.
    Read_Optional_Unused<&TCertificationInfo::Read_CertificationInfo>(CertificationInfo, k[1], ctx);
    Read_Optional_Unused<&TSubslotList::Read_SubslotList>(SubslotList, k[2], ctx);
    // IOConfigData must be present. A failing read of it is only passed to ctx.Forget, and the
    // item continues.
    if (!k[3])
        return ctx.Missing(node, "IOConfigData");
    if (!IOConfigData->Read_IOConfigData(k[3], ctx))
        ctx.Forget();
    Read_Optional_Unused<&TUseableModules::Read_UseableModules>(UseableModules, k[4], ctx);
    Read_Optional_Unused<&TARVendorBlock::Read_ARVendorBlock>(ARVendorBlock, k[5], ctx);
    Read_Optional_Unused<&TVirtualSubmoduleList::Read_VirtualSubmoduleList>(VirtualSubmoduleList, k[6], ctx);
    Read_Optional_Unused<&TSystemDefinedSubmoduleList::Read_SystemDefinedSubmoduleList>(
        SystemDefinedSubmoduleList, k[7], ctx);
    Read_Optional_Unused<&TGraphics::Read_Graphics>(Graphics, k[8], ctx);
    // The content of AssetManagement is not read; only its presence is recorded.
    if (k[9])
        FAssetManagement = true;
    Read_Optional_Unused<&TApplicationRelations::Read_ApplicationRelations>(ApplicationRelations, k[10], ctx);
    Read_Optional_Unused<&TSystemRedundancy::Read_SystemRedundancy>(SystemRedundancy, k[11], ctx);
    Read_Optional_Unused<&TUseableSubmodules::Read_UseableSubmodules>(UseableSubmodules, k[12], ctx);
    Read_Optional_Unused<&TSlotList::Read_SlotList>(SlotList, k[13], ctx);
    Read_Optional_Unused<&TSlotGroups::Read_SlotGroups>(SlotGroups, k[14], ctx);
    Read_Optional_Unused<&TFieldbusIntegrationSlots::Read_FieldbusIntegrationSlots>(FieldbusIntegrationSlots,
                                                                                    k[15], ctx);
    return true;
}

// Does a linear search for the first subslot with this number. It returns empty when there is no
// SubslotList or no match. FSubslotNumber is 16-bit and is promoted for the comparison, so -1 or
// 70000 never match, while 32768 matches a subslot numbered 32768.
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
    return Read_List<&TDeviceAccessPointItem::Read_DeviceAccessPointItem>(DevAccPointItemList, node,
                                                                          "DeviceAccessPointItem", ctx);
}

namespace {
const TDeviceAccessPointItem* Find_Access_Point(const TOwningList<TDeviceAccessPointItem>& list,
                                                std::string_view name, std::string_view category,
                                                const TGSDML* doc, bool resolveName)
{
    // A null document yields nullptr in both search modes.
    if (doc == nullptr)
        return nullptr;
    for (const auto& ap : list) {
        const TModuleInfo& mi = *ap->ModuleInfo;
        // With resolveName, the stored FName text ID is turned into text through the document's
        // external text list before the comparison. Without it, the raw text ID is compared.
        std::string_view shown = resolveName ? doc->GetString_ExternalTextList(mi.FName) : mi.FName;
        if (shown != name)
            continue;
        // An empty category skips this filter. Otherwise FCategoryRef is resolved through the text
        // list in both modes.
        if (!category.empty() && doc->GetString_ExternalTextList(mi.FCategoryRef) != category)
            continue;
        // The first access point in list order that passes both tests is returned.
        return ap.get();
    }
    return nullptr;
}
} // namespace

// Matches the displayed name, which is FName resolved through the GSDML text list, optionally
// filtered by category.
const TDeviceAccessPointItem* TDeviceAccessPointList::Get_DeviceAccessPointItem(
    std::string_view Name_Device, std::string_view DeviceCategoryRef, const TGSDML* GSDML) const
{
    return Find_Access_Point(DevAccPointItemList, Name_Device, DeviceCategoryRef, GSDML, true);
}

// This variant compares the Name text ID in ModuleInfo as stored, without resolving it. Matching
// on the item's FID is done by Get_Index_DevAccPointItem.
const TDeviceAccessPointItem* TDeviceAccessPointList::Get_DeviceAccessPointItemByID(
    std::string_view Name_Device, std::string_view DeviceCategoryRef, const TGSDML* GSDML) const
{
    return Find_Access_Point(DevAccPointItemList, Name_Device, DeviceCategoryRef, GSDML, false);
}

// Returns the position of the first access point whose FID equals Name_Device, or -1 when none
// does. For example, with IDs "DAP1" and "DAP2", a search for "DAP2" gives 1.
int TDeviceAccessPointList::Get_Index_DevAccPointItem(std::string_view Name_Device) const
{
    for (std::size_t i = 0; i < DevAccPointItemList.Count(); ++i)
        if (DevAccPointItemList.Items[i]->FID == Name_Device)
            return static_cast<int>(i);
    return -1;
}

} // namespace quildor
