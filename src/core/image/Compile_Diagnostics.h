#pragma once

// What a compile tells the engineer besides the image: devices left out,
// defaults used for missing files, values that could not be written as
// given, and project rules the converter or a device would trip over on
// site. One list serves Step 4 (shown before the update window),
// quildor-compile (printed on standard error; --strict turns any entry into
// an error) and the consistency check of the network.

#include "common/Project_Rules.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quildor {

// Where a finding is, as the engineer sees it: the device by number and
// name of station, the slot and subslot by number with the module and
// submodule by name, the parameter by name. Unknown parts stay -1 / empty.
struct TFinding_Place {
    enum class Field {
        None,
        Name_Of_Station, // the network window's fields of the device
        IP_Address,
        Update_Time,
        Parameter,     // the module window, at Slot / Subslot / Parameter
        Slot,          // the module window, at Slot / Subslot
        Communication, // the Set Communication window
    };
    Field What = Field::None;
    int Device = -1;
    std::string Name_Of_Station;
    int Slot = -1; // slot number
    std::string Module;
    int Subslot = -1; // subslot number
    std::string Submodule;
    std::string Parameter;

    bool Empty() const { return Device < 0 && What == Field::None; }
    // The place in English words ("Device 0 "io-1", slot 1 (DI 8), ...");
    // empty for a finding about no place.
    std::string Text() const;
};

struct TCompile_Diagnostic {
    enum class Kind {
        Device_Dropped, // a device of the network file is not in the image
        Default_Used,   // a project file is missing; built-in defaults stand in
        Value_Changed,  // a value could not be written as given (clamped, left out)
        Consistency,    // the image is as asked, but the project breaks a rule
    };
    Kind What = Kind::Consistency;
    int Device = -1;  // position in the network file; -1 when not about one device
    std::string Text; // one line in English, naming the place as the engineer sees it
    TSeverity Level = TSeverity::Warning;
    TFinding_Place Place;
    // A finding of a project rule: its text index and arguments, so a window
    // words it in the user's language (Text holds the English).
    std::optional<TRule_Finding> Rule;
};

using TCompile_Diagnostics = std::vector<TCompile_Diagnostic>;

// The place worded with the texts `text` gives by Lang_Table index (the
// windows pass their language; TFinding_Place::Text passes English).
std::string Place_Text(const TFinding_Place& place, const std::function<std::string(int)>& text);

// The English of a rule's text, as the built-in language table holds it.
std::string English_Rule_Text(const TRule_Finding& finding);

// Appends a finding of a project rule at `place`, worded in English after
// the place, with the rule's severity.
void Add_Rule_Finding(TCompile_Diagnostics* list, const TRule_Finding& finding, TFinding_Place place);

} // namespace quildor
