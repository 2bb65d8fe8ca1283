// What the network window shows and checks: device list rows, the two
// property checks, the outcome of the two timing lists and the report of
// devices a load left out.

#include "NetTestSupport.h"

#include "network/Network_Window_Rows.h"

#include <gtest/gtest.h>

using namespace quildor;
using namespace nettest;

TEST(Device_List, One_Row_Per_Device_Or_One_Empty_Row)
{
    TPROFINET_Device_List devices;
    const auto empty = Device_List_Rows(devices);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0], TDevice_List_Row{});

    devices.push_back(Fixture_Device(0));
    devices.push_back(Fixture_Device(1));
    devices[0]->FNameOfStation = "io-a";
    devices[0]->FIPAddress = "192.168.0.20";
    devices[0]->FSendClock = 32;
    devices[0]->FReductionRadio = 4;
    const auto rows = Device_List_Rows(devices);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (TDevice_List_Row{"0", "io-a", "192.168.0.20", "4", "Test Vendor", "I/O", "NetTest",
                                         devices[0]->FDeviceName, kFixtureName, ""}));
    EXPECT_FALSE(rows[0][Device_Col_Access_Point].empty());
    EXPECT_NE(rows[0][Device_Col_Access_Point], rows[1][Device_Col_Access_Point]); // the access point, not the family
    EXPECT_EQ(rows[1][0], "1");
}

