// The process-image map: read from the compile's position lists, checked
// against the lists read back from the compiled bank2.bin; its CSV form and
// the command-line tool's --map.

#include "common/Errors.h"
#include "common/UComon.h"
#include "common/XmlFile.h"
#include "image/Image_Util.h"
#include "image/Process_Image_Map.h"
#include "image/USaveBincc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

const fs::path Golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";

// The golden project with its first two devices only.
class Two_Device_Project : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("quildor_map_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        fs::copy(Golden / "GSDML", dir / "GSDML");
        fs::copy_file(Golden / "ParGen.xml", dir / "ParGen.xml");
        pugi::xml_document doc;
        ASSERT_TRUE(Load_Xml_File(doc, Golden / "PROFINET_Master_Network.xml"));
        pugi::xml_node network = doc.child("PROFINET_Master_Network").child("Network");
        while (network.first_child().next_sibling().next_sibling())
            network.remove_child(network.last_child());
        Save_Xml_File_Atomic(doc, dir / "PROFINET_Master_Network.xml");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

// Entries of one position list read from bank2.bin: Start, Quantity,
// Offset, Options until the 0xFF terminator.
std::vector<TPosition_Rule> Read_List(const std::vector<uint8_t>& bank2, uint32_t address)
{
    std::vector<TPosition_Rule> out;
    for (size_t at = address - Network_Base_Address; at + 16 <= bank2.size(); at += 16) {
        if (Get_LE32(bank2.data() + at) == 0xFFFFFFFFu)
            break;
        out.push_back({static_cast<int32_t>(Get_LE32(bank2.data() + at)),
                       static_cast<int32_t>(Get_LE32(bank2.data() + at + 4)),
                       static_cast<int32_t>(Get_LE32(bank2.data() + at + 8)),
                       static_cast<int32_t>(Get_LE32(bank2.data() + at + 12))});
    }
    return out;
}

} // namespace

TEST_F(Two_Device_Project, Map_Holds_What_Bank2_Holds)
{
    const auto image = Compile_Bin_Files(Compile_Input::For_Project(dir));
    ASSERT_EQ(image.Device_Count, 2);
    const TProcess_Image_Map map = Process_Image_Map(image);

    // Every entry of both lists of every rule, read back from the bytes, in
    // the map's order: device by device, inputs before outputs.
    size_t k = 0;
    uint64_t totals[2] = {0, 0};
    for (int d = 0; d < Max_Network_Devices; ++d) {
        const uint8_t* rule = image.Network_Image.data() + 16 + 60 * d;
        for (TImage_Area area : {TImage_Area::In, TImage_Area::Out}) {
            const uint32_t address = Get_LE32(rule + (area == TImage_Area::In ? 4 : 8));
            for (const TPosition_Rule& p : Read_List(image.Network_Image, address)) {
                SCOPED_TRACE("device " + std::to_string(d) + " entry " + std::to_string(k));
                ASSERT_LT(k, map.Entries.size());
                const TProcess_Image_Entry& e = map.Entries[k++];
                EXPECT_EQ(e.Device, d);
                EXPECT_EQ(e.Area, area);
                EXPECT_EQ(e.Offset, p.Offset);
                EXPECT_EQ(e.Length, p.Quantity);
                EXPECT_EQ(e.Options, p.Options);
                totals[area == TImage_Area::In ? 0 : 1] += static_cast<uint32_t>(p.Quantity);
            }
        }
    }
    EXPECT_EQ(k, map.Entries.size());
    EXPECT_GT(k, 4u);
    EXPECT_EQ(map.Total_In, totals[0]);
    EXPECT_EQ(map.Total_Out, totals[1]);

    ASSERT_EQ(map.Devices.size(), 2u);
    EXPECT_EQ(map.Devices[0].Name_Of_Station, "bh-io-100-a");
    EXPECT_EQ(map.Devices[1].Name_Of_Station, "bh-io-200");
    EXPECT_EQ(map.Devices[0].Length_In + map.Devices[1].Length_In, map.Total_In);
    EXPECT_EQ(map.Devices[0].Length_In, image.Network.Rules[0].PROFINET_Len_In);
    EXPECT_EQ(map.EIP_Input, 64u);
    EXPECT_EQ(map.EIP_Output, 32u);
    // The input area goes out on the EtherNet/IP side, the output area comes in.
    EXPECT_EQ(map.EIP_Bytes(TImage_Area::In), 32u);
    EXPECT_EQ(map.EIP_Bytes(TImage_Area::Out), 64u);
}

