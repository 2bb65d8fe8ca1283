// The range check of typed parameter values: the project rule for parameter
// values (one for the window and the compile), with what the window words
// in its tool tip taken from the rule's findings.

#include "network/Module_Def_Rows.h"

#include "common/UComon.h"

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
