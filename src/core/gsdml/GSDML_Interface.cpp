#include "gsdml/GSDML_Interface.h"

#include "gsdml/GSDML_Reading.h"

namespace quildor {

bool TGeneral::Read_General(pugi::xml_node node, ReadContext& ctx)
{
    Read_Child_TextId(node, "DCP_FlashOnceSignalUnit", FDCP_FlashOnceSignalUnit, ctx);
    return true;
}

bool TRT_Class3Properties::Read_RT_Class3Properties(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "StartupMode", FStartupMode, ctx);
    Read_Text(node, "ForwardingMode", FForwardingMode, ctx);
    Read_Text(node, "FragmentationType", FFragmentationType, ctx);
    Read_Int(node, "MaxBridgeDelay", FMaxBridgeDelay);
    Read_Int(node, "MaxBridgeDelayFFW", FMaxBridgeDelayFFW);
    Read_Int(node, "MaxDFP_Feed", FMaxDFP_Feed);
    Read_Int(node, "MaxDFP_Frames", FMaxDFP_Frames);
    Read_Int(node, "MaxNumberIR_FrameData", FMaxNumberIR_FrameData);
    Read_Int(node, "MaxRangeIR_FrameID", FMaxRangeIR_FrameID);
    Read_Int(node, "MaxRedPeriodLength", FMaxRedPeriodLength);
    Read_Int(node, "MinFSO", FMinFSO);
    Read_Int(node, "MinRTC3_Gap", FMinRTC3_Gap);
    Read_Int(node, "YellowSafetyMargin", FYellowSafetyMargin);
    Read_Int(node, "MinYellowTime", FMinYellowTime);
    Read_Int(node, "MaxRetentionTime", FMaxRetentionTime);
    Read_Flag(node, "AlignDFP_Subframes", FAlignDFP_Subframes);
    Read_Flag(node, "DFP_OutboundTruncationSupported", FDFP_OutboundTruncationSupported);
    Read_Flag(node, "DFP_RedundantPathLayoutSupported", FDFP_RedundantPathLayoutSupported);
    return true;
}

bool TSynchronisationMode::Read_SynchronisationMode(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "SupportedRole", FSupportedRole, ctx);
    Read_Text(node, "SupportedSyncProtocols", FSupportedSyncProtocols, ctx);
    Read_Int(node, "MaxLocalJitter", FMaxLocalJitter);
    Read_Int(node, "T_PLL_MAX", FT_PLL_MAX);
    Read_Int(node, "PeerToPeerJitter", FPeerToPeerJitter);
    return true;
}

bool TTimingProperties::Read_TimingProperties(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "SendClock", FSendClock, ctx);
    Read_Text(node, "ReductionRatio", FReductionRatio, ctx);
    Read_Text(node, "ReductionRatioPow2", FReductionRatioPow2, ctx);
    Read_Int(node, "PreferredSendClock", FPreferredSendClock);
    return true;
}

bool TRT_Class3TimingProperties::Read_RT_Class3TimingProperties(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "SendClock", FSendClock, ctx);
    Read_Text(node, "ReductionRatio", FReductionRatio, ctx);
    Read_Text(node, "ReductionRatioPow2", FReductionRatioPow2, ctx);
    Read_Int(node, "PreferredSendClock", FPreferredSendClock);
    Read_Int(node, "MaxReductionRatioIsochroneMode", FMaxReductionRatioIsochroneMode);
    return true;
}

bool TApplicationRelationsIntSubItem::Read_ApplicationRelationsIntSubItem(pugi::xml_node node,
                                                                          ReadContext& ctx)
{
    Read_Text(node, "StartupMode", FStartupMode, ctx);
    Read_Int(node, "NumberOfAdditionalInputCR", FNumberOfAdditionalInputCR);
    Read_Int(node, "NumberOfAdditionalOutputCR", FNumberOfAdditionalOutputCR);
    Read_Int(node, "NumberOfAdditionalMulticastProviderCR", FNumberOfAdditionalMulticastProviderCR);
    Read_Int(node, "NumberOfMulticastConsumerCR", FNumberOfMulticastConsumerCR);
    Read_Int(node, "NumberOfAR", FNumberOfAR);
    Read_Flag(node, "PullModuleAlarmSupported", FPullModuleAlarmSupported);
    if (!Read_Optional(TimingProperties, node, "TimingProperties", ctx,
                       &TTimingProperties::Read_TimingProperties))
        return false;
    return Read_Optional(RT_Class3TimingProperties, node, "RT_Class3TimingProperties", ctx,
                         &TRT_Class3TimingProperties::Read_RT_Class3TimingProperties);
}

