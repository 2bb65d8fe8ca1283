// Project files written to mislead the compile: numbers wider than the
// readers, elements the image would silently leave out or contradict, and
// values long enough to flood a message. Each must give a clear error or a
// finding; none may compile into an image that differs from the project
// without a word.

#include "common/Errors.h"
#include "common/UComon.h"
#include "image/USaveBincc.h"

#include "Project_Folder_Fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

using project_fixture::Complete_ParGen;
using project_fixture::Golden;
using project_fixture::Gsdml_Name;
using project_fixture::Write_Text;

// Replaces the first `from` in `text` (which must hold it) by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // A missing `from` is recorded as a test failure that names it, but the text comes back
    // unchanged, so the loop goes on and the case fails again later with its own message.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The access point slot and the digital input module in slot 1 of the
// golden file's "BH-IO 100" (slots 0..6).
std::string Device(const std::string& name = "io-1", const std::string& slots = "")
{
    // One device: slot 0 is always the access point. A non-empty `slots` replaces the whole
    // default slot 1 (one subslot, 1 byte in). Other tests find and replace the exact substrings
    // written here (SendClock="32", SlotNumber="1", ObjectUUID_LocalIndex="1", IPAddress, the
    // idents 33 and 289), so changing them breaks those cases.
    return "<Device GSDML_FileName=\"" + std::string(Gsdml_Name) +
           "\" DeviceName=\"BH-IO 100\" DeviceNameID=\"\" DeviceCategoryRef=\"\" NameOfStation=\"" + name +
           "\" ObjectUUID_LocalIndex=\"1\" IPAddress=\"192.168.0.21\" SendClock=\"32\" ReductionRadio=\"1\">"
           "<Slots><Slot Module_ID=\"DAP_100\" ModuleIdentNumber=\"65792\" SlotNumber=\"0\"><Subslots>"
           "<Subslot SubslotNumber=\"1\" Submodule_ID=\"DAP_100_VSM\" Submodule_IdentNumber=\"1\" "
           "Submodule_LenIN=\"0\" Submodule_LenOUT=\"0\" API=\"0\"/></Subslots></Slot>" +
           (slots.empty()
                ? "<Slot Module_ID=\"MOD_DI8\" ModuleIdentNumber=\"33\" SlotNumber=\"1\"><Subslots>"
                  "<Subslot SubslotNumber=\"1\" Submodule_ID=\"SM_DI8\" Submodule_IdentNumber=\"289\" "
                  "Submodule_LenIN=\"1\" Submodule_LenOUT=\"0\" API=\"0\"/></Subslots></Slot>"
                : slots) +
           "</Slots></Device>";
}

// Each test gets its own temporary project folder, named from the process id and the test name, so
// runs in parallel never share files. Reset brings it back to a project with one valid device,
// "io-1".
class Hostile : public ::testing::Test {
public:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("quildor_hostile_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Calling Reset here means every test starts from a project that compiles, and its edits
        // are the only difference.
        Reset();
    }
    // Removes the folder with everything compiled into it.
    void TearDown() override { fs::remove_all(dir); }
    void Reset()
    {
        // The network file is written after Make_Project_Folder, so it holds exactly the one
        // default device whatever an earlier case left there.
        project_fixture::Make_Project_Folder(dir);
        Network(Device());
    }
    void Network(const std::string& devices)
    {
        // Wraps the devices in the single root and single Network element the compile reads;
        // Write_Network writes any text unchanged for cases that need another structure.
        Write_Network("<PROFINET_Master_Network><Network>" + devices +
                      "</Network></PROFINET_Master_Network>");
    }
    void Write_Network(const std::string& text) { Write_Text(dir / "PROFINET_Master_Network.xml", text); }
    // Compiles in the process: refusals come as a thrown QuildorError, and findings come back in
    // Diagnostics.
    Compile_Result Compile() { return Compile_Bin_Files(Compile_Input::For_Project(dir)); }

    fs::path dir;
};

} // namespace

