/*
 * Tests the ParGen parameter set: the fixed key table and its defaults, reading and writing the
 * XML file, and the order in which Controllo_Dati reports the first invalid field. File tests run
 * in the ParGenFile fixture, which gives each test its own temporary folder and removes it in
 * TearDown. Read_ParGen returns typed values and falls back to defaults for anything missing.
 * Read_ParGen_Raw returns one optional text per key, with no value where the key is absent.
 * ParGen_Raw_From_Xml parses a string directly, so the root and nesting rules are tested without
 * files.
 */
#include "comm/UParGen.h"
#include "common/Errors.h"
#include "common/UComon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

class ParGenFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name plus the process id keeps different tests, and concurrent runs of the same
        // binary, out of each other's folders.
        dir = fs::temp_directory_path() /
              ("pargen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = dir / "ParGen.xml";
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode writes the text byte for byte, so each test controls exactly what the reader
    // sees, blanks and newlines included.
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    fs::path dir;
    fs::path file;
};

} // namespace

// The key table's order is the file's element order. The spot checks pin positions, and the loop
// checks that ParGen_Key_Index maps every name back to its own index.
TEST(ParGenKeys, FileOrderAndDefaults)
{
    const auto& keys = ParGen_Keys();
    EXPECT_STREQ(keys[0].Name, "Eth_Conn_Device_Name");
    EXPECT_STREQ(keys[12].Name, "PROFINET_Master_IP1");
    EXPECT_STREQ(keys[24].Name, "PROFINET_Master_EN_GAT");
    EXPECT_STREQ(keys[25].Name, "PROFINET_Master_NAME_STA");
    EXPECT_STREQ(keys[38].Name, "EtherNetIP_EN_GAT");
    EXPECT_STREQ(keys[40].Name, "EtherNetIP_NB_Output");
    for (int i = 0; i < ParGen_Count; ++i)
        EXPECT_EQ(ParGen_Key_Index(keys[i].Name), i);

    std::string all;
    const TParGen d;
    for (int i = 0; i < ParGen_Count; ++i)
        all += ParGen_Text(d, i) + ",";
    // A default TParGen rendered key by key. The first key's default is empty, and each address is
    // four part keys: for example, keys 12 to 15 (PROFINET_Master_IP1 to IP4) give 192,168,0,10.
    EXPECT_EQ(all, ",0,0,0,8,8,8,8,8,8,4,4,192,168,0,10,255,255,255,0,192,168,0,1,0,devicename1,"
                   "192,168,0,10,255,255,255,0,192,168,0,1,0,496,496,");
}

TEST_F(ParGenFile, MissingFileGivesDefaults)
{
    // A missing file is not an error: the raw read has no value and the typed read equals a
    // default TParGen.
    EXPECT_FALSE(Read_ParGen_Raw(file).has_value());
    EXPECT_EQ(Read_ParGen(file), TParGen{});
}

TEST_F(ParGenFile, WriteLayoutIsExact)
{
    TParGen p;
    p.Eth_Conn_DHCP_Cable = true;
    // Address parts are kept as text, so the leading zero in "010" must be written unchanged.
    p.PROFINET_Master_IP4 = "010";
    Write_ParGen(file, p);
    const std::string text = *Read_File(file);

    // The expected layout is rebuilt from the key table: no declaration, no whitespace between
    // elements, empty values as self-closing elements, and the version comment after the root.
    std::string expected = "<Par_Gen>";
    for (int i = 0; i < ParGen_Count; ++i) {
        const std::string name = ParGen_Keys()[i].Name;
        const std::string v = ParGen_Text(p, i);
        expected += v.empty() ? "<" + name + "/>" : "<" + name + ">" + v + "</" + name + ">";
    }
    expected += "</Par_Gen><!--SW_VERSION = 1.007-->";
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.find("<PROFINET_Master_IP4>010</PROFINET_Master_IP4>"), std::string::npos);
    EXPECT_NE(text.find("<Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable>"), std::string::npos);
}

