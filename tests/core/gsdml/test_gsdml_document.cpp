// The document: decoding entry point, skeleton, conversions, text lookup
// and value lists.

#include "GsdmlFixture.h"
#include "common/Errors.h"
#include "common/UComon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace quildor;
using namespace gsdml_test;

namespace {

// Each test gets its own folder under the system temp directory, named from gtest's random seed
// and the current test's name. create_directories leaves an existing folder in place, so files
// from an earlier run with the same seed and name can still be there.
std::filesystem::path Temp_Folder()
{
    auto dir = std::filesystem::temp_directory_path() /
               ("quildor_gsdml_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir;
}

// Binary mode writes the bytes exactly as given, with no newline translation. The temporary stream
// is closed at the end of the statement, so the file is complete before any decoder opens it.
void Write(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(GsdmlDocument, MinimalDocumentDecodesWithSkeleton)
{
    // This is the smallest document that passes: one access point plus the standard texts.
    // Optional lists that are not in the XML stay null, as the last two checks show.
    Decoded d = Decode(With_Lists(""));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    EXPECT_TRUE(d.doc->Last_Error().empty());
    EXPECT_EQ(d.doc->ProfileHeader->FProfileIdentification, "PROFINET Device Profile");
    const TProfileBody& b = *d.doc->ProfileBody;
    EXPECT_EQ(b.DeviceIdentity->FVendorID, 42); // "0x002A"
    EXPECT_EQ(b.DeviceIdentity->FDeviceID, 7);
    EXPECT_EQ(b.DeviceIdentity->FInfoText, "T_Info"); // the ID, not resolved
    EXPECT_EQ(b.DeviceIdentity->FVendorName, "Maker");
    EXPECT_EQ(b.DeviceFunction->Family->FMainFamily, "I/O");
    EXPECT_EQ(b.DeviceFunction->Family->FProductFamily, "Blocks");
    ASSERT_TRUE(d.ap().DeviceAccessPointList);
    ASSERT_TRUE(d.ap().ExternalTextList);
    EXPECT_EQ(d.ap().DeviceAccessPointList->DevAccPointItemList.Count(), 1u);
    EXPECT_FALSE(d.ap().ModuleList);
    EXPECT_FALSE(d.ap().ValueList);
}

TEST(GsdmlDocument, FileDecodingUsesPlainConcatenationAndKeepsNamesWhenMissing)
{
    auto dir = Temp_Folder();
    Write(dir / "GSDML-A.xml", With_Lists(""));
    const std::string folder = Path_Text(dir) + "/";

    TGSDML doc;
    ASSERT_TRUE(doc.Decode_GSDML(folder, "GSDML-A.xml")) << doc.Last_Error();
    // After a successful decode, the stored name and path are exactly the two arguments, with
    // nothing normalised.
    EXPECT_EQ(doc.FGSDML_FileName, "GSDML-A.xml");
    EXPECT_EQ(doc.FGSDML_Path, folder);

    // No separator is inserted: a folder without its trailing separator
    // names another file, which does not exist.
    EXPECT_FALSE(doc.Decode_GSDML(Path_Text(dir), "GSDML-A.xml"));
    EXPECT_FALSE(doc.Decode_GSDML(folder, "GSDML-missing.xml"));
    EXPECT_EQ(doc.Last_Error(), "the file does not exist");
    // Neither failed call touched the names. They still hold the values from the last successful
    // decode.
    EXPECT_EQ(doc.FGSDML_FileName, "GSDML-A.xml");
    EXPECT_EQ(doc.FGSDML_Path, folder);
    std::filesystem::remove_all(dir);
}

TEST(GsdmlDocument, NotWellFormedRaisesWithParserMessageAndFilePosition)
{
    auto dir = Temp_Folder();
    // Declared ISO-8859-1 with non-ASCII bytes before the fault: the position
    // must count the bytes of the file, not of the converted text.
    std::string text = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<ISO15745Profile a=\"\xE4\xF6\xFC\">"
                       "<ProfileHeader></ProfileBody></ISO15745Profile>";
    // The attribute holds three Latin-1 bytes, and each becomes two bytes in UTF-8. If the offset
    // were counted in converted text, it would be 3 larger than the file position expected here.
    Write(dir / "GSDML-bad.xml", text);
    TGSDML doc;
    // try/catch is used instead of EXPECT_THROW so the exception's fields can be checked. If
    // decoding returns without throwing, FAIL() fails the test.
    try {
        doc.Decode_GSDML(Path_Text(dir) + "/", "GSDML-bad.xml");
        FAIL() << "no exception";
    } catch (const XmlParseError& e) {
        EXPECT_FALSE(e.parserMessage().empty());
        // The expected offset is the index of "</ProfileBody>" plus 2. That is the first byte of
        // the mismatched end tag's name, just past the "</".
        EXPECT_EQ(e.offset(), static_cast<long long>(text.find("</ProfileBody>") + 2));
        EXPECT_NE(std::string(e.what()).find("GSDML-bad.xml"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

TEST(GsdmlDocument, DeclaredEncodingAndByteOrderMarkAreHonoured)
{
    std::string latin = With_Lists("");
    // This swaps the declared encoding. Then the 13 characters of Value="Maker" are replaced with
    // a value holding the single Latin-1 byte 0xFC.
    latin.replace(latin.find("utf-8"), 5, "ISO-8859-1");
    latin.replace(latin.find("Value=\"Maker\""), 13, "Value=\"M\xFCller\"");
    Decoded a = Decode(latin);
    ASSERT_TRUE(a.ok) << a.doc->Last_Error();
    // The decoder converts declared Latin-1 to UTF-8, so the byte 0xFC comes back as the two bytes
    // C3 BC.
    EXPECT_EQ(a.doc->ProfileBody->DeviceIdentity->FVendorName, "M\xC3\xBCller");

    // A UTF-8 byte-order mark before the XML declaration must be skipped, not refused.
    Decoded b = Decode("\xEF\xBB\xBF" + With_Lists(""));
    EXPECT_TRUE(b.ok) << b.doc->Last_Error();
}

TEST(GsdmlDocument, SkeletonFailures)
{
    // Each case is a document missing one required element, plus the element name that must appear
    // somewhere in Last_Error.
    struct Case {
        const char* what;
        std::string xml;
        const char* error;
    };
    const std::string dap = "<DeviceAccessPointList>" + Dap("D") + "</DeviceAccessPointList>";
    // The last two cases each keep one of the two required lists and drop the other. "No text
    // list" has the access point list; "no access point list" has the texts.
    const Case cases[] = {
        {"other root", "<Other/>", "ISO15745Profile"},
        {"no header", "<ISO15745Profile><ProfileBody/></ISO15745Profile>", "ProfileHeader"},
        {"no body", "<ISO15745Profile><ProfileHeader/></ISO15745Profile>", "ProfileBody"},
        {"no identity",
         "<ISO15745Profile><ProfileHeader/><ProfileBody><DeviceFunction><Family/></DeviceFunction>"
         "</ProfileBody></ISO15745Profile>",
         "DeviceIdentity"},
        {"no family",
         "<ISO15745Profile><ProfileHeader/><ProfileBody><DeviceIdentity/><DeviceFunction/>"
         "<ApplicationProcess/></ProfileBody></ISO15745Profile>",
         "Family"},
        {"no text list", Document(dap), "ExternalTextList"},
        {"no access point list", Document(kTexts), "DeviceAccessPointList"},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(c.xml);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_NE(d.doc->Last_Error().find(c.error), std::string::npos)
            << c.what << ": " << d.doc->Last_Error();
    }
}

TEST(GsdmlDocument, MissingAccessPointListReadsNoOtherList)
{
    // The ModuleList and ValueList in this XML are never read, and even ExternalTextList stays
    // null. ap() still works, so ApplicationProcess itself is created even though decoding fails.
    Decoded d = Decode(Document("<ModuleList/><ValueList/>" + kTexts));
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(d.ap().ModuleList);
    EXPECT_FALSE(d.ap().ValueList);
    EXPECT_FALSE(d.ap().ExternalTextList);
}

TEST(GsdmlDocument, HeaderReadsTextContentAndRepeatedInterfaceTypes)
{
    std::string xml = With_Lists("");
    // A replace of length 0 inserts the header children just before "</ProfileHeader>".
    xml.replace(xml.find("</ProfileHeader>"), 0,
                "<ProfileName>Name</ProfileName><ProfileDate>2020-01-01</ProfileDate>"
                "<ISO15745Reference><ISO15745Part>4</ISO15745Part><ISO15745Edition>1</ISO15745Edition>"
                "<ProfileTechnology>GSDML</ProfileTechnology></ISO15745Reference>"
                "<IASInterfaceType>A</IASInterfaceType><!-- c --><IASInterfaceType>B</IASInterfaceType>"
                "<IASInterfaceType>C</IASInterfaceType>");
    Decoded d = Decode(xml);
    ASSERT_TRUE(d.ok);
    const TProfileHeader& h = *d.doc->ProfileHeader;
    EXPECT_EQ(h.FProfileName, "Name");
    EXPECT_EQ(h.FProfileDate, "2020-01-01");
    EXPECT_EQ(h.FProfileSource, "");
    EXPECT_EQ(h.ISO15745Reference->FISO15745Part, "4");
    EXPECT_EQ(h.ISO15745Reference->FISO15745Technology, "GSDML");
    // The XML comment between the interface types does not break the repeated list, and an absent
    // ProfileSource reads as empty.
    EXPECT_EQ(h.IASInterfaceType, (std::vector<std::string_view>{"A", "B", "C"}));
}

TEST(GsdmlDocument, IntegerConversionsAndWidths)
{
    struct Case {
        const char* value;
        uint16_t vendor;
    };
    // Reading the values: a trailing space gives 0, but a leading one is accepted. "0x", "$" and
    // "X" all mark hex. 65537 (0x10001) gives 1 and 0x1FFFF gives 0xFFFF. -1 gives 0xFFFF, and
    // 2^32 gives 0.
    const Case cases[] = {
        {"0x2A", 42}, {"42", 42}, {"42 ", 0},   {" 42", 42},    {"$2a", 42},         {"X2A", 42},
        {"", 0},      {"abc", 0}, {"65537", 1}, {"-1", 0xFFFF}, {"0x1FFFF", 0xFFFF}, {"4294967296", 0},
    };
    for (const Case& c : cases) {
        std::string xml = With_Lists("");
        // The 6 characters of "0x002A" are replaced by the case's text.
        xml.replace(xml.find("0x002A"), 6, c.value);
        Decoded d = Decode(xml);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.doc->ProfileBody->DeviceIdentity->FVendorID, c.vendor) << '"' << c.value << '"';
    }
    // DeviceID absent keeps 1; present but not a number gives its default 1.
    std::string xml = With_Lists("");
    for (std::string_view attr : {" DeviceID=\"7\"", " VendorID=\"0x002A\""})
        xml.erase(xml.find(attr), attr.size());
    Decoded d = Decode(xml);
    ASSERT_TRUE(d.ok);
    // With the attribute removed, VendorID reads as 0.
    EXPECT_EQ(d.doc->ProfileBody->DeviceIdentity->FVendorID, 0);
    EXPECT_EQ(d.doc->ProfileBody->DeviceIdentity->FDeviceID, 1);
}

TEST(GsdmlDocument, TextLookup)
{
    // The list holds a duplicated ID "A", an ID "a" that differs only in case, an item with no
    // Value, and an ID found only in the German list.
    Decoded d = Decode(Document("<DeviceAccessPointList>" + Dap("D") + "</DeviceAccessPointList>" +
                                R"(<ExternalTextList>
      <PrimaryLanguage>
        <Text TextId="A" Value="first"/><!-- comment --><Text TextId="B" Value="bee"/>
        <Text TextId="A" Value="second"/><Text TextId="a" Value="lower"/><Text TextId="NoValue"/>
      </PrimaryLanguage>
      <Language xml:lang="de"><Text TextId="A" Value="erste"/><Text TextId="OnlyDe" Value="nur"/></Language>
    </ExternalTextList>)"));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    const TGSDML& g = *d.doc;
    // Of the two "A" items, the first one wins.
    EXPECT_EQ(g.GetString_ExternalTextList("A"), "first");
    // Lookup is case-sensitive, so "a" finds its own item.
    EXPECT_EQ(g.GetString_ExternalTextList("a"), "lower");
    EXPECT_EQ(g.GetString_ExternalTextList("B"), "bee");
    // An item found without a Value gives an empty string, not its ID.
    EXPECT_EQ(g.GetString_ExternalTextList("NoValue"), "");
    // Only the primary language is searched. An ID that is not found there comes back unchanged.
    EXPECT_EQ(g.GetString_ExternalTextList("OnlyDe"), "OnlyDe");
    EXPECT_EQ(g.GetString_ExternalTextList("Missing"), "Missing");
    EXPECT_EQ(g.GetString_ExternalTextList(""), "");

    const TExternalTextList& t = *d.ap().ExternalTextList;
    ASSERT_EQ(t.LanguageList.Count(), 1u);
    EXPECT_EQ(t.LanguageList[0]->FLang, "de");
    ASSERT_EQ(t.LanguageList[0]->TextList.Count(), 2u);
    EXPECT_EQ(t.LanguageList[0]->TextList[0]->FValue, "erste");
    EXPECT_EQ(t.LanguageList[0]->TextList[1]->FTextId, "OnlyDe");

    // Items added after decoding are still found, first match first.
    auto& list = d.ap().ExternalTextList->PrimaryLanguage->TextList;
    auto extra = std::make_unique<TTextItem>();
    extra->FTextId = "Late";
    extra->FValue = "late";
    list.Add(std::move(extra));
    EXPECT_EQ(g.GetString_ExternalTextList("Late"), "late");
    EXPECT_EQ(g.GetString_ExternalTextList("A"), "first");
}

TEST(GsdmlDocument, LookupOnAnEmptyDocumentReturnsTheId)
{
    TGSDML doc;
    // A default-constructed document with nothing decoded returns the ID itself.
    EXPECT_EQ(doc.GetString_ExternalTextList("X"), "X");
}

TEST(GsdmlDocument, GetValuesFromValueList)
{
    struct Case {
        const char* text;
        std::vector<int32_t> values;
    };
    // Values are split on spaces; runs of spaces and spaces at either end are skipped. Ranges like
    // "1..16", negatives and non-numbers are dropped, while "0x10" reads as 16. Every case, even
    // "", returns true.
    const Case cases[] = {
        {"8 16 32 64 128", {8, 16, 32, 64, 128}},
        {"32", {32}},
        {"", {}},
        {"1..16 32", {32}},
        {"1  2", {1, 2}},
        {" 4 ", {4}},
        {"0x10 -3 x 5", {16, 5}},
        {"1 2 4 8 16 32 64 128 256 512", {1, 2, 4, 8, 16, 32, 64, 128, 256, 512}},
    };
    TGSDML doc;
    // Seeding 99 checks that each call replaces ArrValueList rather than appending to it.
    doc.ArrValueList = {99};
    for (const Case& c : cases) {
        EXPECT_TRUE(doc.GetValuesFromValueList(c.text));
        EXPECT_EQ(doc.ArrValueList, c.values) << '"' << c.text << '"';
    }
}
