// Whole compiles of project folders: the golden sample project, projects
// with missing or broken files, the rules for odd network files, writing
// the two files, and the command-line tool.
//
// Golden files: tests/fixtures/image/golden is a sample project of our own
// (a fictional GSDML file, three devices). Its committed bin/bank1.bin,
// bin/bank2.bin and bin/listing.txt are what the compiler must produce, byte
// for byte. After a deliberate change to the compiler, regenerate them with
//     <build>/bin/quildor-compile tests/fixtures/image/golden
//     <build>/bin/quildor-compile --list tests/fixtures/image/golden >
//     tests/fixtures/image/golden/bin/listing.txt
// and review the diff of listing.txt. On a mismatch this test also writes
// the compiled files as *.actual beside the expected ones.

#include "common/Errors.h"
#include "common/UComon.h"
#include "image/Image_Util.h"
#include "image/USaveBincc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

// The sample project the golden test compiles; other tests copy its GSDML file from here.
const fs::path Golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";
// The GSDML copy's file name, which Device elements refer to through GSDML_FileName.
const char* Gsdml_Name = "GSDML-V2.35-Brennholt-BHIO-20260101.xml";

std::vector<uint8_t> File_Bytes(const fs::path& p)
{
    const auto text = Read_File(p);
    // An unreadable or missing file gives an empty vector, which never equals a non-empty compiled
    // image, so a missing golden file shows as a mismatch.
    return text ? std::vector<uint8_t>(text->begin(), text->end()) : std::vector<uint8_t>{};
}

void Write_Text(const fs::path& p, const std::string& text)
{
    // Binary mode writes the text byte for byte with no newline translation; a failed write is not
    // reported.
    std::ofstream(p, std::ios::binary) << text;
}

class ProjectDir : public ::testing::Test {
protected:
    // Each test gets a fresh folder with empty bin and GSDML folders and no project files; each
    // test writes only what it needs.
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("quildor_image_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever a crashed earlier run with the same process id and test name left
        // behind.
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "GSDML");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Copies the golden GSDML file under any name; it overwrites, so calling it twice is harmless.
    void Copy_Gsdml(const std::string& as = Gsdml_Name)
    {
        fs::copy_file(Golden / "GSDML" / Gsdml_Name, dir / "GSDML" / as,
                      fs::copy_options::overwrite_existing);
    }
    void Network(const std::string& devices)
    {
        Write_Text(dir / "PROFINET_Master_Network.xml",
                   "<PROFINET_Master_Network><Network>" + devices + "</Network></PROFINET_Master_Network>");
    }
    Compile_Result Compile() { return Compile_Bin_Files(Compile_Input::For_Project(dir)); }
    // What Step 4 does before it opens the update window.
    void Step4()
    {
        const auto image = Compile();
        // The compile runs first, so when it throws, Save_Bin_Files is never reached and bin stays
        // as it was.
        Save_Bin_Files(image, dir);
    }
    bool Bin_Empty() const { return fs::is_empty(dir / "bin"); }

    fs::path dir;
};

// A compact device of the fixture GSDML: the access point slot with its
// interface and one digital input module.
std::string Device(const std::string& file = Gsdml_Name, const std::string& name = "BH-IO 100",
                   const std::string& extra = "")
{
    return "<Device GSDML_FileName=\"" + file + "\" DeviceName=\"" + name +
           "\" DeviceNameID=\"\" DeviceCategoryRef=\"\" IPAddress=\"10.0.0.1\" NameOfStation=\"d\" "
           "SendClock=\"32\" ReductionRadio=\"1\" " +
           extra +
           "><Slots><Slot Module_ID=\"DAP_100\" ModuleIdentNumber=\"65792\" SlotNumber=\"0\"><Subslots>"
           "<Subslot SubslotNumber=\"1\" Submodule_ID=\"DAP_100_VSM\" Submodule_IdentNumber=\"1\" "
           "Submodule_LenIN=\"0\" Submodule_LenOUT=\"0\" API=\"0\"/></Subslots></Slot>"
           "<Slot Module_ID=\"MOD_DI8\" ModuleIdentNumber=\"33\" SlotNumber=\"1\"><Subslots>"
           "<Subslot SubslotNumber=\"1\" Submodule_ID=\"SM_DI8\" Submodule_IdentNumber=\"289\" "
           "Submodule_LenIN=\"1\" Submodule_LenOUT=\"0\" API=\"0\"/></Subslots></Slot></Slots></Device>";
}

} // namespace