TEST_F(Two_Device_Project, Csv)
{
    // A name of station with a comma and quotes (against the naming rules,
    // but a hand-edited file may hold it) comes out quoted.
    pugi::xml_document doc;
    ASSERT_TRUE(Load_Xml_File(doc, dir / "PROFINET_Master_Network.xml"));
    doc.child("PROFINET_Master_Network").child("Network").last_child().attribute("NameOfStation") =
        "bh-io-200,\"b\"";
    Save_Xml_File_Atomic(doc, dir / "PROFINET_Master_Network.xml");

    const std::string csv = Process_Image_Map_Csv(Process_Image_Map_For_Project(dir));
    EXPECT_EQ(csv, R"(device,name_of_station,slot,subslot,submodule,direction,offset,length,options
0,bh-io-100-a,0,1,BH-IO 100,in,0,1,0
0,bh-io-100-a,0,32768,X1,in,1,1,0
0,bh-io-100-a,0,32770,X1 P2,in,2,1,0
0,bh-io-100-a,1,1,DI 8,in,3,2,1
0,bh-io-100-a,2,1,DO 16,in,5,1,2
0,bh-io-100-a,4,1,AI 1 / AO 1,in,6,6,3
0,bh-io-100-a,5,1,Diagnosis channel,in,12,1,0
0,bh-io-100-a,5,2,Counter value,in,13,3,0
0,bh-io-100-a,5,3,X2 P3,in,16,1,0
0,bh-io-100-a,0,1,BH-IO 100,out,0,1,0
0,bh-io-100-a,0,32768,X1,out,1,1,0
0,bh-io-100-a,0,32770,X1 P2,out,2,1,0
0,bh-io-100-a,1,1,DI 8,out,3,1,1
0,bh-io-100-a,2,1,DO 16,out,4,3,2
0,bh-io-100-a,4,1,AI 1 / AO 1,out,7,4,3
0,bh-io-100-a,5,1,Diagnosis channel,out,11,1,0
0,bh-io-100-a,5,2,Counter value,out,12,1,0
0,bh-io-100-a,5,3,X2 P3,out,13,1,0
1,"bh-io-200,""b""",0,1,BH-IO 200,in,17,1,0
1,"bh-io-200,""b""",0,2,Drive profile telegram,in,18,4,0
1,"bh-io-200,""b""",0,32768,X1,in,22,1,0
1,"bh-io-200,""b""",0,32769,X1 P1,in,23,1,0
1,"bh-io-200,""b""",1,1,DI 8,in,24,2,0
1,"bh-io-200,""b""",0,1,BH-IO 200,out,14,1,0
1,"bh-io-200,""b""",0,2,Drive profile telegram,out,15,4,0
1,"bh-io-200,""b""",0,32768,X1,out,19,1,0
1,"bh-io-200,""b""",0,32769,X1 P1,out,20,1,0
1,"bh-io-200,""b""",1,1,DI 8,out,21,1,0
)");
}

TEST(Process_Image_Csv, Fields_Are_Quoted_Where_Needed)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"bh-io-100", "bh-io-100"},
        {"DI 8, 24 V", "\"DI 8, 24 V\""},
        {"the \"fast\" one", "\"the \"\"fast\"\" one\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"\"", "\"\"\"\""},
        // A spreadsheet would run these as formulas.
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-1-1", "'-1-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "\"'\rcmd\""},
        {"a=b", "a=b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Csv_Field(c.in), c.out) << c.in;
}

TEST_F(Two_Device_Project, Tool_Prints_The_Map_And_Writes_Nothing)
{
    const fs::path tool = fs::path(QUILDOR_BIN_DIR) / "quildor-compile";
    if (!fs::exists(tool))
        GTEST_SKIP() << "quildor-compile not built";
    const fs::path out = dir.parent_path() / (dir.filename().string() + ".csv");
    const std::string cmd =
        "\"" + tool.string() + "\" --map \"" + dir.string() + "\" > \"" + out.string() + "\" 2> /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(Read_File(out).value_or(""), Process_Image_Map_Csv(Process_Image_Map_For_Project(dir)));
    EXPECT_TRUE(fs::is_empty(dir / "bin"));
    fs::remove(out);
    // --map and --list together are a usage error.
    const std::string both = "\"" + tool.string() + "\" --map --list \"" + dir.string() + "\" 2> /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(both.c_str())), 2);
}

// The network window's map: the text it would save, compiled in place of the
// file, gives the very image the file gives, reads no network file and
// writes nothing; a text that is not XML is refused like a damaged file.
TEST_F(Two_Device_Project, Network_Text_Compiles_In_Place_Of_The_File)
{
    const std::string text = Read_File(dir / "PROFINET_Master_Network.xml").value_or("");
    const Compile_Result fromFile = Compile_Bin_Files(Compile_Input::For_Project(dir));
    fs::remove(dir / "PROFINET_Master_Network.xml");
    Compile_Input input = Compile_Input::For_Project(dir);
    input.Network_Text = text;
    const Compile_Result fromText = Compile_Bin_Files(input);
    EXPECT_EQ(fromText.Network_Image, fromFile.Network_Image);
    EXPECT_EQ(fromText.General_Image, fromFile.General_Image);
    EXPECT_EQ(Process_Image_Map_Csv(Process_Image_Map(fromText)),
              Process_Image_Map_Csv(Process_Image_Map(fromFile)));
    EXPECT_FALSE(fs::exists(dir / "PROFINET_Master_Network.xml"));
    EXPECT_TRUE(fs::is_empty(dir / "bin"));

    input.Network_Text = "<PROFINET_Master_Network><Network>";
    EXPECT_THROW(Compile_Bin_Files(input), XmlParseError);
}
