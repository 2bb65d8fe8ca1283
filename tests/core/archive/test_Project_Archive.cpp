// The project archive: export then import gives the same files, and a
// crafted archive is refused with its reason before a byte is written.

#include "archive/Project_Archive.h"
#include "common/UComon.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

// Golden is a complete project folder that the tests export. Crafted holds prepared archives that
// the Write_Zip helper below cannot produce.
const fs::path Golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";
const fs::path Crafted = fs::path(QUILDOR_FIXTURES_DIR) / "archive";

class Temp_Dir {
public:
    Temp_Dir()
    {
        // The process id keeps folder names apart between test processes running at the same time,
        // and the counter keeps them apart between Temp_Dirs in one process. A leftover folder
        // with the same name is removed first.
        FPath = fs::temp_directory_path() /
                ("quildor-archive-" + std::to_string(::getpid()) + "-" + std::to_string(Counter()++));
        fs::remove_all(FPath);
        fs::create_directories(FPath);
    }
    ~Temp_Dir() { fs::remove_all(FPath); }
    const fs::path& path() const { return FPath; }

private:
    // A function-local static, so the counter needs no definition outside the class.
    static int& Counter()
    {
        static int n = 0;
        return n;
    }
    fs::path FPath;
};

// Every file below `root`, by relative name, with its bytes.
std::map<std::string, std::string> Files_Of(const fs::path& root)
{
    std::map<std::string, std::string> out;
    // Keys are forward-slash relative paths, and the map's ordering makes the comparison
    // independent of the order in which the directory is iterated.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out[fs::relative(e.path(), root).generic_string()] = *Read_File(e.path());
    return out;
}

// Everything below `root` (files, folders, links), by relative name.
std::vector<std::string> Listing(const fs::path& root)
{
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.push_back(fs::relative(e.path(), root).generic_string());
    // Sorted because directory iteration order is unspecified.
    std::sort(out.begin(), out.end());
    return out;
}

// One entry of a crafted archive.
struct Entry {
    Entry(std::string name, mode_t type, std::string data, std::string link = {}, std::string hardlink = {})
        : Name(std::move(name)), Type(type), Data(std::move(data)), Link(std::move(link)),
          Hardlink(std::move(hardlink))
    {
    }
    std::string Name;
    mode_t Type;
    std::string Data;
    std::string Link;     // symbolic link target
    std::string Hardlink; // hard link target
};

// A zip (or a tar) written by libarchive with the entries given.
void Write_Zip(const fs::path& file, const std::vector<Entry>& entries, bool tar = false)
{
    // The unique_ptr deleters free the libarchive objects even when the ASSERT below returns early
    // from this helper.
    std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
    // pax_restricted is a tar format; it is used only for an entry type that a zip cannot carry.
    if (tar)
        archive_write_set_format_pax_restricted(a.get());
    else
        archive_write_set_format_zip(a.get());
    // An ASSERT inside a void helper returns only from the helper; the calling test continues.
    ASSERT_EQ(archive_write_open_filename(a.get(), file.c_str()), ARCHIVE_OK);
    for (const Entry& en : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(),
                                                                        archive_entry_free);
        archive_entry_set_pathname(e.get(), en.Name.c_str());
        archive_entry_set_filetype(e.get(), en.Type);
        archive_entry_set_perm(e.get(), 0644);
        if (!en.Link.empty())
            archive_entry_set_symlink(e.get(), en.Link.c_str());
        if (!en.Hardlink.empty())
            archive_entry_set_hardlink(e.get(), en.Hardlink.c_str());
        archive_entry_set_size(e.get(), static_cast<la_int64_t>(en.Data.size()));
        archive_write_header(a.get(), e.get());
        if (!en.Data.empty())
            archive_write_data(a.get(), en.Data.data(), en.Data.size());
    }
    archive_write_close(a.get());
}

// A minimal ParGen.xml body, so that a crafted archive does contain a project file and is refused
// for its extra entry rather than for lacking one.
const std::string ParGen_Text = "<Par_Gen><EtherNetIP_NB_Input>8</EtherNetIP_NB_Input></Par_Gen>";

} // namespace