bool TInterconnection::Read_Interconnection(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "SupportedMRP_InterconnRole", FSupportedMRP_InterconnRole, ctx);
    Read_Int(node, "MaxMRP_InterconnInstances", FMaxMRP_InterconnInstances);
    return true;
}

bool TMediaRedundancy::Read_MediaRedundancy(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "SupportedRole", FSupportedRole, ctx);
    Read_Text(node, "SupportedMultipleRole", FSupportedMultipleRole, ctx);
    Read_Int(node, "MaxMRP_Instances", FMaxMRP_Instances);
    Read_Flag(node, "MRPD_Supported", FMRPD_Supported);
    Read_Flag(node, "MRT_Supported", FMRT_Supported);
    Read_Flag(node, "AdditionalProtocolsSupported", FAdditionalProtocolsSupported);
    Read_Flag(node, "AdditionalForwardingRulesSupported", FAdditionalForwardingRulesSupported);
    return Read_Optional(Interconnection, node, "Interconnection", ctx,
                         &TInterconnection::Read_Interconnection);
}

bool TInterfaceSubmoduleItem::Read_InterfaceSubmoduleItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ID", FID, ctx);
    Read_Int(node, "SubmoduleIdentNumber", FSubmoduleIdentNumber);
    Read_Text(node, "TextId", FTextId, ctx);
    Read_Int(node, "SubslotNumber", FSubslotNumber);
    Read_Text(node, "SupportedRT_Class", FSupportedRT_Class, ctx);
    Read_Text(node, "SupportedRT_Classes", FSupportedRT_Classes, ctx);
    Read_Flag(node, "IsochroneModeSupported", FIsochroneModeSupported);
    Read_Text(node, "IsochroneModeInRT_Classes", FIsochroneModeInRT_Classes, ctx);
    Read_Text(node, "SupportedProtocols", FSupportedProtocols, ctx);
    Read_Flag(node, "NetworkComponentDiagnosisSupported", FNetworkComponentDiagnosisSupported);
    Read_Flag(node, "DCP_HelloSupported", FDCP_HelloSupported);
    Read_Flag(node, "PTP_BoundarySupported", FPTP_BoundarySupported);
    Read_Flag(node, "DCP_BoundarySupported", FDCP_BoundarySupported);
    Read_Flag(node, "MulticastBoundarySupported", FMulticastBoundarySupported);
    Read_Flag(node, "ParameterizationDisallowed", FParameterizationDisallowed);
    Read_Flag(node, "DelayMeasurementSupported", FDelayMeasurementSupported);
    Read_Text(node, "Writeable_IM_Records", FWriteable_IM_Records, ctx);
    Read_Flag(node, "IM5_Supported", FIM5_Supported);
    Read_Int(node, "MaxFrameStartTime", FMaxFrameStartTime);
    Read_Int(node, "MinNRT_Gap", FMinNRT_Gap);
    Read_Flag(node, "PDEV_CombinedObjectSupported", FPDEV_CombinedObjectSupported);
    Read_Flag(node, "UsesStaticARP_CacheEntries", FUsesStaticARP_CacheEntries);

    return Read_Optional(General, node, "General", ctx, &TGeneral::Read_General) &&
           Read_Optional(RecordDataList, node, "RecordDataList", ctx,
                         &TRecordDataList::Read_RecordDataList) &&
           Read_Optional(RT_Class3Properties, node, "RT_Class3Properties", ctx,
                         &TRT_Class3Properties::Read_RT_Class3Properties) &&
           Read_Optional(SynchronisationMode, node, "SynchronisationMode", ctx,
                         &TSynchronisationMode::Read_SynchronisationMode) &&
           Read_Optional(ApplicationRelationsIntSubItem, node, "ApplicationRelations", ctx,
                         &TApplicationRelationsIntSubItem::Read_ApplicationRelationsIntSubItem) &&
           Read_Optional(MediaRedundancy, node, "MediaRedundancy", ctx,
                         &TMediaRedundancy::Read_MediaRedundancy);
}