// A number wider than its reader was taken for "no number" and replaced by
// the key's default (4294967488 gave 192, 3000000000 gave 496), while 300 is
// refused: whatever its width, a number past its field is refused.
TEST_F(Hostile, NumbersWiderThanTheReaderAreRefusedAsOutOfRange)
{
    // A case edits either ParGen.xml or the network file; an empty `from` leaves that file as
    // Reset wrote it.
    struct Case {
        const char* what;
        std::string parGenFrom, parGenTo; // empty: ParGen.xml as it is
        std::string networkFrom, networkTo;
        std::vector<const char*> words;
    };
    // Each value is wider than a common reader (past 32 bits, past 31 bits, hex past 32 bits, past
    // 64 bits). A reader that wrapped or saturated would yield a number that looks valid.
    const Case cases[] = {
        {"master address part past 32 bits",
         "<PROFINET_Master_IP1>192<",
         "<PROFINET_Master_IP1>4294967488<",
         "",
         "",
         {"PROFINET_Master_IP1", "4294967488", "0 to 255"}},
        {"EtherNet/IP byte count past 31 bits",
         "<EtherNetIP_NB_Input>16<",
         "<EtherNetIP_NB_Input>3000000000<",
         "",
         "",
         {"EtherNetIP_NB_Input", "3000000000"}},
        {"hexadecimal mask part past 32 bits",
         "<EtherNetIP_SM1>255<",
         "<EtherNetIP_SM1>0x1000000FF<",
         "",
         "",
         {"EtherNetIP_SM1", "0x1000000FF"}},
        {"local index past 32 bits",
         "",
         "",
         "ObjectUUID_LocalIndex=\"1\"",
         "ObjectUUID_LocalIndex=\"4294967296\"",
         {"device 0", "\"ObjectUUID_LocalIndex\"", "4294967296", "0 to 65535"}},
        {"slot number past 64 bits",
         "",
         "",
         "SlotNumber=\"1\"",
         "SlotNumber=\"18446744073709551617\"",
         {"\"SlotNumber\"", "18446744073709551617", "0 to 65535"}},
        {"API past 64 bits",
         "",
         "",
         "API=\"0\"/></Subslots></Slot><Slot",
         "API=\"99999999999999999999999\"/></Subslots></Slot><Slot",
         {"\"API\"", "99999999999999999999999"}},
        {"ident number past 64 bits",
         "",
         "",
         "Submodule_IdentNumber=\"289\"",
         "Submodule_IdentNumber=\"0x1FFFFFFFFFFFFFFFF\"",
         {"\"Submodule_IdentNumber\"", "0x1FFFFFFFFFFFFFFFF"}},
    };
    for (const Case& c : cases) {
        // Restores the default network before each case, so a case never sees an earlier case's
        // edited device.
        Reset();
        if (!c.parGenFrom.empty())
            Write_Text(dir / "ParGen.xml", Replaced(Complete_ParGen, c.parGenFrom, c.parGenTo));
        if (!c.networkFrom.empty())
            Network(Replaced(Device(), c.networkFrom, c.networkTo));
        try {
            Compile();
            // ADD_FAILURE, not FAIL, so one case that compiles still lets the remaining cases run.
            ADD_FAILURE() << c.what << ": compiled";
        } catch (const QuildorError& e) {
            const std::string text = e.what();
            // Every refusal must say "cannot hold" and also name the key or attribute and the
            // value as written. Where a range is listed, such as "0 to 255" or "0 to 65535", it
            // must name that too.
            EXPECT_NE(text.find("cannot hold"), std::string::npos) << c.what << ": " << text;
            for (const char* w : c.words)
                EXPECT_NE(text.find(w), std::string::npos) << c.what << ": " << w << " missing in: " << text;
        }
    }
}

// A 50 MB attribute was repeated whole in the line that refused it.
TEST_F(Hostile, LongValuesAreCutInMessages)
{
    // Five million digits make a number past any field and a value far too long to quote whole.
    const std::string huge(5'000'000, '7');
    Network(Replaced(Device(), "SendClock=\"32\"", "SendClock=\"" + huge + "\""));
    try {
        Compile();
        FAIL() << "compiled";
    } catch (const QuildorError& e) {
        const std::string text = e.what();
        // The message stays under 1000 characters, yet still names the attribute and gives the
        // value's full length, which equals huge.size().
        EXPECT_LT(text.size(), 1000u) << text.substr(0, 300);
        EXPECT_NE(text.find("\"SendClock\""), std::string::npos) << text.substr(0, 300);
        EXPECT_NE(text.find("(5000000 bytes)"), std::string::npos) << text.substr(0, 300);
    }
    // Findings name the device by its name of station.
    const std::string longName(3'000'000, 'x');
    // Unlike the long SendClock value, a 3 MB name of station still compiles, but at least one
    // finding must quote it, and each finding's text must be cut below 2000 characters.
    Network(Device(longName));
    const Compile_Result r = Compile();
    ASSERT_FALSE(r.Diagnostics.empty());
    for (const auto& d : r.Diagnostics)
        EXPECT_LT(d.Text.size(), 2000u) << d.Text.substr(0, 300);
}

