/*
 * Turns the parameter records of a device's subslots into zero-filled byte records: each record's
 * constant data is laid in first, then each parameter value is encoded over it by its data type at
 * its byte and bit offset. Type_Of maps a type name to a kind and width, the small helpers check
 * bounds and write bytes, and Encode_Parameter_Value returns a note instead of failing when a
 * value is unreadable, too wide or outside the record. Build_Parameter_Records walks slots,
 * subslots, records and parameters, keeping the TWhere location current so each note and error
 * names its exact place.
 */
#include "common/Errors.h"
#include "common/Read_Decimal.h"
#include "common/UComon.h"
#include "image/Network_Build.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace quildor {

namespace {

// None marks any type name the table does not list.
enum class Value_Kind { None, Bit, Bit_Area, Integer, Float32, Float64, Octets, Text };

struct Type_Info {
    Value_Kind Kind = Value_Kind::None;
    int Width = 0; // bytes, for integers and floats
};

// Compares the name exactly, case included, against each row; any other name, including one with
// surrounding spaces, yields the default None with width 0.
Type_Info Type_Of(std::string_view t)
{
    struct Row {
        const char* Name;
        Type_Info Info;
    };
    static const Row Rows[] = {
        {"Bit", {Value_Kind::Bit, 0}},
        {"BitArea", {Value_Kind::Bit_Area, 0}},
        {"Integer8", {Value_Kind::Integer, 1}},
        {"Unsigned8", {Value_Kind::Integer, 1}},
        {"Boolean", {Value_Kind::Integer, 1}},
        {"Unsigned8_S", {Value_Kind::Integer, 1}},
        {"Integer16", {Value_Kind::Integer, 2}},
        {"Unsigned16", {Value_Kind::Integer, 2}},
        {"Unsigned16_S", {Value_Kind::Integer, 2}},
        {"Integer16_S", {Value_Kind::Integer, 2}},
        {"Integer32", {Value_Kind::Integer, 4}},
        {"Unsigned32", {Value_Kind::Integer, 4}},
        {"Integer64", {Value_Kind::Integer, 8}},
        {"Unsigned64", {Value_Kind::Integer, 8}},
        {"Float32", {Value_Kind::Float32, 4}},
        {"Float64", {Value_Kind::Float64, 8}},
        {"OctetString", {Value_Kind::Octets, 0}},
        {"OctetString_S", {Value_Kind::Octets, 0}},
        {"VisibleString", {Value_Kind::Text, 0}},
        {"UnicodeString8", {Value_Kind::Text, 0}},
        {"61131_STRING", {Value_Kind::Text, 0}},
        {"61131_WSTRING", {Value_Kind::Text, 0}},
    };
    for (const Row& r : Rows)
        if (t == r.Name)
            return r.Info;
    return {};
}

// True when the bytes from at up to at + width lie inside data; a width of 0 at the very end of
// data still fits.
bool Fits(const std::vector<uint8_t>& data, int64_t at, int64_t width)
{
    return at >= 0 && width >= 0 && at + width <= static_cast<int64_t>(data.size());
}

// Writes the low width bytes of v, most significant first: 0x1234 with width 2 gives data[at] =
// 0x12 and data[at + 1] = 0x34. Callers check the range with Fits beforehand.
void Put_Big_Endian(std::vector<uint8_t>& data, int64_t at, uint64_t v, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        data[static_cast<size_t>(at + i)] = static_cast<uint8_t>(v);
        v >>= 8;
    }
}

// Comma-separated byte values from `at` on; items that are not bytes are
// skipped; writing stops at the first position outside the data. Returns
// whether every item was stored.
bool Put_Byte_List(std::vector<uint8_t>& data, int64_t at, std::string_view list)
{
    bool all = true;
    size_t pos = 0;
    // The <= lets the text after the last comma, even when it is empty, be read as one more item.
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string_view::npos)
            comma = list.size();
        const auto v = Str_To_Int(Trim_View(list.substr(pos, comma - pos)));
        if (v && *v >= 0 && *v <= 255) {
            // Stops at the first byte that would leave the record; the bytes already written stay.
            if (!Fits(data, at, 1))
                return false;
            data[static_cast<size_t>(at)] = static_cast<uint8_t>(*v);
            ++at;
        } else {
            // A skipped item takes no position, so the next byte goes where it would have gone.
            all = false;
        }
        pos = comma + 1;
    }
    return all;
}