bool TMAUTypeItem::Read_MAUTypeItem(pugi::xml_node node, ReadContext&)
{
    Read_Int(node, "Value", FValue);
    Read_Int(node, "Extension", FExtension);
    Read_Flag(node, "AdjustSupported", FAdjustSupported);
    return true;
}

bool TMAUTypeList::Read_MAUTypeList(pugi::xml_node node, ReadContext& ctx)
{
    Read_Flag(node, "ExtensionSupported", FExtensionSupported);
    return Read_List(MAUTypeItemList, node, "MAUTypeItem", ctx, &TMAUTypeItem::Read_MAUTypeItem);
}

TPortSubmoduleItemBase::TPortSubmoduleItemBase()
    : MAUTypeList(std::make_unique<TMAUTypeList>()), RecordDataList(std::make_unique<TRecordDataList>())
{
}
TPortSubmoduleItemBase::~TPortSubmoduleItemBase() = default;

bool TPortSubmoduleItemBase::Read_PortSubmoduleItemBase(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ID", FID, ctx);
    Read_Int(node, "SubmoduleIdentNumber", FSubmoduleIdentNumber);
    Read_Text(node, "MAUType", FMAUType, ctx);
    Read_Text(node, "MAUTypes", FMAUTypes, ctx);
    Read_Text(node, "FiberOpticTypes", FFiberOpticTypes, ctx);
    if (!Read_Int_Strict(node, "MaxPortTxDelay", FMaxPortTxDelay, ctx) ||
        !Read_Int_Strict(node, "MaxPortRxDelay", FMaxPortRxDelay, ctx))
        return false;
    Read_Flag(node, "PortDeactivationSupported", FPortDeactivationSupported);
    Read_Text(node, "LinkStateDiagnosisCapability", FLinkStateDiagnosisCapability, ctx);
    Read_Flag(node, "PowerBudgetControlSupported", FPowerBudgetControlSupported);
    Read_Flag(node, "SupportsRingportConfig", FSupportsRingportConfig);
    Read_Flag(node, "IsDefaultRingport", FIsDefaultRingport);
    Read_Flag(node, "SupportsMRP_InterconnPortConfig", FSupportsMRP_InterconnPortConfig);
    Read_Flag(node, "ParameterizationDisallowed", FParameterizationDisallowed);
    Read_Text(node, "Writeable_IM_Records", FWriteable_IM_Records, ctx);
    Read_Flag(node, "IM5_Supported", FIM5_Supported);
    Read_Flag(node, "CheckMAUTypeSupported", FCheckMAUTypeSupported);
    Read_Flag(node, "CheckMAUTypeDifferenceSupported", FCheckMAUTypeDifferenceSupported);
    Read_Flag(node, "ShortPreamble100MBitSupported", FShortPreamble100MBitSupported);

    // Both objects exist already; what they read stays, their results are not used.
    if (pugi::xml_node c = node.child("MAUTypeList"))
        if (!MAUTypeList->Read_MAUTypeList(c, ctx))
            ctx.Forget();
    if (pugi::xml_node c = node.child("RecordDataList"))
        if (!RecordDataList->Read_RecordDataList(c, ctx))
            ctx.Forget();
    return true;
}

bool TPortSubmoduleItem::Read_PortSubmoduleItem(pugi::xml_node node, ReadContext& ctx)
{
    if (!Read_PortSubmoduleItemBase(node, ctx))
        return false;
    Read_Int(node, "SubslotNumber", FSubslotNumber);
    Read_Text(node, "TextId", FTextId, ctx);
    return true;
}

TSystemDefinedSubmoduleList::TSystemDefinedSubmoduleList()
    : InterfaceSubmoduleItem(std::make_unique<TInterfaceSubmoduleItem>())
{
}
TSystemDefinedSubmoduleList::~TSystemDefinedSubmoduleList() = default;

bool TSystemDefinedSubmoduleList::Read_SystemDefinedSubmoduleList(pugi::xml_node node, ReadContext& ctx)
{
    pugi::xml_node i = node.child("InterfaceSubmoduleItem");
    if (!i)
        return ctx.Missing(node, "InterfaceSubmoduleItem");
    if (!InterfaceSubmoduleItem->Read_InterfaceSubmoduleItem(i, ctx))
        return false;
    return Read_List(PortSubmoduleItemList, node, "PortSubmoduleItem", ctx,
                     &TPortSubmoduleItem::Read_PortSubmoduleItem);
}

} // namespace quildor
