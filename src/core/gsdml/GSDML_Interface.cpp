/*
 * Reads the system-defined submodules from a GSDML XML tree into the types declared in
 * GSDML_Interface.h. Each Read_ method copies its element's attributes into fields through the
 * Read_Text, Read_Int and Read_Flag helpers. It then reads child elements into owned objects and
 * returns false to its caller when a required part fails, so a failure rises up the tree.
 * TSystemDefinedSubmoduleList is the entry point: it reads the one interface submodule, whose
 * children reach the timing, redundancy and record data readers, and then reads the list of ports.
 * Port submodules differ in one way: a failure inside their MAU type list or record data list goes
 * to ctx.Forget instead of failing the port.
 */
#include "gsdml/GSDML_Interface.h"

#include "gsdml/GSDML_Reading.h"

namespace quildor {

// TGeneral reads no attributes. Its single text ID comes from the child element of that name, and
// the method returns true whatever that call gives.
bool TGeneral::Read_General(pugi::xml_node node, ReadContext& ctx)
{
    Read_Child_TextId(node, "DCP_FlashOnceSignalUnit", FDCP_FlashOnceSignalUnit, ctx);
    return true;
}

bool TRT_Class3Properties::Read_RT_Class3Properties(pugi::xml_node node, ReadContext& ctx)
{
    // Only attributes are read here, and none of their results is checked. The element's children
    // are not looked at, so this reader returns true.
    const Attrs at(node);
    Read_Text(at, "StartupMode", FStartupMode, ctx);
    Read_Text(at, "ForwardingMode", FForwardingMode, ctx);
    Read_Text(at, "FragmentationType", FFragmentationType, ctx);
    Read_Int(at, "MaxBridgeDelay", FMaxBridgeDelay);
    Read_Int(at, "MaxBridgeDelayFFW", FMaxBridgeDelayFFW);
    Read_Int(at, "MaxDFP_Feed", FMaxDFP_Feed);
    Read_Int(at, "MaxDFP_Frames", FMaxDFP_Frames);
    Read_Int(at, "MaxNumberIR_FrameData", FMaxNumberIR_FrameData);
    Read_Int(at, "MaxRangeIR_FrameID", FMaxRangeIR_FrameID);
    Read_Int(at, "MaxRedPeriodLength", FMaxRedPeriodLength);
    Read_Int(at, "MinFSO", FMinFSO);
    Read_Int(at, "MinRTC3_Gap", FMinRTC3_Gap);
    Read_Int(at, "YellowSafetyMargin", FYellowSafetyMargin);
    Read_Int(at, "MinYellowTime", FMinYellowTime);
    Read_Int(at, "MaxRetentionTime", FMaxRetentionTime);
    Read_Flag(at, "AlignDFP_Subframes", FAlignDFP_Subframes);
    Read_Flag(at, "DFP_OutboundTruncationSupported", FDFP_OutboundTruncationSupported);
    Read_Flag(at, "DFP_RedundantPathLayoutSupported", FDFP_RedundantPathLayoutSupported);
    return true;
}

bool TSynchronisationMode::Read_SynchronisationMode(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "SupportedRole", FSupportedRole, ctx);
    Read_Text(at, "SupportedSyncProtocols", FSupportedSyncProtocols, ctx);
    Read_Int(at, "MaxLocalJitter", FMaxLocalJitter);
    Read_Int(at, "T_PLL_MAX", FT_PLL_MAX);
    Read_Int(at, "PeerToPeerJitter", FPeerToPeerJitter);
    return true;
}

// The send clock and reduction ratio attributes are kept as text for later parsing. The RT class 3
// reader below reads the same four attributes plus MaxReductionRatioIsochroneMode.
bool TTimingProperties::Read_TimingProperties(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "SendClock", FSendClock, ctx);
    Read_Text(at, "ReductionRatio", FReductionRatio, ctx);
    Read_Text(at, "ReductionRatioPow2", FReductionRatioPow2, ctx);
    Read_Int(at, "PreferredSendClock", FPreferredSendClock);
    return true;
}

