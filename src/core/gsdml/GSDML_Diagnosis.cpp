/*
 * Reads the GSDML elements for channel diagnosis, process alarms, unit diagnosis types, the
 * logbook, graphics, categories and several submodule features into their objects. Each Read_
 * method takes its element and the shared ReadContext and fills fields from attributes through
 * Attrs. Apart from Read_Int_Strict, the results of those attribute reads are never checked. A
 * method returns false only when a mandatory Name, a strict attribute or a nested item fails.
 * Nested lists go through Read_List, Read_Item and Read_Two_Kinds, which add owned entries and
 * stop at the first failing one, keeping those already read.
 */
#include "gsdml/GSDML_Diagnosis.h"

#include "gsdml/GSDML_Reading.h"

namespace quildor {

namespace {

// "Name" (mandatory where `mandatory`) and "Help" of a diagnosis item.
bool Read_Name_Help(pugi::xml_node node, std::string_view& name, std::string_view& help, bool mandatory,
                    ReadContext& ctx)
{
    // When Name is mandatory and absent, the result of ctx.Missing is returned and Help is never
    // read. When Name is optional, a missing Name is passed over and Help is still read.
    if (!Read_Child_TextId(node, "Name", name, ctx) && mandatory)
        return ctx.Missing(node, "Name");
    Read_Child_TextId(node, "Help", help, ctx);
    return true;
}

// A nested list whose children are of two kinds, each into an entry that
// tells its kind; other names and comments are skipped, a failing item ends
// the list with false.
template <auto FieldA, auto ReadA, auto FieldB, auto ReadB, class Entry>
bool Read_Two_Kinds(TOwningList<Entry>& list, pugi::xml_node parent, const char* nameA, const char* nameB,
                    ReadContext& ctx)
{
    // Each element child gets a new Entry, with only the field of its kind filled. An element of
    // another name is skipped along with its empty entry. A failing item discards its half-read
    // entry and returns false, while earlier entries stay in the list.
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        auto entry = std::make_unique<Entry>();
        bool ok;
        if (Same_Name(c.name(), nameA))
            ok = Read_Child<ReadA>((*entry).*FieldA, c, ctx);
        else if (Same_Name(c.name(), nameB))
            ok = Read_Child<ReadB>((*entry).*FieldB, c, ctx);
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
    // Neither attribute read affects the result, so an added value always succeeds.
    const Attrs at(node);
    Read_Int(at, "Id", FId);
    Read_Text(at, "DataType", FDataType, ctx);
    return true;
}

// Name is mandatory here. The nested list's result becomes the item's result, so a failing
// DataItem fails this item too.
bool TExtChannelDiagItem::Read_ExtChannelDiagItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "ErrorType", FErrorType);
    Read_Text(at, "MaintenanceAlarmState", FMaintenanceAlarmState, ctx);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    // The entries are the DataItem children of the ExtChannelAddValue element, not children of the
    // item itself.
    if (pugi::xml_node l = node.child("ExtChannelAddValue"))
        return Read_List<&TExtChannelAddValue::Read_ExtChannelAddValue>(ExtChannelAddValueList, l, "DataItem",
                                                                        ctx);
    return true;
}

// This reader handles ChannelDiagItem elements and is reused by TProfileChannelDiagItem on the
// same node. Its ExtChannelDiagList takes ExtChannelDiagItem entries only, unlike the two-kind
// list of the system-defined item.
bool TChannelDiagItem::Read_ChannelDiagItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "ErrorType", FErrorType);
    Read_Text(at, "MaintenanceAlarmState", FMaintenanceAlarmState, ctx);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    if (pugi::xml_node l = node.child("ExtChannelDiagList"))
        return Read_List<&TExtChannelDiagItem::Read_ExtChannelDiagItem>(ExtChannelDiagList, l,
                                                                        "ExtChannelDiagItem", ctx);
    return true;
}

// API is read before the shared reading, so it is set even when a missing Name then fails the
// item.
bool TProfileChannelDiagItem::Read_ProfileChannelDiagItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "API", FAPI);
    return Read_ChannelDiagItem(node, ctx);
}