// (2^w - 1) << s and v << s, kept to 8 bits, without shifting past 63.
uint8_t Shifted_Byte(uint64_t v, int64_t s)
{
    // A shift of 8 or more puts nothing in this byte: the mask is then 0 and the byte keeps all
    // its bits.
    return s >= 8 ? 0 : static_cast<uint8_t>((v << s) & 0xFF);
}

} // namespace

// Encodes one parameter node into data and returns a note for the engineer, or an empty string
// when there is nothing to say. Value falls back to DefaultValue when empty; a missing value or
// data type writes nothing.
std::string Encode_Parameter_Value(std::vector<uint8_t>& data, pugi::xml_node param, const TWhere& where)
{
    const std::string_view chosen = Trim_View(param.attribute("Value").value());
    std::string_view value = chosen;
    if (value.empty())
        value = Trim_View(param.attribute("DefaultValue").value());
    const std::string_view dataType = param.attribute("DataType").value();
    if (value.empty() || dataType.empty())
        return {};
    const Type_Info type = Type_Of(dataType);
    const std::string shown =
        "the value \"" + Message_Value(value) + "\" of data type \"" + Message_Value(dataType) + "\"";
    if (type.Kind == Value_Kind::None) {
        // Types the converter takes as constant data; worth a word only
        // when the engineer chose something other than the default.
        if (!chosen.empty() && chosen != Trim_View(param.attribute("DefaultValue").value()))
            return shown + " is not encoded; the record keeps its constant data there.";
        return {};
    }

    // Read only for types that are encoded, so constant-data types need no ByteOffset.
    const int64_t at = Required_Int(param, "ByteOffset", where);
    const std::string outside = shown + " lies outside the record; nothing is written.";
    const std::string unreadable = shown + " cannot be read for its type; nothing is written.";
    switch (type.Kind) {
    case Value_Kind::Bit:
    case Value_Kind::Bit_Area: {
        const int64_t shift = Required_Int(param, "BitOffset", where);
        const int64_t width = type.Kind == Value_Kind::Bit ? 1 : Required_Int(param, "BitLength", where);
        const auto v = Str_To_Int64(value);
        if (!v)
            return unreadable;
        if (shift < 0 || width < 0 || !Fits(data, at, 1))
            return outside;
        // All-ones mask of the field width; the 64 case avoids shifting by the full width of the
        // word. Example: BitLength 3 at BitOffset 2 gives ones 7 and mask 0x1C, and value 5 sets
        // those bits to 0x14.
        const uint64_t ones = width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
        const uint8_t mask = Shifted_Byte(ones, shift);
        uint8_t& byte = data[static_cast<size_t>(at)];
        // Not cut to the field's width, as the converter has always been
        // given it; said when it spills over.
        byte = static_cast<uint8_t>((byte & ~mask) | Shifted_Byte(static_cast<uint64_t>(*v), shift));
        // Value 9 in that 3-bit field is written as 0x24, whose bit 5 lies outside the mask, so
        // the note is returned after the write.
        if (*v < 0 || (width < 64 && static_cast<uint64_t>(*v) > ones) || shift + width > 8)
            return shown + " is wider than its field of " + std::to_string(width) + " bits at bit " +
                   std::to_string(shift) + "; it is written as it stands.";
        return {};
    }
    case Value_Kind::Integer: {
        const auto v = Str_To_Int64(value);
        if (!v)
            return unreadable;
        if (!Fits(data, at, type.Width))
            return outside;
        Put_Big_Endian(data, at, static_cast<uint64_t>(*v), type.Width);
        // Two's complement of the width: exact for every signed or unsigned
        // value of that width, the low bytes of anything else.
        const int bits = 8 * type.Width;
        // Accepts the signed and the unsigned range of the width together: for 1 byte, -128
        // through 255. Integer16 value 70000 (0x11170) writes 0x11 0x70 and returns the note.
        if (bits < 64 && (*v < -(int64_t{1} << (bits - 1)) || *v > (int64_t{1} << bits) - 1))
            return shown + " does not fit in " + std::to_string(type.Width) + " bytes; only its low " +
                   std::to_string(type.Width) + " bytes are written.";
        return {};
    }
    case Value_Kind::Float32: {
        const auto v = Read_Decimal<float>(value);
        if (!v)
            return unreadable;
        if (!Fits(data, at, 4))
            return outside;
        uint32_t bits;
        // Takes the float's bit pattern so it can be written big-endian like an integer.
        std::memcpy(&bits, &*v, sizeof bits);
        Put_Big_Endian(data, at, bits, 4);
        return {};
    }
    case Value_Kind::Float64: {
        const auto v = Read_Decimal<double>(value);
        if (!v)
            return unreadable;
        if (!Fits(data, at, 8))
            return outside;
        uint64_t bits;
        std::memcpy(&bits, &*v, sizeof bits);
        Put_Big_Endian(data, at, bits, 8);
        return {};
    }
    case Value_Kind::Octets:
        if (!Put_Byte_List(data, at, value))
            return shown +
                   " is not written whole: items that are not bytes, or that fall outside the record, "
                   "are left out.";
        return {};
    case Value_Kind::Text: {
        const std::string bytes = Utf16_Low_Bytes(value);
        size_t i = 0;
        // Copies byte by byte until the text ends or the next position leaves the record; i counts
        // the bytes written, which the note reports.
        for (; i < bytes.size() && Fits(data, at + static_cast<int64_t>(i), 1); ++i)
            data[static_cast<size_t>(at) + i] = static_cast<uint8_t>(bytes[i]);
        if (i < bytes.size())
            return shown + " does not fit inside the record; " + std::to_string(i) + " of its " +
                   std::to_string(bytes.size()) + " characters are written.";
        return {};
    }
    case Value_Kind::None:
        break;
    }
    return {};
}