TEST(Project_Archive, ExportThenImportGivesTheSameFilesByteForByte)
{
    Temp_Dir tmp;
    // Named with the project suffix, so Project_Name_From_Archive yields Line_1 and the import
    // lands in PROJECTS/Line_1.
    const fs::path zip = tmp.path() / ("Line_1" + std::string(Project_Archive_Suffix));
    Export_Project(Golden, zip);
    const fs::path projects = tmp.path() / "PROJECTS";
    fs::create_directories(projects);
    const fs::path imported = Import_Project(zip, projects, Project_Name_From_Archive(zip));
    EXPECT_EQ(imported, projects / "Line_1");

    auto expected = Files_Of(Golden);
    // Golden holds bin/listing.txt, which export leaves out, so it is dropped from the expected
    // files.
    expected.erase("bin/listing.txt"); // not a file a project holds
    EXPECT_EQ(Files_Of(imported), expected);
    // The bin folder is there like in every project, and nothing else is.
    EXPECT_EQ(Listing(projects),
              (std::vector<std::string>{"Line_1", "Line_1/GSDML",
                                        "Line_1/GSDML/GSDML-V2.35-Brennholt-BHIO-20260101.xml",
                                        "Line_1/PROFINET_Master_Network.xml", "Line_1/ParGen.xml",
                                        "Line_1/bin", "Line_1/bin/bank1.bin", "Line_1/bin/bank2.bin"}));
}

TEST(Project_Archive, ExportPacksOnlyTheProjectsFiles)
{
    EXPECT_EQ(Project_Archive_Files(Golden),
              (std::vector<std::string>{"ParGen.xml", "PROFINET_Master_Network.xml",
                                        "GSDML/GSDML-V2.35-Brennholt-BHIO-20260101.xml", "bin/bank1.bin",
                                        "bin/bank2.bin"}));
    Temp_Dir tmp;
    // An empty folder has no project file, so export throws, and no archive may be left at the
    // target path.
    EXPECT_THROW(Export_Project(tmp.path(), tmp.path() / "x.quildor.zip"), QuildorError);
    EXPECT_FALSE(fs::exists(tmp.path() / "x.quildor.zip"));
}

TEST(Project_Archive, ImportNeverReplacesAProject)
{
    Temp_Dir tmp;
    const fs::path zip = tmp.path() / "Line_1.quildor.zip";
    Export_Project(Golden, zip);
    fs::create_directories(tmp.path() / "P" / "Line_1");
    // An existing project with different content, so the test can check that the refused import
    // left it untouched.
    std::ofstream(tmp.path() / "P" / "Line_1" / "ParGen.xml") << "mine";
    EXPECT_THROW(Import_Project(zip, tmp.path() / "P", "Line_1"), Project_Exists);
    EXPECT_EQ(*Read_File(tmp.path() / "P" / "Line_1" / "ParGen.xml"), "mine");
    EXPECT_EQ(Listing(tmp.path() / "P"), (std::vector<std::string>{"Line_1", "Line_1/ParGen.xml"}));
    // Under another name it goes in.
    EXPECT_NO_THROW(Import_Project(zip, tmp.path() / "P", "Line_1b"));
    // Refused project names: empty, "." and "..", a path separator, a leading dot and a tab.
    for (const char* bad : {"", ".", "..", "a/b", ".hidden", "x\ty"})
        EXPECT_THROW(Import_Project(zip, tmp.path() / "P", bad), QuildorError) << bad;
}

TEST(Project_Archive, NameFromTheFile)
{
    EXPECT_EQ(Project_Name_From_Archive("/x/Line_1.quildor.zip"), "Line_1");
    // The suffix is matched in any letter case; a plain .zip ending is stripped too, and a name
    // without an extension stays as it is.
    EXPECT_EQ(Project_Name_From_Archive("/x/Line_1.QUILDOR.ZIP"), "Line_1");
    EXPECT_EQ(Project_Name_From_Archive("Line_2.zip"), "Line_2");
    EXPECT_EQ(Project_Name_From_Archive("Line_3"), "Line_3");
}

TEST(Project_Archive, EntryNamesAProjectHolds)
{
    using K = TArchive_Entry_Kind;
    struct Case {
        std::string Name;
        K Kind;
        bool Ok;
    };
    // Accepted: the two top-level XML files, .xml files directly in GSDML, bin/bank1.bin, and the
    // bin and GSDML folders. Refused: bin/other.bin, nested, hidden or non-XML GSDML files,
    // backslashes, drive letters, a "./" prefix, link and other entry kinds, and an embedded NUL.
    const Case cases[] = {
        {"ParGen.xml", K::File, true},
        {"PROFINET_Master_Network.xml", K::File, true},
        {"GSDML/GSDML-V2.4-X-Y-20260101.xml", K::File, true},
        {"bin/bank1.bin", K::File, true},
        {"bin/", K::Folder, true},
        {"GSDML/", K::Folder, true},
        {"bin/other.bin", K::File, false},
        {"GSDML/sub/a.xml", K::File, false},
        {"GSDML/.hidden.xml", K::File, false},
        {"GSDML/readme.txt", K::File, false},
        {"Quildor.xml", K::File, false},
        {"ParGen.xml/", K::Folder, false},
        {"./ParGen.xml", K::File, false},
        {"bin\\bank1.bin", K::File, false},
        {"C:/ParGen.xml", K::File, false},
        {"ParGen.xml", K::Symbolic_Link, false},
        {"ParGen.xml", K::Hard_Link, false},
        {"ParGen.xml", K::Other, false},
        {std::string("ParGen.xml\0x", 12), K::File, false},
    };
    // has_value() means a problem was found, so its negation is true exactly for accepted entries.
    for (const Case& c : cases)
        EXPECT_EQ(!Archive_Entry_Problem(c.Name, c.Kind).has_value(), c.Ok) << c.Name;
}