TEST(Device_List, Sorting_Compares_Numbers_Addresses_And_Times_By_Value)
{
    auto row = [](std::string number, std::string name, std::string ip, std::string time) {
        TDevice_List_Row r;
        r[Device_Col_Number] = std::move(number);
        r[Device_Col_Name_Of_Station] = std::move(name);
        r[Device_Col_IP_Address] = std::move(ip);
        r[Device_Col_Update_Time] = std::move(time);
        return r;
    };
    const std::vector<TDevice_List_Row> rows = {
        row("9", "valve-b", "192.168.0.10", "16"),
        row("10", "Valve-A", "192.168.0.9", "2"),
        row("2", "pump", "bad", "0.5"),
        row("3", "valve-b", "192.168.0.100", "16"),
    };
    const struct {
        int column;
        bool ascending;
        std::vector<int> order;
    } cases[] = {
        {Device_Col_Number, true, {2, 3, 0, 1}},
        {Device_Col_Number, false, {1, 0, 3, 2}},
        {Device_Col_Name_Of_Station, true, {2, 1, 0, 3}}, // case ignored; equal names keep network order
        {Device_Col_IP_Address, true, {1, 0, 3, 2}},      // an address that is none goes last
        {Device_Col_Update_Time, true, {2, 1, 0, 3}},
        {Device_Col_Update_Time, false, {0, 3, 1, 2}},
        {-1, true, {0, 1, 2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Device_Row_Order(rows, c.column, c.ascending), c.order) << c.column << " " << c.ascending;
}

TEST(Device_Properties, Name_Of_Station_And_IP_Address)
{
    const struct {
        std::string name;
        bool valid;
    } names[] = {
        {"", true},
        {std::string(31, 'a'), true},
        {std::string(32, 'a'), false},
        {std::string(30, 'a') + "\xC3\xA8", true}, // 31 characters, 32 bytes
    };
    for (const auto& c : names)
        EXPECT_EQ(Name_Of_Station_Valid(c.name), c.valid) << c.name;

    const struct {
        const char* ip;
        bool valid;
    } ips[] = {
        {"192.168.0.1", true},
        {" 192 . 168 . 0 . 1 ", true},
        {"192.168.0.256", false},
        {"192.168.0", false},
        {"", false},
        {"a.b.c.d", false},
    };
    for (const auto& c : ips)
        EXPECT_EQ(IP_Address_Valid(c.ip), c.valid) << c.ip;
}

TEST(Timing, Update_Time_Refused_Below_The_Device_Minimum_Keeps_The_Device_Timing)
{
    auto dev = Fixture_Device(0); // minimum 32 x 31.25 us; clocks 8 16 32, ratios 1 2 4
    ASSERT_TRUE(dev->CheckUpdateTime(5));
    dev->FUpdateTime = 5;                                           // 16 x 4
    const TTiming_Outcome refused = Choose_Update_Time(*dev, 0, 0); // 8 x 1
    EXPECT_EQ(refused.Message, 1133);
    EXPECT_EQ(refused.Message_Tail, "1");
    EXPECT_TRUE(refused.Focus_Update);
    EXPECT_EQ(refused.Shown_Update, 5);
    EXPECT_EQ(dev->FUpdateTime, 5);
    EXPECT_EQ(dev->FSendClock, 16);
    EXPECT_EQ(dev->FReductionRadio, 4);

    const TTiming_Outcome taken = Choose_Update_Time(*dev, 8, 2); // 32 x 4 = 4 ms, factor 5
    EXPECT_EQ(taken.Message, 0);
    EXPECT_EQ(dev->FUpdateTime, 8);
    EXPECT_EQ(dev->FSendClock, 32);
    EXPECT_EQ(dev->FReductionRadio, 4);
    EXPECT_EQ(taken.Answer_Text, "20");
}

TEST(Timing, Answer_Timeout_Above_1920_ms)
{
    auto dev = Fixture_Device(0);
    dev->Values_SendClock = {32, 4096};
    dev->Values_ReductionRadio = {1};
    dev->FAnswerTime = 0;
    // 128 ms with the list on factor 16: the update time is taken, the
    // timeout reported.
    const TTiming_Outcome slow = Choose_Update_Time(*dev, 1, 13);
    EXPECT_EQ(slow.Message, 1134);
    EXPECT_TRUE(slow.Focus_Answer);
    EXPECT_EQ(slow.Answer_Text, "2048");
    EXPECT_EQ(dev->FUpdateTime, 1);

    const TTiming_Outcome last = Choose_Answer_Factor(*dev, 12); // 15 x 128 = 1920
    EXPECT_EQ(last.Message, 0);
    EXPECT_EQ(dev->FAnswerTime, 12);
    EXPECT_EQ(last.Answer_Text, "1920");

    const TTiming_Outcome refused = Choose_Answer_Factor(*dev, 13);
    EXPECT_EQ(refused.Message, 1135);
    EXPECT_EQ(refused.Answer_Text, "2048");
    EXPECT_EQ(dev->FAnswerTime, 12);
    EXPECT_EQ(refused.Shown_Answer, 12); // the list goes back to the kept factor
}

TEST(Dropped_Devices, Report_Names_Position_Station_File_And_Reason)
{
    std::vector<TDropped_Device> dropped(3);
    dropped[0] = {0, "GSDML-a.xml", "Head", "io-a", TDropped_Device::Why::Missing_Copy};
    dropped[1] = {3, "GSDML-b.xml", "Head", "io-b", TDropped_Device::Why::Not_Decoded};
    dropped[2] = {5, "GSDML-a.xml", "Head", "io-c", TDropped_Device::Why::Unread_List};
    EXPECT_EQ(Dropped_Devices_Report(dropped, {"missing", "not decoded", "bad name", "unread"}),
              "#0 \"io-a\" (GSDML-a.xml): missing\n#3 \"io-b\" (GSDML-b.xml): not decoded\n"
              "#5 \"io-c\" (GSDML-a.xml): unread");
    EXPECT_EQ(Dropped_Devices_Report({}, {"", "", "", ""}), "");
}

namespace {

std::string Codes(const TRule_Findings& findings)
{
    std::string out;
    for (const auto& f : findings) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(f.Text);
    }
    return out;
}

} // namespace

TEST(Project_Rules_In_The_Window, Three_Devices_Of_One_Description_Get_Valid_Distinct_Defaults)
{
    const TMaster_Facts master = Master_Facts({"192", "168", "0", "1"}, {"255", "255", "255", "0"}, "devicename1");
    TPROFINET_Device_List devices;
    for (int i = 0; i < 3; ++i) {
        devices.push_back(Fixture_Device(0));
        EXPECT_EQ(devices.back()->FNameOfStation, "test-dev"); // the description's name
        Give_Valid_Defaults(devices, master);
    }
    EXPECT_EQ(devices[0]->FNameOfStation, "test-dev");
    EXPECT_EQ(devices[1]->FNameOfStation, "test-dev-2");
    EXPECT_EQ(devices[2]->FNameOfStation, "test-dev-3");
    EXPECT_EQ(devices[0]->FIPAddress, "192.168.0.2"); // the master holds .1
    EXPECT_EQ(devices[1]->FIPAddress, "192.168.0.3");
    EXPECT_EQ(devices[2]->FIPAddress, "192.168.0.4");
    for (size_t i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(Codes(Check_Device(devices, i, master)), "") << i;
        // 2 ms as send clock 32 x ratio 2, and the stored index names that pair.
        EXPECT_EQ(devices[i]->FSendClock, 32);
        EXPECT_EQ(devices[i]->FReductionRadio, 2);
        ASSERT_TRUE(devices[i]->CheckUpdateTime(devices[i]->FUpdateTime));
        EXPECT_EQ(devices[i]->FSendClock * devices[i]->FReductionRadio, 64);
    }

    // A description name that breaks the rules is made valid; a repeat of a
    // name typed by the engineer is numbered.
    devices[0]->FNameOfStation = "IM151-3PN";
    devices.push_back(Fixture_Device(0));
    devices.back()->FNameOfStation = "IM151-3PN";
    Give_Valid_Defaults(devices, master);
    EXPECT_EQ(devices.back()->FNameOfStation, "im151-3pn");
    EXPECT_EQ(devices.back()->FIPAddress, "192.168.0.5");
}

TEST(Project_Rules_In_The_Window, Fields_Are_Checked_As_Typed)
{
    const TMaster_Facts master = Master_Facts({"192", "168", "0", "10"}, {"255", "255", "255", "0"}, "plc");
    TPROFINET_Device_List devices;
    devices.push_back(Fixture_Device(0));
    devices.push_back(Fixture_Device(0));
    devices[0]->FNameOfStation = "io-1";
    devices[0]->FIPAddress = "192.168.0.11";
    const struct {
        const char* name;
        const char* ip;
        const char* nameCodes;
        const char* ipCodes;
    } cases[] = {
        {"io-2", "192.168.0.12", "", ""},
        {"Drive_1", "10.0.0.1", "1151", "1159"},
        {"a..b", "192.168.0.10", "1149", "1160"},
        {"io-1", "192.168.0.11", "1155", "1161"},
        {"plc", "", "1156", "1157"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Codes(Check_Name_Field(devices, 1, c.name, master)), c.nameCodes) << c.name;
        EXPECT_EQ(Codes(Check_Address_Field(devices, 1, c.ip, master)), c.ipCodes) << c.ip;
    }
}

TEST(Project_Rules_In_The_Window, Update_Time_List_Shows_What_The_Image_Gets)
{
    auto dev = Fixture_Device(0); // clocks 8 16 32, ratios 1 2 4, minimum 32 units (1 ms)
    // Untouched: send clock 32, ratio 2, whatever the stored index says.
    auto list = Update_Time_List(*dev);
    std::vector<std::string> texts;
    for (const auto& t : list)
        texts.push_back(t.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(list[static_cast<size_t>(Held_Update_Entry(list, *dev))].Text, "2");

    // Every entry is accepted without a message and is what the device holds.
    for (int k = 0; k < static_cast<int>(list.size()); ++k) {
        const TTiming_Outcome o = Choose_Update_Entry(*dev, list, k, 0);
        EXPECT_EQ(o.Message, 0);
        EXPECT_EQ(o.Shown_Update, k);
        EXPECT_EQ(Milliseconds_Text(int64_t{dev->FSendClock} * dev->FReductionRadio), list[static_cast<size_t>(k)].Text);
        EXPECT_EQ(Codes(Check_Timing(*dev)), "");
        ASSERT_TRUE(dev->CheckUpdateTime(dev->FUpdateTime)); // the stored index names the same pair
        EXPECT_EQ(Milliseconds_Text(int64_t{dev->FSendClock} * dev->FReductionRadio), list[static_cast<size_t>(k)].Text);
    }

    // A pair from a file that the device cannot run is listed in its place,
    // and is an error.
    dev->FSendClock = 8;
    dev->FReductionRadio = 2; // 0.5 ms, below the minimum
    list = Update_Time_List(*dev);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Text, "0.5");
    EXPECT_EQ(Held_Update_Entry(list, *dev), 0);
    EXPECT_EQ(Codes(Check_Timing(*dev)), "1164");
    // 64 x 1 = 2 ms, stored by another program: shown as 2, kept as it is.
    dev->FSendClock = 64;
    dev->FReductionRadio = 1;
    list = Update_Time_List(*dev);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[static_cast<size_t>(Held_Update_Entry(list, *dev))].Send_Clock, 64);
    EXPECT_EQ(Codes(Check_Timing(*dev)), "1163");

    // An answer timeout above 1920 ms is reported, not refused.
    dev->Values_ReductionRadio.push_back(16);
    list = Update_Time_List(*dev);
    const TTiming_Outcome o = Choose_Update_Entry(*dev, list, static_cast<int>(list.size()) - 1, 252);
    EXPECT_EQ(o.Message, 1134); // 16 ms x 255
    EXPECT_EQ(o.Answer_Text, "4080");
    EXPECT_EQ(dev->FSendClock * dev->FReductionRadio, 512);
}
