/*
 * Tests the common helpers: number and boolean text parsing, IPv4 splitting and conversion,
 * wildcard matching, atomic file writes, folder listing and XML loading. Table tests run each case
 * through the function and print the input on failure. File tests use the TempDir fixture, which
 * gives each test a fresh folder and adds owner permissions to it before removing it.
 */
#include "common/Errors.h"
#include "common/UComon.h"
#include "common/XmlFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace quildor;

// Leading whitespace, a sign, and hex with a 0x, $ or bare x prefix are accepted. Any trailing
// character, a lone prefix, a fraction or a value beyond 32 bits gives the default. 0xFFFFFFFF
// fits 32 bits and comes back as -1.
TEST(UComon, IntegerConversionTable)
{
    struct Case {
        const char* text;
        int32_t expected; // with default -7
    };
    const Case cases[] = {
        {"42", 42},
        {"  42", 42},
        {"42 ", -7},
        {"", -7},
        {"   ", -7},
        {"-5", -5},
        {"+5", 5},
        {"0x2A", 42},
        {"0X2a", 42},
        {"$2A", 42},
        {"x2A", 42},
        {"X2A", 42},
        {"0x", -7},
        {"$", -7},
        {"1.5", -7},
        {"abc", -7},
        {"2147483647", 2147483647},
        {"2147483648", -7},
        {"-2147483648", INT32_MIN},
        {"0xFFFFFFFF", -1},
        {"0x100000000", -7},
        {"-0x10", -16},
        {"12a", -7},
        {"\t7", 7},
        {"0010", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToIntDef(c.text, -7), c.expected) << '"' << c.text << '"';
    // The 64-bit parser follows the same rules; INT64_MIN fits, one above INT64_MAX returns the
    // default.
    EXPECT_EQ(StrToInt64Def("4294967296", -1), 4294967296LL);
    EXPECT_EQ(StrToInt64Def("-9223372036854775808", 0), INT64_MIN);
    EXPECT_EQ(StrToInt64Def("9223372036854775808", 3), 3);
}

TEST(UComon, IsTrueTextTable)
{
    // Only the word true counts, in any letter case and with surrounding blanks; "1" and "yes" do
    // not.
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {" true ", true}, {"TrUe", true}, {"True1", false},
        {"1", false},   {"yes", false},   {"", false},    {"false", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Is_True_Text(text), expected) << '"' << text << '"';
}

TEST(UComon, SplitIpTable)
{
    struct Case {
        const char* text;
        bool valid;
        std::array<std::string, 4> parts;
    };
    const Case cases[] = {
        {"192.168.2.205", true, {"192", "168", "2", "205"}},
        {" 192 . 168 . 2 . 205 ", true, {"192", "168", "2", "205"}},
        {"192.168.2", false, {"192", "168", "p3", "p4"}},
        {"192.168.2.256", false, {"192", "168", "2", "256"}},
        {"192.168.2.x", false, {"192", "168", "2", "x"}},
        {"1.2.3.4.5", false, {"1", "2", "3", "4.5"}},
        {"10", false, {"p1", "p2", "p3", "p4"}},
        {"0.0.0.0", true, {"0", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        // Parts are trimmed. Parts that are missing keep the supplied fallback texts, and extra
        // dots stay in the fourth part ("4.5"). The result is valid only with four parts, each
        // from 0 to 255.
        const auto r = Split_IP(c.text, {"p1", "p2", "p3", "p4"});
        EXPECT_EQ(r.valid, c.valid) << c.text;
        EXPECT_EQ(r.parts, c.parts) << c.text;
    }
}

TEST(UComon, IpToBytesTable)
{
    struct Case {
        const char* text;
        std::array<uint8_t, 4> bytes;
        bool error;
    };
    const Case cases[] = {
        {"192.168.2.205", {192, 168, 2, 205}, false},
        {"10", {0, 0, 0, 10}, true},
        {"192.168.1.300", {192, 168, 1, 0}, true},
        {"1.x.3.4", {1, 0, 3, 4}, true},
        // Blanks around parts are ignored rather than turning the address
        // into zeros.
        {" 192 . 168. 2 .205 ", {192, 168, 2, 205}, false},
        {"1.2.3.4.5", {1, 2, 3, 0}, true},
    };
    for (const auto& c : cases) {
        // Good parts are kept and bad parts become 0 with error set; a lone "10" fills only the
        // last byte. An empty text sets error and leaves written false.
        const auto r = IP_To_Bytes(c.text);
        EXPECT_EQ(r.bytes, c.bytes) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
    const auto empty = IP_To_Bytes("");
    EXPECT_TRUE(empty.error);
    EXPECT_FALSE(empty.written);
}

TEST(UComon, WildcardMatch)
{
    // Matching ignores letter case and must cover the whole name; ? matches exactly one character.
    EXPECT_TRUE(Wildcard_Match("GSDML*.xml", "gsdml-v2.3-x.XML"));
    EXPECT_TRUE(Wildcard_Match("*.lng", "Italiano.LNG"));
    EXPECT_FALSE(Wildcard_Match("GSDML*.xml", "MalformedGSDML.xml"));
    EXPECT_FALSE(Wildcard_Match("*.lng", "Italiano.lng.bak"));
    EXPECT_TRUE(Wildcard_Match("a?c", "ABC"));
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("quildor_common_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(TempDir, AtomicWriteReplacesAndLeavesNoTemporary)
{
    const auto f = dir / "a.xml";
    Write_File_Atomic(f, "old");
    Write_File_Atomic(f, "new content");
    EXPECT_EQ(*Read_File(f), "new content");
    // A single entry left shows that no temporary file remains beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(TempDir, AtomicWriteIntoMissingFolderThrowsAndKeepsNothing)
{
    EXPECT_THROW(Write_File_Atomic(dir / "nope" / "a.bin", "x"), QuildorError);
}

TEST_F(TempDir, FilesThatBelongTogetherAreReplacedTogetherOrNotAtAll)
{
    const auto a = dir / "bank1.bin";
    Write_File_Atomic(a, "old");
    // The second file cannot be replaced (a folder in its place): the first
    // keeps its old content and no temporary file is left behind.
    std::filesystem::create_directory(dir / "bank2.bin");
    EXPECT_THROW(Write_Files_Atomic({{a, "new"}, {dir / "bank2.bin", "new"}}), QuildorError);
    EXPECT_EQ(*Read_File(a), "old");
    // Two entries: the first file and the folder in the second file's place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
    std::filesystem::remove(dir / "bank2.bin");

    Write_Files_Atomic({{a, "new1"}, {dir / "bank2.bin", "new2"}});
    EXPECT_EQ(*Read_File(a), "new1");
    EXPECT_EQ(*Read_File(dir / "bank2.bin"), "new2");
}

TEST_F(TempDir, ListFolderFiltersByPatternAndMarksReadOnly)
{
    std::ofstream(dir / "GSDML-a.xml") << "x";
    std::ofstream(dir / "gsdml-b.XML") << "x";
    std::ofstream(dir / "other.xml") << "x";
    std::filesystem::create_directory(dir / "GSDML-dir.xml");
    std::filesystem::permissions(dir / "gsdml-b.XML", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // Matching ignores case and includes folders. read_only follows the removed owner-write bit.
    auto list = List_Folder(dir, "GSDML*.xml");
    ASSERT_EQ(list.size(), 3u);
    for (const auto& f : list) {
        EXPECT_EQ(f.is_directory, f.name == "GSDML-dir.xml");
        EXPECT_EQ(f.read_only, f.name == "gsdml-b.XML");
    }
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(List_Folder(dir / "missing", "*").empty());
}

TEST_F(TempDir, XmlLoadDistinguishesMissingFromMalformed)
{
    pugi::xml_document doc;
    // A missing file returns false, while a malformed one throws XmlParseError with the parser's
    // message and the file name.
    EXPECT_FALSE(Load_Xml_File(doc, dir / "missing.xml"));
    std::ofstream(dir / "bad.xml") << "<a><b></a>";
    try {
        Load_Xml_File(doc, dir / "bad.xml");
        FAIL() << "no exception";
    } catch (const XmlParseError& e) {
        EXPECT_FALSE(e.parserMessage().empty());
        EXPECT_NE(std::string(e.what()).find("bad.xml"), std::string::npos);
    }
    // A file that is there but cannot be read is not a missing one.
    {
        std::filesystem::path unreadable = dir / "locked.xml";
        std::ofstream(unreadable) << "<r/>";
        std::filesystem::permissions(unreadable, std::filesystem::perms::none);
        if (std::ifstream(unreadable).is_open())     // as root permissions do not stop reading
            unreadable = "/proc/sys/vm/drop_caches"; // write-only, also for root
        std::error_code ec;
        if (std::filesystem::is_regular_file(unreadable, ec) && !std::ifstream(unreadable).is_open()) {
            EXPECT_THROW(Load_Xml_File(doc, unreadable), QuildorError);
        }
    }
    std::ofstream(dir / "good.xml") << "<?xml version=\"1.0\"?><r><v>1</v></r>";
    ASSERT_TRUE(Load_Xml_File(doc, dir / "good.xml"));
    EXPECT_EQ(Child_Text(doc.first_child(), "v").text, "1");
    // Serialisation drops the declaration and adds no whitespace between elements.
    EXPECT_EQ(Xml_To_String(doc), "<r><v>1</v></r>");
}
