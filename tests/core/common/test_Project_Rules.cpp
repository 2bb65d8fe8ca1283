// The project's rules: every rule with the severity and text it reports, the
// update times a device can run and the next free address.

#include "common/Project_Rules.h"

#include <gtest/gtest.h>

using namespace quildor;

namespace {

// Short alias so Code can tell errors from warnings.
constexpr TSeverity E = TSeverity::Error;

// "" for no finding, else "E1155" / "W460": severity and text of each finding.
std::string Code(const TRule_Findings& findings)
{
    // Findings are joined by single blanks in the order the checker returned them; for example, an
    // error 1155 followed by a warning 460 gives "E1155 W460".
    std::string out;
    for (const TRule_Finding& f : findings) {
        if (!out.empty())
            out += ' ';
        // Any severity other than Error is shown as a warning.
        out += f.Severity == E ? 'E' : 'W';
        out += std::to_string(f.Text);
    }
    return out;
}

} // namespace

TEST(Project_Rules, Fill_Rule_Text)
{
    // Placeholders take arguments by position. One with no argument, such as %3 here, becomes
    // empty, %% gives a single %, and a lone % stays as it is.
    EXPECT_EQ(Fill_Rule_Text("%1 of %2, %3 stays, 100%%", {"a", "b"}), "a of b,  stays, 100%");
    EXPECT_EQ(Fill_Rule_Text("no arguments %", {}), "no arguments %");
}

TEST(Project_Rules, Device_Names)
{
    // The fields are the names of all devices (empty for unnamed ones), the index of the device
    // being checked, and a reserved name that gives E1156.
    const TName_Context ctx{{"io-1", "", "io-3", "io-3"}, 1, "devicename1"};
    // Capitals and underscores give the same finding, E1151. A name held by two other devices
    // still gives a single E1155.
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"io-2", ""},
        {"line.cell-7.io", ""},
        {"", "E1147"},
        {"IM151-3PN", "E1151"},
        {"Drive_1", "E1151"},
        {"a..b", "E1149"},
        {"-io", "E1152"},
        {"192.168.0.1", "E1153"},
        {"port-001", "E1154"},
        {"io-1", "E1155"},
        {"io-3", "E1155"}, // one finding however often it is used
        {"devicename1", "E1156"},
        {"abcdefghij-abcdefghij-abcdefghij", "E1131"}, // 32 characters: the image holds 31
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(Check_Device_Name(c.name, ctx)), c.code) << c.name;
    // The duplicate names the other device by its number.
    const auto dup = Check_Device_Name("io-3", ctx);
    ASSERT_EQ(dup.size(), 1u);
    // The first other entry holding "io-3" is at index 2, and "2" is the number the finding
    // carries.
    EXPECT_EQ(dup[0].Args, (std::vector<std::string>{"io-3", "2"}));
    // The device's own entry is not a duplicate.
    EXPECT_EQ(Code(Check_Device_Name("io-1", {{"io-1"}, 0, ""})), "");
}

TEST(Project_Rules, Device_Addresses)
{
    // The fields are the master address, the mask, the other devices' addresses, and the index of
    // the checked device, whose own slot is the empty entry 1.
    const TAddress_Context ctx{{192, 168, 0, 10}, {255, 255, 255, 0}, {"192.168.0.11", "", "192.168.0.13"}, 1};
    const struct {
        const char* ip;
        const char* code;
    } cases[] = {
        {"192.168.0.12", ""},
        {" 192 . 168 . 0 . 12 ", ""},
        {"", "E1157"},
        {"192.168.0", "E1158"},
        {"192.168.0.256", "E1158"},
        {"10.0.0.1", "E1159"},
        {"192.168.0.0", "E1162"},
        {"192.168.0.255", "E1162"},
        {"192.168.0.10", "E1160"},
        {"192.168.0.13", "E1161"},
        {"192.168.0.11", "E1161"},
    };
    // Network and broadcast addresses (.0 and .255) give E1162, the master's own address E1160,
    // and another device's address E1161. Blanks around the parts are accepted.
    for (const auto& c : cases)
        EXPECT_EQ(Code(Check_Device_Address(c.ip, ctx)), c.code) << c.ip;
    const auto outside = Check_Device_Address("10.0.0.1", ctx);
    // An out-of-subnet finding carries the address, the master address and the mask, in that
    // order.
    EXPECT_EQ(outside[0].Args, (std::vector<std::string>{"10.0.0.1", "192.168.0.10", "255.255.255.0"}));
}