TEST_F(ParGenFile, RoundTripKeepsEveryTextVerbatim)
{
    TParGen p;
    // Every text key gets a distinct value containing XML special characters, so escaping must
    // round-trip. Flags alternate by index, so both values are written.
    for (int i = 0; i < ParGen_Count; ++i) {
        if (ParGen_Keys()[i].Text)
            // Appended rather than "v" + std::to_string(i): GCC 12 at -O3 warns
            // wrongly (-Wrestrict) on a literal added to a temporary string.
            p.*ParGen_Keys()[i].Text = std::string("v").append(std::to_string(i)).append(" <&>");
        else
            p.*ParGen_Keys()[i].Flag = (i % 2 == 0);
    }
    // An empty text and texts made of or padded with blanks must read back exactly, neither
    // trimmed nor replaced by defaults.
    p.Eth_Conn_Device_Name = "";
    p.EtherNetIP_NB_Input = " 1000 ";
    p.PROFINET_Master_NAME_STA = "  ";
    Write_ParGen(file, p);
    EXPECT_EQ(Read_ParGen(file), p);
}

TEST_F(ParGenFile, PartialFileOtherRootAndFlags)
{
    // The root's name does not matter. The file mixes a good entry, flag texts other than 1, an
    // empty element, an unknown key and a key given twice.
    Write(
        "<Whatever>\n  <PROFINET_Master_IP1>010</PROFINET_Master_IP1>\n"
        "  <Eth_Conn_DHCP_Cable>true</Eth_Conn_DHCP_Cable>\n"
        "  <PROFINET_Master_EN_GAT>1</PROFINET_Master_EN_GAT>\n"
        "  <EtherNetIP_EN_GAT> 1</EtherNetIP_EN_GAT>\n"
        "  <PROFINET_Master_SM1></PROFINET_Master_SM1>\n"
        "  <Foreign>x</Foreign>\n"
        "  "
        "<PROFINET_Master_IP2>first</PROFINET_Master_IP2><PROFINET_Master_IP2>second</PROFINET_Master_IP2>\n"
        "</Whatever><!--SW_VERSION = 1.007-->");
    const TParGen p = Read_ParGen(file);
    TParGen expected;
    expected.PROFINET_Master_IP1 = "010";
    // Of two elements with the same name, the first one is kept.
    expected.PROFINET_Master_IP2 = "first";
    expected.PROFINET_Master_EN_GAT = true;
    // A zero-length value is still a value, so it replaces the default instead of leaving it in
    // place.
    expected.PROFINET_Master_SM1 = ""; // present but empty: not the default
    EXPECT_EQ(p, expected);
    // Only "1" sets a flag: "true", and " 1" with a leading blank, both read as false.
    EXPECT_FALSE(p.Eth_Conn_DHCP_Cable);
    EXPECT_FALSE(p.EtherNetIP_EN_GAT);

    // The raw view keeps the text exactly as found, including "true". Keys the file lacks, and
    // names that are not keys, have no value.
    const TParGen_Raw raw = *Read_ParGen_Raw(file);
    EXPECT_EQ(raw["PROFINET_Master_IP1"], std::optional<std::string>("010"));
    EXPECT_EQ(raw["Eth_Conn_DHCP_Cable"], std::optional<std::string>("true"));
    EXPECT_FALSE(raw["EtherNetIP_IP1"].has_value());
    EXPECT_FALSE(raw["Foreign"].has_value());

    // Written back whole: "true" becomes "0", every key is present again.
    Write_ParGen(file, p);
    // Write_ParGen writes the whole set, so after the round trip every key has a value and the
    // flag is normalised to "0".
    const TParGen_Raw again = *Read_ParGen_Raw(file);
    for (const auto& v : again.Values)
        EXPECT_TRUE(v.has_value());
    EXPECT_EQ(again["Eth_Conn_DHCP_Cable"], std::optional<std::string>("0"));
}