// No Name or Help is read here, only ErrorType and an optional list mixing ExtChannelDiagItem and
// ProfileExtChannelDiagItem children.
bool TSystemDefinedChannelDiagItem::Read_SystemDefinedChannelDiagItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "ErrorType", FErrorType);
    if (pugi::xml_node l = node.child("ExtChannelDiagList"))
        return Read_Two_Kinds<&TExtChannelDiagEntry::ExtChannelDiagItem,
                              &TExtChannelDiagItem::Read_ExtChannelDiagItem,
                              &TExtChannelDiagEntry::ProfileExtChannelDiagItem,
                              &TProfileExtChannelDiagItem::Read_ProfileExtChannelDiagItem>(
            ExtChannelDiagList, l, "ExtChannelDiagItem", "ProfileExtChannelDiagItem", ctx);
    return true;
}

// The system-defined reading runs first, so when its nested list fails, the method returns before
// API is read.
bool TProfileExtChannelDiagItem::Read_ProfileExtChannelDiagItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    if (!Read_SystemDefinedChannelDiagItem(node, ctx))
        return false;
    Read_Int(at, "API", FAPI);
    return true;
}

// Each of the three known names goes into a list of its own, so the document order between kinds
// is lost. Other names are skipped, and the first failing item ends the reading with false.
bool TChannelDiagList::Read_ChannelDiagList(pugi::xml_node node, ReadContext& ctx)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const char* name = c.name();
        if (Same_Name(name, "ChannelDiagItem")) {
            if (!Read_Item<&TChannelDiagItem::Read_ChannelDiagItem>(ChannelDiagItemList, c, ctx))
                return false;
        } else if (Same_Name(name, "SystemDefinedChannelDiagItem")) {
            if (!Read_Item<&TSystemDefinedChannelDiagItem::Read_SystemDefinedChannelDiagItem>(
                    SystemDefinedChannelDiagItemList, c, ctx))
                return false;
        } else if (Same_Name(name, "ProfileChannelDiagItem")) {
            if (!Read_Item<&TProfileChannelDiagItem::Read_ProfileChannelDiagItem>(ProfileChannelDiagItemList,
                                                                                  c, ctx))
                return false;
        }
    }
    return true;
}

// ---- process alarms ----------------------------------------------------------

bool TProcessAlarmReasonAddValue::Read_ProcessAlarmReasonAddValue(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "Id", FId);
    Read_Text(at, "DataType", FDataType, ctx);
    return true;
}

// This item has the same shape as the channel-diagnosis item, but is keyed by Reason. Its added
// values are the DataItem children of ProcessAlarmReasonAddValue.
bool TExtChannelProcessAlarmItem::Read_ExtChannelProcessAlarmItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "Reason", FReason);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    if (pugi::xml_node l = node.child("ProcessAlarmReasonAddValue"))
        return Read_List<&TProcessAlarmReasonAddValue::Read_ProcessAlarmReasonAddValue>(
            ProcessAlarmReasonAddValueList, l, "DataItem", ctx);
    return true;
}

// The nested list here accepts only ExtChannelProcessAlarmItem, while the profile and
// system-defined items accept both kinds.
bool TChannelProcessAlarmItem::Read_ChannelProcessAlarmItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "Reason", FReason);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    if (pugi::xml_node l = node.child("ExtChannelProcessAlarmList"))
        return Read_List<&TExtChannelProcessAlarmItem::Read_ExtChannelProcessAlarmItem>(
            ExtChannelProcessAlarmList, l, "ExtChannelProcessAlarmItem", ctx);
    return true;
}

