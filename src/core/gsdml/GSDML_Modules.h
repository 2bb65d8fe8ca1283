#pragma once

// What can be plugged into a PROFINET IO device: its access points (one per
// device variant), modules, submodules, slots and subslots, and the
// references that say which module fits which slot.

#include "gsdml/GSDML_Diagnosis.h"
#include "gsdml/GSDML_IOData.h"
#include "gsdml/GSDML_Interface.h"
#include "gsdml/Keyed_Hash.h"
#include "gsdml/OwningList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace quildor {

class TGSDML;

// Family of the device (DeviceFunction) or of a module description.
class TFamily {
public:
    std::string_view FMainFamily;
    std::string_view FProductFamily;
    bool Read_Family(pugi::xml_node node, ReadContext& ctx);
};

class TModuleInfo {
public:
    std::string_view FCategoryRef;
    std::string_view FSubCategory1Ref;
    std::string_view FName;     // text ID; "Name" is mandatory
    std::string_view FInfoText; // text ID; "InfoText" is mandatory
    std::string_view FVendorName;
    std::string_view FOrderNumber;
    std::string_view FHardwareRelease;
    std::string_view FSoftwareRelease;
    std::unique_ptr<TFamily> Family; // null until found
    bool Read_ModuleInfo(pugi::xml_node node, ReadContext& ctx);
};

class TCertificationInfo {
public:
    std::string_view FConformanceClass;
    std::string_view FApplicationClass;
    std::string_view FNetloadClass;
    bool Read_CertificationInfo(pugi::xml_node node, ReadContext& ctx);
};

class TSubslotItem {
public:
    uint16_t FSubslotNumber = 0;
    std::string_view FTextId;
    bool Read_SubSlotItem(pugi::xml_node node, ReadContext& ctx);
};

class TSubslotList {
public:
    TOwningList<TSubslotItem> SubslotItemList;
    bool Read_SubslotList(pugi::xml_node node, ReadContext& ctx);
};

class TSlotItem {
public:
    uint16_t FSlotNumber = 0;
    std::string_view FTextId;
    bool Read_SlotItem(pugi::xml_node node, ReadContext& ctx);
};

class TSlotList {
public:
    TOwningList<TSlotItem> SlotItemList;
    bool Read_SlotList(pugi::xml_node node, ReadContext& ctx);
};

class TSlotGroup {
public:
    std::string_view FSlotList;
    std::string_view FName;
    std::string_view FInfoText;
    bool Read_SlotGroup(pugi::xml_node node, ReadContext& ctx);
};

class TSlotGroups {
public:
    TOwningList<TSlotGroup> SlotGroupList;
    bool Read_SlotGroups(pugi::xml_node node, ReadContext& ctx);
};

class TFieldbusIntegrationSlots {
public:
    uint16_t FMaxSupported = 1;
    std::string_view FRange;
    bool Read_FieldbusIntegrationSlots(pugi::xml_node node, ReadContext& ctx);
};

// Slot lists are held exactly as written; the network model interprets them.
class TModulesItemRef {
public:
    std::string_view FModuleItemTarget; // FID of a module
    std::string_view FAllowedInSlots;
    std::string_view FUsedInSlots;
    std::string_view FFixedInSlots;
    bool Read_ModuleItemRef(pugi::xml_node node, ReadContext& ctx);
};

class TUseableModules {
public:
    TOwningList<TModulesItemRef> ModuleItemRefList;
    bool Read_UseableModules(pugi::xml_node node, ReadContext& ctx);
};

class TSubmoduleItemRef {
public:
    std::string_view FSubmoduleItemTarget; // FID of a submodule
    std::string_view FAllowedInSubslots;
    std::string_view FUsedInSubslots;
    std::string_view FFixedInSubslots;
    bool Read_SubmoduleItemRef(pugi::xml_node node, ReadContext& ctx);
};

class TUseableSubmodules {
public:
    TOwningList<TSubmoduleItemRef> SubmoduleItemRefList;
    bool Read_UseableSubmodules(pugi::xml_node node, ReadContext& ctx);
};

