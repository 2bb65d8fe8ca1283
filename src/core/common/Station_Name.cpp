/*
 * Checks a name of station against the PROFINET naming rules and turns any text into a name that
 * keeps them. Naming_Rule_Kind splits the name into labels and tests the whole length, then each
 * label, then the IP and port forms. Naming_Rule_Problem turns that kind into English.
 * Station_Name_From builds labels character by character and checks the joined result with
 * Naming_Rule_Problem. Unique_Station_Name reuses it and numbers the last label until the name is
 * not in the taken list.
 */
#include "common/Station_Name.h"

#include <algorithm>

namespace quildor {

namespace {

// Empty gives false, so an empty label never counts as a number in the IP-form test.
bool All_Digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "port-xyz" or "port-xyz-abcde", x to e digits.
bool Port_Like(std::string_view label)
{
    // The rest must be 3 digits ("port-001") or 3 digits, "-", 5 digits ("port-001-00002").
    if (label.substr(0, 5) != "port-")
        return false;
    const std::string_view rest = label.substr(5);
    if (rest.size() == 3)
        return All_Digits(rest);
    return rest.size() == 9 && All_Digits(rest.substr(0, 3)) && rest[3] == '-' && All_Digits(rest.substr(4));
}

// Empty pieces are kept: "a..b" gives "a", "", "b", and "" gives one empty label, so
// Naming_Rule_Kind reports these as Empty_Label.
std::vector<std::string_view> Labels(std::string_view name)
{
    std::vector<std::string_view> labels;
    for (size_t start = 0;;) {
        const size_t dot = name.find('.', start);
        labels.push_back(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return labels;
}

// Only lower case counts: a capital is Bad_Char for the rule, while Station_Name_From lowers it
// first.
bool Name_Char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Cuts a label to `max` and takes the "-" off its ends.
std::string Trim_Label(std::string label, size_t max)
{
    // Cutting comes before trimming, so a "-" exposed by the cut is removed too; a label of only
    // "-" becomes empty.
    if (label.size() > max)
        label.resize(max);
    while (!label.empty() && label.back() == '-')
        label.pop_back();
    const size_t first = label.find_first_not_of('-');
    return first == std::string::npos ? std::string{} : label.substr(first);
}

std::string Join(const std::vector<std::string>& labels)
{
    std::string name;
    for (const std::string& l : labels) {
        if (!name.empty())
            name += '.';
        name += l;
    }
    return name;
}

} // namespace

TNaming_Problem Naming_Rule_Kind(std::string_view name)
{
    if (name.size() > Station_Name_Max)
        return TNaming_Problem::Too_Long;
    const std::vector<std::string_view> labels = Labels(name);
    for (std::string_view label : labels) {
        if (label.empty())
            return TNaming_Problem::Empty_Label;
        if (label.size() > Station_Label_Max)
            return TNaming_Problem::Long_Label;
        if (!std::all_of(label.begin(), label.end(), Name_Char))
            return TNaming_Problem::Bad_Char;
        if (label.front() == '-' || label.back() == '-')
            return TNaming_Problem::Hyphen_End;
    }
    if (labels.size() == 4 && std::all_of(labels.begin(), labels.end(), All_Digits))
        return TNaming_Problem::IP_Form;
    if (Port_Like(labels.front()))
        return TNaming_Problem::Port_Form;
    return TNaming_Problem::None;
}

// An empty text means TNaming_Problem::None.
std::string Naming_Rule_Problem(std::string_view name)
{
    switch (Naming_Rule_Kind(name)) {
    case TNaming_Problem::Too_Long:
        return "is longer than 240 characters";
    case TNaming_Problem::Empty_Label:
        return "has an empty label (two dots in a row, or a dot at either end)";
    case TNaming_Problem::Long_Label:
        return "has a label longer than 63 characters";
    case TNaming_Problem::Bad_Char:
        return "holds characters other than a-z, 0-9, \"-\" and \".\"";
    case TNaming_Problem::Hyphen_End:
        return "has a label that starts or ends with \"-\"";
    case TNaming_Problem::IP_Form:
        return "has the form of an IP address";
    case TNaming_Problem::Port_Form:
        return "has the form of a port name (\"port-xyz\" or \"port-xyz-abcde\")";
    case TNaming_Problem::None:
        break;
    }
    return {};
}

std::string Station_Name_From(std::string_view text)
{
    std::vector<std::string> labels;
    std::string label;
    const auto close_label = [&] {
        label = Trim_Label(std::move(label), Station_Label_Max);
        if (!label.empty())
            labels.push_back(std::move(label));
        label.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '.') {
            close_label();
            continue;
        }
        // Any other byte, blanks and "_" included, becomes "-".
        char out = '-';
        if (c >= 'A' && c <= 'Z')
            out = static_cast<char>(c - 'A' + 'a');
        else if (Name_Char(static_cast<char>(c)))
            out = static_cast<char>(c);
        else if (c >= 0x80)
            // One "-" for a whole UTF-8 sequence, not one per byte.
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
        // Runs collapse to one "-", a typed "-" included, so "A _ B" gives "a-b".
        if (out == '-' && !label.empty() && label.back() == '-')
            continue;
        label += out;
    }
    // The last label has no dot after it, so it is closed here.
    close_label();

    std::string name = Join(labels);
    if (name.empty())
        return "device";
    if (!Naming_Rule_Problem(name).empty())
        name = "dev-" + name; // the n.n.n.n and port forms
    while (name.size() > Station_Name_Max) {
        // Drop whole labels from the end, so no label ends with "-" or is cut
        // into an empty one.
        const size_t dot = name.rfind('.');
        // A single label is at most 63 characters plus the 4 of "dev-", so this branch only trims.
        if (dot == std::string::npos || dot == 0) {
            name = Trim_Label(name, Station_Name_Max);
            break;
        }
        name.resize(dot);
    }
    return name;
}

std::string Unique_Station_Name(std::string_view base, const std::vector<std::string>& taken)
{
    // A name that already keeps the rules is used unchanged; only an empty or invalid base is
    // rebuilt.
    const std::string valid = Naming_Rule_Problem(base).empty() && !base.empty() ? std::string(base)
                                                                                  : Station_Name_From(base);
    const auto is_taken = [&](const std::string& n) { return std::find(taken.begin(), taken.end(), n) != taken.end(); };
    if (!is_taken(valid))
        return valid;
    const size_t dot = valid.rfind('.');
    // The head keeps its trailing dot, so head + label needs no separator.
    std::string head = dot == std::string::npos ? std::string{} : valid.substr(0, dot + 1);
    const std::string last = dot == std::string::npos ? valid : valid.substr(dot + 1);
    for (size_t n = 2;; ++n) {
        // Appended, not "-" + text: GCC 12's -O3 sees a false overlap in the latter (-Wrestrict).
        std::string suffix(1, '-');
        suffix += std::to_string(n);
        // If the head leaves no room for even one character plus the suffix, it is dropped.
        if (head.size() + suffix.size() + 1 > Station_Name_Max)
            head.clear(); // a name at the full length: the numbered last label alone
        // Example: for "io.dev" with n = 2, room = min(63, 240 - 3) - 2 = 61, so "dev" stays whole
        // and the candidate is "io.dev-2".
        const size_t room = std::min(Station_Label_Max, Station_Name_Max - head.size()) - suffix.size();
        const std::string candidate = head + Trim_Label(last, room) + suffix;
        if (!is_taken(candidate))
            return candidate;
    }
}

} // namespace quildor
