// The broken device files under tests/fixtures/gsdml: each is refused with a
// reason that names the element (and attribute) at fault, by the decoder
// and by `quildor-gsdml check`.

#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

// The trailing slash is needed because Decode_GSDML joins folder and file name without adding a
// separator.
const std::string kFolder = std::string(QUILDOR_FIXTURES_DIR) + "/gsdml/";

struct Fixture {
    const char* file;
    const char* reason;
};

// Each reason must appear as a substring both in Last_Error and in the check tool's output. It
// gives the path of the element at fault, with ID predicates, then the rule that was broken.
const Fixture kBroken[] = {
    {"GSDML-Broken-ChannelWithoutData.xml", "ModuleItem[ID=\"M1\"]/VirtualSubmoduleList/"
                                            "VirtualSubmoduleItem[ID=\"S1\"]/IOData/Input/Channel: element "
                                            "\"Data\" is missing"},
    {"GSDML-Broken-PortTxDelay.xml",
     "PortSubmoduleItem[ID=\"PORT1\"]: attribute \"MaxPortTxDelay\" is not a number (\"fast\")"},
    {"GSDML-Broken-NoIOConfigData.xml",
     "DeviceAccessPointItem[ID=\"DAP1\"]: element \"IOConfigData\" is missing"},
    {"GSDML-Broken-NoExternalTextList.xml", "ApplicationProcess: element \"ExternalTextList\" is missing"},
};

} // namespace

TEST(GsdmlFixtures, BrokenFilesAreRefusedWithTheirReason)
{
    TGSDML valid;
    // The valid fixture from the same folder decodes first. So the refusals below come from each
    // file's content, not from the folder or the setup.
    ASSERT_TRUE(valid.Decode_GSDML(kFolder, "GSDML-Fixture-Valid.xml")) << valid.Last_Error();
    for (const Fixture& f : kBroken) {
        TGSDML doc;
        EXPECT_FALSE(doc.Decode_GSDML(kFolder, f.file)) << f.file;
        EXPECT_NE(doc.Last_Error().find(f.reason), std::string::npos) << f.file << ": " << doc.Last_Error();
    }
    TGSDML bad;
    // A file that is not well-formed throws XmlParseError instead of returning false.
    EXPECT_THROW(bad.Decode_GSDML(kFolder, "GSDML-Broken-NotWellFormed.xml"), XmlParseError);
}

TEST(GsdmlFixtures, CheckToolPrintsReasonsAndExitStatus)
{
    const fs::path tool = fs::path(QUILDOR_BIN_DIR) / "quildor-gsdml";
    if (!fs::exists(tool))
        GTEST_SKIP() << "quildor-gsdml not built";
    // This runs the tool with its path quoted and stderr merged into stdout, so reasons printed to
    // either stream are captured. It returns the exit code, or -1 if the tool did not exit
    // normally.
    auto run = [&](const std::string& args, std::string& out) {
        // Appended rather than "\"" + Path_Text(tool): GCC 12 at -O3 warns
        // wrongly (-Wrestrict) on a literal added to a temporary string.
        std::string command = "\"";
        command.append(Path_Text(tool)).append("\" ").append(args).append(" 2>&1");
        FILE* p = popen(command.c_str(), "r");
        std::array<char, 4096> buf{};
        out.clear();
        while (std::fgets(buf.data(), static_cast<int>(buf.size()), p))
            out += buf.data();
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    EXPECT_EQ(run("check \"" + kFolder + "GSDML-Fixture-Valid.xml\"", out), 0) << out;

    std::string args =
        "check \"" + kFolder + "GSDML-Fixture-Valid.xml\" \"" + kFolder + "GSDML-Broken-NotWellFormed.xml\"";
    for (const Fixture& f : kBroken)
        args += " \"" + kFolder + f.file + "\"";
    // One refused file is enough to make the exit status 1, even with the valid file listed first.
    EXPECT_EQ(run(args, out), 1);
    for (const Fixture& f : kBroken)
        EXPECT_NE(out.find(f.reason), std::string::npos) << f.file << "\n" << out;
    // The file that is not well-formed is reported along with a byte position.
    EXPECT_NE(out.find("not well-formed XML at byte"), std::string::npos) << out;

    // dump of the valid file exits 0. Its output carries the module's text as it reads in the
    // file's text list and an input value of 1.
    EXPECT_EQ(run("dump \"" + kFolder + "GSDML-Fixture-Valid.xml\"", out), 0);
    EXPECT_NE(out.find("\"text\": \"Fixture module\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"input\": 1"), std::string::npos) << out;
}