class TIOConfigData {
public:
    uint16_t FMaxInputLength = 0;
    uint16_t FMaxOutputLength = 0;
    uint16_t FMaxDataLength = 0;
    bool FApplicationLengthIncludesIOxS = false;
    uint16_t FMaxApplicationInputLength = 0;
    uint16_t FMaxApplicationOutputLength = 0;
    uint16_t FMaxApplicationDataLength = 0;
    bool Read_IOConfigData(pugi::xml_node node, ReadContext& ctx);
};

class TRequest {
public:
    uint32_t FAPI = 0;
    uint16_t FAPStructureIdentifier = 0;
    bool Read_Request(pugi::xml_node node, ReadContext& ctx);
};

class TARVendorBlock {
public:
    TOwningList<TRequest> RequestList;
    bool Read_ARVendorBlock(pugi::xml_node node, ReadContext& ctx);
};

class TGraphicItemRef {
public:
    std::string_view FTypeGraph;
    std::string_view FGraphicItemTarget;
    bool Read_GraphicItemRef(pugi::xml_node node, ReadContext& ctx);
};

class TGraphics {
public:
    TOwningList<TGraphicItemRef> GraphicItemRefList;
    bool Read_Graphics(pugi::xml_node node, ReadContext& ctx);
};

// The access point's own application relations. The send clock and
// reduction ratio lists the network model uses come from the interface
// submodule, not from these fields.
class TTimingPropertiesAppRel {
public:
    std::string_view FSendClock = "32";
    std::string_view FReductionRatio = "1 2 4 8 16 32 64 128 256 512";
    bool Read_TimingPropertiesAppRel(pugi::xml_node node, ReadContext& ctx);
};

class TApplicationRelations {
public:
    uint16_t FAR_BlockVersion = 0;
    uint16_t FIOCR_BlockVersion = 0;
    uint16_t FAlarmCR_BlockVersion = 0;
    uint16_t FSubmoduleDataBlockVersion = 0;
    std::unique_ptr<TTimingPropertiesAppRel> TimingProperties; // null until found
    bool Read_ApplicationRelations(pugi::xml_node node, ReadContext& ctx);
};

class TSystemRedundancy {
public:
    std::string_view FDeviceType;
    uint16_t FMaxSwitchOverTime = 1;
    bool FPrimaryAR_OnBothNAPsSupported = false;
    bool FRT_InputOnBackupAR_Supported = false;
    uint8_t FNumberOfAR_Sets = 1;
    uint16_t FMinRDHT = 1;
    bool FDataInvalidOnBackupAR_Supported = false;
    uint16_t FS2MaxInputOnBackupDelay = 1;
    uint16_t FR2MaxInputOnBackupDelay = 1;
    bool Read_SystemRedundancy(pugi::xml_node node, ReadContext& ctx);
};

// ---- ID indexes ------------------------------------------------------------

// The first item of a list for each ID, keyed by the per-process keyed hash
// (names come from the file). Made once the list is read; a list changed
// after that (tests build lists by hand) is searched item by item instead.
template <class T> class TID_Index {
public:
    template <class Id_Of> void Build(const TOwningList<T>& list, Id_Of id)
    {
        FMap.clear();
        FMap.reserve(list.Count());
        for (const auto& item : list)
            FMap.emplace(id(*item), item.get());
        FCount = list.Count();
    }
    // The first item of `list` with ID `key`, or null.
    template <class Id_Of> const T* Find(const TOwningList<T>& list, std::string_view key, Id_Of id) const
    {
        if (FCount == list.Count() && FCount > 0) {
            const auto it = FMap.find(key);
            return it == FMap.end() ? nullptr : it->second;
        }
        for (const auto& item : list)
            if (id(*item) == key)
                return item.get();
        return nullptr;
    }

private:
    std::unordered_map<std::string_view, const T*, Keyed_Hasher> FMap;
    std::size_t FCount = 0;
};

// ---- submodules --------------------------------------------------------------