namespace {
// This list is shared by the profile and system-defined process-alarm items, and each entry holds
// one of the two item kinds.
bool Read_Ext_Process_Alarms(TOwningList<TExtChannelProcessAlarmEntry>& list, pugi::xml_node l,
                             ReadContext& ctx)
{
    return Read_Two_Kinds<&TExtChannelProcessAlarmEntry::ExtChannelProcessAlarmItem,
                          &TExtChannelProcessAlarmItem::Read_ExtChannelProcessAlarmItem,
                          &TExtChannelProcessAlarmEntry::ProfileExtChannelProcessAlarmItem,
                          &TProfileExtChannelProcessAlarmItem::Read_ProfileExtChannelProcessAlarmItem>(
        list, l, "ExtChannelProcessAlarmItem", "ProfileExtChannelProcessAlarmItem", ctx);
}
} // namespace

// API, Reason, Name and Help are all read here directly. The nested list's result becomes the
// item's result.
bool TProfileChannelProcessAlarmItem::Read_ProfileChannelProcessAlarmItem(pugi::xml_node node,
                                                                          ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "API", FAPI);
    Read_Int(at, "Reason", FReason);
    if (!Read_Name_Help(node, FName, FHelp, true, ctx))
        return false;
    if (pugi::xml_node l = node.child("ExtChannelProcessAlarmList"))
        return Read_Ext_Process_Alarms(ExtChannelProcessAlarmList, l, ctx);
    return true;
}

// A failure of the nested list goes to ctx.Forget and the item still returns true. Entries read
// before the failing one stay in the list.
bool TSystemDefinedChannelProcessAlarmItem::Read_SystemDefinedChannelProcessAlarmItem(pugi::xml_node node,
                                                                                      ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "Reason", FReason);
    // Nothing consults this list; what it reads must never fail the item.
    if (pugi::xml_node l = node.child("ExtChannelProcessAlarmList"))
        if (!Read_Ext_Process_Alarms(ExtChannelProcessAlarmList, l, ctx))
            ctx.Forget();
    return true;
}

// The system-defined reading returns true on every path, so API is always read.
bool TProfileExtChannelProcessAlarmItem::Read_ProfileExtChannelProcessAlarmItem(pugi::xml_node node,
                                                                                ReadContext& ctx)
{
    const Attrs at(node);
    if (!Read_SystemDefinedChannelProcessAlarmItem(node, ctx))
        return false;
    Read_Int(at, "API", FAPI);
    return true;
}

// The three kinds stay apart, as in the channel-diagnosis list, and the first failing item stops
// the reading.
bool TChannelProcessAlarmList::Read_ChannelProcessAlarmList(pugi::xml_node node, ReadContext& ctx)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const char* name = c.name();
        if (Same_Name(name, "ChannelProcessAlarmItem")) {
            if (!Read_Item<&TChannelProcessAlarmItem::Read_ChannelProcessAlarmItem>(ChannelProcessAlarmItem,
                                                                                    c, ctx))
                return false;
        } else if (Same_Name(name, "SystemDefinedChannelProcessAlarmItem")) {
            if (!Read_Item<&TSystemDefinedChannelProcessAlarmItem::Read_SystemDefinedChannelProcessAlarmItem>(
                    SystemDefinedChannelProcessAlarmItem, c, ctx))
                return false;
        } else if (Same_Name(name, "ProfileChannelProcessAlarmItem")) {
            if (!Read_Item<&TProfileChannelProcessAlarmItem::Read_ProfileChannelProcessAlarmItem>(
                    ProfileChannelProcessAlarmItem, c, ctx))
                return false;
        }
    }
    return true;
}

// ---- unit diagnosis types ----------------------------------------------------

bool TValueItemReference::Read_ValueItemReference(pugi::xml_node node, ReadContext& ctx)
{
    // None of these attribute reads affects the result, so a reference always succeeds.
    const Attrs at(node);
    Read_Text(at, "ValueItemTarget", FValueItemTarget, ctx);
    Read_Int(at, "ByteOffset", FByteOffset);
    Read_Int(at, "BitOffset", FBitOffset);
    Read_Int(at, "BitLength", FBitLength);
    Read_Text(at, "TextId", FTextId, ctx);
    Read_Int(at, "Length", FLength);
    Read_Text(at, "DataType", FDataType, ctx);
    Read_Text(at, "DefaultValue", FDefaultValue, ctx);
    return true;
}