TEST(ParGenRead, RootRuleAndNesting)
{
    // Only direct children of the first element count.
    const auto nested = ParGen_Raw_From_Xml("<Par_Gen><Group><PROFINET_Master_IP1>1</PROFINET_Master_IP1>"
                                            "</Group></Par_Gen>");
    EXPECT_FALSE(nested["PROFINET_Master_IP1"].has_value());
    // A declaration or comment before the root does not hide the root.
    const auto decl = ParGen_Raw_From_Xml("<?xml version=\"1.0\"?><!--c--><Par_Gen>"
                                          "<PROFINET_Master_IP1>7</PROFINET_Master_IP1></Par_Gen>");
    EXPECT_EQ(decl["PROFINET_Master_IP1"], std::optional<std::string>("7"));
    // A blank-only value is a value.
    const auto blank =
        ParGen_Raw_From_Xml("<Par_Gen><Eth_Conn_Device_Name> </Eth_Conn_Device_Name></Par_Gen>");
    EXPECT_EQ(blank["Eth_Conn_Device_Name"], std::optional<std::string>(" "));
    // An element holding elements has no value to take: its key is missing
    // (default), not empty; text split by a comment is one value.
    const auto held = ParGen_Raw_From_Xml("<Par_Gen><PROFINET_Master_IP1><v>1</v></PROFINET_Master_IP1>"
                                          "<PROFINET_Master_IP2>1<!--x-->68</PROFINET_Master_IP2></Par_Gen>");
    EXPECT_FALSE(held["PROFINET_Master_IP1"].has_value());
    EXPECT_EQ(held["PROFINET_Master_IP2"], std::optional<std::string>("168"));
}

TEST_F(ParGenFile, MalformedFileThrowsParserMessage)
{
    // An unclosed element must raise XmlParseError carrying a parser message and the file name,
    // not fall back to defaults.
    Write("<Par_Gen><PROFINET_Master_IP1>1</Par_Gen>");
    try {
        (void)Read_ParGen(file);
        FAIL() << "no exception";
    } catch (const XmlParseError& e) {
        EXPECT_FALSE(e.parserMessage().empty());
        EXPECT_NE(std::string(e.what()).find("ParGen.xml"), std::string::npos);
    }
}

TEST_F(ParGenFile, UnreadableFileIsNotAMissingOne)
{
    Write("<Par_Gen><PROFINET_Master_IP1>10</PROFINET_Master_IP1></Par_Gen>");
    fs::path unreadable = file;
    fs::permissions(unreadable, fs::perms::none);
    if (std::ifstream(unreadable).is_open())     // root reads it all the same
        unreadable = "/proc/sys/vm/drop_caches"; // write-only, also for root
    // The error_code overload keeps is_regular_file from throwing. If neither path gives an
    // unreadable regular file, the test is skipped rather than passing without checking anything.
    std::error_code ec;
    if (!fs::is_regular_file(unreadable, ec) || std::ifstream(unreadable).is_open())
        GTEST_SKIP() << "no file this process cannot read";
    try {
        (void)Read_ParGen(unreadable);
        FAIL() << "no error for " << unreadable;
    } catch (const QuildorError& e) {
        // The message must name the path in the form Path_Text renders it.
        EXPECT_NE(std::string(e.what()).find(Path_Text(unreadable)), std::string::npos) << e.what();
    }
    fs::permissions(file, fs::perms::owner_all);
    // A folder in the file's place is no file: defaults.
    fs::remove(file);
    fs::create_directory(file);
    // A directory at the file's path counts as a missing file, so defaults come back instead of an
    // error.
    EXPECT_EQ(Read_ParGen(file), TParGen{});
}

TEST_F(ParGenFile, WriteIntoMissingFolderFails)
{
    // Write_ParGen does not create missing folders; the failure surfaces as QuildorError.
    EXPECT_THROW(Write_ParGen(dir / "absent" / "ParGen.xml", TParGen{}), QuildorError);
}

