// The range check of typed parameter values. It reads a value the way the
// image compiler does (integers in decimal or with a "$" / "0x" prefix,
// decimals with "." whatever the locale) so that red in the window means:
// the compiler writes nothing, or not what the device allows.

#include "network/Module_Def_Rows.h"

#include "common/UComon.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace quildor {

namespace {

enum class Kind { None, Integer, Float32, Float64, Octets, Text };

struct Type_Range {
    Kind K = Kind::None;
    int64_t Lo = 0;
    int64_t Hi = 0;
    int Bits = 0;         // width of the field, for hexadecimal bit patterns
    bool Any_Hex = false; // Unsigned64: every 64-bit pattern is a value
};

Type_Range Range_Of(const TParam& p)
{
    struct Row {
        const char* Name;
        Kind K;
        int64_t Lo, Hi;
        int Bits;
    };
    static const Row Rows[] = {
        {"Integer8", Kind::Integer, INT8_MIN, INT8_MAX, 8},
        {"Unsigned8", Kind::Integer, 0, UINT8_MAX, 8},
        {"Unsigned8_S", Kind::Integer, 0, UINT8_MAX, 8},
        {"Boolean", Kind::Integer, 0, UINT8_MAX, 8},
        {"Integer16", Kind::Integer, INT16_MIN, INT16_MAX, 16},
        {"Integer16_S", Kind::Integer, INT16_MIN, INT16_MAX, 16},
        {"Unsigned16", Kind::Integer, 0, UINT16_MAX, 16},
        {"Unsigned16_S", Kind::Integer, 0, UINT16_MAX, 16},
        {"Integer32", Kind::Integer, INT32_MIN, INT32_MAX, 32},
        {"Unsigned32", Kind::Integer, 0, UINT32_MAX, 32},
        {"Integer64", Kind::Integer, INT64_MIN, INT64_MAX, 64},
        {"Float32", Kind::Float32, 0, 0, 0},
        {"Float64", Kind::Float64, 0, 0, 0},
        {"OctetString", Kind::Octets, 0, 0, 0},
        {"OctetString_S", Kind::Octets, 0, 0, 0},
        {"VisibleString", Kind::Text, 0, 0, 0},
        {"UnicodeString8", Kind::Text, 0, 0, 0},
        {"61131_STRING", Kind::Text, 0, 0, 0},
        {"61131_WSTRING", Kind::Text, 0, 0, 0},
    };
    const std::string_view t = p.FDataType;
    if (t == "Bit")
        return {Kind::Integer, 0, 1, 1, false};
    if (t == "BitArea") {
        const int w = p.FBitLength < 1 ? 1 : (p.FBitLength > 62 ? 62 : p.FBitLength);
        return {Kind::Integer, 0, (int64_t{1} << w) - 1, w, false};
    }
    if (t == "Unsigned64")
        return {Kind::Integer, 0, INT64_MAX, 64, true};
    for (const Row& r : Rows)
        if (t == r.Name)
            return {r.K, r.Lo, r.Hi, r.Bits, false};
    return {};
}

bool Is_Hex_Text(std::string_view s)
{
    s = Trim_View(s);
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
        s.remove_prefix(1);
    return !s.empty() && (s.front() == '$' || s.front() == 'x' || s.front() == 'X' ||
                          (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')));
}

// A decimal number as the compiler reads it; nullopt when it is none.
std::optional<double> Read_Decimal(std::string_view s)
{
    const bool plus = !s.empty() && s.front() == '+';
    if (plus)
        s.remove_prefix(1);
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || (s.front() == '-' && !plus) ||
                       s.front() == '.'))
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The items of an AllowedValues list ("0..100 200"), read as numbers.
struct Span {
    double Lo, Hi;
};
std::vector<Span> Allowed_Spans(std::string_view list)
{
    std::vector<Span> out;
    auto number = [](std::string_view s) -> std::optional<double> {
        s = Trim_View(s);
        if (const auto i = Str_To_Int64(s))
            return static_cast<double>(*i);
        return Read_Decimal(s);
    };
    std::string_view rest = Trim_View(list);
    while (!rest.empty()) {
        const size_t blank = rest.find_first_of(" \t\r\n");
        const std::string_view item = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : Trim_View(rest.substr(blank));
        const size_t dots = item.find("..");
        const auto lo = number(dots == std::string_view::npos ? item : item.substr(0, dots));
        const auto hi = dots == std::string_view::npos ? lo : number(item.substr(dots + 2));
        if (lo && hi && *lo <= *hi)
            out.push_back({*lo, *hi});
    }
    return out;
}

size_t Utf16_Units(std::string_view utf8)
{
    size_t n = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            ++n; // a lead byte starts a code point
        if ((c & 0xF8) == 0xF0)
            ++n; // beyond the basic plane: a surrogate pair
    }
    return n;
}

std::string Range_Text(int64_t lo, int64_t hi)
{
    std::string out = std::to_string(lo);
    out.append("..").append(std::to_string(hi));
    return out;
}

} // namespace