// Name is optional here, and the outcome of reading it is ignored. The Ref children sit directly
// under the item, so the item node itself is the list's parent, and the list's result is the
// item's result.
bool TUnitDiagTypeItem::Read_UnitDiagTypeItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "UserStructureIdentifier", FUserStructureIdentifier);
    Read_Name_Help(node, FName, FHelp, false, ctx);
    return Read_List<&TValueItemReference::Read_ValueItemReference>(ValueItemReferenceList, node, "Ref", ctx);
}

// API is read only after the plain reading succeeds.
bool TProfileUnitDiagTypeItem::Read_ProfileUnitDiagTypeItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    if (!Read_UnitDiagTypeItem(node, ctx))
        return false;
    Read_Int(at, "API", FAPI);
    return true;
}

// Unlike the other lists, both kinds go into the single UnitDiagTypeList, so their document order
// is kept.
bool TUnitDiagTypeList::Read_UnitDiagTypeList(pugi::xml_node node, ReadContext& ctx)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (Same_Name(c.name(), "UnitDiagTypeItem")) {
            if (!Read_Item<&TUnitDiagTypeItem::Read_UnitDiagTypeItem>(UnitDiagTypeList, c, ctx))
                return false;
        } else if (Same_Name(c.name(), "ProfileUnitDiagTypeItem")) {
            if (!Read_Item<&TProfileUnitDiagTypeItem::Read_ProfileUnitDiagTypeItem>(UnitDiagTypeList, c, ctx))
                return false;
        }
    }
    return true;
}

// ---- logbook -----------------------------------------------------------------

bool TErrorCode2Value::Read_ErrorCode2Value(pugi::xml_node node, ReadContext& ctx)
{
    // Only a mandatory Name and an optional Help are read.
    return Read_Name_Help(node, FName, FHelp, true, ctx);
}

bool TErrorCode2Item::Read_ErrorCode2Item(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "ErrorCode2", FErrorCode2);
    return Read_Name_Help(node, FName, FHelp, true, ctx);
}

// When ErrorCode2Value reports failure, the entry fails before ErrorCode2List is read. Otherwise
// the list's result becomes the entry's result.
bool TLogBookEntryItem::Read_LogBookEntryItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "Status", FStatus);
    if (!Read_Optional<&TErrorCode2Value::Read_ErrorCode2Value>(ErrorCode2Value, node, "ErrorCode2Value",
                                                                ctx))
        return false;
    if (pugi::xml_node l = node.child("ErrorCode2List"))
        return Read_List<&TErrorCode2Item::Read_ErrorCode2Item>(ErrorCode2List, l, "ErrorCode2Item", ctx);
    return true;
}

bool TLogBookEntryList::Read_LogBookEntryList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TLogBookEntryItem::Read_LogBookEntryItem>(LogBookEntryList, node, "LogBookEntryItem",
                                                                ctx);
}

// ---- graphics and categories -------------------------------------------------

bool TGraphicItem::Read_GraphicItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ID", FID, ctx);
    Read_Text(at, "GraphicFile", FGraphicFile, ctx);
    return true;
}

bool TGraphicsList::Read_GraphicsList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TGraphicItem::Read_GraphicItem>(GraphicsList, node, "GraphicItem", ctx);
}

bool TCategoryItem::Read_CategoryItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ID", FID, ctx);
    Read_Text(at, "TextId", FTextId, ctx);
    Read_Text(at, "InfoText", FInfoText, ctx);
    return true;
}

bool TCategoryList::Read_CategoryList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TCategoryItem::Read_CategoryItem>(CategoryList, node, "CategoryItem", ctx);
}

// ---- submodule elements ------------------------------------------------------

