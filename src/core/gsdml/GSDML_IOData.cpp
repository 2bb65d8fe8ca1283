/*
 * Reads the cyclic data, parameter record and value list elements of a GSDML submodule into their
 * objects, and derives two results from them: data lengths and a constant-byte image of a record.
 * Each Read_ method copies attributes through Attrs with Read_Int, Read_Text and Read_Flag, whose
 * results never decide the method's own result. Only child readers, list reads and missing
 * mandatory children can return false, and a false from a child stops its parent at once. Data
 * lengths come from an explicit Length or a fixed-size table and are summed per direction.
 * GetConstData lays the decimal bytes of the Const children over a zeroed buffer and prints it as
 * hex.
 */
#include "gsdml/GSDML_IOData.h"

#include "gsdml/GSDML_Reading.h"

#include <vector>

namespace quildor {

// ---- cyclic data -------------------------------------------------------------

bool TBitDataItem::Read_BitDataItem(pugi::xml_node node, ReadContext& ctx)
{
    // Attribute values do not decide the result: this reader returns true whatever they hold.
    const Attrs at(node);
    Read_Int(at, "BitOffset", FBitOffset);
    Read_Text(at, "TextId", FTextId, ctx);
    return true;
}

bool TDataItem::Read_DataItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "DataType", FDataType, ctx);
    Read_Int(at, "Length", FLength);
    Read_Flag(at, "UseAsBits", FUseAsBits);
    Read_Flag(at, "Subordinate", FSubordinate);
    Read_Text(at, "TextId", FTextId, ctx);
    // The item's result is the result of reading its BitDataItem children.
    return Read_List<&TBitDataItem::Read_BitDataItem>(BitDataItemList, node, "BitDataItem", ctx);
}

namespace {
// One row of the size table: a data type name and its fixed size in bytes.
struct Type_Size {
    std::string_view name;
    int32_t bytes;
};
// Sizes of the data types with a fixed size; string types count by their
// "Length" attribute.
constexpr Type_Size kTypeSizes[] = {
    {"Integer8", 1},
    {"Unsigned8", 1},
    {"Boolean", 1},
    {"Unsigned8_S", 1},
    {"Integer16", 2},
    {"Unsigned16", 2},
    {"Unsigned8+Unsigned8", 2},
    {"Unsigned16_S", 2},
    {"Integer16_S", 2},
    {"N2", 2},
    {"V2", 2},
    {"L2", 2},
    {"R2", 2},
    {"T2", 2},
    {"D2", 2},
    {"E2", 2},
    {"X2", 2},
    {"Unipolar2.16", 2},
    {"OctetString2+Unsigned8", 3},
    {"Integer32", 4},
    {"Unsigned32", 4},
    {"Float32", 4},
    {"TimeOfDay without date indication", 4},
    {"TimeDifference without date indication", 4},
    {"F_MessageTrailer4Byte", 4},
    {"N4", 4},
    {"T4", 4},
    {"C4", 4},
    {"X4", 4},
    {"Float32+Status8", 5},
    {"Float32+Unsigned8", 5},
    {"F_MessageTrailer5Byte", 5},
    {"TimeOfDay with date indication", 6},
    {"TimeDifference with date indication", 6},
    {"TimeStamp", 6},
    {"TimeStampDifference", 6},
    {"Date", 7},
    {"Integer64", 8},
    {"Unsigned64", 8},
    {"Float64", 8},
    {"NetworkTime", 8},
    {"NetworkTimeDifference", 8},
    {"TimeStampDifferenceShort", 8},
};
} // namespace

// An explicit nonzero Length always wins, even for a fixed-size type; otherwise the type is looked
// up in the table. For example, "Unsigned16" with no Length gives 2, while any type with Length 10
// gives 10.
int32_t TDataItem::GetLenData() const
{
    if (FLength != 0)
        return FLength;
    // With no type and no length the size is 0.
    if (FDataType.empty())
        return 0;
    // Linear search with exact, case-sensitive comparison; a type not in the table, such as a
    // string type without Length, gives 0.
    for (const Type_Size& t : kTypeSizes)
        if (t.name == FDataType)
            return t.bytes;
    return 0;
}

// The context parameter is unnamed because this reader neither reads text nor reports anything,
// and it always succeeds.
bool TData::Read_Data(pugi::xml_node node, ReadContext&)
{
    const Attrs at(node);
    Read_Int(at, "BitOffset", FBitOffset);
    Read_Int(at, "BitLength", FBitLength);
    return true;
}

