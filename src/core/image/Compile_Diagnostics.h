#pragma once

// What a compile tells the engineer besides the image: devices left out,
// defaults used for missing files, values that could not be written as
// given, and network rules the converter would trip over on site. One list
// serves Step 4 (shown before the update window), quildor-compile (printed
// on standard error; --strict turns any entry into an error) and the
// consistency check of the network.

#include <string>
#include <vector>

namespace quildor {

struct TCompile_Diagnostic {
    enum class Kind {
        Device_Dropped, // a device of the network file is not in the image
        Default_Used,   // a project file is missing; built-in defaults stand in
        Value_Changed,  // a value could not be written as given (clamped, left out)
        Consistency,    // the image is as asked, but the network breaks a rule
    };
    Kind What = Kind::Consistency;
    int Device = -1;  // position in the network file; -1 when not about one device
    std::string Text; // one line in English, naming device, slot, subslot, attribute as they apply
};

using TCompile_Diagnostics = std::vector<TCompile_Diagnostic>;

} // namespace quildor
