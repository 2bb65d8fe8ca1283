// The range check of typed parameter values: the project rule for parameter
// values (one for the window and the compile), with what the window words
// in its tool tip taken from the rule's findings.

#include "network/Module_Def_Rows.h"

#include "common/UComon.h"

#include <cctype>

namespace quildor {

TParam_Definition Param_Definition(const TParam& p)
{
    TParam_Definition d;
    d.Name = p.FName;
    d.Data_Type = p.FDataType;
    d.Bit_Length = p.FBitLength;
    d.Length = p.FLength;
    d.Allowed_Values = p.FAllowedValues;
    for (const auto& item : p.DiscreteList)
        d.Named_Values.push_back(item->FValue);
    return d;
}

TValue_Check Check_Param_Value(const TParam& p, std::string_view typed)
{
    TValue_Check out;
    out.Findings = Check_Param_Rule(Param_Definition(p), typed);
    out.Fits = out.Findings.empty();
    for (const TRule_Finding& f : out.Findings) {
        switch (f.Text) {
        case rule_text::Param_Outside_Allowed:
            out.Allowed = f.Args.at(1);
            break;
        case rule_text::Param_Not_Number:
            out.Allowed = f.Args.at(2);
            break;
        case rule_text::Param_Not_Bytes:
            out.Allowed = "0..255";
            break;
        case rule_text::Param_Text_Too_Long:
            out.Max_Chars = StrToIntDef(f.Args.at(0), -1);
            break;
        case rule_text::Param_Too_Many_Bytes:
            out.Allowed = "0..255"; // an octet string: bytes, and no more than its length
            out.Max_Bytes = StrToIntDef(f.Args.at(0), -1);
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace quildor

namespace quildor {

namespace {

// Lists of at most this many values are offered as a drop-down list.
constexpr double Max_List_Items = 32;

bool Is_Integer_Type(const TParam_Definition& d)
{
    return Integer_Type_Range(d).has_value();
}

} // namespace

TValue_Editor Value_Editor(const TParam& p)
{
    TValue_Editor e;
    const TParam_Definition d = Param_Definition(p);
    const std::vector<TValue_Span> spans = Allowed_Number_Spans(d);
    if (spans.empty())
        return e; // a text, an octet string or constant data
    e.Allowed = Allowed_Values_Text(d);
    if (!p.DiscreteList.empty())
        return e;
    if (p.FDataType == "Bit" && spans.size() == 1 && spans[0].Lo <= 0 && spans[0].Hi >= 1) {
        e.K = TValue_Editor::Kind::Check;
        return e;
    }
    if (Is_Integer_Type(d)) {
        double count = 0;
        for (const TValue_Span& s : spans)
            count += s.Hi - s.Lo + 1;
        if (count <= Max_List_Items) {
            e.K = TValue_Editor::Kind::List;
            for (const TValue_Span& s : spans)
                for (double v = s.Lo; v <= s.Hi; ++v)
                    e.Items.push_back(std::to_string(static_cast<int64_t>(v)));
        }
    }
    return e;
}

TTyping Check_Typing(const TParam& p, std::string_view typed)
{
    const std::string_view text = Trim_View(typed);
    const TParam_Definition d = Param_Definition(p);
    const std::vector<TValue_Span> spans = Allowed_Number_Spans(d);
    if (spans.empty())
        // Texts and octet strings: what is too long shows red; typing goes on.
        return Check_Param_Rule(d, text).empty() ? TTyping::Acceptable : TTyping::Intermediate;
    if (text.empty() || text == "-" || text == "+")
        return TTyping::Intermediate;
    if (Check_Param_Rule(d, text).empty())
        return TTyping::Acceptable;
    if (!Is_Integer_Type(d)) {
        // A decimal on its way ("1.", "2e", "-0.0"): only its characters.
        for (const char c : text)
            if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
                return TTyping::Invalid;
        return TTyping::Intermediate;
    }
    // Hexadecimal: the prefix and digits may be on their way.
    const std::string_view body = text.substr(text.front() == '-' || text.front() == '+' ? 1 : 0);
    if (body.substr(0, 1) == "$" || body.substr(0, 2) == "0x" || body.substr(0, 2) == "0X" ||
        body.substr(0, 1) == "x" || body.substr(0, 1) == "X") {
        const size_t start = body.front() == '0' ? 2 : 1;
        for (const char c : body.substr(start))
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return TTyping::Invalid;
        return body.size() == start ? TTyping::Intermediate : TTyping::Invalid;
    }
    const auto v = Str_To_Int64(text);
    if (!v)
        return TTyping::Invalid;
    // More digits make v into v * 10^k + 0 .. 10^k - 1 (or the negative of
    // it): any of these inside an allowed span keeps the text open.
    const double value = static_cast<double>(*v);
    const bool negative = text.front() == '-';
    double scale = 10;
    for (int k = 1; k <= 19; ++k, scale *= 10) {
        const double lo = negative ? value * scale - (scale - 1) : value * scale;
        const double hi = negative ? value * scale : value * scale + (scale - 1);
        for (const TValue_Span& s : spans)
            if (hi >= s.Lo && lo <= s.Hi)
                return TTyping::Intermediate;
    }
    return TTyping::Invalid;
}

} // namespace quildor