TEST(ImageGolden, SampleProjectMatchesCommittedImage)
{
    const auto image = Compile_Bin_Files(Compile_Input::For_Project(Golden));
    // The sample project has three devices; the checks below look at device 2, the one with the
    // unknown module.
    EXPECT_EQ(image.Device_Count, 3);
    // Device 2's slot whose module the GSDML file does not know gives no
    // expected-submodule description; its disallowed subslot's record stays.
    EXPECT_EQ(image.Network.Device_ESMB[2].Device_ESMB.size(), 3u);
    EXPECT_EQ(image.Network.Device_wr_Data[2].Device_Data.size(), 2u);

    const std::string listing = List_Image(image);
    struct Expected {
        const char* file;
        std::vector<uint8_t> actual;
    };
    const Expected files[] = {
        {"bank1.bin", image.General_Image},
        {"bank2.bin", image.Network_Image},
        {"listing.txt", std::vector<uint8_t>(listing.begin(), listing.end())},
    };
    for (const Expected& f : files) {
        const fs::path expected = Golden / "bin" / f.file;
        // Any byte difference writes the compiled file beside the expected one and fails, and the
        // loop still checks the other two files.
        if (File_Bytes(expected) != f.actual) {
            Write_File_Atomic(
                expected.string() + ".actual",
                std::string_view(reinterpret_cast<const char*>(f.actual.data()), f.actual.size()));
            ADD_FAILURE() << f.file << " differs from the committed file; the compiled one is in " << expected
                          << ".actual (see the comment at the top of this test for regenerating)";
        }
    }
}

TEST_F(ProjectDir, EmptyProject)
{
    // With no ParGen.xml, no network file and no GSDML copy, the compile must still produce both
    // files.
    Step4();
    const auto bank1 = File_Bytes(dir / "bin" / "bank1.bin");
    const auto bank2 = File_Bytes(dir / "bin" / "bank2.bin");
    ASSERT_EQ(bank1.size(), 2048u);
    // The last four bytes are ED 0C 00 00, which as a little-endian word is 3309. The second
    // compile below must give 6834, which shows bank1 was rewritten.
    EXPECT_EQ(std::vector<uint8_t>(bank1.begin() + 2044, bank1.end()),
              (std::vector<uint8_t>{0xED, 0x0C, 0, 0}));
    // The word at offset 640 is 0 here, and 3 for the three compiled devices in
    // DevicesThatAreSkippedKeepTheirNumber.
    EXPECT_EQ(std::vector<uint8_t>(bank1.begin() + 640, bank1.begin() + 648),
              (std::vector<uint8_t>{0, 0, 0, 0, 0x00, 0x00, 0x05, 0x00}));
    // 1176 bytes is bank2 with no device compiled; the same size recurs below for networks that
    // yield no device data.
    EXPECT_EQ(bank2.size(), 1176u);
    // A second compile replaces both files.
    Write_Text(dir / "ParGen.xml", "<Par_Gen/>");
    // A ParGen.xml holding only an empty root is enough to change bank1.
    Step4();
    EXPECT_EQ(Get_LE32(File_Bytes(dir / "bin" / "bank1.bin").data() + 2044), 6834u);
}

