#include "gsdml/GSDML_Diagnosis.h"

#include "gsdml/GSDML_Reading.h"

namespace quildor {

namespace {

// "Name" (mandatory where `mandatory`) and "Help" of a diagnosis item.
bool Read_Name_Help(pugi::xml_node node, std::string_view& name, std::string_view& help, bool mandatory,
                    ReadContext& ctx)
{
    if (!Read_Child_TextId(node, "Name", name, ctx) && mandatory)
        return ctx.Missing(node, "Name");
    Read_Child_TextId(node, "Help", help, ctx);
    return true;
}

// A nested list whose children are of two kinds, each into an entry that
// tells its kind; other names and comments are skipped, a failing item ends
// the list with false.
template <class Entry, class A, class B>
bool Read_Two_Kinds(TOwningList<Entry>& list, pugi::xml_node parent, const char* nameA,
                    std::unique_ptr<A> Entry::*fieldA, bool (A::*readA)(pugi::xml_node, ReadContext&),
                    const char* nameB, std::unique_ptr<B> Entry::*fieldB,
                    bool (B::*readB)(pugi::xml_node, ReadContext&), ReadContext& ctx)
{
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        auto entry = std::make_unique<Entry>();
        bool ok;
        if (std::strcmp(c.name(), nameA) == 0)
            ok = Read_Child((*entry).*fieldA, c, ctx, readA);
        else if (std::strcmp(c.name(), nameB) == 0)
            ok = Read_Child((*entry).*fieldB, c, ctx, readB);
        else
            continue;
        if (!ok)
            return false;
        list.Items.push_back(std::move(entry));
    }
    return true;
}

} // namespace

TExtChannelDiagEntry::TExtChannelDiagEntry() = default;
TExtChannelDiagEntry::~TExtChannelDiagEntry() = default;
TExtChannelProcessAlarmEntry::TExtChannelProcessAlarmEntry() = default;
TExtChannelProcessAlarmEntry::~TExtChannelProcessAlarmEntry() = default;

// ---- channel diagnosis -------------------------------------------------------

bool TExtChannelAddValue::Read_ExtChannelAddValue(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "Id", FId);
    Read_Text(node, "DataType", FDataType, ctx);
    return true;
}

bool TExtChannelDiagItem::Read_ExtChannelDiagItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "ErrorType", FErrorType);
    Read_Text(node, "MaintenanceAlarmState", FMaintenanceAlarmState, ctx);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    if (pugi::xml_node l = node.child("ExtChannelAddValue"))
        return Read_List(ExtChannelAddValueList, l, "DataItem", ctx,
                         &TExtChannelAddValue::Read_ExtChannelAddValue);
    return true;
}

bool TChannelDiagItem::Read_ChannelDiagItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "ErrorType", FErrorType);
    Read_Text(node, "MaintenanceAlarmState", FMaintenanceAlarmState, ctx);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    if (pugi::xml_node l = node.child("ExtChannelDiagList"))
        return Read_List(ExtChannelDiagList, l, "ExtChannelDiagItem", ctx,
                         &TExtChannelDiagItem::Read_ExtChannelDiagItem);
    return true;
}

bool TProfileChannelDiagItem::Read_ProfileChannelDiagItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "API", FAPI);
    Read_Int(node, "ErrorType", FErrorType);
    Read_Text(node, "MaintenanceAlarmState", FMaintenanceAlarmState, ctx);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    if (pugi::xml_node l = node.child("ExtChannelDiagList"))
        return Read_List(ExtChannelDiagList, l, "ExtChannelDiagItem", ctx,
                         &TExtChannelDiagItem::Read_ExtChannelDiagItem);
    return true;
}

bool TSystemDefinedChannelDiagItem::Read_SystemDefinedChannelDiagItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "ErrorType", FErrorType);
    if (pugi::xml_node l = node.child("ExtChannelDiagList"))
        return Read_Two_Kinds(ExtChannelDiagList, l, "ExtChannelDiagItem",
                              &TExtChannelDiagEntry::ExtChannelDiagItem,
                              &TExtChannelDiagItem::Read_ExtChannelDiagItem, "ProfileExtChannelDiagItem",
                              &TExtChannelDiagEntry::ProfileExtChannelDiagItem,
                              &TProfileExtChannelDiagItem::Read_ProfileExtChannelDiagItem, ctx);
    return true;
}

