// quildor-gsdml on what a careless or hostile user gives it: every kind of
// path, list stops, wide encodings, bytes that are not UTF-8, control
// characters and an output that cannot be written.

#include "GsdmlFixture.h"
#include "common/UComon.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace quildor;
using namespace gsdml_test;
namespace fs = std::filesystem;

namespace {

struct Tool_Run {
    int status = -1;
    std::string out;
};

std::string Q(const fs::path& p)
{
    std::string quoted(1, '"');
    quoted.append(Path_Text(p)).push_back('"');
    return quoted;
}

// Runs the tool with `args` (already quoted) and `redirect` appended.
Tool_Run Tool(const std::string& args, const std::string& redirect = "2>&1")
{
    Tool_Run r;
    const fs::path tool = fs::path(QUILDOR_BIN_DIR) / "quildor-gsdml";
    // Built by appending: GCC 12 at -O3 warns wrongly (-Wrestrict) on a
    // literal added in front of a temporary string.
    std::string command = Q(tool);
    command.append(" ").append(args).append(" ").append(redirect);
    FILE* p = popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}


void Write(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Valid_Utf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

class GsdmlTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(fs::path(QUILDOR_BIN_DIR) / "quildor-gsdml"))
            GTEST_SKIP() << "quildor-gsdml not built";
        dir = fs::temp_directory_path() / ("quildor_tool_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

} // namespace

TEST_F(GsdmlTool, EachKindOfPathGivesItsReason)
{
    fs::create_directory(dir / "folder.xml");
    ASSERT_EQ(mkfifo((dir / "pipe.xml").c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.xml", "the file does not exist"},
        {"folder.xml", "is a directory, not a file"},
        {"pipe.xml", "is a FIFO (named pipe), not a file"},
    };
    for (const auto& c : cases) {
        const Tool_Run r = Tool("check " + Q(dir / c.name));
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(std::string(": ") + c.reason), std::string::npos) << r.out;
    }
}

TEST_F(GsdmlTool, ListStopsAreWarningsUnderTheOkLine)
{
    const std::string vs = R"(<VirtualSubmoduleList>
        <VirtualSubmoduleItem ID="VS1"><IOData/></VirtualSubmoduleItem><VirtualSubmoduleItem ID="VS2"/>
        <VirtualSubmoduleItem ID="VS3"><IOData/></VirtualSubmoduleItem></VirtualSubmoduleList>)";
    Write(dir / "stop.xml", With_Lists("", vs));
    Write(dir / "whole.xml", With_Lists(""));
    const Tool_Run r = Tool("check " + Q(dir / "stop.xml") + " " + Q(dir / "whole.xml"));
    EXPECT_EQ(r.status, 0) << r.out; // the files decode; the warning does not fail them
    const std::string expected =
        "OK      " + Path_Text(dir / "stop.xml") +
        "\n        warning: list "
        "DeviceAccessPointList/DeviceAccessPointItem[ID=\"DAP1\"]/VirtualSubmoduleList "
        "stopped at item 2 (VirtualSubmoduleItem[ID=\"VS2\"]): DeviceAccessPointList/"
        "DeviceAccessPointItem[ID=\"DAP1\"]/VirtualSubmoduleList/VirtualSubmoduleItem[ID=\"VS2\"]: element "
        "\"IOData\" is missing; the items from there on are left out\nOK      " +
        Path_Text(dir / "whole.xml") + "\n";
    EXPECT_EQ(r.out, expected);

    const Tool_Run d = Tool("dump " + Q(dir / "stop.xml"), "2>/dev/null");
    EXPECT_NE(d.out.find("\"item\": \"VirtualSubmoduleItem[ID=\\\"VS2\\\"]\""), std::string::npos) << d.out;
}

TEST_F(GsdmlTool, ErrorOffsetsOfUtf16FilesAreFileBytes)
{
    // "<a>é</b>" in UTF-16LE with its mark: the parser stops at "b", unit
    // 7 counted from 0, so byte 14 of the file (10 of the converted text).
    const std::u16string text = u"\uFEFF<a>\u00e9</b>";
    Write(dir / "wide.xml", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    const Tool_Run r = Tool("check " + Q(dir / "wide.xml"));
    EXPECT_NE(r.out.find("not well-formed XML at byte 14:"), std::string::npos) << r.out;
}

TEST_F(GsdmlTool, TextFromTheFileIsSafeForTerminalAndJson)
{
    // An ID with an escape sequence ends up in the reason; a vendor name
    // with bytes that are not UTF-8 ends up in the dump.
    std::string bad = With_Lists("");
    bad.replace(bad.find("<IOConfigData MaxInputLength=\"10\"/>"), 35, "");
    bad.replace(bad.find("ID=\"DAP1\""), 9, "ID=\"D&#27;[2J\xC2\x9B\"");
    Write(dir / "escape.xml", bad);
    Tool_Run r = Tool("check " + Q(dir / "escape.xml"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ID=\"D\\x1B[2J\\xC2\\x9B\""), std::string::npos) << r.out;

    std::string latin = With_Lists("");
    latin.replace(latin.find("Value=\"Maker\""), 13, "Value=\"M\xFC\xFFller\xE2\x82\xAC\"");
    Write(dir / "bytes.xml", latin);
    r = Tool("dump " + Q(dir / "bytes.xml"), "2>/dev/null");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Valid_Utf8(r.out));
    EXPECT_NE(r.out.find("\"vendorName\": \"M\\u00fc\\u00ffller\xE2\x82\xAC\""), std::string::npos) << r.out;
}

TEST_F(GsdmlTool, AFailedWriteToStandardOutputIsAnError)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    Write(dir / "whole.xml", With_Lists(""));
    EXPECT_EQ(Tool("check " + Q(dir / "whole.xml"), ">/dev/full 2>/dev/null").status, 3);
    EXPECT_EQ(Tool("dump " + Q(dir / "whole.xml"), ">/dev/full 2>/dev/null").status, 3);
}