TEST(Project_Rules, Next_Free_Address)
{
    const TIPv4 mask24{255, 255, 255, 0};
    const struct {
        TIPv4 master;
        TIPv4 mask;
        std::vector<std::string> used;
        const char* expected; // "" for none
    } cases[] = {
        {{192, 168, 0, 10}, mask24, {}, "192.168.0.1"},
        {{192, 168, 0, 1}, mask24, {}, "192.168.0.2"},                          // master at the bottom
        {{192, 168, 0, 2}, mask24, {"192.168.0.1", "192.168.0.3"}, "192.168.0.4"}, // master in the middle
        {{192, 168, 0, 10}, mask24, {"192.168.0.1", "192.168.0.3", "x"}, "192.168.0.2"}, // a gap
        {{10, 0, 0, 1}, {255, 255, 255, 252}, {"10.0.0.2"}, ""},                   // full: .0 and .3 are no hosts
        {{10, 0, 0, 1}, {255, 255, 255, 252}, {}, "10.0.0.2"},
        {{172, 16, 5, 9}, {255, 255, 0, 0}, {}, "172.16.0.1"},
    };
    for (const auto& c : cases) {
        const auto got = Next_Free_Address(c.master, c.mask, c.used);
        EXPECT_EQ(got.value_or(""), c.expected) << IPv4_Text(c.master);
    }
    // Every host of a /24 but one taken: that one.
    std::vector<std::string> used;
    // Hosts .1 to .254 of the /24, all taken except .200; the master's .10 is among them.
    for (int h = 1; h < 255; ++h)
        if (h != 200)
            used.push_back("192.168.1." + std::to_string(h));
    EXPECT_EQ(Next_Free_Address({192, 168, 1, 10}, mask24, used).value_or(""), "192.168.1.200");
}

TEST(Project_Rules, Communication_Parameters)
{
    const struct {
        const char* what;
        TRule_Findings got;
        const char* code;
    } cases[] = {
        {"input 496", Check_EIP_Byte_Count("496", true), ""},
        {"input 0", Check_EIP_Byte_Count("0", true), ""},
        {"input 9999", Check_EIP_Byte_Count("9999", true), "E456"},
        {"output -1", Check_EIP_Byte_Count("-1", false), "E457"},
        {"output empty", Check_EIP_Byte_Count("", false), "E457"},
        {"output x", Check_EIP_Byte_Count("x", false), "E457"},
        {"part 255", Check_EIP_Address_Part("255"), ""},
        {"part x", Check_EIP_Address_Part("x"), "E461"},
        {"gateway inside", Check_Gateway("192.168.0.10", "255.255.255.0", "192.168.0.1", true), ""},
        {"gateway outside", Check_Gateway("192.168.0.10", "255.255.255.0", "192.168.1.1", true), "E458"},
        {"eip gateway outside", Check_Gateway("192.168.0.10", "255.255.255.0", "10.0.0.1", false), "E459"},
        {"gateway not an address", Check_Gateway("192.168.0.10", "255.255.255.0", "1.2.3", true), ""},
        {"same address", Check_Interfaces_Apart("192.168.0.10", "192.168.0.10"), "W460"},
        {"two addresses", Check_Interfaces_Apart("192.168.0.10", "192.168.1.10"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(c.got), c.code) << c.what;
}

TEST(Project_Rules, Update_Times)
{
    // Repeats, an unsorted list and a minimum of 1 ms (32 units).
    const std::vector<int32_t> clocks{32, 8, 16, 64};
    const std::vector<int32_t> ratios{1, 2, 4, 8, 16};
    // Choices are the send clock × ratio products at or above the 32-unit minimum, deduplicated
    // and sorted. Their texts are in milliseconds, so 32 units is "1" and 64 × 16 = 1024 units is
    // "32".
    const auto choices = Update_Time_Choices(clocks, ratios, 32);
    std::vector<std::string> texts;
    for (const auto& c : choices)
        texts.push_back(c.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "4", "8", "16", "32"}));
    // 2 ms is 32 x 2 (send clock 32 first), and its index is its place in
    // the send clock x ratio list.
    EXPECT_EQ(choices[1].Send_Clock, 32);
    EXPECT_EQ(choices[1].Reduction_Ratio, 2);
    // The index is the clock's position in the unsorted list times the ratio count, plus the
    // ratio's position: 32 is at 0 and 2 is at 1, so 0 × 5 + 1 = 1.
    EXPECT_EQ(choices[1].Index, 1);
    // 32 ms has no pair with send clock 32: the largest send clock.
    EXPECT_EQ(choices.back().Send_Clock, 64);
    EXPECT_EQ(choices.back().Index, 3 * 5 + 4); // 64 x 16
    for (const auto& c : choices)
        EXPECT_EQ(c.Cycle(), int64_t{clocks[static_cast<size_t>(c.Index) / 5]} * ratios[static_cast<size_t>(c.Index) % 5]);

    EXPECT_EQ(Code(Check_Update_Time(32, 2, clocks, ratios, 32)), "");
    // A ratio missing from the list (3) gives E1163. 8 × 2 = 16 units is 0.5 ms, below the 1 ms
    // minimum, so it gives E1164 with arguments "0.5" and "1".
    EXPECT_EQ(Code(Check_Update_Time(32, 3, clocks, ratios, 32)), "E1163");
    EXPECT_EQ(Code(Check_Update_Time(8, 2, clocks, ratios, 32)), "E1164");
    EXPECT_EQ(Check_Update_Time(8, 2, clocks, ratios, 32)[0].Args, (std::vector<std::string>{"0.5", "1"}));
}