class TSubmoduleItemBase {
public:
    std::string_view FID;
    uint32_t FSubmoduleIdentNumber = 0;
    uint32_t FAPI = 0;
    bool FPROFIsafeSupported = false;
    std::string_view FWriteable_IM_Records;
    bool FIM5_Supported = false;
    uint32_t FMax_iParameterSize = 0;
    uint16_t FSubsysModuleDirIndex = 0;
    std::string_view FSupportedSubstitutionModes;
    bool FMayIssueProcessAlarm = false;
    std::unique_ptr<TIOData> IOData; // created with the object; "IOData" is mandatory
    // Optional children, each null until found.
    std::unique_ptr<TRecordDataList> RecordDataList;
    std::unique_ptr<TModuleInfo> ModuleInfo;
    std::unique_ptr<TGraphics> Graphics;
    std::unique_ptr<TIsochroneMode> IsochroneMode;
    std::unique_ptr<TSlotCluster> SlotCluster;
    std::unique_ptr<TPROFIenergy> PROFIenergy;
    std::unique_ptr<TReportingSystemEvents> ReportingSystemEvents;
    TSubmoduleItemBase();
    ~TSubmoduleItemBase();
    bool Read_SubmoduleItemBase(pugi::xml_node node, ReadContext& ctx);
};

class TSubmoduleItem : public TSubmoduleItemBase {
public:
    std::string_view FRequiredSchemaVersion;
    bool Read_SubmoduleItem(pugi::xml_node node, ReadContext& ctx);
};

class TVirtualSubmoduleItem : public TSubmoduleItemBase {
public:
    std::string_view FFixedInSubslots = "1";
    bool Read_VirtualSubmoduleItem(pugi::xml_node node, ReadContext& ctx);
};

class TVirtualSubmoduleList {
public:
    TOwningList<TVirtualSubmoduleItem> VirtualSubmoduleItelList;
    bool Read_VirtualSubmoduleList(pugi::xml_node node, ReadContext& ctx);
};

// One entry of the application process's submodule list: a "SubmoduleItem"
// or a "PortSubmoduleItem". Exactly one of the two pointers is set.
class TSubmoduleListEntry {
public:
    std::unique_ptr<TSubmoduleItem> SubmoduleItem;
    std::unique_ptr<TPortSubmoduleItem> PortSubmoduleItem;
    bool Is_Port() const { return PortSubmoduleItem != nullptr; }
    std::string_view ID() const;           // the set item's FID
    uint32_t SubmoduleIdentNumber() const; // the set item's FSubmoduleIdentNumber
};

class TSubmoduleList {
public:
    TOwningList<TSubmoduleListEntry> SubmoduleList; // both kinds, document order
    bool Read_SubmoduleList(pugi::xml_node node, ReadContext& ctx);
    // First entry of either kind whose FID equals Submodule_ID, or null.
    // Looked up in an index made when the list is read (a file may list tens
    // of thousands, and every subslot of a network asks).
    const TSubmoduleListEntry* Get_SubmoduleItem(std::string_view Submodule_ID) const;

private:
    TID_Index<TSubmoduleListEntry> FIndex;
};

// ---- modules -----------------------------------------------------------------

class TModuleItem {
public:
    std::string_view FID;
    uint32_t FModuleIdentNumber = 1;
    std::string_view FRequiredSchemaVersion;
    std::string_view FPhysicalSubslots;
    uint16_t FFieldbusType = 0;
    std::unique_ptr<TModuleInfo> ModuleInfo; // created with the item; mandatory
    // Optional children, each null until found; their results are used.
    std::unique_ptr<TSubslotList> SubslotList;
    std::unique_ptr<TVirtualSubmoduleList> VirtualSubmoduleList;
    std::unique_ptr<TSystemDefinedSubmoduleList> SystemDefinedSubmoduleList;
    std::unique_ptr<TUseableSubmodules> UseableSubmodules;
    std::unique_ptr<TGraphics> Graphics;
    TModuleItem();
    ~TModuleItem();
    bool Read_ModuleItem(pugi::xml_node node, ReadContext& ctx);
};

class TModuleList {
public:
    TOwningList<TModuleItem> ModuleItemList;
    bool Read_ModuleList(pugi::xml_node node, ReadContext& ctx);
    // First module whose FID equals Module_ID, or null; by an index made
    // when the list is read.
    const TModuleItem* Get_ModuleItem(std::string_view Module_ID) const;

private:
    TID_Index<TModuleItem> FIndex;
};

// ---- device access points ----------------------------------------------------