bool TQuality::Read_Quality(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "BitOffset", FBitOffset);
    Read_Text(at, "Format", FFormat, ctx);
    Read_Flag(at, "OppositeDirection", FOppositeDirection);
    return true;
}

// Data is created with the channel so that Read_Channel can call into it without a null check.
TChannel::TChannel() : Data(std::make_unique<TData>()) {}
TChannel::~TChannel() = default;

bool TChannel::Read_Channel(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "Number", FNumber);
    pugi::xml_node d = node.child("Data");
    // A channel without a Data child fails, and the result is whatever ctx.Missing returns.
    if (!d)
        return ctx.Missing(node, "Data");
    if (!Data->Read_Data(d, ctx))
        return false;
    // Quality is optional and its reader's result is ignored, so a bad Quality never fails the
    // channel.
    Read_Optional_Unused<&TQuality::Read_Quality>(Quality, node, "Quality", ctx);
    return true;
}

bool TInputOutput::Read_InputOutput(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "Consistency", FConsistency, ctx);
    // Children are visited in document order. Text and comment nodes are skipped, elements other
    // than DataItem and Channel are ignored, and the first failing item fails the whole element.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (Same_Name(c.name(), "DataItem")) {
            if (!Read_Item<&TDataItem::Read_DataItem>(DataItemList, c, ctx))
                return false;
        } else if (Same_Name(c.name(), "Channel")) {
            if (!Read_Item<&TChannel::Read_Channel>(ChannelList, c, ctx))
                return false;
        }
    }
    return true;
}

bool TIOData::Read_IOData(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "F_IO_StructureDescVersion", FF_IO_StructureDescVersion);
    Read_Int(at, "F_IO_StructureDescCRC", FF_IO_StructureDescCRC);
    // Input is read before Output, and a failure in Input stops before Output is looked at.
    if (!Read_Optional<&TInputOutput::Read_InputOutput>(Input, node, "Input", ctx))
        return false;
    return Read_Optional<&TInputOutput::Read_InputOutput>(Output, node, "Output", ctx);
}

namespace {
// Only DataItem lengths are summed; channels add nothing. An absent element gives 0. For example,
// items of types Unsigned16 and Float32 sum to 6.
int32_t Sum_Lengths(const TInputOutput* io)
{
    if (io == nullptr)
        return 0;
    // Summed unsigned so that a file with very many long items wraps like
    // the 32-bit field instead of overflowing.
    uint32_t sum = 0;
    for (const auto& d : io->DataItemList)
        sum += static_cast<uint32_t>(d->GetLenData());
    // The wrapped unsigned total is converted back to the signed return type.
    return static_cast<int32_t>(sum);
}
} // namespace

int32_t TIOData::Get_Input() const
{
    return Sum_Lengths(Input.get());
}
int32_t TIOData::Get_Output() const
{
    return Sum_Lengths(Output.get());
}

// ---- parameter records -------------------------------------------------------

bool TRecordDataConst::Read_RecordDataConst(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "Data", FData, ctx);
    Read_Int(at, "ByteOffset", FByteOffset);
    return true;
}

bool TRecordDataReference::Read_RecordDataReference(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ID", FID, ctx);
    Read_Text(at, "TextId", FTextId, ctx);
    Read_Text(at, "ValueItemTarget", FValueItemTarget, ctx);
    Read_Int(at, "ByteOffset", FByteOffset);
    Read_Int(at, "BitOffset", FBitOffset);
    Read_Text(at, "DataType", FDataType, ctx);
    Read_Int(at, "Length", FLength);
    Read_Int(at, "BitLength", FBitLength);
    Read_Text(at, "DefaultValue", FDefaultValue, ctx);
    Read_Text(at, "AllowedValues", FAllowedValues, ctx);
    Read_Flag(at, "Changeable", FChangeable);
    Read_Flag(at, "Visible", FVisible);
    return true;
}

bool TParameterRecordDataItem::Read_ParameterRecordDataItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "Index", FIndex_);
    Read_Int(at, "TransferSequence", FTransferSequence);
    Read_Flag(at, "ChangeableWithBump", FChangeableWithBump);
    Read_Int(at, "Length", FLen);
    // Tracks whether a Name child has been read already.
    bool named = false;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (!named && Same_Name(c.name(), "Name")) { // the first "Name" counts
            named = true;
            // A later Name element matches neither branch below, so it is ignored.
            Read_Text(c, "TextId", FName, ctx);
        } else if (Same_Name(c.name(), "Const")) {
            // The first Const or Ref child that fails to read stops the loop and fails the record.
            if (!Read_Item<&TRecordDataConst::Read_RecordDataConst>(RecordDataConstList, c, ctx))
                return false;
        } else if (Same_Name(c.name(), "Ref")) {
            if (!Read_Item<&TRecordDataReference::Read_RecordDataReference>(RecordDataReferenceList, c, ctx))
                return false;
        }
    }
    return true;
}