bool TIsochroneMode::Read_IsochroneMode(pugi::xml_node node, ReadContext&)
{
    // ctx goes unused, because Read_Int and Read_Flag take none and their results are not checked,
    // so this reading always succeeds.
    const Attrs at(node);
    Read_Int(at, "T_DC_Base", FT_DC_Base);
    Read_Int(at, "T_DC_Min", FT_DC_Min);
    Read_Int(at, "T_DC_Max", FT_DC_Max);
    Read_Int(at, "T_IO_Base", FT_IO_Base);
    Read_Int(at, "T_IO_InputMin", FT_IO_InputMin);
    Read_Int(at, "T_IO_OutputMin", FT_IO_OutputMin);
    Read_Flag(at, "IsochroneModeRequired", FIsochroneModeRequired);
    return true;
}

bool TSlotCluster::Read_SlotCluster(pugi::xml_node node, ReadContext&)
{
    const Attrs at(node);
    Read_Int(at, "Count", FCount);
    Read_Int(at, "FieldbusType", FFieldbusType);
    return true;
}

bool TEnergySavingModeItem::Read_EnergySavingModeItem(pugi::xml_node node, ReadContext&)
{
    const Attrs at(node);
    Read_Int(at, "ID", FID);
    Read_Int(at, "TimeToPause", FTimeToPause);
    Read_Int(at, "RTTO", FRTTO);
    Read_Int(at, "TimeMinLengthOfStay", FTimeMinLengthOfStay);
    Read_Float(at, "PowerConsumption", FPowerConsumption);
    Read_Float(at, "EnergyConsumptionToDestination", FEnergyConsumptionToDestination);
    Read_Float(at, "EnergyConsumptionToOperation", FEnergyConsumptionToOperation);
    return true;
}

bool TEnergySavingModeList::Read_EnergySavingModeList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TEnergySavingModeItem::Read_EnergySavingModeItem>(EnergySavingModeItemList, node,
                                                                        "EnergySavingModeItem", ctx);
}

bool TMeasurementValue::Read_MeasurementValue(pugi::xml_node node, ReadContext&)
{
    const Attrs at(node);
    Read_Int(at, "ID", FID);
    Read_Int(at, "AccuracyDomain", FAccuracyDomain);
    Read_Int(at, "AccuracyClass", FAccuracyClass);
    return true;
}

bool TMeasurementItem::Read_MeasurementItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    // Number is read strictly: unlike the other integer attributes in this file, a failure here
    // fails the item before its MeasurementValue children are read.
    if (!Read_Int_Strict(at, "Number", FNumber, ctx))
        return false;
    return Read_List<&TMeasurementValue::Read_MeasurementValue>(MeasurementValueList, node,
                                                                "MeasurementValue", ctx);
}

bool TMeasurementList::Read_MeasurementList(pugi::xml_node node, ReadContext& ctx)
{
    return Read_List<&TMeasurementItem::Read_MeasurementItem>(MeasurementItemList, node, "MeasurementItem",
                                                              ctx);
}

// The results of the two Read_Optional_Unused calls are not consulted, so PROFIenergy succeeds
// whatever its energy-saving and measurement lists hold.
bool TPROFIenergy::Read_PROFIenergy(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ProfileVersion", FProfileVersion, ctx);
    Read_Text(at, "EntityClass", FEntityClass, ctx);
    Read_Text(at, "EntitySubclass", FEntitySubclass, ctx);
    Read_Flag(at, "DynamicTimeAndEnergyValues", FDynamicTimeAndEnergyValues);
    Read_Flag(at, "PESAP_uses_PROFIenergyASE", FPESAP_uses_PROFIenergyASE);
    Read_Optional_Unused<&TEnergySavingModeList::Read_EnergySavingModeList>(EnergySavingModeList, node,
                                                                            "EnergySavingModeList", ctx);
    Read_Optional_Unused<&TMeasurementList::Read_MeasurementList>(MeasurementList, node, "MeasurementList",
                                                                  ctx);
    return true;
}

bool TObserver::Read_Observer(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "TypeObserver", FTypeObserver, ctx);
    return true;
}

bool TReportingSystemEvents::Read_ReportingSystemEvents(pugi::xml_node node, ReadContext& ctx)
{
    // The Observer children sit directly under the ReportingSystemEvents element.
    return Read_List<&TObserver::Read_Observer>(ObserverList, node, "Observer", ctx);
}

} // namespace quildor