class TDeviceAccessPointItem {
public:
    std::string_view FID;
    uint32_t FModuleIdentNumber = 0; // absent: 0; present but not a number: 1
    std::string_view FPNIO_Version;
    std::string_view FPhysicalSlots;
    uint16_t FMinDeviceInterval = 0;
    std::string_view FImplementationType;
    std::string_view FDNS_CompatibleName;
    std::string_view FAddressAssignment;
    std::string_view FAllowedInSlots;
    std::string_view FFixedInSlots = "0";
    uint16_t FObjectUUID_LocalIndex = 0;
    std::string_view FRequiredSchemaVersion;
    bool FMultipleWriteSupported = false;
    bool FIOXS_Required = false;
    std::string_view FPhysicalSubslots;
    uint16_t FRemoteApplicationTimeout = 0;
    uint32_t FMaxSupportedRecordSize = 0;
    uint32_t FPowerOnToCommReady = 0;
    bool FParameterizationSpeedupSupported = false;
    bool FNameOfStationNotTransferable = false;
    bool FSharedDeviceSupported = false;
    bool FSharedInputSupported = false;
    bool FDeviceAccessSupported = false;
    uint8_t FNumberOfDeviceAccessAR = 0;
    uint8_t FNumberOfImplicitAR = 0;
    std::string_view FWebServer;
    bool FAutoConfigurationSupported = false;
    bool FCIR_Supported = false;
    bool FPrmBeginPrmEndSequenceSupported = false;
    bool FLLDP_NoD_Supported = false;
    std::string_view FResetToFactoryModes;
    bool FIO_SupervisorSupported = false;
    bool FCheckDeviceID_Allowed = false;
    bool FPROFIenergyASE_Supported = false;
    bool FAdaptsRealIdentification = false;
    uint32_t FNumberOfSubmodules = 0;

    std::unique_ptr<TModuleInfo> ModuleInfo;     // created with the item; mandatory
    std::unique_ptr<TIOConfigData> IOConfigData; // created with the item; mandatory
    // Optional children, each null until found. Their results are not used:
    // a failing child stays in the model with what it read.
    std::unique_ptr<TCertificationInfo> CertificationInfo;
    std::unique_ptr<TSubslotList> SubslotList;
    std::unique_ptr<TUseableModules> UseableModules;
    std::unique_ptr<TARVendorBlock> ARVendorBlock;
    std::unique_ptr<TVirtualSubmoduleList> VirtualSubmoduleList;
    std::unique_ptr<TSystemDefinedSubmoduleList> SystemDefinedSubmoduleList;
    std::unique_ptr<TGraphics> Graphics;
    bool FAssetManagement = false; // true when the element is present
    std::unique_ptr<TApplicationRelations> ApplicationRelations;
    std::unique_ptr<TSystemRedundancy> SystemRedundancy;
    std::unique_ptr<TUseableSubmodules> UseableSubmodules;
    std::unique_ptr<TSlotList> SlotList;
    std::unique_ptr<TSlotGroups> SlotGroups;
    std::unique_ptr<TFieldbusIntegrationSlots> FieldbusIntegrationSlots;

    TDeviceAccessPointItem();
    ~TDeviceAccessPointItem();
    bool Read_DeviceAccessPointItem(pugi::xml_node node, ReadContext& ctx);
    // Text ID of the name of subslot SubSlotNum, or an empty text.
    std::string_view Get_SubslotName(int32_t SubSlotNum) const;
};

class TDeviceAccessPointList {
public:
    TOwningList<TDeviceAccessPointItem> DevAccPointItemList;
    bool Read_DeviceAccessPointList(pugi::xml_node node, ReadContext& ctx);

    // The first access point whose name, resolved through GSDML's text
    // lookup, equals Name_Device and, when DeviceCategoryRef is not empty,
    // whose resolved category equals DeviceCategoryRef; null when none (or
    // when GSDML is null).
    const TDeviceAccessPointItem* Get_DeviceAccessPointItem(std::string_view Name_Device,
                                                            std::string_view DeviceCategoryRef,
                                                            const TGSDML* GSDML) const;
    // The same, comparing the name's text ID itself with Name_Device.
    const TDeviceAccessPointItem* Get_DeviceAccessPointItemByID(std::string_view Name_Device,
                                                                std::string_view DeviceCategoryRef,
                                                                const TGSDML* GSDML) const;
    // Position of the first access point whose FID equals Name_Device, or -1.
    int Get_Index_DevAccPointItem(std::string_view Name_Device) const;
};

} // namespace quildor