TEST_F(ProjectDir, DevicesThatAreSkippedKeepTheirNumber)
{
    Copy_Gsdml();
    Write_Text(dir / "GSDML" / "GSDML-not-a-device.xml", "<ISO15745Profile/>");
    // Eight devices: 0, 2 and 6 are valid. The others have a missing GSDML file, an empty
    // DeviceName, an empty file name, a file that is no device description, and a path leading
    // outside the GSDML folder.
    Network(Device() + Device("GSDML-missing.xml") + Device() + Device(Gsdml_Name, "") + Device("") +
            Device("GSDML-not-a-device.xml") + Device() + Device("../GSDML/" + std::string(Gsdml_Name)));
    const auto image = Compile();
    EXPECT_EQ(image.Device_Count, 3);
    // The array holds ten entries, the most devices a network keeps (see NetworkFileRules);
    // entries past the eighth default to false.
    const std::array<bool, 10> compiled{true, false, true, false, false, false, true, false};
    EXPECT_EQ(image.Network.Compiled, compiled);
    // A skipped device keeps its index but contributes no positions and a zero address, so device
    // 2 stays device 2 and does not move up.
    EXPECT_TRUE(image.Network.Rules[1].Pos_In_Arr.empty());
    EXPECT_EQ(image.Network.Rules[1].IP_Address, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(image.Network.Rules[2].IP_Address, (std::array<uint8_t, 4>{10, 0, 0, 1}));
    // Area offsets run on past the skipped device.
    EXPECT_EQ(image.Network.Rules[2].Pos_In_Arr[0].Offset, image.Network.Rules[0].PROFINET_Len_In);
    // Device 2's area starts right where device 0's input ends, so skipped device 1 took no space.
    EXPECT_EQ(Get_LE32(image.General_Image.data() + 640), 3u);
}

TEST_F(ProjectDir, NetworkFileRules)
{
    Copy_Gsdml();
    struct Case {
        const char* what;
        std::string xml;
        int devices;
    };
    // Twelve devices, two past the limit of ten.
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += Device();
    const Case cases[] = {
        {"another root", "<Network>" + Device() + "</Network>", 0},
        {"no Network element", "<PROFINET_Master_Network>" + Device() + "</PROFINET_Master_Network>", 0},
        {"more than ten devices: the first ten",
         "<PROFINET_Master_Network><Network>" + twelve + "</Network></PROFINET_Master_Network>", 10},
        {"elements taken by position whatever their names",
         "<PROFINET_Master_Network><Network><!-- c -->" + Device() + "<Other/>" + Device() +
             "</Network></PROFINET_Master_Network>",
         2},
    };
    for (const Case& c : cases) {
        Write_Text(dir / "PROFINET_Master_Network.xml", c.xml);
        const auto image = Compile();
        EXPECT_EQ(image.Device_Count, c.devices) << c.what;
        // A network that yields no devices still gives the 1176-byte empty bank2.
        if (c.devices == 0) {
            EXPECT_EQ(image.Network_Image.size(), 1176u) << c.what;
        }
    }
    // The "Other" element is device 1 and compiles as nothing.
    EXPECT_FALSE(Compile().Network.Compiled[1]);
}

TEST_F(ProjectDir, DeviceWithoutSlots)
{
    Copy_Gsdml();
    Network("<Device GSDML_FileName=\"" + std::string(Gsdml_Name) +
            "\" DeviceName=\"BH-IO 100\" IPAddress=\"1.2.3.4\" NameOfStation=\"x\" SendClock=\"32\" "
            "ReductionRadio=\"4\" ObjectUUID_LocalIndex=\"3\"/>");
    const auto image = Compile();
    EXPECT_EQ(image.Device_Count, 1);
    const auto& rule = image.Network.Rules[0];
    EXPECT_EQ(rule.IP_Address, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    // Worked number: 4 × 65536 + 32 = 262176, the reduction ratio in the upper 16 bits and the
    // send clock in the lower 16.
    EXPECT_EQ(rule.Time_Poll, 4u * 65536u + 32u);
    EXPECT_EQ(rule.LocalIndex, 3);
    EXPECT_TRUE(image.Network.Device_ESMB[0].Device_ESMB.empty());
    EXPECT_TRUE(image.Network.Device_IOCR[0].Device_IOCR.empty());
    // With no slots there are no expected-submodule or IOCR records, so bank2 keeps its empty
    // size.
    EXPECT_EQ(image.Network_Image.size(), 1176u);
}

TEST_F(ProjectDir, AccessPointLookup)
{
    Copy_Gsdml();
    struct Case {
        const char* what;
        std::string attrs;
        bool described;
    };
    // DeviceNameID is tried before DeviceName, and a DeviceCategoryRef that is given must also
    // match, or the access point is not found.
    const Case cases[] = {
        {"by name", R"(DeviceName="BH-IO 100")", true},
        {"by name ID before name", R"(DeviceName="unknown" DeviceNameID="T_DAP100")", true},
        {"by name and category", R"(DeviceName="BH-IO 100" DeviceCategoryRef="CAT_HEAD")", true},
        {"wrong category", R"(DeviceName="BH-IO 100" DeviceCategoryRef="CAT_OTHER")", false},
        {"unknown name", R"(DeviceName="BH-IO 999")", false},
    };
    for (const Case& c : cases) {
        Network("<Device GSDML_FileName=\"" + std::string(Gsdml_Name) + "\" " + c.attrs +
                R"( SendClock="32" ReductionRadio="1"><Slots><Slot Module_ID="DAP_100" SlotNumber="0"/>)"
                R"(<Slot Module_ID="MOD_DO16" SlotNumber="1"/></Slots></Device>)");
        const auto image = Compile();
        ASSERT_EQ(image.Device_Count, 1) << c.what;
        const auto& esmb = image.Network.Device_ESMB[0].Device_ESMB;
        // Found: two descriptions, one per slot. Not found: only one remains.
        ASSERT_EQ(esmb.size(), c.described ? 2u : 1u) << c.what;
        // The access point's slot number and ident number come from the GSDML file.
        if (c.described) {
            EXPECT_EQ(std::vector<uint8_t>(esmb[0].Data.begin(), esmb[0].Data.begin() + 10),
                      (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 1, 1, 0}))
                << c.what;
        }
    }
}

TEST_F(ProjectDir, BrokenFilesStopTheCompileAndWriteNothing)
{
    struct Case {
        const char* what;
        const char* file;
        std::string content;
    };
    // Each content is cut off mid-element, so it is not well-formed XML.
    const Case cases[] = {
        {"network file", "PROFINET_Master_Network.xml", "<PROFINET_Master_Network><Network>"},
        {"ParGen.xml", "ParGen.xml", "<Par_Gen><PROFINET_Master_IP1>1</Par_Gen>"},
        {"GSDML copy", "GSDML/GSDML-broken.xml", "<ISO15745Profile><ProfileHeader>"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        // Each case starts from a new empty folder, so one case's broken file does not remain in
        // the next.
        SetUp();
        // The device names GSDML-broken.xml, so in the third case the broken copy is actually
        // read.
        Network(Device("GSDML-broken.xml"));
        Write_Text(dir / c.file, c.content);
        EXPECT_THROW(Step4(), XmlParseError) << c.what;
        // A parse error must stop the compile before anything is written to bin.
        EXPECT_TRUE(Bin_Empty()) << c.what;
    }
}

TEST_F(ProjectDir, UnreadableFilesStopTheCompile)
{
    // A project file that is there but cannot be opened (locked, no
    // permission) is not a missing one: compiling defaults or an empty
    // network in its place would send the converter a wrong image.
    fs::path unreadable = dir / "unreadable.xml";
    Write_Text(unreadable, "<PROFINET_Master_Network/>");
    // Taking every permission away makes the file unreadable for a normal user.
    fs::permissions(unreadable, fs::perms::none);
    if (std::ifstream(unreadable).is_open())     // running as root: permissions do not stop reading
        unreadable = "/proc/sys/vm/drop_caches"; // write-only, also for root
    std::error_code ec;
    // The test is skipped when neither candidate path is a regular file this process fails to
    // open.
    if (!fs::is_regular_file(unreadable, ec) || std::ifstream(unreadable).is_open())
        GTEST_SKIP() << "no file this process cannot read";

    const fs::path parGen = dir / "ParGen.xml", network = dir / "PROFINET_Master_Network.xml";
    const fs::path copy = dir / "GSDML" / "GSDML-locked.xml";
    Write_Text(parGen, "<Par_Gen/>");
    Network(Device("GSDML-locked.xml"));
    // A symlink puts the GSDML copy in place while its target cannot be read.
    fs::create_symlink(unreadable, copy);
    struct Case {
        fs::path File_ParGen, File_Network, Named;
    };
    // In each case exactly one file is unreadable; the error must quote that path, formatted as
    // Path_Text formats it.
    const Case cases[] = {{unreadable, network, unreadable},
                          {parGen, unreadable, unreadable},
                          // A GSDML copy that cannot be read would drop its device.
                          {parGen, network, copy}};
    for (const Case& c : cases) {
        try {
            // For_State takes the folder and the ParGen.xml and network file paths separately, so
            // each path can point at the unreadable file.
            Compile_Bin_Files(Compile_Input::For_State(dir, c.File_ParGen, c.File_Network));
            ADD_FAILURE() << "no error for " << c.Named;
        } catch (const QuildorError& e) {
            EXPECT_NE(std::string(e.what()).find(Path_Text(c.Named)), std::string::npos) << e.what();
        }
    }
    // A folder in a file's place still counts as no file.
    fs::create_directories(dir / "folder.xml");
    // With a folder passed as both files, the compile treats them as absent and yields the empty
    // 1176-byte bank2.
    EXPECT_EQ(Compile_Bin_Files(Compile_Input::For_State(dir, dir / "folder.xml", dir / "folder.xml"))
                  .Network_Image.size(),
              1176u);
}

TEST_F(ProjectDir, MissingNumberNamesDeviceElementAndAttribute)
{
    Copy_Gsdml();
    // The second string equals Device(), so Device()'s offsets apply. Erasing 15 characters from
    // "SendClock" removes exactly `SendClock="32" ` with its trailing space.
    Network(Device() + Device(Gsdml_Name, "BH-IO 100").replace(Device().find("SendClock"), 15, ""));
    try {
        Step4();
        FAIL() << "no error";
    } catch (const QuildorError& e) {
        const std::string text = e.what();
        // Devices are counted from 0, so the second device is "device 1".
        EXPECT_NE(text.find("device 1"), std::string::npos) << text;
        EXPECT_NE(text.find("\"SendClock\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"Device\""), std::string::npos) << text;
    }
    EXPECT_TRUE(Bin_Empty());
}

TEST_F(ProjectDir, WriteFailuresAreReported)
{
    const auto image = Compile();
    // Save_Bin_Files does not create a missing bin folder: it throws, and bin stays absent.
    fs::remove_all(dir / "bin");
    EXPECT_THROW(Save_Bin_Files(image, dir), QuildorError);
    EXPECT_FALSE(fs::exists(dir / "bin"));
    // A file that cannot be replaced (here a folder in its place).
    fs::create_directories(dir / "bin" / "bank2.bin");
    // A folder where bank2.bin belongs cannot be replaced by a file, so saving must throw.
    EXPECT_THROW(Save_Bin_Files(image, dir), QuildorError);
}

TEST_F(ProjectDir, ToolWritesWhatStep4Writes)
{
    const fs::path tool = fs::path(QUILDOR_BIN_DIR) / "quildor-compile";
    if (!fs::exists(tool))
        GTEST_SKIP() << "quildor-compile not built";
    // The tool gets the golden project files plus the GSDML copy, the same inputs the in-process
    // compile reads.
    for (const char* f : {"ParGen.xml", "PROFINET_Master_Network.xml"})
        fs::copy_file(Golden / f, dir / f);
    Copy_Gsdml();
    const std::string cmd = "\"" + tool.string() + "\" \"" + dir.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto image = Compile();
    // The files the tool wrote must equal, byte for byte, what the in-process compile returns.
    EXPECT_EQ(File_Bytes(dir / "bin" / "bank1.bin"), image.General_Image);
    EXPECT_EQ(File_Bytes(dir / "bin" / "bank2.bin"), image.Network_Image);

    // On an error it writes nothing and exits non-zero.
    fs::remove(dir / "bin" / "bank1.bin");
    fs::remove(dir / "bin" / "bank2.bin");
    // An unclosed root makes ParGen.xml fail to parse.
    Write_Text(dir / "ParGen.xml", "<Par_Gen>");
    EXPECT_NE(std::system((cmd + " 2>&1").c_str()), 0);
    EXPECT_TRUE(Bin_Empty());
    // Called without a project folder, the tool must fail as well.
    EXPECT_NE(std::system(("\"" + tool.string() + "\" 2> /dev/null").c_str()), 0);
}

TEST(ImageListing, AddressOutsideTheFileIsReported)
{
    const auto image = Compile_Bin_Files(Compile_Input::For_Project(Golden));
    EXPECT_NO_THROW(List_Image(image));
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Each value is written little-endian over the four bytes at `offset`; a value of 0 selects
    // the third case's edit in the else branch.
    const Case cases[] = {
        {"input list of rule 0 beyond the end", 16 + 4, 0x00060000},
        {"record directory below the base", 4, 0x00040000},
        {"record length beyond the end", 0, 0},
    };
    for (const Case& c : cases) {
        auto bank2 = image.Network_Image;
        if (c.value != 0) {
            for (int i = 0; i < 4; ++i)
                bank2[c.offset + static_cast<size_t>(i)] = static_cast<uint8_t>(c.value >> (8 * i));
        } else {
            // The first record's length field.
            const uint32_t list = Get_LE32(&bank2[Get_LE32(&bank2[4]) - Network_Base_Address]);
            const uint32_t record = Get_LE32(&bank2[list - Network_Base_Address]);
            // Setting byte 2 of the record to 0x7F makes its length run past the end of bank2.
            bank2[record - Network_Base_Address + 2] = 0x7F;
        }
        // This overload lists a bank1 and bank2 pair directly, so the edited bank2 is checked
        // without compiling again.
        EXPECT_THROW(List_Image(image.General_Image, bank2), QuildorError) << c.what;
    }
}
