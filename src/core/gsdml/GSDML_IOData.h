#pragma once

// The data of a submodule: cyclic input and output data, parameter records
// with their constants and parameters, the PROFIsafe record, and the value
// lists that give parameters their named values.

#include "gsdml/OwningList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quildor {

// ---- cyclic data -------------------------------------------------------------

class TBitDataItem {
public:
    uint8_t FBitOffset = 0;
    std::string_view FTextId;
    bool Read_BitDataItem(pugi::xml_node node, ReadContext& ctx);
};

class TDataItem {
public:
    std::string_view FDataType;
    uint16_t FLength = 0;
    bool FUseAsBits = false;
    bool FSubordinate = false;
    std::string_view FTextId;
    TOwningList<TBitDataItem> BitDataItemList;
    bool Read_DataItem(pugi::xml_node node, ReadContext& ctx);
    // Length in bytes: "Length" when not 0, else the size of the data type
    // (0 for a type without a fixed size, such as a string).
    int32_t GetLenData() const;
};

class TData {
public:
    uint16_t FBitOffset = 0;
    uint16_t FBitLength = 0;
    bool Read_Data(pugi::xml_node node, ReadContext& ctx);
};

class TQuality {
public:
    uint16_t FBitOffset = 0;
    std::string_view FFormat;
    bool FOppositeDirection = false;
    bool Read_Quality(pugi::xml_node node, ReadContext& ctx);
};

class TChannel {
public:
    uint16_t FNumber = 0;
    std::unique_ptr<TData> Data;       // created with the channel; "Data" is mandatory
    std::unique_ptr<TQuality> Quality; // null until found
    TChannel();
    ~TChannel();
    bool Read_Channel(pugi::xml_node node, ReadContext& ctx);
};

class TInputOutput {
public:
    std::string_view FConsistency;
    TOwningList<TDataItem> DataItemList;
    TOwningList<TChannel> ChannelList;
    bool Read_InputOutput(pugi::xml_node node, ReadContext& ctx);
};

class TIOData {
public:
    uint8_t FF_IO_StructureDescVersion = 0;
    uint32_t FF_IO_StructureDescCRC = 0;
    std::unique_ptr<TInputOutput> Input;  // null until found
    std::unique_ptr<TInputOutput> Output; // null until found
    bool Read_IOData(pugi::xml_node node, ReadContext& ctx);
    // Input and output lengths in bytes: the sum of GetLenData over the data
    // items; 0 when the element is absent.
    int32_t Get_Input() const;
    int32_t Get_Output() const;
};

// ---- parameter records -------------------------------------------------------

class TRecordDataConst {
public:
    std::string_view FData; // comma-separated byte values
    int32_t FByteOffset = 0;
    bool Read_RecordDataConst(pugi::xml_node node, ReadContext& ctx);
};

class TRecordDataReference {
public:
    std::string_view FID;
    std::string_view FTextId;
    std::string_view FValueItemTarget;
    uint32_t FByteOffset = 0;
    int32_t FBitOffset = 0;
    std::string_view FDataType;
    uint16_t FLength = 0;
    int32_t FBitLength = 0;
    std::string_view FDefaultValue;
    std::string_view FAllowedValues;
    bool FChangeable = true;
    bool FVisible = true;
    bool Read_RecordDataReference(pugi::xml_node node, ReadContext& ctx);
};

class TParameterRecordDataItem {
public:
    uint16_t FIndex_ = 0;
    uint16_t FTransferSequence = 0;
    bool FChangeableWithBump = false;
    int32_t FLen = 0;
    std::string_view FName; // text ID of the optional "Name"
    TOwningList<TRecordDataConst> RecordDataConstList;
    TOwningList<TRecordDataReference> RecordDataReferenceList;
    bool Read_ParameterRecordDataItem(pugi::xml_node node, ReadContext& ctx);
    // The record's constant bytes as "0x00,0x1A,..." (FLen bytes; empty when
    // FLen <= 0). Values that are not bytes or fall beyond the record are
    // dropped; later constants overwrite earlier ones.
    std::string GetConstData() const;
};

// ---- PROFIsafe record --------------------------------------------------------

