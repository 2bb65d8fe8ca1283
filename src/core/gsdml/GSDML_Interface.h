/*
 * Declares the types that hold a device's system-defined submodules as read from GSDML. There is
 * one interface submodule, with optional general, real-time class 3, synchronisation, application
 * relation, media redundancy and record data children. Alongside it is a list of port submodules,
 * each with its MAU types. String fields are std::string_view, so the text they view must outlive
 * them; numbers start at zero and flags at false. Optional children are owned through
 * std::unique_ptr and stay null when their element is absent, while objects marked as created with
 * their owner exist from construction. Each type declares one Read_ method, defined in
 * GSDML_Interface.cpp, which returns false when a required part fails.
 */
#pragma once

// The system-defined submodules of an access point or module: the Ethernet
// interface with its real-time, timing and redundancy properties, and one
// port submodule per Ethernet port.

#include "gsdml/GSDML_IOData.h"
#include "gsdml/OwningList.h"

#include <cstdint>
#include <string_view>

namespace quildor {

// Holds only the text ID read from the General element's DCP_FlashOnceSignalUnit child.
class TGeneral {
public:
    std::string_view FDCP_FlashOnceSignalUnit; // text ID
    bool Read_General(pugi::xml_node node, ReadContext& ctx);
};

// Holds the attributes of the RT_Class3Properties element. FMinYellowTime and FMaxRetentionTime
// are 32-bit, while the other numeric attributes are 16-bit.
class TRT_Class3Properties {
public:
    std::string_view FStartupMode;
    std::string_view FForwardingMode;
    std::string_view FFragmentationType;
    uint16_t FMaxBridgeDelay = 0;
    uint16_t FMaxBridgeDelayFFW = 0;
    uint16_t FMaxDFP_Feed = 0;
    uint16_t FMaxDFP_Frames = 0;
    uint16_t FMaxNumberIR_FrameData = 0;
    uint16_t FMaxRangeIR_FrameID = 0;
    uint16_t FMaxRedPeriodLength = 0;
    uint16_t FMinFSO = 0;
    uint16_t FMinRTC3_Gap = 0;
    uint16_t FYellowSafetyMargin = 0;
    uint32_t FMinYellowTime = 0;
    uint32_t FMaxRetentionTime = 0;
    bool FAlignDFP_Subframes = false;
    bool FDFP_OutboundTruncationSupported = false;
    bool FDFP_RedundantPathLayoutSupported = false;
    bool Read_RT_Class3Properties(pugi::xml_node node, ReadContext& ctx);
};

class TSynchronisationMode {
public:
    std::string_view FSupportedRole;
    std::string_view FSupportedSyncProtocols;
    uint16_t FMaxLocalJitter = 0;
    uint16_t FT_PLL_MAX = 0;
    uint16_t FPeerToPeerJitter = 0;
    bool Read_SynchronisationMode(pugi::xml_node node, ReadContext& ctx);
};

// Send clock and reduction ratio lists as written (blank-separated
// integers); empty when absent. The network model parses them with
// TGSDML::GetValuesFromValueList.
class TTimingProperties {
public:
    std::string_view FSendClock;
    std::string_view FReductionRatio;
    std::string_view FReductionRatioPow2;
    uint16_t FPreferredSendClock = 0;
    bool Read_TimingProperties(pugi::xml_node node, ReadContext& ctx);
};

// Has the same fields as TTimingProperties plus FMaxReductionRatioIsochroneMode. The two are
// separate types, so code written for one does not accept the other.
class TRT_Class3TimingProperties {
public:
    std::string_view FSendClock;
    std::string_view FReductionRatio;
    std::string_view FReductionRatioPow2;
    uint16_t FPreferredSendClock = 0;
    uint16_t FMaxReductionRatioIsochroneMode = 0;
    bool Read_RT_Class3TimingProperties(pugi::xml_node node, ReadContext& ctx);
};

// Read from the interface's ApplicationRelations child. It is a different type from the access
// point's TApplicationRelations, which reads block versions and a TimingProperties child holding
// only a send clock and a reduction ratio.
class TApplicationRelationsIntSubItem {
public:
    std::string_view FStartupMode;
    uint16_t FNumberOfAdditionalInputCR = 0;
    uint16_t FNumberOfAdditionalOutputCR = 0;
    uint16_t FNumberOfAdditionalMulticastProviderCR = 0;
    uint16_t FNumberOfMulticastConsumerCR = 0;
    uint16_t FNumberOfAR = 0;
    bool FPullModuleAlarmSupported = false;
    std::unique_ptr<TTimingProperties> TimingProperties;                   // null until found
    std::unique_ptr<TRT_Class3TimingProperties> RT_Class3TimingProperties; // null until found
    bool Read_ApplicationRelationsIntSubItem(pugi::xml_node node, ReadContext& ctx);
};

// Read from the Interconnection child of MediaRedundancy.
class TInterconnection {
public:
    std::string_view FSupportedMRP_InterconnRole;
    uint8_t FMaxMRP_InterconnInstances = 0;
    bool Read_Interconnection(pugi::xml_node node, ReadContext& ctx);
};

class TMediaRedundancy {
public:
    std::string_view FSupportedRole;
    std::string_view FSupportedMultipleRole;
    uint8_t FMaxMRP_Instances = 0;
    bool FMRPD_Supported = false;
    bool FMRT_Supported = false;
    bool FAdditionalProtocolsSupported = false;
    bool FAdditionalForwardingRulesSupported = false;
    std::unique_ptr<TInterconnection> Interconnection; // null until found
    bool Read_MediaRedundancy(pugi::xml_node node, ReadContext& ctx);
};

// Read_InterfaceSubmoduleItem reads the child objects in the order of its name table and stops at
// the first failure. A failing child therefore leaves every later child null.
class TInterfaceSubmoduleItem {
public:
    std::string_view FID;
    uint32_t FSubmoduleIdentNumber = 0;
    std::string_view FTextId; // the interface's name
    uint16_t FSubslotNumber = 0;
    std::string_view FSupportedRT_Class;
    std::string_view FSupportedRT_Classes;
    bool FIsochroneModeSupported = false;
    std::string_view FIsochroneModeInRT_Classes;
    std::string_view FSupportedProtocols;
    bool FNetworkComponentDiagnosisSupported = false;
    bool FDCP_HelloSupported = false;
    bool FPTP_BoundarySupported = false;
    bool FDCP_BoundarySupported = false;
    bool FMulticastBoundarySupported = false;
    bool FParameterizationDisallowed = false;
    bool FDelayMeasurementSupported = false;
    std::string_view FWriteable_IM_Records;
    bool FIM5_Supported = false;
    uint16_t FMaxFrameStartTime = 0;
    uint16_t FMinNRT_Gap = 0;
    bool FPDEV_CombinedObjectSupported = false;
    bool FUsesStaticARP_CacheEntries = false;
    // Children, each null until found.
    std::unique_ptr<TGeneral> General;
    // This is the same record data type that ports and ordinary submodules use.
    std::unique_ptr<TRecordDataList> RecordDataList;
    std::unique_ptr<TRT_Class3Properties> RT_Class3Properties;
    std::unique_ptr<TSynchronisationMode> SynchronisationMode;
    std::unique_ptr<TApplicationRelationsIntSubItem> ApplicationRelationsIntSubItem;
    std::unique_ptr<TMediaRedundancy> MediaRedundancy;
    bool Read_InterfaceSubmoduleItem(pugi::xml_node node, ReadContext& ctx);
};

class TMAUTypeItem {
public:
    uint16_t FValue = 0;
    uint16_t FExtension = 0;
    bool FAdjustSupported = false;
    bool Read_MAUTypeItem(pugi::xml_node node, ReadContext& ctx);
};

class TMAUTypeList {
public:
    bool FExtensionSupported = false;
    TOwningList<TMAUTypeItem> MAUTypeItemList;
    bool Read_MAUTypeList(pugi::xml_node node, ReadContext& ctx);
};

// Holds the part shared by ports. TPortSubmoduleItem adds the subslot number and the text ID,
// which are read only after this part succeeds.
class TPortSubmoduleItemBase {
public:
    std::string_view FID;
    uint32_t FSubmoduleIdentNumber = 0;
    std::string_view FMAUType;
    std::string_view FMAUTypes;
    std::string_view FFiberOpticTypes;
    uint16_t FMaxPortTxDelay = 0; // no default: a value that is not a number fails the port
    uint16_t FMaxPortRxDelay = 0; // likewise
    bool FPortDeactivationSupported = false;
    std::string_view FLinkStateDiagnosisCapability;
    bool FPowerBudgetControlSupported = false;
    bool FSupportsRingportConfig = false;
    bool FIsDefaultRingport = false;
    bool FSupportsMRP_InterconnPortConfig = false;
    bool FParameterizationDisallowed = false;
    std::string_view FWriteable_IM_Records;
    bool FIM5_Supported = false;
    bool FCheckMAUTypeSupported = false;
    bool FCheckMAUTypeDifferenceSupported = false;
    bool FShortPreamble100MBitSupported = false;
    // Both created with the port, so never null; filled when present.
    std::unique_ptr<TMAUTypeList> MAUTypeList;
    std::unique_ptr<TRecordDataList> RecordDataList;
    TPortSubmoduleItemBase();
    ~TPortSubmoduleItemBase();
    bool Read_PortSubmoduleItemBase(pugi::xml_node node, ReadContext& ctx);
};

class TPortSubmoduleItem : public TPortSubmoduleItemBase {
public:
    uint16_t FSubslotNumber = 0;
    std::string_view FTextId; // the port's name
    bool Read_PortSubmoduleItem(pugi::xml_node node, ReadContext& ctx);
};

// The interface is required: if the element lacks one, reading ends through ctx.Missing. Ports are
// read only after the interface read succeeds.
class TSystemDefinedSubmoduleList {
public:
    std::unique_ptr<TInterfaceSubmoduleItem> InterfaceSubmoduleItem; // created with the list
    TOwningList<TPortSubmoduleItem> PortSubmoduleItemList;
    TSystemDefinedSubmoduleList();
    ~TSystemDefinedSubmoduleList();
    bool Read_SystemDefinedSubmoduleList(pugi::xml_node node, ReadContext& ctx);
};

} // namespace quildor
