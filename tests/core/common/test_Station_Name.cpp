/*
 * Tests the station-name rules. Naming_Rule_Problem returns an empty text for a valid name,
 * otherwise a message naming the broken rule. Station_Name_From turns any display text into a name
 * that passes that check, and Unique_Station_Name builds a name that is not yet taken. The tests
 * for the latter two recheck each result with Naming_Rule_Problem.
 */
#include "common/Station_Name.h"

#include <gtest/gtest.h>

using namespace quildor;

TEST(Station_Name, Naming_Rules)
{
    const std::string label63(63, 'a');
    const std::string label59 = std::string(59, 'b') + ".";
    // Three 60-character labels, each 59 b plus a dot, and a last one of 60 make exactly 240
    // characters, the longest allowed.
    const std::string name240 = label59 + label59 + label59 + std::string(60, 'b');
    // Only "port-" with three digits, optionally followed by "-" and five digits, is rejected.
    // Other digit counts, such as port-12 or port-123-4567, pass.
    const struct {
        std::string name;
        const char* problem; // part of the text; "" when the name keeps the rules
    } cases[] = {
        {"io-1", ""},
        {"line-3.cell-7.io", ""},
        {"1.2.3", ""},
        {"1.2.3.4.5", ""},
        {"port-12", ""},
        {"port-1234", ""},
        {"xport-123", ""},
        {label63, ""},
        {name240, ""},
        {name240 + "b", "longer than 240"},
        {label63 + "a", "label longer than 63"},
        {"IO-1", "characters other than"},
        {"io_1", "characters other than"},
        {"io 1", "characters other than"},
        {"\xc3\xa4-1", "characters other than"},
        {"-io", "starts or ends with"},
        {"io-", "starts or ends with"},
        {"io.-a", "starts or ends with"},
        {"a..b", "empty label"},
        {".a", "empty label"},
        {"a.", "empty label"},
        {"192.168.0.1", "form of an IP address"},
        {"port-123", "form of a port name"},
        {"port-123-45678", "form of a port name"},
        {"port-123.cell", "form of a port name"},
        {"port-123-4567", ""},
    };
    for (const auto& c : cases) {
        const std::string problem = Naming_Rule_Problem(c.name);
        // An empty expected problem means the name must pass.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

// What the network window's Add and the online tool make of a display name:
// always a name the rule accepts.
TEST(Station_Name, Conversion)
{
    // An 80-character label is cut to the 63-character label limit.
    const std::string long_label(80, 'x');
    const struct {
        std::string text;
        std::string name;
    } cases[] = {
        {"io-1", "io-1"},
        {"IM151-3PN", "im151-3pn"},
        {"URIODev1", "uriodev1"},
        {"Drive_1", "drive-1"},
        {"ET 200S  HF", "et-200s-hf"},
        {"a..b", "a.b"},
        {".lead.", "lead"},
        {"-x-", "x"},
        {"__", "device"},
        {"", "device"},
        {"\xc3\x84rger-1", "rger-1"},
        {"Gr\xc3\xb6\xc3\x9f" "e", "gr-e"},
        {"192.168.0.1", "dev-192.168.0.1"},
        {"PORT-001", "dev-port-001"},
        {long_label, std::string(63, 'x')},
    };
    // Text is lower-cased, each run of blanks, underscores or non-ASCII bytes becomes one hyphen,
    // and leading or trailing hyphens and dots are dropped. Nothing left gives "device". Names in
    // address or port form get a "dev-" prefix.
    for (const auto& c : cases) {
        const std::string name = Station_Name_From(c.text);
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(Naming_Rule_Problem(name), "") << c.text;
    }
    // Too many labels for 240: whole labels go, the rest stays valid.
    std::string many;
    // Ten 31-character labels make 310 characters, so whole labels are dropped until the name fits
    // Station_Name_Max.
    for (int i = 0; i < 10; ++i)
        many += std::string(30, 'a' + i) + ".";
    const std::string cut = Station_Name_From(many);
    EXPECT_LE(cut.size(), Station_Name_Max);
    EXPECT_EQ(Naming_Rule_Problem(cut), "");
}

TEST(Station_Name, Unique)
{
    const std::string full = std::string(59, 'b') + "." + std::string(59, 'b') + "." + std::string(59, 'b') +
                             "." + std::string(60, 'b');
    const struct {
        std::string base;
        std::vector<std::string> taken;
        std::string name;
    } cases[] = {
        {"io", {}, "io"},
        {"io", {"io"}, "io-2"},
        {"io", {"io", "io-2", "io-3"}, "io-4"},
        {"io", {"io-2"}, "io"},
        {"IO_1", {"io-1"}, "io-1-2"},
        {"line.io", {"line.io"}, "line.io-2"},
        {std::string(63, 'c'), {std::string(63, 'c')}, std::string(61, 'c') + "-2"},
    };
    // The base is converted first ("IO_1" becomes "io-1") and used unchanged if it is free;
    // otherwise -2, -3 and so on are appended. A 63-character label is shortened to 61 characters
    // so that "-2" still fits.
    for (const auto& c : cases)
        EXPECT_EQ(Unique_Station_Name(c.base, c.taken), c.name) << c.base;
    // Even a base already at 240 characters must yield a different name that is still valid.
    const std::string again = Unique_Station_Name(full, {full});
    EXPECT_EQ(Naming_Rule_Problem(again), "");
    EXPECT_NE(again, full);
}