// Every F-parameter holds the same four attributes; only the type of the
// default value and the initial flags differ.
template <class ValueT, bool ChangeableInit, bool VisibleInit> class TF_Parameter {
public:
    ValueT FDefaultValue{};
    std::string_view FAllowedValues;
    bool FChangeable = ChangeableInit;
    bool FVisible = VisibleInit;

protected:
    bool Read_F_Parameter(pugi::xml_node node, ReadContext& ctx);
};

// clang-format off
class TF_Check_iPar : public TF_Parameter<std::string_view, false, false> {
public: bool Read_F_Check_iPar(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_SIL : public TF_Parameter<std::string_view, true, true> {
public: bool Read_F_SIL(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_CRC_Length : public TF_Parameter<std::string_view, false, false> {
public: bool Read_F_CRC_Length(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_CRC_Seed : public TF_Parameter<std::string_view, false, true> {
public: bool Read_F_CRC_Seed(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_Passivation : public TF_Parameter<std::string_view, false, true> {
public: bool Read_F_Passivation(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_Block_ID : public TF_Parameter<int32_t, false, true> {
public: bool Read_F_Block_ID(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_Par_Version : public TF_Parameter<int32_t, false, true> {
public: bool Read_F_Par_Version(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_Source_Add : public TF_Parameter<uint16_t, true, true> {
public: bool Read_F_Source_Add(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_Dest_Add : public TF_Parameter<uint16_t, true, true> {
public: bool Read_F_Dest_Add(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_WD_Time : public TF_Parameter<uint16_t, true, true> {
public: bool Read_F_WD_Time(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_Par_CRC : public TF_Parameter<uint16_t, true, true> {
public: bool Read_F_Par_CRC(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
class TF_iPar_CRC : public TF_Parameter<uint32_t, true, true> {
public: bool Read_F_iPar_CRC(pugi::xml_node n, ReadContext& c) { return Read_F_Parameter(n, c); } };
// clang-format on

class TF_ParameterRecordDataItem {
public:
    uint16_t FF_ParamDescCRC = 0;
    std::string_view FF_SupportedParameters;
    uint16_t FIndex = 0;
    uint16_t FTransferSequence = 0;
    bool FChangeableWithBump = false;
    // Mandatory parameters are created with the record; the optional ones
    // (F_CRC_Seed, F_Passivation, F_iPar_CRC) stay null until found.
    std::unique_ptr<TF_Check_iPar> F_Check_iPar;
    std::unique_ptr<TF_SIL> F_SIL;
    std::unique_ptr<TF_CRC_Length> F_CRC_Length;
    std::unique_ptr<TF_CRC_Seed> F_CRC_Seed;
    std::unique_ptr<TF_Passivation> F_Passivation;
    std::unique_ptr<TF_Block_ID> F_Block_ID;
    std::unique_ptr<TF_Par_Version> F_Par_Version;
    std::unique_ptr<TF_Source_Add> F_Source_Add;
    std::unique_ptr<TF_Dest_Add> F_Dest_Add;
    std::unique_ptr<TF_WD_Time> F_WD_Time;
    std::unique_ptr<TF_Par_CRC> F_Par_CRC;
    std::unique_ptr<TF_iPar_CRC> F_iPar_CRC;
    TF_ParameterRecordDataItem();
    ~TF_ParameterRecordDataItem();
    bool Read_F_ParameterRecordDataItem(pugi::xml_node node, ReadContext& ctx);
};

class TRecordDataList {
public:
    TOwningList<TParameterRecordDataItem> ParameterRecordDataItemList;
    std::unique_ptr<TF_ParameterRecordDataItem> F_ParameterRecordDataItem; // null until found
    TRecordDataList();
    ~TRecordDataList();
    bool Read_RecordDataList(pugi::xml_node node, ReadContext& ctx);
};

// ---- value lists -------------------------------------------------------------

class TAssign {
public:
    std::string_view FTextId;
    std::string_view FContent;
    bool Read_Assign(pugi::xml_node node, ReadContext& ctx);
};

class TValueItem {
public:
    std::string_view FID;
    std::string_view FHelp; // text ID
    TOwningList<TAssign> AssignmentsList;
    bool Read_ValueItem(pugi::xml_node node, ReadContext& ctx);
};

class TValueList {
public:
    TOwningList<TValueItem> ValueItemList;
    bool Read_ValueList(pugi::xml_node node, ReadContext& ctx);
};

} // namespace quildor
