// Files the decoder must refuse or survive with a clear word: every kind of
// path, files above the size limit, parser positions in files of wide
// encodings, and lists that stop at a failing item while decoding goes on.

#include "GsdmlFixture.h"
#include "common/Errors.h"
#include "common/UComon.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace quildor;
using namespace gsdml_test;
namespace fs = std::filesystem;

namespace {

fs::path Temp_Folder()
{
    auto dir = fs::temp_directory_path() / ("quildor_hostile_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void Write(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(GsdmlHostile, EachKindOfPathGivesItsReasonAndKeepsTheNames)
{
    const fs::path dir = Temp_Folder();
    const std::string folder = Path_Text(dir) + "/";
    Write(dir / "GSDML-ok.xml", With_Lists(""));
    fs::create_directory(dir / "GSDML-dir.xml");
    ASSERT_EQ(mkfifo((dir / "GSDML-fifo.xml").c_str(), 0600), 0);
    Write(dir / "GSDML-locked.xml", With_Lists(""));
    fs::permissions(dir / "GSDML-locked.xml", fs::perms::none);
    // A file of more than the limit; sparse, so it costs no disk.
    {
        std::ofstream(dir / "GSDML-huge.xml");
    }
    fs::resize_file(dir / "GSDML-huge.xml", kMax_GSDML_Bytes + 1);

    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"GSDML-missing.xml", "the file does not exist"},
        {"GSDML-dir.xml", "is a directory, not a file"},
        {"GSDML-fifo.xml", "is a FIFO (named pipe), not a file"}, // never opened, so never blocks
        {"GSDML-locked.xml", "the file cannot be read: Permission denied"},
        {"GSDML-huge.xml", "the file is too large (268435457 bytes; at most 268435456 bytes are read)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string_view(c.name) == "GSDML-locked.xml" && geteuid() == 0)
            continue; // permissions do not bind the superuser
        TGSDML doc;
        ASSERT_TRUE(doc.Decode_GSDML(folder, "GSDML-ok.xml"));
        EXPECT_FALSE(doc.Decode_GSDML(folder, c.name));
        EXPECT_EQ(doc.Last_Error(), c.reason);
        EXPECT_EQ(doc.FGSDML_FileName, "GSDML-ok.xml");
    }

    // Text in memory above the limit is refused before the parser sees it
    // (the view is never read, so it may point at less).
    const std::string small = With_Lists("");
    TGSDML doc;
    EXPECT_FALSE(doc.Decode_GSDML_Text(std::string_view(small.data(), kMax_GSDML_Bytes + 1)));
    EXPECT_NE(doc.Last_Error().find("too large"), std::string::npos);
    fs::permissions(dir / "GSDML-locked.xml", fs::perms::owner_all);
    fs::remove_all(dir);
}

namespace {

// `text` (UTF-8) in the given wide encoding, with its byte-order mark.
std::string Encode(const std::u32string& text, int unit, bool little)
{
    std::string out;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < unit; ++i) {
            const int shift = 8 * (little ? i : unit - 1 - i);
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    put(0xFEFF);
    for (char32_t c : text) {
        if (unit == 2 && c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

} // namespace

TEST(GsdmlHostile, ParserPositionIsAByteOfTheFileInEveryEncoding)
{
    // Non-ASCII characters of two, three and four UTF-8 bytes (the last a
    // surrogate pair in UTF-16) before the fault.
    const std::u32string head = U"<ISO15745Profile a=\"\u00e4\u4e2d\U0001F600\"><ProfileHeader></";
    const std::u32string text = head + U"ProfileBody></ISO15745Profile>";
    const struct {
        const char* name;
        int unit;
        bool little;
    } cases[] = {
        {"UTF-16LE", 2, true}, {"UTF-16BE", 2, false}, {"UTF-32LE", 4, true}, {"UTF-32BE", 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Encode(text, c.unit, c.little);
        // The parser stops at the name of the mismatched end tag.
        std::size_t units = 1 + head.size(); // mark and everything before the name
        if (c.unit == 2)
            ++units; // the surrogate pair
        TGSDML doc;
        try {
            doc.Decode_GSDML_Text(bytes, "wide");
            FAIL() << "no exception";
        } catch (const XmlParseError& e) {
            EXPECT_EQ(e.offset(), static_cast<long long>(units * c.unit));
        }
    }
}

TEST(GsdmlHostile, ListsThatStopAtAFailingItemAreRecorded)
{
    // The access point's virtual submodules stop at the second item (no
    // IOData); a module's submodule has a measurement list that stops at a
    // number that is none. Both lists are children whose results are not
    // used, so the document decodes and keeps the items before each stop.
    const std::string vs = R"(<VirtualSubmoduleList>
        <VirtualSubmoduleItem ID="VS1" SubmoduleIdentNumber="1"><IOData/></VirtualSubmoduleItem>
        <VirtualSubmoduleItem ID="VS2" SubmoduleIdentNumber="2"/>
        <VirtualSubmoduleItem ID="VS3" SubmoduleIdentNumber="3"><IOData/></VirtualSubmoduleItem>
      </VirtualSubmoduleList>)";
    const std::string modules = R"(<ModuleList><ModuleItem ID="M1">)" + kModuleInfo +
                                R"(<VirtualSubmoduleList><VirtualSubmoduleItem ID="MV"><IOData/><PROFIenergy>
          <MeasurementList><MeasurementItem Number="1"/><MeasurementItem Number="two"/></MeasurementList>
        </PROFIenergy></VirtualSubmoduleItem></VirtualSubmoduleList></ModuleItem></ModuleList>)";
    const std::string xml = Document("<DeviceAccessPointList>" + Dap("DAP1", "", vs) + Dap("DAP2") +
                                     "</DeviceAccessPointList>" + modules + kTexts);
    Decoded d = Decode(xml);
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    const auto& dap = *d.ap().DeviceAccessPointList->DevAccPointItemList[0];
    ASSERT_TRUE(dap.VirtualSubmoduleList);
    EXPECT_EQ(dap.VirtualSubmoduleList->VirtualSubmoduleItelList.Count(), 1u);

    const auto& stops = d.doc->List_Stops();
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].List, "DeviceAccessPointList/DeviceAccessPointItem[ID=\"DAP1\"]/VirtualSubmoduleList");
    EXPECT_EQ(stops[0].Item, "VirtualSubmoduleItem[ID=\"VS2\"]");
    EXPECT_EQ(stops[0].Item_Number, 2u);
    EXPECT_NE(stops[0].Rule.find("\"IOData\" is missing"), std::string::npos) << stops[0].Rule;
    EXPECT_EQ(stops[0].Access_Point_ID, "DAP1");
    EXPECT_EQ(stops[1].List,
              "ModuleList/ModuleItem[ID=\"M1\"]/VirtualSubmoduleList/VirtualSubmoduleItem[ID=\"MV\"]/"
              "PROFIenergy/MeasurementList");
    EXPECT_EQ(stops[1].Item, "MeasurementItem");
    EXPECT_EQ(stops[1].Item_Number, 2u);
    EXPECT_EQ(stops[1].Module_ID, "M1");
    EXPECT_TRUE(stops[1].Access_Point_ID.empty());
    EXPECT_EQ(List_Stop_Text(stops[0]),
              "list DeviceAccessPointList/DeviceAccessPointItem[ID=\"DAP1\"]/VirtualSubmoduleList stopped at "
              "item 2 (VirtualSubmoduleItem[ID=\"VS2\"]): " +
                  stops[0].Rule + "; the items from there on are left out");

    // A device of DAP1 may lack items of both lists; one of DAP2 only the
    // module's (modules are shared by the access points).
    EXPECT_EQ(d.doc->List_Stops_For("DAP1").size(), 2u);
    ASSERT_EQ(d.doc->List_Stops_For("DAP2").size(), 1u);
    EXPECT_EQ(d.doc->List_Stops_For("DAP2")[0], &stops[1]);

    // A whole file has none, and a second decoding starts afresh.
    EXPECT_TRUE(d.doc->Decode_GSDML_Text(With_Lists("")));
    EXPECT_TRUE(d.doc->List_Stops().empty());
}