bool TProfileExtChannelDiagItem::Read_ProfileExtChannelDiagItem(pugi::xml_node node, ReadContext& ctx)
{
    if (!Read_SystemDefinedChannelDiagItem(node, ctx))
        return false;
    Read_Int(node, "API", FAPI);
    return true;
}

bool TChannelDiagList::Read_ChannelDiagList(pugi::xml_node node, ReadContext& ctx)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const char* name = c.name();
        if (std::strcmp(name, "ChannelDiagItem") == 0) {
            auto item = std::make_unique<TChannelDiagItem>();
            if (!item->Read_ChannelDiagItem(c, ctx))
                return false;
            ChannelDiagItemList.Add(std::move(item));
        } else if (std::strcmp(name, "SystemDefinedChannelDiagItem") == 0) {
            auto item = std::make_unique<TSystemDefinedChannelDiagItem>();
            if (!item->Read_SystemDefinedChannelDiagItem(c, ctx))
                return false;
            SystemDefinedChannelDiagItemList.Add(std::move(item));
        } else if (std::strcmp(name, "ProfileChannelDiagItem") == 0) {
            auto item = std::make_unique<TProfileChannelDiagItem>();
            if (!item->Read_ProfileChannelDiagItem(c, ctx))
                return false;
            ProfileChannelDiagItemList.Add(std::move(item));
        }
    }
    return true;
}

// ---- process alarms ----------------------------------------------------------

bool TProcessAlarmReasonAddValue::Read_ProcessAlarmReasonAddValue(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "Id", FId);
    Read_Text(node, "DataType", FDataType, ctx);
    return true;
}

bool TExtChannelProcessAlarmItem::Read_ExtChannelProcessAlarmItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "Reason", FReason);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    if (pugi::xml_node l = node.child("ProcessAlarmReasonAddValue"))
        return Read_List(ProcessAlarmReasonAddValueList, l, "DataItem", ctx,
                         &TProcessAlarmReasonAddValue::Read_ProcessAlarmReasonAddValue);
    return true;
}

bool TChannelProcessAlarmItem::Read_ChannelProcessAlarmItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "Reason", FReason);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    if (pugi::xml_node l = node.child("ExtChannelProcessAlarmList"))
        return Read_List(ExtChannelProcessAlarmList, l, "ExtChannelProcessAlarmItem", ctx,
                         &TExtChannelProcessAlarmItem::Read_ExtChannelProcessAlarmItem);
    return true;
}

namespace {
bool Read_Ext_Process_Alarms(TOwningList<TExtChannelProcessAlarmEntry>& list, pugi::xml_node l,
                             ReadContext& ctx)
{
    return Read_Two_Kinds(
        list, l, "ExtChannelProcessAlarmItem", &TExtChannelProcessAlarmEntry::ExtChannelProcessAlarmItem,
        &TExtChannelProcessAlarmItem::Read_ExtChannelProcessAlarmItem, "ProfileExtChannelProcessAlarmItem",
        &TExtChannelProcessAlarmEntry::ProfileExtChannelProcessAlarmItem,
        &TProfileExtChannelProcessAlarmItem::Read_ProfileExtChannelProcessAlarmItem, ctx);
}
} // namespace

bool TProfileChannelProcessAlarmItem::Read_ProfileChannelProcessAlarmItem(pugi::xml_node node,
                                                                          ReadContext& ctx)
{
    Read_Int(node, "API", FAPI);
    Read_Int(node, "Reason", FReason);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    if (pugi::xml_node l = node.child("ExtChannelProcessAlarmList"))
        return Read_Ext_Process_Alarms(ExtChannelProcessAlarmList, l, ctx);
    return true;
}

bool TSystemDefinedChannelProcessAlarmItem::Read_SystemDefinedChannelProcessAlarmItem(pugi::xml_node node,
                                                                                      ReadContext& ctx)
{
    Read_Int(node, "Reason", FReason);
    // Nothing consults this list; what it reads must never fail the item.
    if (pugi::xml_node l = node.child("ExtChannelProcessAlarmList"))
        if (!Read_Ext_Process_Alarms(ExtChannelProcessAlarmList, l, ctx))
            ctx.Forget();
    return true;
}

bool TProfileExtChannelProcessAlarmItem::Read_ProfileExtChannelProcessAlarmItem(pugi::xml_node node,
                                                                                ReadContext& ctx)
{
    if (!Read_SystemDefinedChannelProcessAlarmItem(node, ctx))
        return false;
    Read_Int(node, "API", FAPI);
    return true;
}

