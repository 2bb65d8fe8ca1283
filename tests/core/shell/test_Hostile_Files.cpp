// Every reader of an outside file, given the files a hostile user (or a
// broken disk) puts in a file's place: a FIFO, which would block an
// ordinary open until a writer comes; a file far beyond what the reader
// should hold in memory (made sparse here, so it costs no disk); a folder.
// Each reader must refuse at once with a reason, or treat the file as the
// missing one its caller expects; none may hang or read gigabytes.

#include "comm/UParGen.h"
#include "common/Errors.h"
#include "common/Outside_File.h"
#include "common/UComon.h"
#include "gsdml/GSDML_Source.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "shell/UQuildoreFirmWare.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

class Hostile_Files : public ::testing::Test {
public:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("quildor_hostile_files_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    enum class Plant { Fifo, Too_Large, Folder };
    // Puts a hostile file at `p`; a too large one is `limit` + 1 bytes of
    // holes.
    void Put(const fs::path& p, Plant what, std::uintmax_t limit)
    {
        fs::remove_all(p);
        switch (what) {
        case Plant::Fifo:
            ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
            break;
        case Plant::Too_Large:
            std::ofstream(p, std::ios::binary) << "<";
            fs::resize_file(p, limit + 1);
            break;
        case Plant::Folder:
            fs::create_directory(p);
            break;
        }
    }

    fs::path dir;
};

const char* Plant_Name(int i)
{
    static const char* names[] = {"FIFO", "too large", "folder"};
    return names[i];
}

} // namespace

// The outcome of each reader, as its caller sees it.
TEST_F(Hostile_Files, EveryReaderRefusesWithAReasonOrTakesTheFileAsMissing)
{
    struct Reader {
        const char* what;
        fs::path file;
        std::uintmax_t limit;
        // Runs the reader; returns the reason it gave ("" for "no file").
        std::function<std::string()> run;
        bool folderIsMissing; // a folder in the file's place reads as no file
    };
    const fs::path project = dir / "project";
    fs::create_directories(project / "bin");
    fs::create_directories(project / "GSDML");
    TLang_Table table;
    table.Load_Default_Lang();
    TApp_State state(dir / "exe", dir / "workspace");
    fs::create_directories(state.Folder_Workspace);
    const auto reason = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const QuildorError& e) {
            return e.what();
        }
        return "";
    };
    const Reader readers[] = {
        {"GSDML file", dir / "GSDML-x.xml", kMax_GSDML_Bytes,
         [&] {
             std::string data, why;
             Read_GSDML_Source(dir / "GSDML-x.xml", data, why);
             return why;
         },
         false},
        {"ParGen.xml", project / "ParGen.xml", kMax_ParGen_Bytes,
         [&] { return reason([&] { Read_ParGen_Raw(project / "ParGen.xml"); }); }, true},
        {"network file (compile)", project / "PROFINET_Master_Network.xml", kMax_Network_File_Bytes,
         [&] { return reason([&] { Compile_Bin_Files(Compile_Input::For_Project(project)); }); }, true},
        {"language file", dir / "Deutsch.lng", kMax_Language_File_Bytes,
         [&] {
             TLng_Load_Notes notes;
             EXPECT_FALSE(Load_Lng_File(table, dir / "Deutsch.lng", &notes));
             return notes.empty() ? std::string() : notes.front();
         },
         false},
        {"Quildor.xml", Settings_File(state), kMax_Settings_Bytes,
         [&] {
             state.Start_Up_Notes.clear();
             Read_Settings(state);
             return state.Start_Up_Notes.empty() ? std::string() : state.Start_Up_Notes.front();
         },
         true},
    };
    const struct {
        Plant plant;
        const char* words;
    } plants[] = {{Plant::Fifo, "FIFO"}, {Plant::Too_Large, "too large"}, {Plant::Folder, "directory"}};
    for (const Reader& r : readers) {
        for (int i = 0; i < 3; ++i) {
            Put(r.file, plants[i].plant, r.limit);
            const auto start = std::chrono::steady_clock::now();
            const std::string why = r.run();
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
                << r.what << ", " << Plant_Name(i);
            if (plants[i].plant == Plant::Folder && r.folderIsMissing) {
                EXPECT_EQ(why.find("directory"), std::string::npos) << r.what << ": " << why;
                continue;
            }
            EXPECT_NE(why.find(plants[i].words), std::string::npos)
                << r.what << ", " << Plant_Name(i) << ": " << why;
        }
        fs::remove_all(r.file);
    }
    // The language refused, the texts stay as they were.
    EXPECT_EQ(table[15], "New Configuration");
}

