// The consistency check: small networks built from the golden project's
// devices and the warnings each must give, and the PROFINET naming rules.

#include "common/UComon.h"
#include "common/XmlFile.h"
#include "image/Consistency_Check.h"
#include "image/USaveBincc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

const fs::path Golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";

// One device of the network: a golden device (0: DAP_100, 17 input and 14
// output bytes, minimum interval 1 ms; 1: DAP_200, 9 and 8 bytes, 2 ms)
// with some attributes changed.
struct Dev {
    int golden;
    std::vector<std::pair<const char*, std::string>> set = {};
};

struct Expect {
    int device;
    std::string text; // a part of the entry's text
};

struct Case {
    const char* what;
    std::vector<Dev> devices;
    std::vector<Expect> expect;
    std::vector<std::pair<const char*, const char*>> parGen = {}; // key, value
};

// The golden ParGen.xml: PROFINET Master 192.168.0.1 / 255.255.255.0,
// "quildor-master"; EtherNet/IP 64 input and 32 output bytes.
std::string Par_Gen(const Case& c)
{
    std::string text = Read_File(Golden / "ParGen.xml").value_or("");
    for (const auto& [key, value] : c.parGen) {
        const std::string open = std::string("<") + key + ">";
        const size_t from = text.find(open) + open.size();
        text.replace(from, text.find('<', from) - from, value);
    }
    return text;
}

TCompile_Diagnostics Check(const Case& c, const fs::path& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    fs::copy(Golden / "GSDML", dir / "GSDML");
    Write_File_Atomic(dir / "ParGen.xml", Par_Gen(c));
    pugi::xml_document golden;
    EXPECT_TRUE(Load_Xml_File(golden, Golden / "PROFINET_Master_Network.xml"));
    std::vector<pugi::xml_node> goldenDevices;
    for (pugi::xml_node d : golden.child("PROFINET_Master_Network").child("Network").children("Device"))
        goldenDevices.push_back(d);
    pugi::xml_document doc;
    pugi::xml_node network = doc.append_child("PROFINET_Master_Network").append_child("Network");
    int number = 0;
    for (const Dev& d : c.devices) {
        pugi::xml_node n = network.append_copy(goldenDevices.at(static_cast<size_t>(d.golden)));
        // Distinct names and addresses unless the case sets them.
        n.attribute("NameOfStation") = ("io-" + std::to_string(number)).c_str();
        n.attribute("IPAddress") = ("192.168.0." + std::to_string(20 + number)).c_str();
        ++number;
        for (const auto& [attribute, value] : d.set)
            n.attribute(attribute) = value.c_str();
    }
    Save_Xml_File_Atomic(doc, dir / "PROFINET_Master_Network.xml");
    TCompile_Diagnostics found;
    for (const auto& d : Compile_Bin_Files(Compile_Input::For_Project(dir)).Diagnostics)
        // Parameter values have tests of their own.
        if (d.What == TCompile_Diagnostic::Kind::Consistency && d.Place.What != TFinding_Place::Field::Parameter &&
            d.Place.What != TFinding_Place::Field::Communication)
            found.push_back(d);
    return found;
}

} // namespace

