/*
 * Checks what a user types into a project against the rules the device and its description allow:
 * device names, IPv4 addresses and gateways, update times built from send clocks and reduction
 * ratios, and parameter values by their data type. Each check returns a list of findings, each a
 * severity, a text number from rule_text and its arguments, which Fill_Rule_Text puts into that
 * text's pattern. An empty list means the value passes. The parameter checks share one table of
 * type ranges, read through Row_Of, and one reader of allowed-value lists, Spans_Of, so a check
 * and the allowed text shown with it agree.
 */
#include "common/Project_Rules.h"

#include "common/Read_Decimal.h"
#include "common/Station_Name.h"
#include "common/UComon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>

namespace quildor {

// Replaces %1 to %9 by the matching argument and %% by one percent sign. A number with no argument
// becomes nothing, and a percent sign before anything else, or at the end, stays as it is.
// Example: "%1 at %2%%" with {"a", "b"} gives "a at b%".
std::string Fill_Rule_Text(std::string_view pattern, const std::vector<std::string>& args)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char next = pattern[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next >= '1' && next <= '9') {
                const size_t k = static_cast<size_t>(next - '1');
                if (k < args.size())
                    out += args[k];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

bool Has_Error(const TRule_Findings& findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const TRule_Finding& f) { return f.Severity == TSeverity::Error; });
}

// An empty list gives no severity; otherwise a single error makes the whole list an error, and a
// list with none counts as a warning.
std::optional<TSeverity> Worst(const TRule_Findings& findings)
{
    if (findings.empty())
        return std::nullopt;
    return Has_Error(findings) ? TSeverity::Error : TSeverity::Warning;
}

namespace {

TRule_Finding Error(int text, std::vector<std::string> args = {})
{
    return {TSeverity::Error, text, std::move(args)};
}

TRule_Finding Warning(int text, std::vector<std::string> args = {})
{
    return {TSeverity::Warning, text, std::move(args)};
}

// Counts code points, not bytes, by skipping UTF-8 continuation bytes: "é" is two bytes but one
// character.
size_t Characters(std::string_view s)
{
    size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) // not a UTF-8 continuation byte
            ++n;
    return n;
}

// None maps to 0, which Check_Device_Name never passes, since it calls this only for a found
// problem.
int Naming_Text(TNaming_Problem p)
{
    switch (p) {
    case TNaming_Problem::Too_Long:
        return rule_text::Name_Too_Long_Protocol;
    case TNaming_Problem::Empty_Label:
        return rule_text::Name_Empty_Label;
    case TNaming_Problem::Long_Label:
        return rule_text::Name_Long_Label;
    case TNaming_Problem::Bad_Char:
        return rule_text::Name_Bad_Char;
    case TNaming_Problem::Hyphen_End:
        return rule_text::Name_Hyphen_End;
    case TNaming_Problem::IP_Form:
        return rule_text::Name_IP_Form;
    case TNaming_Problem::Port_Form:
        return rule_text::Name_Port_Form;
    case TNaming_Problem::None:
        break;
    }
    return 0;
}

uint32_t To_U32(const TIPv4& a)
{
    return (uint32_t{a[0]} << 24) | (uint32_t{a[1]} << 16) | (uint32_t{a[2]} << 8) | a[3];
}

TIPv4 From_U32(uint32_t v)
{
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

} // namespace

// --- names ----------------------------------------------------------------------

TRule_Findings Check_Device_Name(std::string_view name, const TName_Context& context)
{
    // An empty name gets only the one finding. A non-empty name can collect several errors at
    // once, since the checks below do not stop at the first.
    TRule_Findings out;
    if (name.empty()) {
        out.push_back(Error(rule_text::Name_Empty));
        return out;
    }
    // The limit of 31 counts characters; the name's form is judged separately by Naming_Rule_Kind.
    if (Characters(name) > 31)
        out.push_back(Error(rule_text::Name_Too_Long));
    if (const TNaming_Problem p = Naming_Rule_Kind(name); p != TNaming_Problem::None)
        out.push_back(Error(Naming_Text(p)));
    if (!context.Master_Name.empty() && name == context.Master_Name)
        out.push_back(Error(rule_text::Name_Of_Master));
    // Only the first duplicate is reported, with the index of the entry it clashes with; the entry
    // at Self is the name itself and is skipped.
    for (size_t i = 0; i < context.Others.size(); ++i) {
        if (static_cast<int>(i) != context.Self && context.Others[i] == name) {
            out.push_back(Error(rule_text::Name_Duplicate, {std::string(name), std::to_string(i)}));
            break;
        }
    }
    return out;
}