bool TChannelProcessAlarmList::Read_ChannelProcessAlarmList(pugi::xml_node node, ReadContext& ctx)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const char* name = c.name();
        if (std::strcmp(name, "ChannelProcessAlarmItem") == 0) {
            auto item = std::make_unique<TChannelProcessAlarmItem>();
            if (!item->Read_ChannelProcessAlarmItem(c, ctx))
                return false;
            ChannelProcessAlarmItem.Add(std::move(item));
        } else if (std::strcmp(name, "SystemDefinedChannelProcessAlarmItem") == 0) {
            auto item = std::make_unique<TSystemDefinedChannelProcessAlarmItem>();
            if (!item->Read_SystemDefinedChannelProcessAlarmItem(c, ctx))
                return false;
            SystemDefinedChannelProcessAlarmItem.Add(std::move(item));
        } else if (std::strcmp(name, "ProfileChannelProcessAlarmItem") == 0) {
            auto item = std::make_unique<TProfileChannelProcessAlarmItem>();
            if (!item->Read_ProfileChannelProcessAlarmItem(c, ctx))
                return false;
            ProfileChannelProcessAlarmItem.Add(std::move(item));
        }
    }
    return true;
}

// ---- unit diagnosis types ----------------------------------------------------

bool TValueItemReference::Read_ValueItemReference(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ValueItemTarget", FValueItemTarget, ctx);
    Read_Int(node, "ByteOffset", FByteOffset);
    Read_Int(node, "BitOffset", FBitOffset);
    Read_Int(node, "BitLength", FBitLength);
    Read_Text(node, "TextId", FTextId, ctx);
    Read_Int(node, "Length", FLength);
    Read_Text(node, "DataType", FDataType, ctx);
    Read_Text(node, "DefaultValue", FDefaultValue, ctx);
    return true;
}

bool TUnitDiagTypeItem::Read_UnitDiagTypeItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "UserStructureIdentifier", FUserStructureIdentifier);
    Read_Name_Help(node, FName, FHelp, false, ctx);
    return Read_List(ValueItemReferenceList, node, "Ref", ctx, &TValueItemReference::Read_ValueItemReference);
}

bool TProfileUnitDiagTypeItem::Read_ProfileUnitDiagTypeItem(pugi::xml_node node, ReadContext& ctx)
{
    if (!Read_UnitDiagTypeItem(node, ctx))
        return false;
    Read_Int(node, "API", FAPI);
    return true;
}

bool TUnitDiagTypeList::Read_UnitDiagTypeList(pugi::xml_node node, ReadContext& ctx)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (std::strcmp(c.name(), "UnitDiagTypeItem") == 0) {
            auto item = std::make_unique<TUnitDiagTypeItem>();
            if (!item->Read_UnitDiagTypeItem(c, ctx))
                return false;
            UnitDiagTypeList.Add(std::move(item));
        } else if (std::strcmp(c.name(), "ProfileUnitDiagTypeItem") == 0) {
            auto item = std::make_unique<TProfileUnitDiagTypeItem>();
            if (!item->Read_ProfileUnitDiagTypeItem(c, ctx))
                return false;
            UnitDiagTypeList.Add(std::move(item));
        }
    }
    return true;
}

// ---- logbook -----------------------------------------------------------------

bool TErrorCode2Value::Read_ErrorCode2Value(pugi::xml_node node, ReadContext& ctx)
{
    return Read_Name_Help(node, FName, FHelp, true, ctx);
}

bool TErrorCode2Item::Read_ErrorCode2Item(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "ErrorCode2", FErrorCode2);
    return Read_Name_Help(node, FName, FHelp, true, ctx);
}

bool TLogBookEntryItem::Read_LogBookEntryItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Int(node, "Status", FStatus);
    if (!Read_Optional(ErrorCode2Value, node, "ErrorCode2Value", ctx,
                       &TErrorCode2Value::Read_ErrorCode2Value))
        return false;
    if (pugi::xml_node l = node.child("ErrorCode2List"))
        return Read_List(ErrorCode2List, l, "ErrorCode2Item", ctx, &TErrorCode2Item::Read_ErrorCode2Item);
    return true;
}

bool TLogBookEntryList::Read_LogBookEntryList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(LogBookEntryList, node, "LogBookEntryItem", ctx,
                     &TLogBookEntryItem::Read_LogBookEntryItem);
}

// ---- graphics and categories -------------------------------------------------

bool TGraphicItem::Read_GraphicItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ID", FID, ctx);
    Read_Text(node, "GraphicFile", FGraphicFile, ctx);
    return true;
}

