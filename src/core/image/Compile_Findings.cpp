// Findings in English words: the place as the engineer sees it and the
// texts of the project rules from the built-in language table, so Step 4
// and quildor-compile say what the windows say.

#include "image/Compile_Diagnostics.h"

#include "image/Image_Util.h"
#include "lang/ULanguage.h"

namespace quildor {

namespace {

// Texts of the findings' places (main window block).
constexpr int Text_Place_Device = 41;
constexpr int Text_Place_Slot = 42;
constexpr int Text_Place_Subslot = 43;
constexpr int Text_Place_Parameter = 44;
constexpr int Text_Place_Communication = 48;

const TLang_Table& English()
{
    static const TLang_Table table = [] {
        TLang_Table t;
        t.Load_Default_Lang();
        return t;
    }();
    return table;
}

} // namespace

std::string Place_Text(const TFinding_Place& p, const std::function<std::string(int)>& text)
{
    std::string out;
    if (p.Device >= 0) {
        out = Fill_Rule_Text(text(Text_Place_Device), {std::to_string(p.Device), p.Name_Of_Station});
        if (p.Name_Of_Station.empty() && out.size() >= 3 && out.compare(out.size() - 3, 3, " \"\"") == 0)
            out.resize(out.size() - 3);
    } else if (p.What == TFinding_Place::Field::Communication) {
        out = text(Text_Place_Communication);
    }
    const auto add = [&out](const std::string& part) {
        if (!out.empty())
            out += ", ";
        out += part;
    };
    const auto named = [](std::string s) {
        // "slot 1 ()" reads badly: a part without a name ends at its number.
        const std::string empty = " ()";
        if (s.size() >= empty.size() && s.compare(s.size() - empty.size(), empty.size(), empty) == 0)
            s.resize(s.size() - empty.size());
        return s;
    };
    if (p.Slot >= 0)
        add(named(Fill_Rule_Text(text(Text_Place_Slot), {std::to_string(p.Slot), p.Module})));
    if (p.Subslot >= 0)
        add(named(Fill_Rule_Text(text(Text_Place_Subslot), {std::to_string(p.Subslot), p.Submodule})));
    if (!p.Parameter.empty())
        add(Fill_Rule_Text(text(Text_Place_Parameter), {p.Parameter}));
    return out;
}

std::string TFinding_Place::Text() const
{
    return Place_Text(*this, [](int i) { return English()[i]; });
}

std::string English_Rule_Text(const TRule_Finding& finding)
{
    return Fill_Rule_Text(English()[finding.Text], finding.Args);
}

void Add_Rule_Finding(TCompile_Diagnostics* list, const TRule_Finding& finding, TFinding_Place place)
{
    const std::string where = place.Text();
    TCompile_Diagnostic d;
    d.What = TCompile_Diagnostic::Kind::Consistency;
    d.Device = place.Device;
    d.Text = (where.empty() ? "" : where + ": ") + English_Rule_Text(finding);
    d.Level = finding.Severity;
    d.Place = std::move(place);
    d.Rule = finding;
    Add_Diagnostic(list, std::move(d));
}

} // namespace quildor