// A journal of gigabytes was read whole (6.5 s, 2.3 GB) before it was found
// to be no journal. Now it is not read at all, and removed like any other
// unreadable journal.
TEST_F(Hostile_Files, AHugeJournalIsNotRead)
{
    const fs::path journal = dir / ".bank1.bin.journal";
    std::ofstream(journal, std::ios::binary) << "quildor-file-set 1\nforward\n";
    fs::resize_file(journal, std::uintmax_t{2} << 30);
    const auto start = std::chrono::steady_clock::now();
    Recover_Files({dir / "bank1.bin", dir / "bank2.bin"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(fs::exists(journal));
}

// A writer found another one holding the folder and waited for ever without
// a word. It now says it waits, and gives up with an error.
TEST_F(Hostile_Files, AWriterWaitsForAnotherOneBoundedAndSaysSo)
{
    const int held = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    int notices = 0;
    Set_Lock_Wait(std::chrono::milliseconds(300), [&](const fs::path& folder) {
        ++notices;
        EXPECT_EQ(folder, dir);
    });
    try {
        Write_File_Atomic(dir / "ParGen.xml", "<Par_Gen/>");
        ADD_FAILURE() << "written while another writer held the folder";
    } catch (const QuildorError& e) {
        EXPECT_NE(std::string(e.what()).find("another program"), std::string::npos) << e.what();
    }
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(fs::exists(dir / "ParGen.xml"));
    // Let go within the wait: the writer goes on.
    Set_Lock_Wait(std::chrono::milliseconds(5000));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::flock(held, LOCK_UN);
    });
    EXPECT_NO_THROW(Write_File_Atomic(dir / "ParGen.xml", "<Par_Gen/>"));
    release.join();
    ::close(held);
    Set_Lock_Wait(Default_Lock_Wait_Limit);
    EXPECT_TRUE(fs::exists(dir / "ParGen.xml"));
}

// A language file with one line of 300 MB stopped the program at start in
// the text layout. The file is refused and the program starts in English; a
// long text in a file of ordinary size is cut.
TEST_F(Hostile_Files, LanguageFilesAreBoundedAndTextsCut)
{
    TApp_State state(dir / "exe", dir / "workspace");
    fs::create_directories(state.Folder_Language);
    const fs::path english = fs::path(state.Folder_Language) / "English.lng";
    std::ofstream(english, std::ios::binary) << "STR15 = ";
    fs::resize_file(english, std::uintmax_t{300} << 20);
    TLang_Table table;
    std::string name = "English";
    TLng_Load_Notes notes;
    Load_Language(table, state.Folder_Language, name, &notes);
    EXPECT_EQ(table[15], "New Configuration");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("too large"), std::string::npos) << notes[0];

    std::ofstream(english, std::ios::binary | std::ios::trunc)
        << "STR15 = " << std::string(1'000'000, 'x') << "\r\nSTR16 = Open\r\n";
    notes.clear();
    Load_Language(table, state.Folder_Language, name, &notes);
    EXPECT_EQ(table[15], std::string(Max_Lang_Text_Bytes, 'x'));
    EXPECT_EQ(table[16], "Open");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("1 text longer than"), std::string::npos) << notes[0];
}

// Quildor.xml named the active project and the language file with paths
// that lead out of their folders. Such names are ignored, with a note.
TEST_F(Hostile_Files, SettingsNamesMustBePlainNamesInsideTheirFolders)
{
    TApp_State state(dir / "exe", dir / "workspace");
    fs::create_directories(state.Folder_Workspace);
    fs::create_directories(dir / "outside");
    const struct {
        const char* project;
        const char* language;
        const char* expectProject;
        const char* expectLanguage;
        size_t notes;
    } cases[] = {
        {"P1", "Deutsch", "P1", "Deutsch", 0},
        {"../../outside", "../../../etc/x", "", "English", 2},
        {"a/b", "..", "", "English", 2},
        {"P\x1B[2J", "Italiano", "", "Italiano", 1},
    };
    for (const auto& c : cases) {
        Write_File_Atomic(Settings_File(state), std::string("<Conf_Settings><lastproj><projectname>") +
                                                    c.project +
                                                    "</projectname></lastproj><lastlang><language>" +
                                                    c.language + "</language></lastlang></Conf_Settings>");
        state.Start_Up_Notes.clear();
        Read_Settings(state);
        EXPECT_EQ(state.Project_Name, c.expectProject) << c.project;
        EXPECT_EQ(state.Language_Name, c.expectLanguage) << c.language;
        EXPECT_EQ(state.Start_Up_Notes.size(), c.notes) << c.project;
    }
    // A project name of a megabyte is not taken either.
    Write_File_Atomic(Settings_File(state), "<Conf_Settings><lastproj><projectname>" +
                                                std::string(1 << 20, 'p') +
                                                "</projectname></lastproj></Conf_Settings>");
    state.Start_Up_Notes.clear();
    Read_Settings(state);
    EXPECT_TRUE(state.Project_Name.empty());
    ASSERT_EQ(state.Start_Up_Notes.size(), 1u);
    EXPECT_LT(state.Start_Up_Notes[0].size(), 400u);
}
