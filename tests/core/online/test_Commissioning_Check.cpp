/*
 * Tests for the commissioning check. Project_Devices and Device_Ip_Parameter read a fixture
 * project folder and its ParGen.xml. Commissioning_Check matches the project's devices against
 * stations seen on the wire. It reports one finding per problem: first in project order, then each
 * wire station that belongs to no project device, tagged with Device -1. Stations are built in
 * memory with On_Wire, so no network is used.
 */
#include "online/Commissioning_Check.h"

#include <gtest/gtest.h>

using namespace quildor::dcp;

namespace {

// Builds a wire station whose MAC ends in n, so the n-th station formats as "00:0e:cf:00:00:0n".
// It has a /24 mask and no gateway. Vendor and device IDs match the project entries below unless
// device is overridden.
Station On_Wire(uint8_t n, std::string name, Ip4 ip, uint16_t device = 0x42)
{
    Station s;
    s.Address = {0x00, 0x0e, 0xcf, 0, 0, n};
    s.Name_Of_Station = std::move(name);
    s.Ip = Ip_Parameter{ip, {255, 255, 255, 0}, {}};
    s.Vendor_Id = 0x0FFE;
    s.Device_Id = device;
    return s;
}

} // namespace

TEST(Commissioning_Check, ProjectDevicesFromTheNetworkFileAndGsdmlCopies)
{
    // The fixture holds three devices. The second IP is stored with blanks around its parts, so
    // the reader must normalise it before comparing.
    const auto devices = Project_Devices(QUILDOR_FIXTURES_DIR "/image/golden");
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].Name_Of_Station, "bh-io-100-a");
    EXPECT_EQ(devices[0].Ip, "192.168.0.21");
    EXPECT_EQ(devices[1].Ip, "192.168.0.22"); // stored as " 192 . 168.0.22 "
    EXPECT_EQ(devices[2].Number, 2);
    EXPECT_EQ(devices[0].Vendor_Id, 0x0FFE);
    EXPECT_EQ(devices[0].Device_Id, 0x0042);
}

TEST(Commissioning_Check, EveryStateWithWhatToDoNext)
{
    // The fields are the number, name, IP, vendor ID, device ID and a last text field. An empty IP
    // means the project gives no address to check for that device.
    const std::vector<Project_Device> project = {
        {0, "found", "192.168.0.10", 0x0FFE, 0x42, "A"},
        {1, "wrong", "", 0x0FFE, 0x42, "A"},
        {2, "twice", "", 0x0FFE, 0x42, "A"},
        {3, "absent", "192.168.0.20", 0x0FFE, 0x42, "A"},
        {4, "", "", 0x0FFE, 0x42, "A"}, // no name in the project: never matches a nameless station
    };
    // Device IDs differ only for station 2, so "wrong" turns into Wrong_Device rather than Found.
    const std::vector<Station> wire = {
        On_Wire(1, "found", {192, 168, 0, 10}),
        On_Wire(2, "wrong", {192, 168, 0, 11}, 0x43),
        On_Wire(3, "twice", {192, 168, 0, 12}),
        On_Wire(4, "twice", {192, 168, 0, 13}),
        On_Wire(5, "", {192, 168, 0, 20}), // new device that took the absent one's address
        On_Wire(6, "stranger", {0, 0, 0, 0}),
    };
    const auto findings = Commissioning_Check(project, wire);
    std::vector<std::pair<Check_State, int>> got;
    for (const auto& f : findings) {
        got.emplace_back(f.State, f.Device);
        EXPECT_FALSE(f.Text.empty());
        EXPECT_FALSE(f.Next.empty());
    }
    const std::vector<std::pair<Check_State, int>> expected = {
        {Check_State::Found, 0},           {Check_State::Wrong_Device, 1},    {Check_State::Name_Twice, 2},
        {Check_State::Not_Found, 3},       {Check_State::Ip_Taken, 3},        {Check_State::Not_Found, 4},
        {Check_State::Unknown_Station, -1}, {Check_State::Unknown_Station, -1},
    };
    // The comparison also covers order, so findings must stay in project order with the unknown
    // stations last.
    EXPECT_EQ(got, expected);
    // Name_Twice lists the MAC of every station that carries the name, in wire order.
    EXPECT_EQ(findings[2].Macs, (std::vector<std::string>{"00:0e:cf:00:00:03", "00:0e:cf:00:00:04"}));
    EXPECT_NE(findings[1].Text.find("device 0x0043"), std::string::npos) << findings[1].Text;
    EXPECT_EQ(findings[4].Macs, (std::vector<std::string>{"00:0e:cf:00:00:05"}));
    // Index 6 is the first unknown station, the nameless one, and its text must say so.
    EXPECT_NE(findings[6].Text.find("without a name"), std::string::npos);
}

TEST(Commissioning_Check, AddressToWriteTakesTheConverterSubnet)
{
    Project_Device d;
    d.Ip = "192.168.0.21";
    // The golden project's ParGen.xml, and a missing one (defaults).
    const auto golden = Device_Ip_Parameter(d, QUILDOR_FIXTURES_DIR "/image/golden/ParGen.xml");
    ASSERT_TRUE(golden);
    EXPECT_EQ(Ip_Text(golden->Ip), "192.168.0.21");
    EXPECT_TRUE(Ip_Parameter_Problem(*golden).empty()) << Ip_Parameter_Problem(*golden);
    const auto defaults = Device_Ip_Parameter(d, QUILDOR_FIXTURES_DIR "/no-such/ParGen.xml");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(Ip_Text(defaults->Mask), "255.255.255.0");
    EXPECT_EQ(Ip_Text(defaults->Gateway), "0.0.0.0");
    d.Ip = "";
    // A device with no project IP gives nothing to write, even though a valid ParGen.xml is
    // present.
    EXPECT_FALSE(Device_Ip_Parameter(d, QUILDOR_FIXTURES_DIR "/image/golden/ParGen.xml"));
}