TEST(Project_Rules, Parameter_Values)
{
    auto def = [](const char* type, const char* allowed = "", int bitLength = 0, int length = 0,
                  std::vector<int64_t> named = {}) {
        // Builds a definition named "p" from a data type, a bit length, a string length, the
        // allowed-values text and the list of named values.
        return TParam_Definition{"p", type, bitLength, length, allowed, std::move(named)};
    };
    const struct {
        TParam_Definition p;
        const char* value;
        const char* code;
    } cases[] = {
        {def("Unsigned8", "0..32"), "32", ""},
        {def("Unsigned8", "0..32"), "99", "E1232"},
        {def("Unsigned8", "0..32"), "", ""}, // the default applies
        {def("Unsigned8", "0..32"), "abc", "E1233"},
        {def("Unsigned8"), "255", ""},
        {def("Unsigned8"), "256", "E1232"},
        {def("Unsigned8"), "0x20", ""},
        {def("Integer8"), "0xFF", ""}, // the bit pattern of -1
        {def("Integer8", "0..10"), "0xFF", "E1232"},
        {def("Bit"), "1", ""},
        {def("Bit"), "7", "E1232"},
        {def("BitArea", "0..1", 3), "5", "E1232"},
        {def("BitArea", "", 3), "7", ""},
        {def("BitArea", "", 3), "8", "E1232"},
        {def("Unsigned16", "1 3 5..7"), "6", ""},
        {def("Unsigned16", "1 3 5..7"), "4", "E1232"},
        {def("Unsigned8", "0..2", 0, 0, {0, 1, 2}), "1", ""},
        {def("Unsigned8", "", 0, 0, {0, 2}), "1", "E1234"},
        {def("Float32", "0.5..1.5"), "1.25", ""},
        {def("Float32", "0.5..1.5"), "2", "E1232"},
        {def("Float64"), "1e400", "E1233"},
        {def("VisibleString", "", 0, 4), "abcd", ""},
        {def("VisibleString", "", 0, 4), "abcde", "E1235"},
        {def("OctetString", "", 0, 2), "1,2", ""},
        {def("OctetString", "", 0, 2), "1,2,3", "E1236"},
        {def("OctetString", "", 0, 2), "1,x", "E1237"},
        {def("N2"), "anything", ""}, // constant data only
    };
    // Allowed texts may hold ranges and single values ("1 3 5..7"). An empty value passes. Hex is
    // read as a bit pattern, so 0xFF fits Integer8 as -1 unless a range excludes it. Three bits
    // allow 0 to 7. Named values restrict the choice (E1234). Floats out of range or overflowing
    // fail. Strings and octet lists are checked for length and bytes.
    for (const auto& c : cases)
        EXPECT_EQ(Code(Check_Param_Rule(c.p, c.value)), c.code) << c.p.Data_Type << " " << c.value;
    const auto out = Check_Param_Rule(def("Unsigned8", "0..32"), "99");
    // The out-of-range finding carries the value and the allowed text.
    EXPECT_EQ(out[0].Args, (std::vector<std::string>{"99", "0..32"}));
}
