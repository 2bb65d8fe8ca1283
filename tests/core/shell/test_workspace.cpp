/*
 * Checks how the program picks its workspace folder and what it puts there. Workspace_Facts
 * gathers facts about the executable's folder from disk, and Choose_Workspace decides from them.
 * Prepare_Workspace creates the folders and copies shipped language files. TApp_State derives
 * every path from the exe folder and the workspace, and Find_Beside_Exe_Then_Workspace looks up
 * helper files in both places.
 */
#include "common/UComon.h"
#include "shell/UQuildoreFirmWare.h"
#include "shell/UWorkspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

class WorkspaceTest : public ::testing::Test {
protected:
    // Two random draws name the folder so parallel runs do not collide, and TearDown removes it
    // while ignoring errors.
    void SetUp() override
    {
        std::random_device rd;
        Dir = fs::temp_directory_path() / ("quildor_ws_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    fs::path Dir;
};

} // namespace

TEST(Workspace, ChoiceTable)
{
    // Facts are passed as exe folder, writable, installed and user data folder, with /opt/q as the
    // exe folder in every case.
    struct Case {
        bool writable, installed;
        const char* user_data;
        TWorkspace_Kind kind;
        const char* folder;
    };
    // The table shows the rule: the user data folder is used when one is known and the exe folder
    // is read-only or installed. Otherwise the exe folder itself is the workspace.
    const Case cases[] = {
        // A build folder or a portable copy: beside the executable.
        {true, false, "/home/u/.local/share/Quildor", TWorkspace_Kind::Beside_Exe, "/opt/q"},
        // Read-only executable folder: the user's data folder.
        {false, false, "/home/u/.local/share/Quildor", TWorkspace_Kind::User_Data,
         "/home/u/.local/share/Quildor"},
        {false, true, "/home/u/.local/share/Quildor", TWorkspace_Kind::User_Data,
         "/home/u/.local/share/Quildor"},
        // Installed but writable (started by root): never /usr/bin.
        {true, true, "/root/.local/share/Quildor", TWorkspace_Kind::User_Data, "/root/.local/share/Quildor"},
        // No user data folder known: the executable's folder is all there is.
        {false, true, "", TWorkspace_Kind::Beside_Exe, "/opt/q"},
        {true, false, "", TWorkspace_Kind::Beside_Exe, "/opt/q"},
    };
    for (const Case& c : cases) {
        const TWorkspace_Choice w = Choose_Workspace({"/opt/q", c.writable, c.installed, c.user_data});
        EXPECT_EQ(w.Kind, c.kind) << c.writable << c.installed << c.user_data;
        EXPECT_EQ(w.Folder, c.folder) << c.writable << c.installed << c.user_data;
    }
}

TEST_F(WorkspaceTest, FactsOfBuildAndInstalledTrees)
{
    // A build folder: bin without share/quildor beside it.
    fs::create_directories(Dir / "build" / "bin");
    // Writability is found by writing a probe file. Installed is found by looking for
    // share/quildor beside bin, which is absent here.
    TWorkspace_Facts f = Workspace_Facts(Dir / "build" / "bin", "/data");
    EXPECT_TRUE(f.Exe_Writable);
    EXPECT_FALSE(f.Installed);
    EXPECT_EQ(f.Folder_User_Data, "/data");
    EXPECT_TRUE(fs::is_empty(Dir / "build" / "bin")); // the probe file is gone again

    // An installed tree: PREFIX/bin with PREFIX/share/quildor.
    fs::create_directories(Dir / "usr" / "bin");
    fs::create_directories(Dir / "usr" / "share" / "quildor");
    f = Workspace_Facts(Dir / "usr" / "bin", "/data");
    EXPECT_TRUE(f.Installed);
    // Being installed picks the user data folder even though the exe folder is writable.
    EXPECT_EQ(Choose_Workspace(f).Kind, TWorkspace_Kind::User_Data);

    // A folder that does not exist cannot be written.
    EXPECT_FALSE(Folder_Writable(Dir / "missing"));
}

TEST_F(WorkspaceTest, PrepareCopiesOnlyMissingLanguageFiles)
{
    const fs::path shipped = Dir / "share" / "LANGUAGE";
    fs::create_directories(shipped);
    Write_File_Atomic(shipped / "Italiano.lng", "shipped it");
    Write_File_Atomic(shipped / "Deutsch.lng", "shipped de");
    Write_File_Atomic(shipped / "Italiano.bmp", "flag");

    // The parents of the workspace are created too.
    TApp_State s(Dir / "bin", Dir / "home" / ".local" / "share" / "Quildor");
    fs::create_directories(s.Folder_Language);
    // A user copy of Deutsch.lng exists before preparing, so the shipped one must not overwrite
    // it.
    Write_File_Atomic(fs::path(s.Folder_Language) / "Deutsch.lng", "edited by the user");

    Prepare_Workspace(s, shipped);
    const fs::path lang = s.Folder_Language;
    EXPECT_EQ(Read_File(lang / "Italiano.lng").value_or(""), "shipped it");
    // Files other than .lng are copied as well.
    EXPECT_EQ(Read_File(lang / "Italiano.bmp").value_or(""), "flag");
    EXPECT_EQ(Read_File(lang / "Deutsch.lng").value_or(""), "edited by the user");

    // Without shipped files (a build folder) only the folders are made.
    TApp_State t(Dir / "bin", Dir / "other");
    // The shipped folder does not exist; preparing still succeeds and leaves the language folder
    // empty.
    Prepare_Workspace(t, Dir / "nothing-shipped");
    EXPECT_TRUE(fs::is_directory(t.Folder_Language));
    EXPECT_TRUE(fs::is_empty(t.Folder_Language));
}

TEST_F(WorkspaceTest, SettingsAndFoldersLiveInTheWorkspace)
{
    TApp_State s(Dir / "bin", Dir / "ws");
    EXPECT_EQ(s.Folder_Exe, (Dir / "bin").string());
    EXPECT_EQ(s.Folder_Projects, (Dir / "ws" / "PROJECTS").string());
    EXPECT_EQ(Settings_File(s), Dir / "ws" / "Quildor.xml");
    // A build folder: everything beside the executable, as before.
    TApp_State b(Dir / "bin/");
    EXPECT_EQ(b.Folder_Workspace, (Dir / "bin").string());
    EXPECT_EQ(Settings_File(b), Dir / "bin" / "Quildor.xml");
}

TEST_F(WorkspaceTest, UpdaterAndFirmwareBesideExeFirst)
{
    TApp_State s(Dir / "bin", Dir / "ws");
    fs::create_directories(Dir / "bin" / "MASTER");
    fs::create_directories(Dir / "ws" / "MASTER");
    struct Case {
        const char* relative;
        bool beside, in_ws;
        fs::path expected;
    };
    // The copy beside the executable wins when both exist. When neither exists, the workspace path
    // is returned, so the user knows where to put the file.
    const Case cases[] = {
        {"Ethernet_Update.exe", true, true, Dir / "bin" / "Ethernet_Update.exe"},
        {"Ethernet_Update.exe", false, true, Dir / "ws" / "Ethernet_Update.exe"},
        {"MASTER/SimK5R21.sim", true, false, Dir / "bin" / "MASTER/SimK5R21.sim"},
        {"MASTER/SimK5R21.sim", false, true, Dir / "ws" / "MASTER/SimK5R21.sim"},
        // Neither: the workspace, where the user can put it.
        {"MASTER/SimK5R21.sim", false, false, Dir / "ws" / "MASTER/SimK5R21.sim"},
    };
    for (const Case& c : cases) {
        // Both copies are removed first, so files left by an earlier case cannot change this one.
        for (const fs::path& base : {Dir / "bin", Dir / "ws"}) {
            std::error_code ec;
            fs::remove(base / c.relative, ec);
        }
        if (c.beside)
            Write_File_Atomic(Dir / "bin" / c.relative, "x");
        if (c.in_ws)
            Write_File_Atomic(Dir / "ws" / c.relative, "x");
        EXPECT_EQ(Find_Beside_Exe_Then_Workspace(s, c.relative), c.expected)
            << c.relative << c.beside << c.in_ws;
    }
}
