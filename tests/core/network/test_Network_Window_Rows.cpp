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
    const auto rows = Device_List_Rows(devices);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (TDevice_List_Row{"0", "Test Vendor", "I/O", "NetTest", kFixtureName, ""}));
    EXPECT_EQ(rows[1][0], "1");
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
    std::vector<TDropped_Device> dropped(2);
    dropped[0] = {0, "GSDML-a.xml", "Head", "io-a", TDropped_Device::Why::Missing_Copy};
    dropped[1] = {3, "GSDML-b.xml", "Head", "io-b", TDropped_Device::Why::Not_Decoded};
    EXPECT_EQ(Dropped_Devices_Report(dropped, {"missing", "not decoded", "bad name"}),
              "#0 \"io-a\" (GSDML-a.xml): missing\n#3 \"io-b\" (GSDML-b.xml): not decoded");
    EXPECT_EQ(Dropped_Devices_Report({}, {"", "", ""}), "");
}