// Builds FLen zero bytes and writes each Const child's comma-separated decimal values from its
// ByteOffset on; a later Const overwrites bytes set by an earlier one. For example, with FLen 4,
// ByteOffset 1 and Data "5, 300, 17", 300 is skipped and the result is "0x00,0x05,0x11,0x00".
std::string TParameterRecordDataItem::GetConstData() const
{
    // A zero or negative length yields an empty string rather than a buffer.
    if (FLen <= 0)
        return {};
    std::vector<uint8_t> bytes(static_cast<std::size_t>(FLen), 0);
    for (const auto& k : RecordDataConstList) {
        int64_t counter = 0;
        std::string_view rest = k->FData;
        while (true) {
            std::size_t comma = rest.find(',');
            std::string_view piece = Trim_View(rest.substr(0, comma));
            // A piece that does not convert gets the -1 default, so it fails the range check
            // below.
            int32_t v = StrToIntDef(piece, -1);
            // Computed in 64 bits so that offset plus counter cannot overflow.
            int64_t target = int64_t{k->FByteOffset} + counter;
            // A value outside 0..255 or a position outside the buffer is dropped without advancing
            // the counter, so the next valid value takes its place.
            if (v >= 0 && v <= 255 && target >= 0 && target < FLen) {
                bytes[static_cast<std::size_t>(target)] = static_cast<uint8_t>(v);
                ++counter;
            }
            // The last piece is handled before leaving the loop; an empty Data gives one empty
            // piece, which is skipped.
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Each byte takes at most five characters: "0x", two hex digits and a comma.
    out.reserve(bytes.size() * 5);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out += ',';
        out += "0x";
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

// ---- PROFIsafe record --------------------------------------------------------

namespace {
// A string_view default is kept as text; the template overload below parses any other field type
// as an integer. For a string_view field the non-template overload is chosen.
inline void Read_Default(const Attrs& at, std::string_view& f, ReadContext& ctx)
{
    Read_Text(at, "DefaultValue", f, ctx);
}
template <class U> inline void Read_Default(const Attrs& at, U& f, ReadContext&)
{
    Read_Int(at, "DefaultValue", f);
}
} // namespace

// The member is defined in this file, so only the explicit instantiations below exist for other
// files to link against; any other combination of arguments would fail to link.
template <class ValueT, bool ChangeableInit, bool VisibleInit>
bool TF_Parameter<ValueT, ChangeableInit, VisibleInit>::Read_F_Parameter(pugi::xml_node node,
                                                                         ReadContext& ctx)
{
    const Attrs at(node);
    Read_Default(at, FDefaultValue, ctx);
    Read_Text(at, "AllowedValues", FAllowedValues, ctx);
    Read_Flag(at, "Changeable", FChangeable);
    Read_Flag(at, "Visible", FVisible);
    return true;
}

template class TF_Parameter<std::string_view, false, false>;
template class TF_Parameter<std::string_view, true, true>;
template class TF_Parameter<std::string_view, false, true>;
template class TF_Parameter<int32_t, false, true>;
template class TF_Parameter<uint16_t, true, true>;
template class TF_Parameter<uint32_t, true, true>;

// Every mandatory F-parameter object is created here so that Mandatory_F can dereference it;
// F_CRC_Seed, F_Passivation and F_iPar_CRC are not created here.
TF_ParameterRecordDataItem::TF_ParameterRecordDataItem()
    : F_Check_iPar(std::make_unique<TF_Check_iPar>()), F_SIL(std::make_unique<TF_SIL>()),
      F_CRC_Length(std::make_unique<TF_CRC_Length>()), F_Block_ID(std::make_unique<TF_Block_ID>()),
      F_Par_Version(std::make_unique<TF_Par_Version>()), F_Source_Add(std::make_unique<TF_Source_Add>()),
      F_Dest_Add(std::make_unique<TF_Dest_Add>()), F_WD_Time(std::make_unique<TF_WD_Time>()),
      F_Par_CRC(std::make_unique<TF_Par_CRC>())
{
}
TF_ParameterRecordDataItem::~TF_ParameterRecordDataItem() = default;

namespace {
// A mandatory F-parameter: read into the object created with the record.
template <auto Read, class T>
bool Mandatory_F(T& field, pugi::xml_node record, const char* name, ReadContext& ctx)
{
    // A missing child yields the result of ctx.Missing; otherwise the member reader's result.
    pugi::xml_node c = record.child(name);
    if (!c)
        return ctx.Missing(record, name);
    return (field.*Read)(c, ctx);
}
} // namespace

bool TF_ParameterRecordDataItem::Read_F_ParameterRecordDataItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Int(at, "F_ParamDescCRC", FF_ParamDescCRC);
    Read_Text(at, "F_SupportedParameters", FF_SupportedParameters, ctx);
    Read_Int(at, "Index", FIndex);
    Read_Int(at, "TransferSequence", FTransferSequence);
    Read_Flag(at, "ChangeableWithBump", FChangeableWithBump);

    // The || operators short-circuit, so the first missing or failing parameter stops the read and
    // leaves the later ones at their defaults.
    if (!Mandatory_F<&TF_Check_iPar::Read_F_Check_iPar>(*F_Check_iPar, node, "F_Check_iPar", ctx) ||
        !Mandatory_F<&TF_SIL::Read_F_SIL>(*F_SIL, node, "F_SIL", ctx) ||
        !Mandatory_F<&TF_CRC_Length::Read_F_CRC_Length>(*F_CRC_Length, node, "F_CRC_Length", ctx))
        return false;
    // Optional parameters are read between the mandatory groups and their results are ignored.
    Read_Optional_Unused<&TF_CRC_Seed::Read_F_CRC_Seed>(F_CRC_Seed, node, "F_CRC_Seed", ctx);
    Read_Optional_Unused<&TF_Passivation::Read_F_Passivation>(F_Passivation, node, "F_Passivation", ctx);
    if (!Mandatory_F<&TF_Block_ID::Read_F_Block_ID>(*F_Block_ID, node, "F_Block_ID", ctx) ||
        !Mandatory_F<&TF_Par_Version::Read_F_Par_Version>(*F_Par_Version, node, "F_Par_Version", ctx) ||
        !Mandatory_F<&TF_Source_Add::Read_F_Source_Add>(*F_Source_Add, node, "F_Source_Add", ctx) ||
        !Mandatory_F<&TF_Dest_Add::Read_F_Dest_Add>(*F_Dest_Add, node, "F_Dest_Add", ctx) ||
        !Mandatory_F<&TF_WD_Time::Read_F_WD_Time>(*F_WD_Time, node, "F_WD_Time", ctx) ||
        !Mandatory_F<&TF_Par_CRC::Read_F_Par_CRC>(*F_Par_CRC, node, "F_Par_CRC", ctx))
        return false;
    // The last optional parameter; its result is ignored as well, so only the mandatory ones
    // decide the result.
    Read_Optional_Unused<&TF_iPar_CRC::Read_F_iPar_CRC>(F_iPar_CRC, node, "F_iPar_CRC", ctx);
    return true;
}

TRecordDataList::TRecordDataList() = default;
TRecordDataList::~TRecordDataList() = default;

bool TRecordDataList::Read_RecordDataList(pugi::xml_node node, ReadContext& ctx)
{
    // The PROFIsafe record's result is not used: a partly read record stays.
    Read_Optional_Unused<&TF_ParameterRecordDataItem::Read_F_ParameterRecordDataItem>(
        F_ParameterRecordDataItem, node, "F_ParameterRecordDataItem", ctx);
    // Only the plain records decide the list's result.
    return Read_List<&TParameterRecordDataItem::Read_ParameterRecordDataItem>(
        ParameterRecordDataItemList, node, "ParameterRecordDataItem", ctx);
}

// ---- value lists -------------------------------------------------------------

bool TAssign::Read_Assign(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "TextId", FTextId, ctx);
    Read_Text(at, "Content", FContent, ctx);
    return true;
}

bool TValueItem::Read_ValueItem(pugi::xml_node node, ReadContext& ctx)
{
    const Attrs at(node);
    Read_Text(at, "ID", FID, ctx);
    // Help is read from the child's TextId into FHelp.
    Read_Child_TextId(node, "Help", FHelp, ctx);
    // Without an Assignments child the item succeeds with an empty list; with one, the result is
    // that of reading its Assign children.
    if (pugi::xml_node a = node.child("Assignments"))
        return Read_List<&TAssign::Read_Assign>(AssignmentsList, a, "Assign", ctx);
    return true;
}

bool TValueList::Read_ValueList(pugi::xml_node node, ReadContext& ctx)
{
    // The list's result is the result of reading its ValueItem children.
    return Read_List<&TValueItem::Read_ValueItem>(ValueItemList, node, "ValueItem", ctx);
}

} // namespace quildor