// Each crafted archive is refused with its reason, and the projects folder
// stays exactly as it was: no project, no staging folder, no file.
TEST(Project_Archive, CraftedArchivesAreRefusedAndWriteNothing)
{
    struct Case {
        const char* What;
        std::function<void(const fs::path&)> Make;
        const char* Reason; // part of the refusal's text
    };
    const Entry pargen{"ParGen.xml", AE_IFREG, ParGen_Text};
    // Each maker captures its entries by value, because the outer lambda's parameter is gone by
    // the time the returned lambda runs in the loop.
    auto zip = [](std::vector<Entry> entries) {
        return [entries](const fs::path& f) { Write_Zip(f, entries); };
    };
    auto tar = [](std::vector<Entry> entries) {
        return [entries](const fs::path& f) { Write_Zip(f, entries, /*tar=*/true); };
    };
    auto fixture = [](const char* name) {
        return [name](const fs::path& f) { fs::copy_file(Crafted / name, f); };
    };
    // ParGen.xml plus 10,000 GSDML files, well above the entry limit that the refusal text names.
    std::vector<Entry> many{pargen};
    for (int i = 0; i < 10000; ++i)
        many.push_back({"GSDML/GSDML-" + std::to_string(i) + ".xml", AE_IFREG, "<x/>"});

    // Reason only has to appear somewhere in the refusal message, so the wording around it can
    // change.
    const Case cases[] = {
        {"absolute path", zip({pargen, {"/tmp/quildor-evil.xml", AE_IFREG, "x"}}), "absolute path"},
        {"dot-dot", zip({pargen, {"../evil.xml", AE_IFREG, "x"}}), "\"..\""},
        {"dot-dot inside", zip({pargen, {"GSDML/../../evil.xml", AE_IFREG, "x"}}), "\"..\""},
        {"symbolic link", zip({pargen, {"PROFINET_Master_Network.xml", AE_IFLNK, "", "/etc/passwd"}}),
         "symbolic link"},
        // A zip cannot carry a hard link (libarchive's writer stores it as a
        // plain file); one comes in a tar, which is not a project file.
        {"hard link", tar({pargen, {"bin/bank1.bin", AE_IFREG, "", "", "ParGen.xml"}}), "not a readable zip"},
        {"device node", fixture("device-node.quildor.zip"), "device"},
        {"10,000 entries", zip(many), "more than 1000 entries"},
        {"1 GB from a few KB", fixture("bomb-1GB.quildor.zip"), "more than 256 MB"},
        {"size that lies", fixture("bomb-lying.quildor.zip"), "more than it declares"},
        {"NUL in a name", fixture("nul-name.quildor.zip"), "NUL"},
        {"control character", zip({pargen, {"GSDML/a\x1b[2J.xml", AE_IFREG, "x"}}), "control character"},
        {"duplicate entry", zip({pargen, {"ParGen.xml", AE_IFREG, "<Par_Gen/>"}}), "twice"},
        {"other file", zip({pargen, {"run.sh", AE_IFREG, "#!/bin/sh"}}), "not a file a project holds"},
        {"no project file", zip({{"bin/bank1.bin", AE_IFREG, "x"}}), "neither"},
        {"not a zip", [](const fs::path& f) { std::ofstream(f) << "hello"; }, "zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Temp_Dir tmp;
        const fs::path file = tmp.path() / "crafted.quildor.zip";
        c.Make(file);
        const fs::path projects = tmp.path() / "PROJECTS";
        fs::create_directories(projects);
        // Only Archive_Refused is caught: any other exception escapes and fails the test, and
        // ADD_FAILURE reports an import that succeeded.
        try {
            Import_Project(file, projects, "crafted");
            ADD_FAILURE() << "imported";
        } catch (const Archive_Refused& e) {
            EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
        }
        // After each refusal PROJECTS is empty and the temp folder holds only PROJECTS and the
        // archive, so no staging folder or extracted file is left under it.
        EXPECT_TRUE(fs::is_empty(projects));
        // Checks the places that the absolute-path and dot-dot entries aim at.
        EXPECT_FALSE(fs::exists("/tmp/quildor-evil.xml"));
        EXPECT_FALSE(fs::exists(tmp.path() / "evil.xml"));
        EXPECT_EQ(Listing(tmp.path()), (std::vector<std::string>{"PROJECTS", "crafted.quildor.zip"}));
    }
}

// Limits are the caller's: a project above them is refused like a bomb.
TEST(Project_Archive, LimitsApplyToTheWholeProject)
{
    Temp_Dir tmp;
    const fs::path zip = tmp.path() / "Line_1.quildor.zip";
    Export_Project(Golden, zip);
    TArchive_Limits small;
    // 20000 bytes is under the golden project's unpacked size, so the sum of its entries trips the
    // limit; the Max_Entries of 4 is below its five files.
    small.Max_Unpacked = 20000; // the golden project unpacks to about 41 KB
    EXPECT_THROW(Import_Project(zip, tmp.path(), "a", small), Archive_Refused);
    // Resets to the defaults so that only Max_Entries is lowered for the second call.
    small = {};
    small.Max_Entries = 4;
    EXPECT_THROW(Import_Project(zip, tmp.path(), "a", small), Archive_Refused);
    // Both refused imports targeted tmp directly and left only the archive there.
    EXPECT_EQ(Listing(tmp.path()), (std::vector<std::string>{"Line_1.quildor.zip"}));
}

// The tool: exit 0 done, 1 refused with the reason, 2 usage; a report
// writes its one file and nothing else.
TEST(Project_Tool, ExitStatusAndWhatItWrites)
{
    const fs::path tool = fs::path(QUILDOR_BIN_DIR) / "quildor-project";
    // The test is skipped, not failed, when the tool binary is absent.
    if (!fs::exists(tool))
        GTEST_SKIP() << "quildor-project not built";
    Temp_Dir tmp;
    fs::copy(Golden, tmp.path() / "Line_1", fs::copy_options::recursive);
    // Dropping listing.txt makes the copy match what an import restores, so before can be compared
    // with the imported folder.
    fs::remove(tmp.path() / "Line_1" / "bin" / "listing.txt");
    const auto before = Files_Of(tmp.path() / "Line_1");
    fs::create_directories(tmp.path() / "P");
    auto run = [&](const std::string& args) {
        // Runs inside tmp so relative arguments resolve there; stdout is discarded and stderr is
        // kept in err.txt for the refusal check below.
        const std::string cmd = "cd '" + tmp.path().string() + "' && '" + tool.string() + "' " + args +
                                " >/dev/null 2>'" + (tmp.path() / "err.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        // A status that is not a normal exit, such as death by a signal, becomes -1, so it never
        // equals an expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Usage errors: no arguments, a missing output file, a .txt output and an unknown command.
    EXPECT_EQ(run(""), 2);
    EXPECT_EQ(run("report Line_1"), 2);
    EXPECT_EQ(run("report Line_1 out.txt"), 2);
    EXPECT_EQ(run("frobnicate a b"), 2);
    EXPECT_EQ(run("report Line_1 out.html"), 0);
    EXPECT_EQ(Files_Of(tmp.path() / "Line_1"), before); // the report writes into the project nothing
    EXPECT_EQ(run("export Line_1 Line_1.quildor.zip"), 0);
    EXPECT_EQ(run("import Line_1.quildor.zip P"), 0);
    EXPECT_EQ(Files_Of(tmp.path() / "P" / "Line_1"), before);
    // Without a name the import uses the archive's, Line_1, which already exists in P.
    EXPECT_EQ(run("import Line_1.quildor.zip P"), 1); // exists
    EXPECT_EQ(run("import Line_1.quildor.zip P Other"), 0);
    EXPECT_EQ(run("import '" + (Crafted / "device-node.quildor.zip").string() + "' P"), 1);
    EXPECT_NE(Read_File(tmp.path() / "err.txt")->find("refused: "), std::string::npos);
    // P holds Line_1 and Other, each with as many entries as the source, plus the two folders
    // themselves, 2n + 2 in all; the refused device-node import added nothing.
    EXPECT_EQ(Listing(tmp.path() / "P").size(), Listing(tmp.path() / "Line_1").size() * 2 + 2);
}