namespace {

// Gives the path of the built command-line tool, or an empty string so the caller can skip the
// test.
std::string Tool()
{
    const fs::path tool = fs::path(QUILDOR_BIN_DIR) / "quildor-compile";
    return fs::exists(tool) ? tool.string() : std::string();
}

int Exit_Status(const std::string& cmd)
{
    const int status = std::system(cmd.c_str());
    // Returns the tool's exit code when it exited normally, and -1 when it ended by a signal, so a
    // crash never matches an expected 0 or 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A slot of the DI8 module with the given subslots, used to build clashes such as two modules in
// slot 1 or a module in slot 40.
const std::string Di8_Slot(int slot, const std::string& subslots)
{
    return "<Slot Module_ID=\"MOD_DI8\" ModuleIdentNumber=\"33\" SlotNumber=\"" + std::to_string(slot) +
           "\"><Subslots>" + subslots + "</Subslots></Slot>";
}

// The defaults match the GSDML copy (ident 289, 1 byte in); passing another ident or lenIn builds
// the mismatch cases.
std::string Di8_Subslot(int subslot, const std::string& ident = "289", const std::string& lenIn = "1")
{
    return "<Subslot SubslotNumber=\"" + std::to_string(subslot) +
           "\" Submodule_ID=\"SM_DI8\" Submodule_IdentNumber=\"" + ident + "\" Submodule_LenIN=\"" + lenIn +
           "\" Submodule_LenOUT=\"0\" API=\"0\"/>";
}

} // namespace

// Each of these compiled into an image other than the file shows, or one the
// converter or the device cannot run, and passed --strict without a word.
// Each is now a finding of the compile: --strict refuses and writes nothing.
TEST_F(Hostile, SilentWrongImagesAreFindingsThatStrictRefuses)
{
    const std::string tool = Tool();
    if (tool.empty())
        GTEST_SKIP() << "quildor-compile not built";
    // The stderr capture lies outside the project folder, so it lands neither in bin nor among the
    // project's files.
    const std::string err =
        (dir.parent_path() / ("quildor_hostile_err_" + std::to_string(::getpid()))).string();
    const auto run = [&] {
        // Runs with --strict, discards stdout and captures stderr for the checks on the findings'
        // words.
        return Exit_Status("\"" + tool + "\" --strict \"" + dir.string() + "\" > /dev/null 2> " + err);
    };

    // The clean project passes, and its findings-free image is what it was.
    ASSERT_EQ(run(), 0) << Read_File(err).value_or("");
    const auto clean = Compile();
    EXPECT_TRUE(clean.Diagnostics.empty());

    struct Case {
        const char* what;
        std::string network; // the network file's whole text; empty: as Reset writes it
        std::string parGen;  // empty: the clean one
        std::vector<const char*> words;
    };
    const std::string root = "<PROFINET_Master_Network><Network>",
                      end = "</Network></PROFINET_Master_Network>";
    // Worked numbers for the ident cases: ModuleIdentNumber 34 is shown as 0x00000022 against the
    // copy's 33 (0x00000021); submodule ident 290 is 0x00000122 against 289 (0x00000121). In the
    // first case the second Network element holds io-2 and io-3, hence "2 devices".
    const Case cases[] = {
        {"devices in a second Network element",
         root + Device() + "</Network><Network>" + Device("io-2") + Device("io-3") + end,
         "",
         {"1 more Network element", "2 devices", "left out of the image"}},
        {"devices under a second root",
         root + Device() + end + root + Device("io-2") + end,
         "",
         {"1 more Network element", "1 device", "left out of the image"}},
        {"two modules in one slot",
         root + Device("io-1", Di8_Slot(1, Di8_Subslot(1)) + Di8_Slot(1, Di8_Subslot(1))) + end,
         "",
         {"device 0 (\"io-1\"), slot 1 (module \"", "already holds the module"}},
        {"two submodules in one subslot",
         root + Device("io-1", Di8_Slot(1, Di8_Subslot(1) + Di8_Subslot(1))) + end,
         "",
         {"slot 1 (module \"", "subslot 1 (submodule \"SM_DI8\")", "already has a submodule"}},
        {"subslot 0",
         root + Device("io-1", Di8_Slot(1, Di8_Subslot(0))) + end,
         "",
         {"subslot 0 is no subslot"}},
        {"a slot the device does not have",
         root + Device("io-1", Di8_Slot(40, Di8_Subslot(1))) + end,
         "",
         {"slot 40 (module \"", "has no slot 40", "\"0..6\""}},
        {"module ident number against the copy",
         root + Replaced(Device(), "ModuleIdentNumber=\"33\"", "ModuleIdentNumber=\"34\"") + end,
         "",
         {"slot 1", "module ident number 0x00000022", "(0x00000021)"}},
        {"submodule ident number against the copy",
         root + Device("io-1", Di8_Slot(1, Di8_Subslot(1, "290"))) + end,
         "",
         {"subslot 1 (submodule \"SM_DI8\")", "submodule ident number 0x00000122", "(0x00000121)"}},
        {"a submodule the copy does not have",
         root + Replaced(Device(), "Submodule_ID=\"SM_DI8\"", "Submodule_ID=\"SM_GONE\"") + end,
         "",
         {"subslot 1 (submodule \"SM_GONE\")", "has no submodule \"SM_GONE\""}},
        {"data length against the copy",
         root + Device("io-1", Di8_Slot(1, Di8_Subslot(1, "289", "2"))) + end,
         "",
         {"subslot 1", "data lengths 2 in, 0 out", "(1 in, 0 out)"}},
        {"a ParGen.xml key twice",
         "",
         Replaced(
             Complete_ParGen, "<PROFINET_Master_IP4>10</PROFINET_Master_IP4>",
             "<PROFINET_Master_IP4>10</PROFINET_Master_IP4><PROFINET_Master_IP4>11</PROFINET_Master_IP4>"),
         {"PROFINET_Master_IP4 is given more than once", "first"}},
        {"a second root in ParGen.xml",
         "",
         Complete_ParGen + "<Par_Gen><PROFINET_Master_IP4>11</PROFINET_Master_IP4></Par_Gen>",
         {"second top-level element \"Par_Gen\""}},
        {"the converter's name of station",
         "",
         Replaced(Complete_ParGen, ">plc<", ">\xE5\x90\x8D\xE5\x89\x8D-master<"),
         {"converter's name of station", "-master", "characters other than"}},
    };
    for (const Case& c : cases) {
        Reset();
        if (!c.network.empty())
            Write_Network(c.network);
        if (!c.parGen.empty())
            Write_Text(dir / "ParGen.xml", c.parGen);
        // Exit status 3 is what --strict gives when findings refuse the compile, which is distinct
        // from 0 and from a crash's -1.
        EXPECT_EQ(run(), 3) << c.what;
        const std::string text = Read_File(err).value_or("");
        for (const char* w : c.words)
            EXPECT_NE(text.find(w), std::string::npos) << c.what << ": " << w << " missing in: " << text;
        // A refusal must leave bin empty: no image written, not even part of one.
        EXPECT_TRUE(fs::is_empty(dir / "bin")) << c.what;
    }
    fs::remove(err);
}

// --map wrote names as they stand: a name beginning with "=" ran as a
// formula in a spreadsheet, an ESC byte drove the terminal; C1 controls
// reached it through the warnings.
TEST_F(Hostile, ToolOutputIsSafeForTerminalsAndSpreadsheets)
{
    const std::string tool = Tool();
    if (tool.empty())
        GTEST_SKIP() << "quildor-compile not built";
    const std::string out =
        (dir.parent_path() / ("quildor_hostile_out_" + std::to_string(::getpid()))).string();
    const std::string err = out + ".err";
    // Two devices: the first name begins with "=", and the second holds the control bytes checked
    // below. The second device's IP address is changed, so the two devices differ in address.
    Network(Device("=cmd|' /C calc'!A0") + Replaced(Device("io\x1B]0;owned\x07\xC2\x9B"
                                                           "2J"),
                                                    "192.168.0.21", "192.168.0.22"));
    // Without --strict, --map still exits 0 even though these names produce findings; the map goes
    // to stdout as CSV.
    ASSERT_EQ(Exit_Status("\"" + tool + "\" --map \"" + dir.string() + "\" > " + out + " 2> " + err), 0)
        << Read_File(err).value_or("");
    const std::string csv = Read_File(out).value_or("");
    // Row of device 0: the name gets a leading apostrophe, so a spreadsheet reads it as text and
    // not as a formula.
    EXPECT_NE(csv.find("\n0,'=cmd|' /C calc'!A0,"), std::string::npos) << csv;
    // The C++ literal holds escaped backslashes, so the map must contain each control byte spelt
    // out as a \xNN text.
    EXPECT_NE(csv.find("io\\x1B]0;owned\\x07\\xC2\\x9B2J"), std::string::npos) << csv;
    const std::string warnings = Read_File(err).value_or("");
    // The names break the naming rules: their findings quote them.
    EXPECT_NE(warnings.find("error:"), std::string::npos) << warnings;
    // Neither the map nor the warnings may carry any of the raw control bytes.
    for (const std::string* text : {&csv, &warnings}) {
        EXPECT_EQ(text->find('\x1B'), std::string::npos);
        EXPECT_EQ(text->find('\x07'), std::string::npos);
        EXPECT_EQ(text->find("\xC2\x9B"), std::string::npos);
    }
    fs::remove(out);
    fs::remove(err);
}