bool TRT_Class3TimingProperties::Read_RT_Class3TimingProperties(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "SendClock", FSendClock, ctx);
    Read_Text(at, "ReductionRatio", FReductionRatio, ctx);
    Read_Text(at, "ReductionRatioPow2", FReductionRatioPow2, ctx);
    Read_Int(at, "PreferredSendClock", FPreferredSendClock);
    Read_Int(at, "MaxReductionRatioIsochroneMode", FMaxReductionRatioIsochroneMode);
    return true;
}

bool TApplicationRelationsIntSubItem::Read_ApplicationRelationsIntSubItem(pugi::xml_node node,
                                                                          ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "StartupMode", FStartupMode, ctx);
    Read_Int(at, "NumberOfAdditionalInputCR", FNumberOfAdditionalInputCR);
    Read_Int(at, "NumberOfAdditionalOutputCR", FNumberOfAdditionalOutputCR);
    Read_Int(at, "NumberOfAdditionalMulticastProviderCR", FNumberOfAdditionalMulticastProviderCR);
    Read_Int(at, "NumberOfMulticastConsumerCR", FNumberOfMulticastConsumerCR);
    Read_Int(at, "NumberOfAR", FNumberOfAR);
    Read_Flag(at, "PullModuleAlarmSupported", FPullModuleAlarmSupported);
    // The two timing children are read in sequence. If TimingProperties fails, the method returns
    // false before RT_Class3TimingProperties is looked at, so that pointer keeps its earlier
    // value, which is null for a fresh item.
    if (!Read_Optional<&TTimingProperties::Read_TimingProperties>(TimingProperties, node, "TimingProperties",
                                                                  ctx))
        return false;
    return Read_Optional<&TRT_Class3TimingProperties::Read_RT_Class3TimingProperties>(
        RT_Class3TimingProperties, node, "RT_Class3TimingProperties", ctx);
}

bool TInterconnection::Read_Interconnection(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "SupportedMRP_InterconnRole", FSupportedMRP_InterconnRole, ctx);
    Read_Int(at, "MaxMRP_InterconnInstances", FMaxMRP_InterconnInstances);
    return true;
}

bool TMediaRedundancy::Read_MediaRedundancy(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "SupportedRole", FSupportedRole, ctx);
    Read_Text(at, "SupportedMultipleRole", FSupportedMultipleRole, ctx);
    Read_Int(at, "MaxMRP_Instances", FMaxMRP_Instances);
    Read_Flag(at, "MRPD_Supported", FMRPD_Supported);
    Read_Flag(at, "MRT_Supported", FMRT_Supported);
    Read_Flag(at, "AdditionalProtocolsSupported", FAdditionalProtocolsSupported);
    Read_Flag(at, "AdditionalForwardingRulesSupported", FAdditionalForwardingRulesSupported);
    // The Interconnection child decides the result. The attribute reads before it are not checked
    // and cannot fail the element.
    return Read_Optional<&TInterconnection::Read_Interconnection>(Interconnection, node, "Interconnection",
                                                                  ctx);
}