// --- addresses ------------------------------------------------------------------

std::optional<TIPv4> Parse_IPv4(std::string_view text)
{
    const Split_IP_Result r = Split_IP(text);
    if (!r.valid)
        return std::nullopt;
    TIPv4 a{};
    for (size_t k = 0; k < 4; ++k) {
        const auto v = Str_To_Int(r.parts[k]);
        if (!v || *v < 0 || *v > 255)
            return std::nullopt;
        a[k] = static_cast<uint8_t>(*v);
    }
    return a;
}

std::string IPv4_Text(const TIPv4& a)
{
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

bool Same_Subnet(const TIPv4& a, const TIPv4& b, const TIPv4& mask)
{
    return (To_U32(a) & To_U32(mask)) == (To_U32(b) & To_U32(mask));
}

TRule_Findings Check_Device_Address(std::string_view ip, const TAddress_Context& context)
{
    TRule_Findings out;
    const std::string_view text = Trim_View(ip);
    if (text.empty()) {
        out.push_back(Error(rule_text::IP_Empty));
        return out;
    }
    const auto a = Parse_IPv4(text);
    if (!a) {
        out.push_back(Error(rule_text::IP_Invalid, {std::string(text)}));
        return out;
    }
    // Messages show the address as parsed and printed again, not as typed.
    const std::string shown = IPv4_Text(*a);
    if (!Same_Subnet(*a, context.Master_IP, context.Master_Mask)) {
        out.push_back(Error(rule_text::IP_Outside_Subnet,
                            {shown, IPv4_Text(context.Master_IP), IPv4_Text(context.Master_Mask)}));
    } else {
        const uint32_t host = To_U32(*a) & ~To_U32(context.Master_Mask);
        const uint32_t all = ~To_U32(context.Master_Mask);
        // A /31 or /32 has no network or broadcast address to avoid.
        if (all > 1 && (host == 0 || host == all))
            out.push_back(Error(rule_text::IP_Not_Host, {shown}));
    }
    // This can be added beside a network or broadcast finding, because the list keeps every
    // finding.
    if (*a == context.Master_IP)
        out.push_back(Error(rule_text::IP_Of_Master, {shown}));
    // Entries that do not parse are never counted as duplicates; the first match ends the search.
    for (size_t i = 0; i < context.Others.size(); ++i) {
        if (static_cast<int>(i) == context.Self)
            continue;
        const auto other = Parse_IPv4(context.Others[i]);
        if (other && *other == *a) {
            out.push_back(Error(rule_text::IP_Duplicate, {shown, std::to_string(i)}));
            break;
        }
    }
    return out;
}

// Returns the lowest free host address in the master's subnet, or nothing when the searched hosts
// are all taken.
std::optional<std::string> Next_Free_Address(const TIPv4& masterIP, const TIPv4& masterMask,
                                             const std::vector<std::string>& used)
{
    const uint32_t mask = To_U32(masterMask);
    const uint32_t net = To_U32(masterIP) & mask;
    const uint32_t all = ~mask;
    // The master's own address is always taken and used entries that do not parse are dropped; the
    // list is sorted so binary_search can be used.
    std::vector<uint32_t> taken{To_U32(masterIP)};
    for (const std::string& u : used)
        if (const auto a = Parse_IPv4(u))
            taken.push_back(To_U32(*a));
    std::sort(taken.begin(), taken.end());
    // Hosts 1 .. all-1 (a /31 or /32 uses every address).
    const uint32_t first = all > 1 ? 1 : 0;
    const uint32_t last = all > 1 ? all - 1 : all;
    // No host above 65535 is tried, which bounds the loop in wide subnets such as a /8.
    const uint32_t searched = std::min<uint32_t>(last, 65535);
    for (uint32_t h = first; h <= searched; ++h) {
        const uint32_t candidate = net | h;
        if (!std::binary_search(taken.begin(), taken.end(), candidate))
            return IPv4_Text(From_U32(candidate));
        if (h == UINT32_MAX)
            break;
    }
    return std::nullopt;
}

// --- communication parameters ---------------------------------------------------

TRule_Findings Check_EIP_Byte_Count(std::string_view text, bool input)
{
    // Text that is not a whole number fails the same way as one out of range, and the message
    // shows the text as typed.
    const auto v = Str_To_Int(text);
    if (v && *v >= 0 && *v <= EIP_Max_Bytes)
        return {};
    return {Error(input ? rule_text::EIP_Input_Bytes : rule_text::EIP_Output_Bytes, {std::string(text)})};
}

TRule_Findings Check_EIP_Address_Part(std::string_view text)
{
    const auto v = Str_To_Int(text);
    if (v && *v >= 0 && *v <= 255)
        return {};
    return {Error(rule_text::EIP_Address_Part, {std::string(text)})};
}

// Gives no finding when any of the three texts does not parse, leaving them to their own checks;
// otherwise the gateway must share the address's subnet. The flag only picks the master's text or
// the EIP one.
TRule_Findings Check_Gateway(std::string_view ip, std::string_view mask, std::string_view gateway, bool master)
{
    const auto a = Parse_IPv4(ip);
    const auto m = Parse_IPv4(mask);
    const auto g = Parse_IPv4(gateway);
    if (!a || !m || !g || Same_Subnet(*a, *g, *m))
        return {};
    return {Error(master ? rule_text::Master_Gateway_Outside : rule_text::EIP_Gateway_Outside,
                  {IPv4_Text(*g), IPv4_Text(*a), IPv4_Text(*m)})};
}

// Only a warning: the same address on both interfaces is reported but does not block.
TRule_Findings Check_Interfaces_Apart(std::string_view masterIP, std::string_view eipIP)
{
    const auto a = Parse_IPv4(masterIP);
    const auto b = Parse_IPv4(eipIP);
    if (!a || !b || *a != *b)
        return {};
    return {Warning(rule_text::Same_Interface_Address, {IPv4_Text(*a)})};
}

// --- timing ---------------------------------------------------------------------

std::string Milliseconds_Text(int64_t units)
{
    // One unit is 1/32 ms, so 32 gives "1" and 8 gives "0.25", with up to twelve significant
    // digits and no trailing zeros.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.12g", static_cast<double>(units) * 0.03125);
    return buf;
}

// Lists each distinct update time the send clocks and ratios can make, in rising order, since
// std::map keeps its keys sorted.
std::vector<TUpdate_Time> Update_Time_Choices(const std::vector<int32_t>& sendClocks,
                                              const std::vector<int32_t>& ratios, int32_t minInterval)
{
    std::map<int64_t, TUpdate_Time> byCycle;
    // Picks the pair that names a cycle reached more than once: send clock 32 beats any other, and
    // among the rest the larger clock wins, e.g. 16 over 8.
    const auto better = [](const TUpdate_Time& a, const TUpdate_Time& b) {
        if ((a.Send_Clock == 32) != (b.Send_Clock == 32))
            return a.Send_Clock == 32;
        return a.Send_Clock > b.Send_Clock;
    };
    for (size_t s = 0; s < sendClocks.size(); ++s) {
        for (size_t r = 0; r < ratios.size(); ++r) {
            TUpdate_Time t;
            t.Send_Clock = sendClocks[s];
            t.Reduction_Ratio = ratios[r];
            // Index is the pair's place in the send-clock-by-ratio grid: s = 1 and r = 2 with
            // three ratios give 5.
            t.Index = static_cast<int>(s * ratios.size() + r);
            // Pairs with a value of zero or below, and cycles under minInterval, are left out.
            if (t.Send_Clock <= 0 || t.Reduction_Ratio <= 0 || t.Cycle() < minInterval)
                continue;
            const auto [it, fresh] = byCycle.emplace(t.Cycle(), t);
            if (!fresh && better(t, it->second))
                it->second = t;
        }
    }
    std::vector<TUpdate_Time> out;
    for (auto& [cycle, t] : byCycle) {
        // The text is set once per kept cycle, after the winning pair is chosen.
        t.Text = Milliseconds_Text(cycle);
        out.push_back(std::move(t));
    }
    return out;
}

TRule_Findings Check_Update_Time(int32_t sendClock, int32_t ratio, const std::vector<int32_t>& sendClocks,
                                 const std::vector<int32_t>& ratios, int32_t minInterval)
{
    // Multiplied in 64 bits, so two large 32-bit values cannot overflow.
    const int64_t cycle = int64_t{sendClock} * ratio;
    // Each value only has to appear in its own list. A pair that Update_Time_Choices dropped for
    // sharing a cycle with a better one still passes here.
    const bool listed = std::find(sendClocks.begin(), sendClocks.end(), sendClock) != sendClocks.end() &&
                        std::find(ratios.begin(), ratios.end(), ratio) != ratios.end();
    if (!listed)
        return {Error(rule_text::Update_Time_Unsupported,
                      {Milliseconds_Text(cycle), std::to_string(sendClock), std::to_string(ratio)})};
    if (cycle < minInterval)
        return {Error(rule_text::Update_Time_Below_Minimum,
                      {Milliseconds_Text(cycle), Milliseconds_Text(minInterval)})};
    return {};
}

// --- parameter values -----------------------------------------------------------

namespace {

enum class Kind { None, Integer, Float32, Float64, Octets, Text };

struct Type_Row {
    const char* Name;
    Kind K;
    int64_t Lo, Hi;
    int Bits;
};

// Lo and Hi give each integer type's range, and Bits its width for reading a hexadecimal bit
// pattern; the other kinds leave all three at zero. Unsigned64 stops at INT64_MAX because the
// fields are int64_t; Allowed_Number_Spans widens it to 2^64 as a double.
constexpr Type_Row Type_Rows[] = {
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
    {"Unsigned64", Kind::Integer, 0, INT64_MAX, 64},
    {"Float32", Kind::Float32, 0, 0, 0},
    {"Float64", Kind::Float64, 0, 0, 0},
    {"OctetString", Kind::Octets, 0, 0, 0},
    {"OctetString_S", Kind::Octets, 0, 0, 0},
    {"VisibleString", Kind::Text, 0, 0, 0},
    {"UnicodeString8", Kind::Text, 0, 0, 0},
    {"61131_STRING", Kind::Text, 0, 0, 0},
    {"61131_WSTRING", Kind::Text, 0, 0, 0},
};

// Bit and BitArea are built here instead of taken from the table. A BitArea's width is its
// Bit_Length clamped to 1 .. 62, so Bit_Length 4 gives 0 .. 15 and 0 gives 0 .. 1. An unknown type
// yields Kind::None, which the checks accept without a test.
Type_Row Row_Of(const TParam_Definition& p)
{
    const std::string_view t = p.Data_Type;
    if (t == "Bit")
        return {"Bit", Kind::Integer, 0, 1, 1};
    if (t == "BitArea") {
        const int w = p.Bit_Length < 1 ? 1 : (p.Bit_Length > 62 ? 62 : p.Bit_Length);
        return {"BitArea", Kind::Integer, 0, (int64_t{1} << w) - 1, w};
    }
    for (const Type_Row& r : Type_Rows)
        if (t == r.Name)
            return r;
    return {"", Kind::None, 0, 0, 0};
}

// Only the prefix is looked at, after blanks and one sign: "$", "x", "X" or "0x"; the digits are
// left to the number reader.
bool Is_Hex_Text(std::string_view s)
{
    s = Trim_View(s);
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
        s.remove_prefix(1);
    return !s.empty() && (s.front() == '$' || s.front() == 'x' || s.front() == 'X' ||
                          (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')));
}

// A whole number is tried first, then a decimal, so a list may use either form.
std::optional<double> List_Number(std::string_view s)
{
    s = Trim_View(s);
    if (const auto i = Str_To_Int64(s))
        return static_cast<double>(*i);
    return Read_Decimal<double>(s);
}

// Items are separated by blanks and are either one number or "lo..hi"; an item that does not read
// or runs backwards is dropped. Example: "1 3..5 9..7" gives {1,1} and {3,5}.
std::vector<TValue_Span> Spans_Of(std::string_view list)
{
    std::vector<TValue_Span> out;
    std::string_view rest = Trim_View(list);
    while (!rest.empty()) {
        const size_t blank = rest.find_first_of(" \t\r\n");
        const std::string_view item = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : Trim_View(rest.substr(blank));
        const size_t dots = item.find("..");
        const auto lo = List_Number(dots == std::string_view::npos ? item : item.substr(0, dots));
        const auto hi = dots == std::string_view::npos ? lo : List_Number(item.substr(dots + 2));
        if (lo && hi && *lo <= *hi)
            out.push_back({*lo, *hi});
    }
    return out;
}

// Counts UTF-16 units from UTF-8: each lead byte is one unit, and a four-byte lead (0xF0 .. 0xF7)
// adds a second, so an emoji counts as 2.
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

// Twelve significant digits as the windows show numbers ("3.40282346639E38");
// whole numbers in full.
std::string Number_Text(double v)
{
    char buf[64];
    // Whole numbers below 1.9e19 print without an exponent; from 9.2e18 up they leave the range of
    // long long, so they print as unsigned.
    if (v == std::floor(v) && std::fabs(v) < 1.9e19) {
        if (v >= 18446744073709551615.0)
            return "18446744073709551615"; // 2^64 as a double: the Unsigned64 limit
        if (v >= 9.2e18)
            std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v));
        else
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.12G", v);
    std::string s = buf;
    // "E+38" as "E38", "E-05" as "E-5".
    if (const size_t e = s.find('E'); e != std::string::npos) {
        // Example: 1e-05 prints as "1E-05" and becomes "1E-5". At least one exponent digit is
        // kept, so "E+00" becomes "E0".
        std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
        const bool negative = !exponent.empty() && exponent[0] == '-';
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-'))
            exponent.erase(0, 1);
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        s = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    return s;
}

// A span of a single value prints as that value alone, any other as "lo..hi", with spaces between
// spans.
std::string Spans_Text(const std::vector<TValue_Span>& spans)
{
    std::string out;
    for (const TValue_Span& s : spans) {
        if (!out.empty())
            out += ' ';
        out += Number_Text(s.Lo);
        if (s.Hi != s.Lo)
            out += ".." + Number_Text(s.Hi);
    }
    return out;
}

} // namespace

bool Is_Float_Type(std::string_view dataType)
{
    return dataType == "Float32" || dataType == "Float64";
}

// For Unsigned64 the top is INT64_MAX as stored in the table, not the widened limit that
// Allowed_Number_Spans uses; types that are not integers give nothing.
std::optional<std::pair<int64_t, int64_t>> Integer_Type_Range(const TParam_Definition& p)
{
    const Type_Row r = Row_Of(p);
    if (r.K != Kind::Integer)
        return std::nullopt;
    return std::pair{r.Lo, r.Hi};
}

// Intersects the listed spans with the type's range, so a list can narrow the range but never
// widen it. Example: Unsigned8 with "0..300 -5" gives only {0, 255}, since -5 clipped to the range
// is 0 .. -5, which is empty. No list means the whole range; a type that is not a number gives no
// spans.
std::vector<TValue_Span> Allowed_Number_Spans(const TParam_Definition& p)
{
    const Type_Row r = Row_Of(p);
    double lo = 0, hi = 0;
    if (r.K == Kind::Integer) {
        lo = static_cast<double>(r.Lo);
        hi = std::string_view(r.Name) == "Unsigned64" ? 18446744073709551615.0 : static_cast<double>(r.Hi);
    } else if (r.K == Kind::Float32 || r.K == Kind::Float64) {
        hi = r.K == Kind::Float32 ? FLT_MAX : DBL_MAX;
        lo = -hi;
    } else {
        return {};
    }
    std::vector<TValue_Span> out;
    const std::vector<TValue_Span> listed = Spans_Of(p.Allowed_Values);
    if (listed.empty())
        return {{lo, hi}};
    for (const TValue_Span& s : listed) {
        const double a = std::max(s.Lo, lo), b = std::min(s.Hi, hi);
        if (a <= b)
            out.push_back({a, b});
    }
    return out;
}

std::string Allowed_Values_Text(const TParam_Definition& p)
{
    const std::vector<TValue_Span> spans = Allowed_Number_Spans(p);
    // Empty when the type is not numeric, or when every listed span lies outside the type.
    if (spans.empty())
        return {};
    // The list as the GSDML file words it; the type's range when it has none.
    return Spans_Of(p.Allowed_Values).empty() ? Spans_Text(spans) : Trim(p.Allowed_Values);
}

TRule_Findings Check_Param_Rule(const TParam_Definition& p, std::string_view typed)
{
    // Blanks around the value are ignored; an empty value or a type the table does not know
    // passes.
    const std::string_view value = Trim_View(typed);
    const Type_Row range = Row_Of(p);
    const std::string shown(value);
    if (value.empty() || range.K == Kind::None)
        return {};

    if (range.K == Kind::Octets) {
        size_t count = 0;
        bool bad = false;
        // Counts the comma-separated items and marks the value bad once any item is not a whole
        // number from 0 to 255; "1,2" has two items. Both findings can be given at once.
        for (size_t pos = 0; pos <= value.size(); ++count) {
            size_t comma = value.find(',', pos);
            if (comma == std::string_view::npos)
                comma = value.size();
            const auto b = Str_To_Int(Trim_View(value.substr(pos, comma - pos)));
            bad = bad || !b || *b < 0 || *b > 255;
            pos = comma + 1;
        }
        TRule_Findings out;
        if (bad)
            out.push_back(Error(rule_text::Param_Not_Bytes, {shown}));
        if (p.Length > 0 && count > static_cast<size_t>(p.Length))
            out.push_back(Error(rule_text::Param_Too_Many_Bytes, {std::to_string(p.Length)}));
        return out;
    }
    if (range.K == Kind::Text) {
        // Length counts UTF-16 units, not bytes or characters.
        if (p.Length > 0 && Utf16_Units(value) > static_cast<size_t>(p.Length))
            return {Error(rule_text::Param_Text_Too_Long, {std::to_string(p.Length)})};
        return {};
    }

    std::optional<double> number;
    bool outsideType = false;
    if (range.K == Kind::Integer) {
        const auto v = Str_To_Int64(value);
        const bool unsigned64 = std::string_view(range.Name) == "Unsigned64";
        // Example: "0xFF" in an Integer8 reads as 255, above 127, but fits the 8-bit pattern, and
        // the lines below turn it into -1 for the span test. In a type narrower than 64 bits, a
        // negative text never fits by this pattern route.
        bool fits = v.has_value() && *v >= range.Lo && *v <= range.Hi;
        // A hexadecimal text may give a signed field's bit pattern (0xFF in
        // an Integer8 is -1), and any pattern of an Unsigned64.
        if (v && !fits && Is_Hex_Text(value))
            fits = unsigned64 || (range.Bits < 64 && *v >= 0 && *v < (int64_t{1} << range.Bits));
        if (fits) {
            number = static_cast<double>(*v);
            // In an Unsigned64, a negative v comes only from hexadecimal text and is read as its
            // unsigned pattern, so -1 compares as 2^64 - 1.
            if (*v < 0 && (unsigned64 || (range.Lo == 0 && Is_Hex_Text(value))))
                number = static_cast<double>(static_cast<uint64_t>(*v));
            // A signed field's pattern compares as the value it stands for.
            if (range.Lo < 0 && *v > range.Hi && range.Bits < 64)
                number = static_cast<double>(*v - (int64_t{1} << range.Bits));
        }
        // A whole number that was read but does not fit the type gets the outside-allowed text
        // rather than the not-a-number one.
        outsideType = v && !fits;
    } else {
        // A float larger in size than the type's largest finite value, infinities included, is
        // treated as not a number.
        const auto v = Read_Decimal<double>(value);
        const double max = range.K == Kind::Float32 ? FLT_MAX : DBL_MAX;
        if (v && std::fabs(*v) <= max)
            number = *v;
    }
    const std::vector<TValue_Span> spans = Allowed_Number_Spans(p);
    const std::string allowed = Allowed_Values_Text(p);
    if (outsideType)
        return {Error(rule_text::Param_Outside_Allowed, {shown, allowed})};
    if (!number)
        return {Error(rule_text::Param_Not_Number, {shown, p.Data_Type, allowed})};
    // The value passes when it lies within any one span, bounds included.
    bool inside = false;
    for (const TValue_Span& s : spans)
        inside = inside || (*number >= s.Lo && *number <= s.Hi);
    if (!inside)
        return {Error(rule_text::Param_Outside_Allowed, {shown, allowed})};
    // When named values exist, the number must also be one of them, compared after a cast to
    // int64_t.
    if (!p.Named_Values.empty() &&
        std::find(p.Named_Values.begin(), p.Named_Values.end(), static_cast<int64_t>(*number)) ==
            p.Named_Values.end())
        return {Error(rule_text::Param_Not_Named, {shown})};
    return {};
}

} // namespace quildor