bool TGraphicsList::Read_GraphicsList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(GraphicsList, node, "GraphicItem", ctx, &TGraphicItem::Read_GraphicItem);
}

bool TCategoryItem::Read_CategoryItem(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ID", FID, ctx);
    Read_Text(node, "TextId", FTextId, ctx);
    Read_Text(node, "InfoText", FInfoText, ctx);
    return true;
}

bool TCategoryList::Read_CategoryList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(CategoryList, node, "CategoryItem", ctx, &TCategoryItem::Read_CategoryItem);
}

// ---- submodule elements ------------------------------------------------------

bool TIsochroneMode::Read_IsochroneMode(pugi::xml_node node, ReadContext&)
{
    Read_Int(node, "T_DC_Base", FT_DC_Base);
    Read_Int(node, "T_DC_Min", FT_DC_Min);
    Read_Int(node, "T_DC_Max", FT_DC_Max);
    Read_Int(node, "T_IO_Base", FT_IO_Base);
    Read_Int(node, "T_IO_InputMin", FT_IO_InputMin);
    Read_Int(node, "T_IO_OutputMin", FT_IO_OutputMin);
    Read_Flag(node, "IsochroneModeRequired", FIsochroneModeRequired);
    return true;
}

bool TSlotCluster::Read_SlotCluster(pugi::xml_node node, ReadContext&)
{
    Read_Int(node, "Count", FCount);
    Read_Int(node, "FieldbusType", FFieldbusType);
    return true;
}

bool TEnergySavingModeItem::Read_EnergySavingModeItem(pugi::xml_node node, ReadContext&)
{
    Read_Int(node, "ID", FID);
    Read_Int(node, "TimeToPause", FTimeToPause);
    Read_Int(node, "RTTO", FRTTO);
    Read_Int(node, "TimeMinLengthOfStay", FTimeMinLengthOfStay);
    Read_Float(node, "PowerConsumption", FPowerConsumption);
    Read_Float(node, "EnergyConsumptionToDestination", FEnergyConsumptionToDestination);
    Read_Float(node, "EnergyConsumptionToOperation", FEnergyConsumptionToOperation);
    return true;
}

bool TEnergySavingModeList::Read_EnergySavingModeList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(EnergySavingModeItemList, node, "EnergySavingModeItem", ctx,
                     &TEnergySavingModeItem::Read_EnergySavingModeItem);
}

bool TMeasurementValue::Read_MeasurementValue(pugi::xml_node node, ReadContext&)
{
    Read_Int(node, "ID", FID);
    Read_Int(node, "AccuracyDomain", FAccuracyDomain);
    Read_Int(node, "AccuracyClass", FAccuracyClass);
    return true;
}

bool TMeasurementItem::Read_MeasurementItem(pugi::xml_node node, ReadContext& ctx)
{
    if (!Read_Int_Strict(node, "Number", FNumber, ctx))
        return false;
    return Read_List(MeasurementValueList, node, "MeasurementValue", ctx,
                     &TMeasurementValue::Read_MeasurementValue);
}

bool TMeasurementList::Read_MeasurementList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(MeasurementItemList, node, "MeasurementItem", ctx,
                     &TMeasurementItem::Read_MeasurementItem);
}

bool TPROFIenergy::Read_PROFIenergy(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "ProfileVersion", FProfileVersion, ctx);
    Read_Text(node, "EntityClass", FEntityClass, ctx);
    Read_Text(node, "EntitySubclass", FEntitySubclass, ctx);
    Read_Flag(node, "DynamicTimeAndEnergyValues", FDynamicTimeAndEnergyValues);
    Read_Flag(node, "PESAP_uses_PROFIenergyASE", FPESAP_uses_PROFIenergyASE);
    Read_Optional_Unused(EnergySavingModeList, node, "EnergySavingModeList", ctx,
                         &TEnergySavingModeList::Read_EnergySavingModeList);
    Read_Optional_Unused(MeasurementList, node, "MeasurementList", ctx,
                         &TMeasurementList::Read_MeasurementList);
    return true;
}

bool TObserver::Read_Observer(pugi::xml_node node, ReadContext& ctx)
{
    Read_Text(node, "TypeObserver", FTypeObserver, ctx);
    return true;
}

bool TReportingSystemEvents::Read_ReportingSystemEvents(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List(ObserverList, node, "Observer", ctx, &TObserver::Read_Observer);
}

} // namespace quildor