TValue_Check Check_Param_Value(const TParam& p, std::string_view typed)
{
    TValue_Check out;
    const std::string_view value = Trim_View(typed);
    const Type_Range range = Range_Of(p);
    if (value.empty() || range.K == Kind::None)
        return out;

    if (range.K == Kind::Octets) {
        size_t count = 0;
        bool bad = false;
        for (size_t pos = 0; pos <= value.size(); ++count) {
            size_t comma = value.find(',', pos);
            if (comma == std::string_view::npos)
                comma = value.size();
            const auto b = Str_To_Int(Trim_View(value.substr(pos, comma - pos)));
            bad = bad || !b || *b < 0 || *b > 255;
            pos = comma + 1;
        }
        const bool tooLong = p.FLength > 0 && count > static_cast<size_t>(p.FLength);
        if (bad || tooLong) {
            out.Fits = false;
            out.Allowed = "0..255";
            if (tooLong)
                out.Max_Bytes = p.FLength;
        }
        return out;
    }
    if (range.K == Kind::Text) {
        if (p.FLength > 0 && Utf16_Units(value) > static_cast<size_t>(p.FLength)) {
            out.Fits = false;
            out.Max_Chars = p.FLength;
        }
        return out;
    }

    // Numbers: first the data type's range, then AllowedValues.
    std::optional<double> number;
    std::string typeRange;
    if (range.K == Kind::Integer) {
        const auto v = Str_To_Int64(value);
        bool fits = v.has_value() && *v >= range.Lo && *v <= range.Hi;
        // A hexadecimal text may give a signed field's bit pattern (0xFF in
        // an Integer8 is -1), and any pattern of an Unsigned64.
        if (v && !fits && Is_Hex_Text(value))
            fits = range.Any_Hex || (range.Bits < 64 && *v >= 0 && *v < (int64_t{1} << range.Bits));
        if (fits)
            number = static_cast<double>(*v);
        typeRange = range.Any_Hex ? "0..18446744073709551615" : Range_Text(range.Lo, range.Hi);
    } else {
        const auto v = Read_Decimal(value);
        const double max = range.K == Kind::Float32 ? FLT_MAX : DBL_MAX;
        if (v && std::fabs(*v) <= max)
            number = *v;
        const std::string limit = Format_General(max);
        typeRange.append("-").append(limit).append("..").append(limit);
    }

    const std::vector<Span> spans = Allowed_Spans(p.FAllowedValues);
    bool inside = spans.empty();
    for (const Span& s : spans)
        inside = inside || (number && *number >= s.Lo && *number <= s.Hi);
    if (!number || !inside) {
        out.Fits = false;
        out.Allowed = spans.empty() ? typeRange : Trim(p.FAllowedValues);
    }
    return out;
}

} // namespace quildor
