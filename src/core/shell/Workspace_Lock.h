#pragma once

// One program per workspace. Two copies on the same workspace overwrite each
// other's saved edits without a word, so the first one holds a lock file in
// the workspace for as long as it runs and a second one is refused.
//
// The lock is the operating system's exclusive lock on the open file, not
// the file's presence: it ends with the process however the process ends,
// so a lock file left behind by a crash holds nothing and is taken over.
// The file names the holder's process number, for the message only.

#include <filesystem>
#include <string>

namespace quildor {

// File name of the lock inside the workspace.
inline constexpr const char* Workspace_Lock_File = "Quildor.lock";

class TWorkspace_Lock {
public:
    enum class TResult {
        Taken,      // this program holds the workspace now
        Held,       // another running program holds it
        Unlockable, // the lock file cannot be created or locked (read-only workspace)
    };

    TWorkspace_Lock() = default;
    ~TWorkspace_Lock();
    TWorkspace_Lock(TWorkspace_Lock&& other) noexcept;
    TWorkspace_Lock& operator=(TWorkspace_Lock&& other) noexcept;
    TWorkspace_Lock(const TWorkspace_Lock&) = delete;
    TWorkspace_Lock& operator=(const TWorkspace_Lock&) = delete;

    // Tries to take the workspace `folder` without waiting. On Held,
    // Holder() gives the process number the holder wrote (0 when unknown).
    TResult Acquire(const std::filesystem::path& folder);
    // Gives the workspace up (also done by the destructor).
    void Release();

    bool Held_By_Us() const { return FFd >= 0; }
    long Holder() const { return FHolder; }

private:
    int FFd = -1;
    long FHolder = 0;
};

} // namespace quildor
