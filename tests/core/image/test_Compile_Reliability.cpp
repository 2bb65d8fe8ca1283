// What a compile tells the engineer besides the image (devices left out,
// defaults, values not written as given), numbers the image cannot hold,
// the tool's --strict and path errors, and the image pair on disk when the
// compiling process is killed at any moment.

#include "common/Errors.h"
#include "common/File_Faults.h"
#include "common/UComon.h"
#include "image/Gsdml_Copy_Cache.h"
#include "image/Network_Build.h"
#include "image/USaveBincc.h"

#include "Project_Folder_Fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace quildor;
namespace fs = std::filesystem;
using Kind = TCompile_Diagnostic::Kind;

namespace {

using project_fixture::Complete_ParGen;
using project_fixture::Golden;
using project_fixture::Gsdml_Name;
using project_fixture::Write_Text;

// Copies the image bytes into a std::string so they can be compared directly with what Read_File
// returns.
std::string Bytes_Text(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

// The access point slot and one slot of the digital input module with the
// given subslots, at an address inside the master's subnet of Complete_ParGen; `device` and `subslot` replace
// attributes by plain text substitution.
std::string Device(const std::string& deviceAttrs = "", const std::string& subslots = "",
                   const std::string& file = Gsdml_Name)
{
    // A non-empty deviceAttrs replaces the address, SendClock and ReductionRadio together, so a
    // caller must spell out all three. The default module slot holds a single DI 8 subslot, number
    // 1, with one input byte. Several cases edit the text after it is built, looking for "io-1" or
    // "MOD_DI8".
    return "<Device GSDML_FileName=\"" + file +
           "\" DeviceName=\"BH-IO 100\" DeviceNameID=\"\" DeviceCategoryRef=\"\" NameOfStation=\"io-1\" "
           "ObjectUUID_LocalIndex=\"1\" " +
           (deviceAttrs.empty() ? "IPAddress=\"192.168.0.21\" SendClock=\"32\" ReductionRadio=\"1\""
                                : deviceAttrs) +
           "><Slots><Slot Module_ID=\"DAP_100\" ModuleIdentNumber=\"65792\" SlotNumber=\"0\"><Subslots>"
           "<Subslot SubslotNumber=\"1\" Submodule_ID=\"DAP_100_VSM\" Submodule_IdentNumber=\"1\" "
           "Submodule_LenIN=\"0\" Submodule_LenOUT=\"0\" API=\"0\"/></Subslots></Slot>"
           "<Slot Module_ID=\"MOD_DI8\" ModuleIdentNumber=\"33\" SlotNumber=\"1\"><Subslots>" +
           (subslots.empty()
                ? "<Subslot SubslotNumber=\"1\" Submodule_ID=\"SM_DI8\" Submodule_IdentNumber=\"289\" "
                  "Submodule_LenIN=\"1\" Submodule_LenOUT=\"0\" API=\"0\"/>"
                : subslots) +
           "</Subslots></Slot></Slots></Device>";
}

std::string Subslot(const std::string& attrs, const std::string& params = "")
{
    // Every subslot is SM_DI8 with ident 289. The attrs must supply the number, the lengths and
    // the API. The Parameters wrapper appears only when params is not empty.
    return "<Subslot Submodule_ID=\"SM_DI8\" Submodule_IdentNumber=\"289\" " + attrs + ">" +
           (params.empty() ? "" : "<Parameters>" + params + "</Parameters>") + "</Subslot>";
}

// Each test works in its own folder, named after the process id and the test name, so that tests
// running in parallel or one after another never share files.
class Project : public ::testing::Test {
public:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("quildor_rel_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        Reset();
    }
    void TearDown() override { fs::remove_all(dir); }
    // Rebuilds the whole folder. Case loops call this first so that one case's renames, removals
    // and edits never reach the next case.
    void Reset()
    {
        project_fixture::Make_Project_Folder(dir);
    }
    void Network(const std::string& devices)
    {
        Write_Text(dir / "PROFINET_Master_Network.xml",
                   "<PROFINET_Master_Network><Network>" + devices + "</Network></PROFINET_Master_Network>");
    }
    // This is the plain compile with no copy cache. Tests that exercise the cache build their own
    // Compile_Input.
    Compile_Result Compile() { return Compile_Bin_Files(Compile_Input::For_Project(dir)); }

    fs::path dir;
};

std::string Tool()
{
    const fs::path tool = fs::path(QUILDOR_BIN_DIR) / "quildor-compile";
    // An empty result means the tool was not built, and the test that uses it then skips.
    return fs::exists(tool) ? tool.string() : std::string();
}

// Exit status of a shell command.
int Exit_Status(const std::string& cmd)
{
    const int status = std::system(cmd.c_str());
    // A command that ends by a signal maps to -1, so it can never match any exit code a test
    // expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(Project, DiagnosticsNameWhatTheImageLeavesOutOrTakesFromDefaults)
{
    struct Case {
        const char* what;
        std::function<void(Project&)> setup;
        Kind kind;
        // -1 stands for diagnostics about the project as a whole rather than about one device.
        int device;
        std::vector<const char*> words; // all in one diagnostic's text
        int compiled;                   // devices in the image all the same
    };
    const std::string longName(40, 'n');
    const Case cases[] = {
        {"copy missing",
         [](Project& p) { p.Network(Device("", "", "GSDML-gone.xml") + Device()); },
         Kind::Device_Dropped,
         0,
         {"device 0", "io-1", "GSDML-gone.xml", "missing"},
         1},
        {"copy in other letter case",
         [](Project& p) {
             // The network still names the copy in its original letter case. The compile drops the
             // device and says that the names differ only in letter case, so no device compiles.
             fs::rename(p.dir / "GSDML" / Gsdml_Name,
                        p.dir / "GSDML" / "gsdml-v2.35-brennholt-bhio-20260101.xml");
             p.Network(Device());
         },
         Kind::Device_Dropped,
         0,
         {"gsdml-v2.35-brennholt-bhio-20260101.xml", "letter case"},
         0},
        {"copy not decoding",
         [](Project& p) {
             // "<Other/>" is well-formed XML but does not decode as a device description. Only the
             // device at index 1 uses it, so the device at index 0 still compiles.
             Write_Text(p.dir / "GSDML" / "GSDML-odd.xml", "<Other/>");
             p.Network(Device() + Device("", "", "GSDML-odd.xml"));
         },
         Kind::Device_Dropped,
         1,
         {"device 1", "GSDML-odd.xml", "does not decode"},
         1},
        {"access point read in part",
         [](Project& p) {
             // A second virtual submodule without IOData stops the access
             // point's list: the device is built from what came before.
             const fs::path copy = p.dir / "GSDML" / Gsdml_Name;
             std::ifstream in(copy, std::ios::binary);
             std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             // This text matches only where the last item of a list is followed by a newline and
             // ten spaces. If the golden copy were laid out differently, the search would fail and
             // the ASSERT would end only this lambda.
             const std::string end = "</VirtualSubmoduleItem>\n          </VirtualSubmoduleList>";
             const auto at = text.find(end);
             ASSERT_NE(at, std::string::npos);
             // The new item goes right after the list's last item. It has no IOData, so decoding
             // stops the list there while keeping the items before it.
             text.insert(at + std::string("</VirtualSubmoduleItem>").size(),
                         "<VirtualSubmoduleItem ID=\"DAP_100_BROKEN\" SubmoduleIdentNumber=\"3\"/>");
             Write_Text(copy, text);
             p.Network(Device());
         },
         Kind::Value_Changed,
         0,
         {"device 0", "read only in part", "DAP_100", "VirtualSubmoduleList", "DAP_100_BROKEN"},
         1},
        {"eleventh device",
         [](Project& p) {
             std::string devices;
             // Indices 0 to 9 compile. Index 10 goes beyond the ten-device limit and is dropped.
             for (int i = 0; i < 11; ++i)
                 devices += Device();
             p.Network(devices);
         },
         Kind::Device_Dropped,
         10,
         {"device 10", "ten devices"},
         10},
        {"no ParGen.xml",
         [](Project& p) {
             fs::remove(p.dir / "ParGen.xml");
             p.Network(Device());
         },
         Kind::Default_Used,
         -1,
         {"ParGen.xml", "missing", "defaults"},
         1},
        {"no network file",
         [](Project&) {},
         Kind::Default_Used,
         -1,
         {"PROFINET_Master_Network.xml", "no devices"},
         0},
        {"ParGen.xml key not a number",
         [](Project& p) {
             // All the other keys are absent from this ParGen.xml. The expected words require that
             // the same diagnostic names both the unreadable key and one of the missing keys.
             Write_Text(p.dir / "ParGen.xml",
                        "<Par_Gen><EtherNetIP_NB_Input>lots</EtherNetIP_NB_Input></Par_Gen>");
             p.Network(Device());
         },
         Kind::Default_Used,
         -1,
         {"EtherNetIP_NB_Input", "PROFINET_Master_IP1", "defaults"},
         1},
        {"name of station cut",
         [&](Project& p) {
             std::string d = Device();
             // "io-1" appears only as the NameOfStation, so the 40-character name replaces it
             // there. The diagnostic reports that only the first 32 characters are kept.
             d.replace(d.find("io-1"), 4, longName);
             p.Network(d);
         },
         Kind::Value_Changed,
         0,
         {"40 characters", "first 32"},
         1},
        {"parameter value unreadable",
         [](Project& p) {
             p.Network(Device(
                 "", Subslot("SubslotNumber=\"1\" Submodule_LenIN=\"1\" Submodule_LenOUT=\"0\" API=\"0\"",
                             "<R Index=\"1\" Length=\"2\"><P DataType=\"Unsigned16\" Value=\"lots\" "
                             "ByteOffset=\"0\"/></R>")));
         },
         Kind::Value_Changed,
         0,
         {"Device 0 \"io-1\", slot 1 (DI 8), subslot 1 (DI 8)", "\"lots\"", "nothing is written"},
         1},
        {"parameter value wrapped",
         [](Project& p) {
             // 300 does not fit an Unsigned8. Keeping the low byte of 300 = 0x12C writes 0x2C,
             // which is 44.
             p.Network(Device(
                 "", Subslot("SubslotNumber=\"1\" Submodule_LenIN=\"1\" Submodule_LenOUT=\"0\" API=\"0\"",
                             "<R Index=\"1\" Length=\"1\"><P DataType=\"Unsigned8\" Value=\"300\" "
                             "ByteOffset=\"0\"/></R>")));
         },
         Kind::Value_Changed,
         0,
         {"\"300\"", "low 1 bytes"},
         1},
        {"unknown module",
         [](Project& p) {
             std::string d = Device();
             // MOD_GONE is not in the GSDML copy. The device still compiles, but the diagnostic
             // says there is no expected-submodule description for it.
             d.replace(d.find("MOD_DI8"), 7, "MOD_GONE");
             p.Network(d);
         },
         Kind::Value_Changed,
         0,
         {"MOD_GONE", "no expected-submodule description"},
         1},
    };
    // Every case starts from a fresh folder. It passes when any single diagnostic matches the
    // kind, the device index and every word together. Matching words spread over several
    // diagnostics is not enough.
    for (const Case& c : cases) {
        Reset();
        c.setup(*this);
        const auto image = Compile();
        EXPECT_EQ(image.Device_Count, c.compiled) << c.what;
        bool found = false;
        for (const auto& d : image.Diagnostics) {
            bool all = d.What == c.kind && d.Device == c.device;
            for (const char* w : c.words)
                all = all && d.Text.find(w) != std::string::npos;
            found = found || all;
        }
        // All diagnostic texts are collected only to go into the failure message.
        std::string got;
        for (const auto& d : image.Diagnostics)
            got += "\n  " + d.Text;
        EXPECT_TRUE(found) << c.what << "; diagnostics:" << got;
    }

    // A clean project says nothing.
    Reset();
    Network(Device());
    // With the default device and the complete ParGen.xml, the compile must report nothing at all.
    EXPECT_TRUE(Compile().Diagnostics.empty());
}

// The project rules at compile time: a parameter value outside what the
// GSDML copy allows is an error named by device, slot, subslot and
// parameter, and the bytes stay as the compile writes them; the
// communication parameters the converter cannot run are errors too, two
// interfaces on one address only a warning.
TEST_F(Project, RuleFindingsNameThePlaceAndTheirSeverity)
{
    // The record's DataConst has four bytes. Mode at byte 2 gets 99, which is outside its allowed
    // values 0 to 2. Debounce at byte 1 gets 99, which fits. Byte 0 stays 0, and byte 3 keeps the
    // constant 0xA5.
    const std::string record = "<R Index=\"100\" Length=\"4\" DataConst=\"0x00,0x00,0x00,0xA5\" DataByteOffset=\"0\">"
                               "<P Name=\"Mode\" DataType=\"Unsigned8\" Value=\"99\" DefaultValue=\"0\" "
                               "ByteOffset=\"2\" BitOffset=\"0\" BitLength=\"0\"/>"
                               "<P Name=\"Debounce\" DataType=\"Unsigned8\" Value=\"99\" DefaultValue=\"10\" "
                               "ByteOffset=\"1\" BitOffset=\"0\" BitLength=\"0\"/></R>";
    Network(Device("", Subslot("SubslotNumber=\"1\" Submodule_LenIN=\"1\" Submodule_LenOUT=\"0\" API=\"0\"", record)));
    const auto image = Compile();
    ASSERT_EQ(image.Diagnostics.size(), 1u) << image.Diagnostics[0].Text;
    const TCompile_Diagnostic& d = image.Diagnostics[0];
    EXPECT_EQ(d.Level, TSeverity::Error);
    EXPECT_EQ(d.Text, "Device 0 \"io-1\", slot 1 (DI 8), subslot 1 (DI 8), parameter \"Mode\": The value 99 is "
                      "outside the allowed values 0..2.");
    EXPECT_EQ(d.Place.What, TFinding_Place::Field::Parameter);
    EXPECT_EQ(d.Place.Slot, 1);
    EXPECT_EQ(d.Place.Subslot, 1);
    EXPECT_EQ(d.Place.Parameter, "Mode");
    ASSERT_TRUE(d.Rule.has_value());
    EXPECT_EQ(d.Rule->Text, rule_text::Param_Outside_Allowed);
    // The record as the compile writes it: 99 is 0x63 (Debounce, 0..255, fits).
    const auto& rec = image.Network.Device_wr_Data[0].Device_Data.at(0);
    // This is the first record of device 0, as it is written into the network image.
    EXPECT_EQ(rec.Data, (std::vector<uint8_t>{0x00, 0x63, 0x63, 0xA5}));

    const struct {
        const char* key;
        const char* value;
        TSeverity level;
        const char* text;
    } general[] = {
        {"EtherNetIP_NB_Input", "9999", TSeverity::Error,
         "Communication settings: The number of EtherNet/IP input bytes \"9999\" must be a whole number from 0 to 496."},
        {"EtherNetIP_IP4", "10", TSeverity::Warning,
         "Communication settings: The PROFINET Master and the EtherNet/IP interface have the same IP address "
         "192.168.0.10."},
    };
    // Each case starts again from Complete_ParGen, so one case's edited value never carries into
    // the next.
    for (const auto& c : general) {
        std::string parGen = Complete_ParGen;
        const std::string open = std::string("<") + c.key + ">";
        const size_t from = parGen.find(open) + open.size();
        // The text between "<key>" and the next "<" is replaced. For example, "<EtherNetIP_IP4>5<"
        // becomes "<EtherNetIP_IP4>10<", which gives the EtherNet/IP interface the master's
        // address.
        parGen.replace(from, parGen.find('<', from) - from, c.value);
        Write_Text(dir / "ParGen.xml", parGen);
        Network(Device());
        const auto r = Compile();
        ASSERT_EQ(r.Diagnostics.size(), 1u) << c.key;
        EXPECT_EQ(r.Diagnostics[0].Level, c.level) << c.key;
        EXPECT_EQ(r.Diagnostics[0].Text, c.text) << c.key;
        EXPECT_EQ(r.Diagnostics[0].Place.What, TFinding_Place::Field::Communication);
    }
    // A gateway in use outside its subnet.
    std::string parGen = Complete_ParGen;
    // The 25 characters replaced are exactly "<PROFINET_Master_EN_GAT>0". The gateway parts go in
    // front of them, and EN_GAT becomes 1 while its closing tag is kept. The network file written
    // by the loop's last case stays in place.
    parGen.replace(parGen.find("<PROFINET_Master_EN_GAT>0"), 25,
                   "<PROFINET_Master_GAT1>10</PROFINET_Master_GAT1><PROFINET_Master_GAT2>0</PROFINET_Master_GAT2>"
                   "<PROFINET_Master_GAT3>0</PROFINET_Master_GAT3><PROFINET_Master_GAT4>1</PROFINET_Master_GAT4>"
                   "<PROFINET_Master_EN_GAT>1");
    Write_Text(dir / "ParGen.xml", parGen);
    const auto r = Compile();
    ASSERT_EQ(r.Diagnostics.size(), 1u);
    EXPECT_EQ(r.Diagnostics[0].Text, "Communication settings: The PROFINET Master gateway 10.0.0.1 lies outside its "
                                     "subnet (192.168.0.10, mask 255.255.255.0).");
}

TEST_F(Project, NumbersTheImageCannotHoldAreRefusedNamingThePlace)
{
    // LenIN is left out of this prefix so that each case can add its own value.
    const std::string sub = "SubslotNumber=\"1\" Submodule_LenOUT=\"0\" API=\"0\" ";
    struct Case {
        const char* what;
        // Only the non-empty fields replace the default files. A partial ParGen.xml leaves every
        // other key to its default.
        std::string network; // empty: the default device
        std::string parGen;  // empty: the complete one
        std::vector<const char*> words;
    };
    const Case cases[] = {
        {"input length beyond 16 bits",
         Device("", Subslot(sub + "Submodule_LenIN=\"2147483647\"")),
         "",
         {"device 0", "slot element 1", "subslot element 0", "\"Submodule_LenIN\"", "2147483647"}},
        {"input length 70000",
         Device("", Subslot(sub + "Submodule_LenIN=\"70000\"")),
         "",
         {"slot element 1", "subslot element 0", "\"Submodule_LenIN\"", "70000"}},
        {"negative output length",
         Device("", Subslot("SubslotNumber=\"1\" Submodule_LenIN=\"0\" API=\"0\" Submodule_LenOUT=\"-1\"")),
         "",
         {"subslot element 0", "\"Submodule_LenOUT\"", "-1"}},
        {"device totals beyond 16 bits",
         Device(
             "",
             Subslot(sub + "Submodule_LenIN=\"40000\"") +
                 Subslot("SubslotNumber=\"2\" Submodule_LenOUT=\"0\" API=\"0\" Submodule_LenIN=\"40000\"")),
         "",
         {"device 0", "slot element 1", "subslot element 1", "65535"}},
        {"slot number 65536",
         [] {
             std::string d = Device();
             // "SubslotNumber" does not match because it has a lower-case "slot", and the access
             // point slot is "0". So the first 14-character match is the module slot's
             // "SlotNumber=\"1\"".
             d.replace(d.find("SlotNumber=\"1\""), 14, "SlotNumber=\"65536\"");
             return d;
         }(),
         "",
         {"device 0", "slot element 1", "\"SlotNumber\"", "65536"}},
        {"subslot number 70000",
         Device("",
                Subslot("SubslotNumber=\"70000\" Submodule_LenIN=\"1\" Submodule_LenOUT=\"0\" API=\"0\"")),
         "",
         {"subslot element 0", "\"SubslotNumber\"", "70000"}},
        {"send clock -1",
         Device("IPAddress=\"10.0.0.1\" SendClock=\"-1\" ReductionRadio=\"1\""),
         "",
         {"device 0", "\"SendClock\"", "-1"}},
        {"reduction ratio 65536",
         Device("IPAddress=\"10.0.0.1\" SendClock=\"32\" ReductionRadio=\"65536\""),
         "",
         {"device 0", "\"ReductionRadio\""}},
        {"API beyond 32 bits",
         Device(
             "",
             Subslot("SubslotNumber=\"1\" Submodule_LenIN=\"1\" Submodule_LenOUT=\"0\" API=\"4294967296\"")),
         "",
         {"subslot element 0", "\"API\"", "4294967296"}},
        {"ident number negative",
         Device("", "<Subslot Submodule_ID=\"SM_DI8\" Submodule_IdentNumber=\"-5\" SubslotNumber=\"1\" "
                    "Submodule_LenIN=\"1\" Submodule_LenOUT=\"0\" API=\"0\"/>"),
         "",
         {"subslot element 0", "\"Submodule_IdentNumber\"", "-5"}},
        {"device address part 300",
         Device("IPAddress=\"10.0.0.300\" SendClock=\"32\" ReductionRadio=\"1\""),
         "",
         {"device 0", "\"IPAddress\"", "10.0.0.300"}},
        {"record index -1",
         Device("", Subslot(sub + "Submodule_LenIN=\"1\"", "<R Index=\"-1\" Length=\"1\"/>")),
         "",
         {"slot element 1", "subslot element 0", "record element 0", "\"Index\"", "-1"}},
        {"ParGen.xml address part 300",
         "",
         "<Par_Gen><PROFINET_Master_IP4>300</PROFINET_Master_IP4></Par_Gen>",
         {"ParGen.xml", "PROFINET_Master_IP4", "300", "0 to 255"}},
        {"ParGen.xml address part -1",
         "",
         "<Par_Gen><EtherNetIP_SM2>-1</EtherNetIP_SM2></Par_Gen>",
         {"ParGen.xml", "EtherNetIP_SM2", "-1"}},
        {"ParGen.xml enabled gateway part 256",
         "",
         "<Par_Gen><PROFINET_Master_EN_GAT>1</PROFINET_Master_EN_GAT><PROFINET_Master_GAT2>256</"
         "PROFINET_Master_GAT2></Par_Gen>",
         {"PROFINET_Master_GAT2", "256"}},
        {"ParGen.xml negative byte count",
         "",
         "<Par_Gen><EtherNetIP_NB_Output>-1</EtherNetIP_NB_Output></Par_Gen>",
         {"EtherNetIP_NB_Output", "-1"}},
    };
    for (const Case& c : cases) {
        Reset();
        Network(c.network.empty() ? Device() : c.network);
        if (!c.parGen.empty())
            Write_Text(dir / "ParGen.xml", c.parGen);
        // A successful compile is a failure of the case. Any exception other than QuildorError
        // escapes and fails the whole test.
        try {
            Compile();
            ADD_FAILURE() << c.what << ": compiled";
        } catch (const QuildorError& e) {
            const std::string text = e.what();
            for (const char* w : c.words)
                EXPECT_NE(text.find(w), std::string::npos) << c.what << ": " << w << " missing in: " << text;
        }
    }
}

// A cache that handed out the old decoding of a replaced copy would compile
// an image the project's files no longer describe.
TEST_F(Project, CachedCopiesAreDecodedAgainWhenTheFileChanges)
{
    Network(Device());
    const fs::path copy = dir / "GSDML" / Gsdml_Name;
    // The original modification time is kept so that later steps can restore it exactly.
    const auto written = fs::last_write_time(copy);
    const Compile_Result fresh = Compile();
    ASSERT_EQ(fresh.Device_Count, 1);

    TGSDML_Copy_Cache cache;
    Compile_Input input = Compile_Input::For_Project(dir);
    input.Gsdml_Cache = &cache;
    EXPECT_EQ(Compile_Bin_Files(input).Network_Image, fresh.Network_Image);
    // Both calls go through one cache: the first fills it, and the second must be served from it
    // with the same image.
    EXPECT_EQ(Compile_Bin_Files(input).Network_Image, fresh.Network_Image);

    // Replaced by a document that is no device description: dropped, as
    // without the cache.
    Write_Text(copy, "<NotAGsdml/>");
    fs::last_write_time(copy, written + std::chrono::seconds(1));
    const Compile_Result replaced = Compile_Bin_Files(input);
    EXPECT_EQ(replaced.Device_Count, 0);
    EXPECT_EQ(replaced.Network_Image, Compile().Network_Image);

    // The copy back, even with its first time: compiled as at first.
    fs::copy_file(Golden / "GSDML" / Gsdml_Name, copy, fs::copy_options::overwrite_existing);
    // Both the content and the time now match the first state. The cache must hand back an image
    // equal to the first one.
    fs::last_write_time(copy, written);
    EXPECT_EQ(Compile_Bin_Files(input).Network_Image, fresh.Network_Image);

    // Changed with its size and time kept (cp -p, rsync -t, touch -r, an
    // edit within one tick of a coarse clock): compiled from the new bytes.
    std::string text = *Read_File(copy);
    const size_t ident = text.find("ModuleIdentNumber=\"0x00010100\"");
    ASSERT_NE(ident, std::string::npos);
    // Both ident texts are ten characters long, so the file size stays the same. 0x00010100 is
    // 65792, the ident that Device gives to the access point slot. Together with the restored
    // time, only the bytes show that the file changed.
    text.replace(ident, 30, "ModuleIdentNumber=\"0x00010900\"");
    Write_Text(copy, text);
    fs::last_write_time(copy, written);
    ASSERT_EQ(fs::file_size(copy), fs::file_size(Golden / "GSDML" / Gsdml_Name));
    const Compile_Result edited = Compile();
    EXPECT_NE(edited.Network_Image, fresh.Network_Image);
    EXPECT_EQ(Compile_Bin_Files(input).Network_Image, edited.Network_Image);

    // Gone: the compile says so instead of using what it decoded before.
    fs::remove(copy);
    const Compile_Result gone = Compile_Bin_Files(input);
    // A cache entry must not stand in for a file that no longer exists.
    EXPECT_EQ(gone.Device_Count, 0);
}

TEST(ExpectedSubmodules, SizeIsCheckedBeforeTheDescriptionIsBuilt)
{
    // 30,000 APIs times 7,500 submodules would take gigabytes.
    TSlot_View slot;
    slot.Used = true;
    slot.Subslots.resize(7500);
    for (auto& s : slot.Subslots) {
        s.Used = true;
        s.LenIN = 1;
    }
    TSlot_Identity id;
    for (uint32_t api = 0; api < 30000; ++api)
        id.APIs.push_back(api);
    try {
        Expected_Submodule_Description(slot, id);
        FAIL() << "built";
    } catch (const QuildorError& e) {
        EXPECT_NE(std::string(e.what()).find("30000 APIs"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("65535"), std::string::npos) << e.what();
    }
    // The largest that fits is built.
    id.APIs.resize(1);
    slot.Subslots.resize(4680); // 14 + 4680 * 14 = 65534 bytes
    // One more subslot, 4681, would need 14 + 4681 * 14 = 65548 bytes, which is past 65535.
    EXPECT_EQ(Expected_Submodule_Description(slot, id).Len, 65534);
}

TEST_F(Project, ToolStrictPathsAndOutput)
{
    const std::string tool = Tool();
    if (tool.empty())
        GTEST_SKIP() << "quildor-compile not built";
    const std::string q = "\"" + tool + "\" ";
    // The stderr file sits next to the project folder rather than inside it, so it never appears
    // in the bin listing or in the is_empty check.
    const std::string err = (dir.parent_path() / ("quildor_rel_err_" + std::to_string(::getpid()))).string();
    // When the file is missing, this gives an empty string, so the find checks simply fail instead
    // of throwing.
    auto stderr_text = [&] { return Read_File(err).value_or(""); };

    // The copy is missing, so the device is dropped. Without --strict that is only a warning.
    Network(Device("", "", "GSDML-gone.xml"));
    // Warnings, exit 0, files written.
    EXPECT_EQ(Exit_Status(q + "\"" + dir.string() + "\" > /dev/null 2> " + err), 0);
    EXPECT_NE(stderr_text().find("warning: device 0"), std::string::npos) << stderr_text();
    EXPECT_TRUE(fs::exists(dir / "bin" / "bank1.bin"));
    // --strict: exit 3, nothing written.
    fs::remove(dir / "bin" / "bank1.bin");
    fs::remove(dir / "bin" / "bank2.bin");
    EXPECT_EQ(Exit_Status(q + "--strict \"" + dir.string() + "\" > /dev/null 2> " + err), 3);
    EXPECT_NE(stderr_text().find("error: device 0"), std::string::npos) << stderr_text();
    // Under --strict, neither bank file may be written when the tool exits with 3.
    EXPECT_TRUE(fs::is_empty(dir / "bin"));

    Network(Device());
    EXPECT_EQ(Exit_Status(q + "--strict \"" + dir.string() + "\" > /dev/null 2> " + err), 0) << stderr_text();
    // A broken rule is an error even without --strict (the image is written);
    // --strict refuses it.
    Network(Device("", Subslot("SubslotNumber=\"1\" Submodule_LenIN=\"1\" Submodule_LenOUT=\"0\" API=\"0\"",
                               "<R Index=\"100\" Length=\"4\"><P Name=\"Mode\" DataType=\"Unsigned8\" "
                               "Value=\"99\" ByteOffset=\"2\" BitOffset=\"0\"/></R>")));
    // Exit 0 shows that a rule error alone does not stop the image from being written when
    // --strict is not given.
    EXPECT_EQ(Exit_Status(q + "\"" + dir.string() + "\" > /dev/null 2> " + err), 0);
    EXPECT_NE(stderr_text().find("error: Device 0 \"io-1\", slot 1 (DI 8), subslot 1 (DI 8), parameter \"Mode\": "
                                 "The value 99 is outside the allowed values 0..2."),
              std::string::npos)
        << stderr_text();
    EXPECT_EQ(Exit_Status(q + "--strict \"" + dir.string() + "\" > /dev/null 2> " + err), 3);
    Network(Device());
    // Output that cannot be written is a failure.
    if (fs::exists("/dev/full")) {
        // /dev/full fails every write, so the --list output cannot be written and the exit code
        // must not be 0.
        EXPECT_NE(Exit_Status(q + "--list \"" + dir.string() + "\" > /dev/full 2> " + err), 0);
    }

    // Each kind of path gets its own reason.
    const fs::path file = dir / "a-file", fifo = dir / "a-fifo";
    Write_Text(file, "x");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct PathCase {
        std::string path;
        const char* reason;
    };
    // The project argument must be a folder. A plain file, a FIFO and a missing path each exit 1
    // with their own reason.
    const PathCase paths[] = {{(dir / "missing").string(), "does not exist"},
                              {file.string(), "is a file"},
                              {fifo.string(), "is a FIFO"}};
    for (const PathCase& c : paths) {
        EXPECT_EQ(Exit_Status(q + "\"" + c.path + "\" > /dev/null 2> " + err), 1) << c.path;
        EXPECT_NE(stderr_text().find(c.reason), std::string::npos) << stderr_text();
    }
    fs::remove_all(dir / "bin");
    // bin is now a plain file, so the output folder check fails. The folder is not restored, and
    // TearDown removes everything.
    Write_Text(dir / "bin", "x");
    EXPECT_EQ(Exit_Status(q + "\"" + dir.string() + "\" > /dev/null 2> " + err), 1);
    EXPECT_NE(stderr_text().find("is not a folder"), std::string::npos) << stderr_text();
    fs::remove(err);
}

// Step 4's writing with each of its steps failing in turn (every create,
// write, flush, link, rename and remove, of both images): a failure leaves
// the old pair, success the new one.
TEST_F(Project, EveryFailingStepOfSavingLeavesAWholePair)
{
    const auto oldImage = Compile_Bin_Files(Compile_Input::For_Project(Golden));
    Network(Device());
    const auto newImage = Compile();
    ASSERT_NE(oldImage.Network_Image, newImage.Network_Image);
    const fs::path bank1 = dir / "bin" / "bank1.bin", bank2 = dir / "bin" / "bank2.bin";
    auto pair_is = [&](const Compile_Result& r) {
        return Read_File(bank1) == Bytes_Text(r.General_Image) &&
               Read_File(bank2) == Bytes_Text(r.Network_Image);
    };
    // The first save runs with a hook that never fails and only counts the file steps. Each loop
    // pass then makes exactly one of those steps fail.
    int steps = 0;
    // The old pair must be on disk first, so the counted save takes the same path as the saves in
    // the loop.
    Save_Bin_Files(oldImage, dir);
    Set_File_Fault_Hook([&](File_Step, const fs::path&) {
        ++steps;
        return 0;
    });
    Save_Bin_Files(newImage, dir);
    Set_File_Fault_Hook({});
    // More than ten steps shows the hook was actually reached for both images.
    ASSERT_GT(steps, 10);
    for (int k = 0; k < steps; ++k) {
        Save_Bin_Files(oldImage, dir);
        int at = 0;
        // Only the k-th call, counted from 0, reports ENOSPC. Every other step goes through.
        Set_File_Fault_Hook([&](File_Step, const fs::path&) { return at++ == k ? ENOSPC : 0; });
        bool failed = false;
        try {
            Save_Bin_Files(newImage, dir);
        } catch (const QuildorError&) {
            failed = true;
        }
        // The hook is cleared so the next pass's save of the old pair runs without faults.
        Set_File_Fault_Hook({});
        // A failed step whose error the save gets past still has to end with the whole new pair.
        EXPECT_TRUE(failed ? pair_is(oldImage) : pair_is(newImage))
            << "step " << k << (failed ? " failed" : "");
    }
}

// A compile killed at any moment leaves, once the next run has started, the
// whole old pair or the whole new one. QUILDOR_KILL_POINTS sets how many
// moments are tried (a longer run than the default is worth doing by hand).
TEST_F(Project, KilledCompileNeverLeavesAMixedPair)
{
    // The old pair: the sample project's image. The new: a large network
    // (ten devices, records filling most of bank2.bin).
    const auto oldImage = Compile_Bin_Files(Compile_Input::For_Project(Golden));
    std::string subslots;
    // Ten devices with 60 subslots each, each holding a 300-byte record, give 10 * 60 * 300 =
    // 180000 bytes of records. The check below needs that size.
    for (int s = 1; s <= 60; ++s)
        subslots += Subslot("SubslotNumber=\"" + std::to_string(s) +
                                "\" Submodule_LenIN=\"1\" Submodule_LenOUT=\"1\" API=\"0\"",
                            "<R Index=\"1\" Length=\"300\" DataConst=\"1,2,3\" DataByteOffset=\"0\"/>");
    std::string devices;
    for (int d = 0; d < 10; ++d)
        devices += Device("", subslots);
    Network(devices);
    // The compile time measured here sets where the kill points start.
    const auto compileStart = std::chrono::steady_clock::now();
    const auto newImage = Compile();
    const auto compileTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - compileStart);
    ASSERT_GT(newImage.Network_Image.size(), 150000u);
    ASSERT_NE(oldImage.General_Image, newImage.General_Image);
    const fs::path bank1 = dir / "bin" / "bank1.bin", bank2 = dir / "bin" / "bank2.bin";

    auto run_child = [&](std::chrono::microseconds killAfter) {
        const pid_t child = ::fork();
        // The child leaves with _exit, so it skips destructors and the test framework's exit
        // handlers. Its status shows only whether the compile and the save threw.
        if (child == 0) {
            try {
                Save_Bin_Files(Compile_Bin_Files(Compile_Input::For_Project(dir)), dir);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        // A negative delay lets the child run to the end. A child that finishes before the kill
        // stays unreaped until waitpid, so its pid cannot yet belong to another process when the
        // signal arrives.
        if (killAfter.count() >= 0) {
            ::usleep(static_cast<useconds_t>(killAfter.count()));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    };

    // How long an undisturbed run takes.
    Save_Bin_Files(oldImage, dir);
    const auto start = std::chrono::steady_clock::now();
    // The raw wait status is 0 only when the child exited normally with code 0.
    ASSERT_EQ(run_child(std::chrono::microseconds(-1)), 0);
    const auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    const char* env = std::getenv("QUILDOR_KILL_POINTS");
    // atoi of text that is not a number gives 0, which is raised to 1. Without the variable, 100
    // points are tried.
    const int points = env ? std::max(1, std::atoi(env)) : 100;
    int asOld = 0, asNew = 0, unfinished = 0;
    for (int i = 0; i < points; ++i) {
        Save_Bin_Files(oldImage, dir);
        // Most kill points fall after the compile, where the files are written.
        const auto from = std::min(compileTime * 8 / 10, whole);
        run_child(from + (whole - from) * i / points);
        const size_t entries = static_cast<size_t>(std::distance(fs::directory_iterator(dir / "bin"), {}));
        // A killed save may leave temporary files or a journal beside the two images. They are
        // counted only for the summary line.
        unfinished += entries > 2 ? 1 : 0;
        // Recovery must turn every leftover state into one whole pair before the files are
        // compared.
        Recover_Files({bank1, bank2}); // what the next run does first
        const std::string b1 = Read_File(bank1).value_or(""), b2 = Read_File(bank2).value_or("");
        const bool isOld =
            b1 == Bytes_Text(oldImage.General_Image) && b2 == Bytes_Text(oldImage.Network_Image);
        const bool isNew =
            b1 == Bytes_Text(newImage.General_Image) && b2 == Bytes_Text(newImage.Network_Image);
        ASSERT_TRUE(isOld || isNew) << "kill point " << i << " of " << points;
        asOld += isOld;
        asNew += isNew;
        // After recovery, nothing but the two images may remain in bin.
        ASSERT_EQ(std::distance(fs::directory_iterator(dir / "bin"), {}), 2) << "kill point " << i;
    }
    // The split between old and new pairs shows how many kill points landed during the save
    // itself.
    std::printf("[ kill test ] %d kill points over %lld us: %d old pairs, %d new pairs, %d runs left "
                "temporaries or a journal\n",
                points, static_cast<long long>(whole.count()), asOld, asNew, unfinished);
}