bool TInterfaceSubmoduleItem::Read_InterfaceSubmoduleItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ID", FID, ctx);
    Read_Int(at, "SubmoduleIdentNumber", FSubmoduleIdentNumber);
    Read_Text(at, "TextId", FTextId, ctx);
    Read_Int(at, "SubslotNumber", FSubslotNumber);
    Read_Text(at, "SupportedRT_Class", FSupportedRT_Class, ctx);
    Read_Text(at, "SupportedRT_Classes", FSupportedRT_Classes, ctx);
    Read_Flag(at, "IsochroneModeSupported", FIsochroneModeSupported);
    Read_Text(at, "IsochroneModeInRT_Classes", FIsochroneModeInRT_Classes, ctx);
    Read_Text(at, "SupportedProtocols", FSupportedProtocols, ctx);
    Read_Flag(at, "NetworkComponentDiagnosisSupported", FNetworkComponentDiagnosisSupported);
    Read_Flag(at, "DCP_HelloSupported", FDCP_HelloSupported);
    Read_Flag(at, "PTP_BoundarySupported", FPTP_BoundarySupported);
    Read_Flag(at, "DCP_BoundarySupported", FDCP_BoundarySupported);
    Read_Flag(at, "MulticastBoundarySupported", FMulticastBoundarySupported);
    Read_Flag(at, "ParameterizationDisallowed", FParameterizationDisallowed);
    Read_Flag(at, "DelayMeasurementSupported", FDelayMeasurementSupported);
    Read_Text(at, "Writeable_IM_Records", FWriteable_IM_Records, ctx);
    Read_Flag(at, "IM5_Supported", FIM5_Supported);
    Read_Int(at, "MaxFrameStartTime", FMaxFrameStartTime);
    Read_Int(at, "MinNRT_Gap", FMinNRT_Gap);
    Read_Flag(at, "PDEV_CombinedObjectSupported", FPDEV_CombinedObjectSupported);
    Read_Flag(at, "UsesStaticARP_CacheEntries", FUsesStaticARP_CacheEntries);

    // Kids gathers the children with these names, and k[i] is the child named kNames[i]. The
    // indexes below must follow this order, so adding or moving a name means changing every index
    // after it.
    static constexpr const char* kNames[] = {"General",
                                             "RecordDataList",
                                             "RT_Class3Properties",
                                             "SynchronisationMode",
                                             "ApplicationRelations",
                                             "MediaRedundancy"};
    const Kids<6> k(node, kNames);
    // The && chain reads the children in kNames order and stops at the first one that fails.
    // Children after that one stay null, and the false goes back to
    // Read_SystemDefinedSubmoduleList. k[i] tests false when that child is absent.
    return Read_Optional<&TGeneral::Read_General>(General, k[0], ctx) &&
           Read_Optional<&TRecordDataList::Read_RecordDataList>(RecordDataList, k[1], ctx) &&
           Read_Optional<&TRT_Class3Properties::Read_RT_Class3Properties>(RT_Class3Properties, k[2], ctx) &&
           Read_Optional<&TSynchronisationMode::Read_SynchronisationMode>(SynchronisationMode, k[3], ctx) &&
           Read_Optional<&TApplicationRelationsIntSubItem::Read_ApplicationRelationsIntSubItem>(
               ApplicationRelationsIntSubItem, k[4], ctx) &&
           Read_Optional<&TMediaRedundancy::Read_MediaRedundancy>(MediaRedundancy, k[5], ctx);
}

// The context parameter is unnamed because this element has only numeric and flag attributes, and
// nothing is passed on.
bool TMAUTypeItem::Read_MAUTypeItem(pugi::xml_node node, ReadContext&)
{
    const Attrs at(node);
    Read_Int(at, "Value", FValue);
    Read_Int(at, "Extension", FExtension);
    Read_Flag(at, "AdjustSupported", FAdjustSupported);
    return true;
}

// ExtensionSupported is read before the items. The result of Read_List over the MAUTypeItem
// children becomes the method's result.
bool TMAUTypeList::Read_MAUTypeList(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Flag(at, "ExtensionSupported", FExtensionSupported);
    return Read_List<&TMAUTypeItem::Read_MAUTypeItem>(MAUTypeItemList, node, "MAUTypeItem", ctx);
}

// Both children are created with the port, so callers can dereference MAUTypeList and
// RecordDataList on any port. On a port whose element has neither child, they remain empty
// objects.
TPortSubmoduleItemBase::TPortSubmoduleItemBase()
    : MAUTypeList(std::make_unique<TMAUTypeList>()), RecordDataList(std::make_unique<TRecordDataList>())
{
}
TPortSubmoduleItemBase::~TPortSubmoduleItemBase() = default;