// Each case starts from defaults, which pass, changes at most one key through Set_ParGen_Text and
// sets the two switches. Controllo_Dati returns nullopt when everything passes, otherwise the code
// of the first failing check.
TEST(ControlloDati, ChecksInOrder)
{
    struct Case {
        const char* what;
        int key;          // key index changed, -1 none
        const char* text; // its new text
        bool dns;
        bool gateway;
        std::optional<int> expected;
    };
    const int PRI1 = ParGen_Key_Index("Eth_Conn_Primary_DNS1");
    const int SEC4 = ParGen_Key_Index("Eth_Conn_Secondary_DNS4");
    const int IP1 = ParGen_Key_Index("PROFINET_Master_IP1");
    const int IP4 = ParGen_Key_Index("PROFINET_Master_IP4");
    const int SM3 = ParGen_Key_Index("PROFINET_Master_SM3");
    const int GAT2 = ParGen_Key_Index("PROFINET_Master_GAT2");
    const int NAME = ParGen_Key_Index("PROFINET_Master_NAME_STA");
    const int EIP1 = ParGen_Key_Index("EtherNetIP_IP1");
    const int NBIN = ParGen_Key_Index("EtherNetIP_NB_Input");
    // Codes run one per part: IP1 gives 444 and IP4 gives 447 (444 + 3). DNS parts are only
    // checked with Eth_Conn_Enable_DNS on, gateway parts only with PROFINET_Master_EN_GAT on, and
    // EtherNetIP fields not at all. An address part must be an integer from 0 to 255: leading
    // zeros and hex pass, a trailing blank fails.
    const Case cases[] = {
        {"defaults", -1, "", false, false, std::nullopt},
        {"defaults with dns and gateway", -1, "", true, true, std::nullopt},
        {"dns off ignores dns", PRI1, "abc", false, false, std::nullopt},
        {"dns on checks primary 1", PRI1, "abc", true, false, 1937},
        {"dns secondary 4", SEC4, "256", true, false, 1944},
        {"dns -1", PRI1, "-1", true, false, 1937},
        {"ip part 1 empty", IP1, "", false, false, 444},
        {"ip part 4 is 256", IP4, "256", false, false, 447},
        {"ip 255 ok", IP4, "255", false, false, std::nullopt},
        {"ip 0 ok", IP4, "0", false, false, std::nullopt},
        {"leading zeros ok", IP4, "010", false, false, std::nullopt},
        {"hex counts as integer", IP4, "0xFF", false, false, std::nullopt},
        {"trailing blank is not", IP4, "1 ", false, false, 447},
        {"mask part 3", SM3, "x", false, false, 450},
        {"gateway off ignores gateway", GAT2, "999", false, false, std::nullopt},
        {"gateway on checks it", GAT2, "999", false, true, 453},
        {"name empty", NAME, "", false, false, 785},
        {"name underscore", NAME, "dev_1", false, false, 786},
        {"name capital", NAME, "Dev1", false, false, 786},
        {"name blank", NAME, "dev 1", false, false, 786},
        {"name fine", NAME, "plc-1.line.a", false, false, std::nullopt},
        {"ethernet/ip not checked", EIP1, "x", false, false, std::nullopt},
        {"byte count not checked", NBIN, "1000", false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        TParGen p;
        p.Eth_Conn_Enable_DNS = c.dns;
        p.PROFINET_Master_EN_GAT = c.gateway;
        if (c.key >= 0)
            Set_ParGen_Text(p, c.key, c.text);
        EXPECT_EQ(Controllo_Dati(p), c.expected) << c.what;
    }
}

// Four fields are broken at once and repaired one at a time. Each call reports the earliest check
// still failing, which shows the order: DNS, master address, gateway, station name.
TEST(ControlloDati, FirstFailureWins)
{
    TParGen p;
    p.Eth_Conn_Enable_DNS = true;
    p.PROFINET_Master_EN_GAT = true;
    p.Eth_Conn_Secondary_DNS1 = "x";
    p.PROFINET_Master_IP1 = "x";
    p.PROFINET_Master_GAT1 = "x";
    p.PROFINET_Master_NAME_STA = "";
    EXPECT_EQ(Controllo_Dati(p), 1941);
    p.Eth_Conn_Secondary_DNS1 = "1";
    EXPECT_EQ(Controllo_Dati(p), 444);
    p.PROFINET_Master_IP1 = "1";
    EXPECT_EQ(Controllo_Dati(p), 452);
    p.PROFINET_Master_GAT1 = "1";
    EXPECT_EQ(Controllo_Dati(p), 785);
}
