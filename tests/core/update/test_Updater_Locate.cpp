// Which program serves as the updater on Linux: a native Ethernet_Update
// beside the program or in the workspace, else Ethernet_Update.exe (through
// wine when it is a Windows program).

#include "update/Updater_Locate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

// Each test gets its own folder tree under the temporary folder, named by process id and test
// name, so tests and parallel runs never share files.
class Updater_Locate : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("quildor_updater_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing the tree first removes leftovers of an earlier run that stopped before
        // TearDown, so exe, work and bin start empty.
        fs::remove_all(root);
        for (const fs::path& p : {exe(), work(), bin()})
            fs::create_directories(p);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path exe() const { return root / "exe"; }
    fs::path work() const { return root / "work"; }
    fs::path bin() const { return root / "bin"; } // a PATH of its own

    // With executable the owner gets all permissions, execute included; otherwise only read and
    // write, so the file exists but cannot be run.
    void Put(const fs::path& p, const std::string& content, bool executable)
    {
        std::ofstream(p) << content;
        fs::permissions(p,
                        executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    }
    // The search path puts a missing folder and an empty entry ahead of bin, so the lookup must
    // skip both, and any wine on the real PATH plays no part.
    TUpdater_Launch Find(bool withWine = false)
    {
        if (withWine)
            Put(bin() / "wine", "#!/bin/sh\n", true);
        return Find_Updater(exe(), work(), "/nonexistent::" + bin().string());
    }

    fs::path root;
};

} // namespace

TEST_F(Updater_Locate, NativeUpdaterBesideTheProgramComesFirst)
{
    Put(exe() / "Ethernet_Update", "#!/bin/sh\n", true);
    Put(work() / "Ethernet_Update", "#!/bin/sh\n", true);
    // A native updater in the workspace, an .exe beside the program and an available wine do not
    // outrank the native updater beside the program.
    Put(exe() / "Ethernet_Update.exe", "MZ", false);
    const auto r = Find(true);
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.Program, exe() / "Ethernet_Update");
    EXPECT_TRUE(r.Arguments.empty());
}

TEST_F(Updater_Locate, ThenTheWorkspace)
{
    // A file beside the program that cannot be run is passed over, so the workspace's executable
    // one is chosen.
    Put(exe() / "Ethernet_Update", "not executable", false);
    Put(work() / "Ethernet_Update", "#!/bin/sh\n", true);
    const auto r = Find();
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.Program, work() / "Ethernet_Update");
}

TEST_F(Updater_Locate, WindowsProgramThroughWine)
{
    // The .exe is not executable, so it runs as wine's single argument: Program is bin/wine and
    // Arguments holds the .exe's full path.
    Put(work() / "Ethernet_Update.exe", "MZ\x90", false);
    EXPECT_FALSE(Find(false).Found); // no wine: nothing serves
    const auto r = Find(true);
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.Program, bin() / "wine");
    EXPECT_EQ(r.Arguments, std::vector<std::string>{(work() / "Ethernet_Update.exe").string()});
}

TEST_F(Updater_Locate, ExecutableUnderTheExeNameRunsDirectly)
{
    // An executable file named Ethernet_Update.exe runs by itself, without wine, even though wine
    // is available.
    Put(exe() / "Ethernet_Update.exe", "#!/bin/sh\n", true);
    const auto r = Find(true);
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.Program, exe() / "Ethernet_Update.exe");
    EXPECT_TRUE(r.Arguments.empty());
}

TEST_F(Updater_Locate, NoneFoundNamesBothPlaces)
{
    fs::create_directories(exe() / "Ethernet_Update"); // a folder is no program
    const auto r = Find();
    EXPECT_FALSE(r.Found);
    // Looked_In holds the program's folder first, then the workspace.
    EXPECT_EQ(r.Looked_In, (std::vector<fs::path>{exe(), work()}));
    // One place when the workspace is the program's folder.
    EXPECT_EQ(Find_Updater(exe(), exe() / ".", "").Looked_In, std::vector<fs::path>{exe()});
}

TEST_F(Updater_Locate, PathSearch)
{
    // The lookup skips a non-executable match, skips the empty entries around bin and finds
    // nothing in an empty search path.
    Put(bin() / "wine", "#!/bin/sh\n", false);
    EXPECT_TRUE(Find_On_Path("wine", bin().string()).empty()); // not executable
    Put(bin() / "wine", "#!/bin/sh\n", true);
    EXPECT_EQ(Find_On_Path("wine", "::" + bin().string() + ":"), bin() / "wine");
    EXPECT_TRUE(Find_On_Path("wine", "").empty());
}
