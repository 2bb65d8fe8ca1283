/*
 * Declares the classes that the GSDML decoder fills from diagnosis, alarm, logbook, graphic,
 * category and submodule elements. Each class holds plain fields for attributes, owning lists for
 * repeated children, and a Read_ method that takes a pugi::xml_node and the shared ReadContext and
 * returns bool. Entry classes for extended items hold two unique_ptr slots, one for each kind they
 * can hold. Profile variants derive from their system-defined or plain base and add only an FAPI
 * field. The string_view fields own no text, so the characters they view must outlive the objects.
 */
#pragma once

// Diagnosis, alarm and descriptive elements of a GSDML file: channel
// diagnosis, process alarms, unit diagnosis types, logbook entries,
// graphics, categories, and the submodule elements for isochronous timing,
// slot clusters, energy management and system events. Nothing outside the
// decoder consults them, but their readers decide whether a document loads.

#include "gsdml/OwningList.h"

#include <cstdint>
#include <string_view>

namespace quildor {

// ---- channel diagnosis -------------------------------------------------------

class TExtChannelAddValue {
public:
    // Identifier of the additional value; uint8_t limits it to 0..255.
    uint8_t FId = 0;
    // Non-owning view of the data type name as written in the document.
    std::string_view FDataType;
    bool Read_ExtChannelAddValue(pugi::xml_node node, ReadContext& ctx);
};

class TExtChannelDiagItem {
public:
    // Error type of the extended diagnosis, held in 16 bits (0..65535).
    uint16_t FErrorType = 0;
    std::string_view FMaintenanceAlarmState;
    std::string_view FName; // text ID, "Name" is mandatory
    std::string_view FHelp; // text ID
    // Holds the item's extended additional values; the list owns its elements and frees them with
    // the item.
    TOwningList<TExtChannelAddValue> ExtChannelAddValueList;
    bool Read_ExtChannelDiagItem(pugi::xml_node node, ReadContext& ctx);
};

class TChannelDiagItem {
public:
    // Same 16-bit range as the extended item's error type.
    uint16_t FErrorType = 0;
    std::string_view FMaintenanceAlarmState;
    std::string_view FName; // mandatory
    std::string_view FHelp;
    // Plain extended items only; unlike the system-defined item's list, it holds no entry that
    // could carry a profile kind.
    TOwningList<TExtChannelDiagItem> ExtChannelDiagList;
    bool Read_ChannelDiagItem(pugi::xml_node node, ReadContext& ctx);
};

// A channel diagnosis of a profile: the plain item with its API.
class TProfileChannelDiagItem : public TChannelDiagItem {
public:
    // API number in 32 bits; it is the only field this class adds to its base.
    uint32_t FAPI = 0;
    bool Read_ProfileChannelDiagItem(pugi::xml_node node, ReadContext& ctx);
};

// Forward declaration: the entry below can name this type before it is defined because it only
// holds it through a unique_ptr.
class TProfileExtChannelDiagItem;

// One entry of a system-defined item's extended list: exactly one of the
// two pointers is set, telling the entry's kind.
class TExtChannelDiagEntry {
public:
    std::unique_ptr<TExtChannelDiagItem> ExtChannelDiagItem;
    std::unique_ptr<TProfileExtChannelDiagItem> ProfileExtChannelDiagItem;
    // Constructor and destructor are declared here and defined elsewhere, because a unique_ptr to
    // a type that is still incomplete can only be destroyed where that type's definition is
    // visible.
    TExtChannelDiagEntry();
    ~TExtChannelDiagEntry();
};

class TSystemDefinedChannelDiagItem {
public:
    uint16_t FErrorType = 0;
    // Unlike TChannelDiagItem, whose list holds plain items, this list holds entries, so a
    // system-defined item can carry profile extended items as well.
    TOwningList<TExtChannelDiagEntry> ExtChannelDiagList;
    // The virtual destructor lets a TProfileExtChannelDiagItem be destroyed through a pointer to
    // this base without losing its own part.
    virtual ~TSystemDefinedChannelDiagItem() = default;
    bool Read_SystemDefinedChannelDiagItem(pugi::xml_node node, ReadContext& ctx);
};

// The profile kind of a system-defined item: it inherits the error type and the entry list, and
// adds an API.
class TProfileExtChannelDiagItem : public TSystemDefinedChannelDiagItem {
public:
    uint32_t FAPI = 0;
    bool Read_ProfileExtChannelDiagItem(pugi::xml_node node, ReadContext& ctx);
};

class TChannelDiagList {
public:
    TOwningList<TChannelDiagItem> ChannelDiagItemList;
    // Owns system-defined items through the base type; the virtual destructor covers any derived
    // object stored there.
    TOwningList<TSystemDefinedChannelDiagItem> SystemDefinedChannelDiagItemList;
    TOwningList<TProfileChannelDiagItem> ProfileChannelDiagItemList;
    bool Read_ChannelDiagList(pugi::xml_node node, ReadContext& ctx);
};

// ---- process alarms ----------------------------------------------------------

class TProcessAlarmReasonAddValue {
public:
    uint8_t FId = 0;
    std::string_view FDataType;
    bool Read_ProcessAlarmReasonAddValue(pugi::xml_node node, ReadContext& ctx);
};

class TExtChannelProcessAlarmItem {
public:
    // Reason code of the extended process alarm, held in 16 bits.
    uint16_t FReason = 0;
    std::string_view FName; // mandatory
    std::string_view FHelp;
    TOwningList<TProcessAlarmReasonAddValue> ProcessAlarmReasonAddValueList;
    bool Read_ExtChannelProcessAlarmItem(pugi::xml_node node, ReadContext& ctx);
};

class TChannelProcessAlarmItem {
public:
    uint16_t FReason = 0;
    std::string_view FName; // mandatory
    std::string_view FHelp;
    // Plain extended items only, as in the channel diagnosis item.
    TOwningList<TExtChannelProcessAlarmItem> ExtChannelProcessAlarmList;
    bool Read_ChannelProcessAlarmItem(pugi::xml_node node, ReadContext& ctx);
};

// Forward declaration for the unique_ptr slot below, as with the channel diagnosis entry.
class TProfileExtChannelProcessAlarmItem;

// Either an "ExtChannelProcessAlarmItem" or a "ProfileExtChannelProcessAlarmItem".
class TExtChannelProcessAlarmEntry {
public:
    std::unique_ptr<TExtChannelProcessAlarmItem> ExtChannelProcessAlarmItem;
    std::unique_ptr<TProfileExtChannelProcessAlarmItem> ProfileExtChannelProcessAlarmItem;
    // Declared here and defined out of line for the same incomplete-type reason as
    // TExtChannelDiagEntry.
    TExtChannelProcessAlarmEntry();
    ~TExtChannelProcessAlarmEntry();
};

// Repeats the plain item's fields instead of deriving from it, and its list holds entries, so its
// extended items may be of either kind.
class TProfileChannelProcessAlarmItem {
public:
    uint32_t FAPI = 0;
    uint16_t FReason = 0;
    std::string_view FName; // mandatory
    std::string_view FHelp;
    TOwningList<TExtChannelProcessAlarmEntry> ExtChannelProcessAlarmList;
    bool Read_ProfileChannelProcessAlarmItem(pugi::xml_node node, ReadContext& ctx);
};

class TSystemDefinedChannelProcessAlarmItem {
public:
    uint16_t FReason = 0;
    // Read like the profile item's list; its result never fails the item.
    TOwningList<TExtChannelProcessAlarmEntry> ExtChannelProcessAlarmList;
    // Virtual so that TProfileExtChannelProcessAlarmItem can be destroyed through a base pointer.
    virtual ~TSystemDefinedChannelProcessAlarmItem() = default;
    bool Read_SystemDefinedChannelProcessAlarmItem(pugi::xml_node node, ReadContext& ctx);
};

class TProfileExtChannelProcessAlarmItem : public TSystemDefinedChannelProcessAlarmItem {
public:
    uint32_t FAPI = 0;
    bool Read_ProfileExtChannelProcessAlarmItem(pugi::xml_node node, ReadContext& ctx);
};

class TChannelProcessAlarmList {
public:
    // Each member of this class is an owning list, despite the singular names.
    TOwningList<TChannelProcessAlarmItem> ChannelProcessAlarmItem;
    TOwningList<TSystemDefinedChannelProcessAlarmItem> SystemDefinedChannelProcessAlarmItem;
    TOwningList<TProfileChannelProcessAlarmItem> ProfileChannelProcessAlarmItem;
    bool Read_ChannelProcessAlarmList(pugi::xml_node node, ReadContext& ctx);
};

// ---- unit diagnosis types ----------------------------------------------------

class TValueItemReference {
public:
    // Non-owning view of the target value list's name as written in the document.
    std::string_view FValueItemTarget;
    // Byte and bit offsets plus bit length place the referenced value inside the diagnosis data.
    uint32_t FByteOffset = 0;
    uint32_t FBitOffset = 0;
    uint32_t FBitLength = 0;
    std::string_view FTextId;
    // Length in 16 bits, next to the data type and the default value text.
    uint16_t FLength = 0;
    std::string_view FDataType;
    std::string_view FDefaultValue;
    bool Read_ValueItemReference(pugi::xml_node node, ReadContext& ctx);
};

// Also the base of the profile kind: the list tells them apart with
// dynamic_cast<const TProfileUnitDiagTypeItem*>.
class TUnitDiagTypeItem {
public:
    uint16_t FUserStructureIdentifier = 0;
    std::string_view FName;
    std::string_view FHelp;
    TOwningList<TValueItemReference> ValueItemReferenceList;
    // Virtual destructor: the list holds both kinds through this base, so deleting a profile item
    // must reach the derived part.
    virtual ~TUnitDiagTypeItem() = default;
    bool Read_UnitDiagTypeItem(pugi::xml_node node, ReadContext& ctx);
};

class TProfileUnitDiagTypeItem : public TUnitDiagTypeItem {
public:
    // API of a profile unit diagnosis type; plain items have no such field.
    uint32_t FAPI = 0;
    bool Read_ProfileUnitDiagTypeItem(pugi::xml_node node, ReadContext& ctx);
};

class TUnitDiagTypeList {
public:
    TOwningList<TUnitDiagTypeItem> UnitDiagTypeList; // both kinds, document order
    bool Read_UnitDiagTypeList(pugi::xml_node node, ReadContext& ctx);
};

// ---- logbook -----------------------------------------------------------------

class TErrorCode2Value {
public:
    std::string_view FName; // mandatory
    std::string_view FHelp;
    bool Read_ErrorCode2Value(pugi::xml_node node, ReadContext& ctx);
};

class TErrorCode2Item {
public:
    // Second error code in 8 bits (0..255).
    uint8_t FErrorCode2 = 0;
    std::string_view FName; // mandatory
    std::string_view FHelp;
    bool Read_ErrorCode2Item(pugi::xml_node node, ReadContext& ctx);
};

class TLogBookEntryItem {
public:
    // Status value of the logbook entry, held in 32 bits.
    uint32_t FStatus = 0;
    std::unique_ptr<TErrorCode2Value> ErrorCode2Value; // null until found
    TOwningList<TErrorCode2Item> ErrorCode2List;
    bool Read_LogBookEntryItem(pugi::xml_node node, ReadContext& ctx);
};

class TLogBookEntryList {
public:
    TOwningList<TLogBookEntryItem> LogBookEntryList;
    bool Read_LogBookEntryList(pugi::xml_node node, ReadContext& ctx);
};

// ---- graphics and categories -------------------------------------------------

class TGraphicItem {
public:
    // Identifier and file name are views into the document text.
    std::string_view FID;
    std::string_view FGraphicFile;
    bool Read_GraphicItem(pugi::xml_node node, ReadContext& ctx);
};

class TGraphicsList {
public:
    TOwningList<TGraphicItem> GraphicsList;
    bool Read_GraphicsList(pugi::xml_node node, ReadContext& ctx);
};

class TCategoryItem {
public:
    // Identifier, text ID and info text are views into the document text.
    std::string_view FID;
    std::string_view FTextId;
    std::string_view FInfoText;
    bool Read_CategoryItem(pugi::xml_node node, ReadContext& ctx);
};

class TCategoryList {
public:
    TOwningList<TCategoryItem> CategoryList;
    bool Read_CategoryList(pugi::xml_node node, ReadContext& ctx);
};

// ---- submodule elements ------------------------------------------------------

class TIsochroneMode {
public:
    // Data-cycle bounds in 16 bits, beside the wider 32-bit I/O times below.
    uint16_t FT_DC_Base = 0;
    uint16_t FT_DC_Min = 0;
    uint16_t FT_DC_Max = 0;
    // I/O timing base and input/output minimums, each 32 bits.
    uint32_t FT_IO_Base = 0;
    uint32_t FT_IO_InputMin = 0;
    uint32_t FT_IO_OutputMin = 0;
    // False when not set by the reader.
    bool FIsochroneModeRequired = false;
    bool Read_IsochroneMode(pugi::xml_node node, ReadContext& ctx);
};

class TSlotCluster {
public:
    // Cluster count and fieldbus type, each 16 bits.
    uint16_t FCount = 0;
    uint16_t FFieldbusType = 0;
    bool Read_SlotCluster(pugi::xml_node node, ReadContext& ctx);
};

class TEnergySavingModeItem {
public:
    // Mode identifier in 8 bits.
    uint8_t FID = 0;
    // Pause time, return time and minimum stay, each unsigned 32-bit.
    uint32_t FTimeToPause = 0;
    uint32_t FRTTO = 0;
    uint32_t FTimeMinLengthOfStay = 0;
    // Written with the decimal separator of the user's locale; 0 when not a number.
    float FPowerConsumption = 0;
    // Same number parsing as FPowerConsumption above.
    float FEnergyConsumptionToDestination = 0;
    float FEnergyConsumptionToOperation = 0;
    bool Read_EnergySavingModeItem(pugi::xml_node node, ReadContext& ctx);
};

class TEnergySavingModeList {
public:
    TOwningList<TEnergySavingModeItem> EnergySavingModeItemList;
    bool Read_EnergySavingModeList(pugi::xml_node node, ReadContext& ctx);
};

class TMeasurementValue {
public:
    // Measurement value ID in 16 bits; accuracy domain and class in 8 bits each.
    uint16_t FID = 0;
    uint8_t FAccuracyDomain = 0;
    uint8_t FAccuracyClass = 0;
    bool Read_MeasurementValue(pugi::xml_node node, ReadContext& ctx);
};

class TMeasurementItem {
public:
    uint16_t FNumber = 0; // no default: a value that is not a number fails the item
    TOwningList<TMeasurementValue> MeasurementValueList;
    bool Read_MeasurementItem(pugi::xml_node node, ReadContext& ctx);
};

class TMeasurementList {
public:
    TOwningList<TMeasurementItem> MeasurementItemList;
    bool Read_MeasurementList(pugi::xml_node node, ReadContext& ctx);
};

class TPROFIenergy {
public:
    // Version and entity class texts are views into the document.
    std::string_view FProfileVersion;
    std::string_view FEntityClass;
    std::string_view FEntitySubclass;
    // Both flags are false unless set by the reader.
    bool FDynamicTimeAndEnergyValues = false;
    bool FPESAP_uses_PROFIenergyASE = false;
    std::unique_ptr<TEnergySavingModeList> EnergySavingModeList; // null until found
    std::unique_ptr<TMeasurementList> MeasurementList;           // null until found
    bool Read_PROFIenergy(pugi::xml_node node, ReadContext& ctx);
};

class TObserver {
public:
    // Observer type as written in the document.
    std::string_view FTypeObserver;
    bool Read_Observer(pugi::xml_node node, ReadContext& ctx);
};

class TReportingSystemEvents {
public:
    // The observers of this element, owned by the list.
    TOwningList<TObserver> ObserverList;
    bool Read_ReportingSystemEvents(pugi::xml_node node, ReadContext& ctx);
};

} // namespace quildor