bool TPortSubmoduleItemBase::Read_PortSubmoduleItemBase(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ID", FID, ctx);
    Read_Int(at, "SubmoduleIdentNumber", FSubmoduleIdentNumber);
    Read_Text(at, "MAUType", FMAUType, ctx);
    Read_Text(at, "MAUTypes", FMAUTypes, ctx);
    Read_Text(at, "FiberOpticTypes", FFiberOpticTypes, ctx);
    // These two delays use the strict reader, and they are the only reads in this method that can
    // fail the port. On failure, the flags and children after them are not read, and false goes
    // back to Read_PortSubmoduleItem. Because of ||, a failing MaxPortTxDelay also skips the
    // MaxPortRxDelay read.
    if (!Read_Int_Strict(at, "MaxPortTxDelay", FMaxPortTxDelay, ctx) ||
        !Read_Int_Strict(at, "MaxPortRxDelay", FMaxPortRxDelay, ctx))
        return false;
    Read_Flag(at, "PortDeactivationSupported", FPortDeactivationSupported);
    Read_Text(at, "LinkStateDiagnosisCapability", FLinkStateDiagnosisCapability, ctx);
    Read_Flag(at, "PowerBudgetControlSupported", FPowerBudgetControlSupported);
    Read_Flag(at, "SupportsRingportConfig", FSupportsRingportConfig);
    Read_Flag(at, "IsDefaultRingport", FIsDefaultRingport);
    Read_Flag(at, "SupportsMRP_InterconnPortConfig", FSupportsMRP_InterconnPortConfig);
    Read_Flag(at, "ParameterizationDisallowed", FParameterizationDisallowed);
    Read_Text(at, "Writeable_IM_Records", FWriteable_IM_Records, ctx);
    Read_Flag(at, "IM5_Supported", FIM5_Supported);
    Read_Flag(at, "CheckMAUTypeSupported", FCheckMAUTypeSupported);
    Read_Flag(at, "CheckMAUTypeDifferenceSupported", FCheckMAUTypeDifferenceSupported);
    Read_Flag(at, "ShortPreamble100MBitSupported", FShortPreamble100MBitSupported);

    // Both objects exist already; what they read stays, their results are not used.
    if (pugi::xml_node c = node.child("MAUTypeList"))
        if (!MAUTypeList->Read_MAUTypeList(c, ctx))
            ctx.Forget();
    // The record data list is handled like the MAU type list: ctx.Forget is called in place of
    // returning false, so a bad record data list does not stop the port from being read.
    if (pugi::xml_node c = node.child("RecordDataList"))
        if (!RecordDataList->Read_RecordDataList(c, ctx))
            ctx.Forget();
    // This point is reached whenever both delays were read, whatever the two children gave.
    return true;
}

bool TPortSubmoduleItem::Read_PortSubmoduleItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    // The shared base part is read first. It returns false only when a strict delay fails, and in
    // that case SubslotNumber and TextId are not read.
    if (!Read_PortSubmoduleItemBase(node, ctx))
        return false;
    Read_Int(at, "SubslotNumber", FSubslotNumber);
    Read_Text(at, "TextId", FTextId, ctx);
    return true;
}

// The interface submodule is created with the list because the element must contain one.
// Read_SystemDefinedSubmoduleList fills that object in place.
TSystemDefinedSubmoduleList::TSystemDefinedSubmoduleList()
    : InterfaceSubmoduleItem(std::make_unique<TInterfaceSubmoduleItem>())
{
}
TSystemDefinedSubmoduleList::~TSystemDefinedSubmoduleList() = default;

bool TSystemDefinedSubmoduleList::Read_SystemDefinedSubmoduleList(pugi::xml_node node, ReadContext& ctx)
{
    // node.child returns the first child of that name, so only one InterfaceSubmoduleItem is read.
    // If it is missing, ctx.Missing reports it, its value is returned and no ports are read.
    pugi::xml_node i = node.child("InterfaceSubmoduleItem");
    if (!i)
        return ctx.Missing(node, "InterfaceSubmoduleItem");
    if (!InterfaceSubmoduleItem->Read_InterfaceSubmoduleItem(i, ctx))
        return false;
    // Ports are read only after the interface read succeeds. The result of Read_List over every
    // PortSubmoduleItem child becomes the result of the whole list.
    return Read_List<&TPortSubmoduleItem::Read_PortSubmoduleItem>(PortSubmoduleItemList, node,
                                                                  "PortSubmoduleItem", ctx);
}

} // namespace quildor