TEST(Consistency, Each_Rule_Fires_On_A_Network_That_Breaks_It)
{
    const std::string cut32(32, 'x');
    const Case cases[] = {
        {"sound network", {{0}, {1}}, {}},
        {"duplicate name",
         {{0, {{"NameOfStation", "io-a"}}}, {1, {{"NameOfStation", "io-a"}}}},
         {{0, "Device 0 \"io-a\": The name of station \"io-a\" is used by device 1 too"},
          {1, "Device 1 \"io-a\": The name of station \"io-a\" is used by device 0 too"}}},
        {"converter's name", {{0, {{"NameOfStation", "quildor-master"}}}}, {{0, "is the converter's own"}}},
        // The image keeps 32 bytes of a name: a longer one is an error of
        // its own, whatever the other names.
        {"names longer than the image holds",
         {{0, {{"NameOfStation", cut32 + "-a"}}}, {1, {{"NameOfStation", cut32 + "-b"}}}},
         {{0, "31 characters or less"}, {1, "31 characters or less"}}},
        {"empty name", {{0, {{"NameOfStation", "  "}}}}, {{0, "The name of station is empty"}}},
        {"naming rules",
         {{0, {{"NameOfStation", "IO_1"}}}, {1, {{"NameOfStation", "port-001"}}}},
         {{0, "may hold only the characters"}, {1, "form of a port name"}}},
        {"no address", {{0, {{"IPAddress", ""}}}}, {{0, "has no IP address"}}},
        // An address that is not one the image can hold stops the compile;
        // 0.0.0.0 it can hold, but it is no host of the master's subnet.
        {"address 0.0.0.0", {{1, {{"IPAddress", "0.0.0.0"}}}}, {{0, "0.0.0.0 lies outside"}}},
        {"duplicate address",
         {{0, {{"IPAddress", "192.168.0.9"}}}, {1, {{"IPAddress", " 192.168.0.9 "}}}},
         {{0, "192.168.0.9 is used by device 1 too"}, {1, "192.168.0.9 is used by device 0 too"}}},
        {"converter's address", {{0, {{"IPAddress", "192.168.0.1"}}}}, {{0, "is the PROFINET Master's own"}}},
        {"outside the subnet",
         {{0, {{"IPAddress", "192.168.1.5"}}}},
         {{0, "192.168.1.5 lies outside the PROFINET Master's subnet (192.168.0.1, mask 255.255.255.0)"}}},
        {"wider mask", {{0, {{"IPAddress", "192.168.1.5"}}}}, {}, {{"PROFINET_Master_SM3", "0"}}},
        // The devices' inputs go out on the EtherNet/IP side, so the input
        // area is measured against EtherNetIP_NB_Output, the output area
        // against EtherNetIP_NB_Input.
        {"input beyond the EtherNet/IP bytes",
         {{0}, {1}},
         {{1, "input data take 26 bytes of the converter's input area, but the converter sends 20 bytes on "
              "the EtherNet/IP side (EtherNetIP_NB_Output)"}},
         {{"EtherNetIP_NB_Output", "20"}}},
        {"output beyond the EtherNet/IP bytes",
         {{0}, {1}},
         {{0, "output data take 22 bytes of the converter's output area, but the converter receives 10 bytes "
              "on the EtherNet/IP side (EtherNetIP_NB_Input)"}},
         {{"EtherNetIP_NB_Input", "10"}}},
        // Paired the other way round, 26 input bytes would not fit in 22.
        {"exactly the EtherNet/IP bytes",
         {{0}, {1}},
         {},
         {{"EtherNetIP_NB_Output", "26"}, {"EtherNetIP_NB_Input", "22"}}},
        {"update time below the minimum",
         {{0, {{"SendClock", "8"}, {"ReductionRadio", "2"}}},
          {1, {{"SendClock", "32"}, {"ReductionRadio", "1"}}}},
         {{0, "update time of 0.5 ms is below the device's minimum of 1 ms"},
          {1, "update time of 1 ms is below the device's minimum of 2 ms"}}},
        {"update time at the minimum", {{0, {{"SendClock", "16"}, {"ReductionRadio", "2"}}}}, {}},
    };
    const fs::path dir = fs::temp_directory_path() / ("quildor_consistency_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TCompile_Diagnostics found = Check(c, dir);
        std::string all;
        for (const auto& d : found)
            all += std::to_string(d.Device) + ": " + d.Text + "\n";
        ASSERT_EQ(found.size(), c.expect.size()) << all;
        for (size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].Device, c.expect[k].device) << all;
            EXPECT_NE(found[k].Text.find(c.expect[k].text), std::string::npos) << all;
        }
    }
    fs::remove_all(dir);
}

