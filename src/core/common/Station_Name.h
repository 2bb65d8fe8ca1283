#pragma once

// The PROFINET name of station: the one rule every part of the program holds
// a name to (the network window as it is typed, the compile's findings, the
// online commissioning tool before it writes a name onto a device), and the
// conversion of a display name into a name the rule accepts.

#include <string>
#include <string_view>
#include <vector>

namespace quildor {

constexpr size_t Station_Name_Max = 240;
constexpr size_t Station_Label_Max = 63;

// Why a name of station breaks the PROFINET naming rules, empty when it
// keeps them: labels separated by "." of 1 to 63 characters from a-z, 0-9
// and "-", none starting or ending with "-", at most 240 characters in all,
// not of the form n.n.n.n with numbers n, the first label not of the form
// "port-xyz" or "port-xyz-abcde" with digits x to e. An empty name is for
// the caller to report.
std::string Naming_Rule_Problem(std::string_view name);

// The same as a kind, for callers that word it themselves.
enum class TNaming_Problem { None, Too_Long, Empty_Label, Long_Label, Bad_Char, Hyphen_End, IP_Form, Port_Form };
TNaming_Problem Naming_Rule_Kind(std::string_view name);

// A valid name of station made from any text (a GSDML device name, a name
// typed with capitals, "_" or blanks): letters lowered, every other
// character a "-" (runs of them one), empty labels dropped, labels and the
// whole cut to their lengths, and a name that would still break a rule
// (all digits in four labels, a port name) prefixed with "dev-". A text with
// nothing usable gives "device".
std::string Station_Name_From(std::string_view text);

// `base` (made valid first) when no name in `taken` equals it, otherwise the
// first of base-2, base-3, ... that is free; the number replaces the end of a
// label that would grow past its length.
std::string Unique_Station_Name(std::string_view base, const std::vector<std::string>& taken);

} // namespace quildor
