/*
 * Checks the lock that keeps two program instances from using one workspace. Acquire writes the
 * holder's process id to Workspace_Lock_File and reports Taken, Held or Unlockable. After a Held
 * result, Holder() gives the holder's id, and a lock whose holder process has died is taken over.
 */
#include "shell/Workspace_Lock.h"

#include "common/UComon.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

class WorkspaceLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / ("quildor-lock-" + std::to_string(std::random_device{}()));
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }
    fs::path Folder;
};

} // namespace

TEST_F(WorkspaceLock, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    TWorkspace_Lock first;
    ASSERT_EQ(first.Acquire(Folder), TWorkspace_Lock::TResult::Taken);
    EXPECT_TRUE(first.Held_By_Us());

    // The second object is refused although it runs in the same process, so holding is per object;
    // Holder still gives this process's id.
    TWorkspace_Lock second;
    EXPECT_EQ(second.Acquire(Folder), TWorkspace_Lock::TResult::Held);
    EXPECT_FALSE(second.Held_By_Us());
    EXPECT_EQ(second.Holder(), static_cast<long>(::getpid()));

    // Moving keeps the workspace held.
    TWorkspace_Lock moved = std::move(first);
    EXPECT_FALSE(first.Held_By_Us());
    EXPECT_EQ(second.Acquire(Folder), TWorkspace_Lock::TResult::Held);

    moved.Release();
    EXPECT_EQ(second.Acquire(Folder), TWorkspace_Lock::TResult::Taken);
    EXPECT_TRUE(fs::exists(Folder / Workspace_Lock_File));
}

// A holder that dies without letting go (a crash, kill -9) leaves its file
// behind; the next start takes the workspace over.
TEST_F(WorkspaceLock, LockOfACrashedProgramIsTakenOver)
{
    // The pipe makes the parent wait until the child reports that it holds the lock, so the
    // Acquire below cannot run first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TWorkspace_Lock lock;
        const char ok = lock.Acquire(Folder) == TWorkspace_Lock::TResult::Taken ? 1 : 0;
        // _exit is reached only if pause returns; it skips the exit handlers the forked copy
        // inherited.
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);

    TWorkspace_Lock mine;
    EXPECT_EQ(mine.Acquire(Folder), TWorkspace_Lock::TResult::Held);
    EXPECT_EQ(mine.Holder(), static_cast<long>(child));

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // SIGKILL gave the child no chance to release the lock, so its file is still there.
    ASSERT_TRUE(fs::exists(Folder / Workspace_Lock_File));
    EXPECT_EQ(mine.Acquire(Folder), TWorkspace_Lock::TResult::Taken);
    // After the takeover the file holds this process's id followed by a newline.
    EXPECT_EQ(*Read_File(Folder / Workspace_Lock_File), std::to_string(::getpid()) + "\n");
}

TEST_F(WorkspaceLock, WorkspaceThatCannotHoldTheFile)
{
    TWorkspace_Lock lock;
    // A folder that does not exist cannot hold the file, which is reported as Unlockable.
    EXPECT_EQ(lock.Acquire(Folder / "missing"), TWorkspace_Lock::TResult::Unlockable);
    EXPECT_FALSE(lock.Held_By_Us());
}