// Rebuilds the device's record list from scratch, one TData_Prm_Description per record, in slot,
// subslot and record order.
void Build_Parameter_Records(TDevice_wr_Data& records, const TDevice_View& dev, TSize_Budget& budget)
{
    records.Device_Data.clear();
    TWhere where = dev.Where();
    for (const TSlot_View& slot : dev.Slots) {
        where.Slot = slot.Position;
        for (const TSubslot_View& sub : slot.Subslots) {
            where.Subslot = sub.Position;
            const pugi::xml_node params = sub.Node.child("Parameters");
            if (!params)
                continue;
            const auto recordNodes = Element_Children(params);
            for (size_t r = 0; r < recordNodes.size(); ++r) {
                const pugi::xml_node rec = recordNodes[r];
                where.Record = static_cast<int>(r);
                where.Param = -1;
                TData_Prm_Description d;
                const int32_t len = Required_Int(rec, "Length", where);
                // A negative length stops the compile here, before the cast to unsigned would turn
                // it into a huge size.
                if (len < 0)
                    Throw_Range_Error(where, rec, "Length", len, 0, 0x7FFFFFFF);
                // Pointer, record header and data must fit before the data
                // is allocated.
                budget.Add(4 + 14 + static_cast<uint64_t>(len));
                d.Len = static_cast<uint32_t>(len);
                d.API = static_cast<uint32_t>(
                    Optional_In_Range(sub.Node, "API", where, 0, 0xFFFFFFFFLL).value_or(0));
                d.Slot = static_cast<uint16_t>(Required_In_Range(slot.Node, "SlotNumber", where, 0, 0xFFFF));
                d.Subslot =
                    static_cast<uint16_t>(Required_In_Range(sub.Node, "SubslotNumber", where, 0, 0xFFFF));
                d.Index = static_cast<uint16_t>(Required_In_Range(rec, "Index", where, 0, 0xFFFF));
                // The zero fill is what the record holds wherever neither constant data nor a
                // parameter writes.
                d.Data.assign(d.Len, 0);

                const std::string_view dataConst = Trim_View(rec.attribute("DataConst").value());
                // Constant data goes in before the parameters, so a parameter value overwrites any
                // constant byte at the same place.
                if (!dataConst.empty() &&
                    !Put_Byte_List(d.Data, Required_Int(rec, "DataByteOffset", where), dataConst))
                    dev.Note(TCompile_Diagnostic::Kind::Value_Changed, where,
                             "the constant data \"" + Message_Value(dataConst) +
                                 "\" is not written whole: items that are not bytes, or that fall outside "
                                 "the record, are left out.");

                const auto paramNodes = Element_Children(rec);
                for (size_t p = 0; p < paramNodes.size(); ++p) {
                    where.Param = static_cast<int>(p);
                    // Notes are reported but never stop the build; the record keeps whatever bytes
                    // were written.
                    const std::string note = Encode_Parameter_Value(d.Data, paramNodes[p], where);
                    if (!note.empty())
                        dev.Note(TCompile_Diagnostic::Kind::Value_Changed, where, note);
                }
                records.Device_Data.push_back(std::move(d));
            }
            where.Record = -1;
            where.Param = -1;
        }
        where.Subslot = -1;
    }
}

} // namespace quildor
