#pragma once

// Where the workspace lives. A build folder or a portable copy keeps its
// workspace (MASTER, PROJECTS, LANGUAGE, PROFINET_Catalog and Quildor.xml)
// beside the executable. An installed program cannot write there (or must
// not: root may write into /usr/bin), so its workspace lives in the user's
// data folder, created on first start, with the shipped language files
// copied into it.

#include "shell/AppState.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quildor {

enum class TWorkspace_Kind {
    Beside_Exe, // the folder of the executable
    User_Data,  // the user's data folder, given by the caller
};

// What the choice rests on; gathered by Workspace_Facts, or set by a test.
struct TWorkspace_Facts {
    std::string Folder_Exe;
    bool Exe_Writable = false;    // a file could be created beside the executable
    bool Installed = false;       // the executable sits in an installed tree (see Installed_Data_Folder)
    std::string Folder_User_Data; // the user's data folder; empty when the system names none
};

struct TWorkspace_Choice {
    TWorkspace_Kind Kind = TWorkspace_Kind::Beside_Exe;
    std::string Folder; // the workspace folder, without trailing separator
};

// The folder beside the executable when it is writable and the program is not
// an installed one; otherwise the user's data folder. Without a user data
// folder there is nowhere else to go, and the executable's folder is kept
// (the operations that need to write there fail later, as they would anyway).
TWorkspace_Choice Choose_Workspace(const TWorkspace_Facts& facts);

// Whether a file can be created in `folder`: tries it (a rights check alone
// misses read-only mounts and access lists) and removes the file again.
bool Folder_Writable(const std::filesystem::path& folder);

// The shipped data of an installed program: PREFIX/share/quildor beside
// PREFIX/bin. A build folder or a portable copy has none.
std::filesystem::path Installed_Data_Folder(const std::filesystem::path& folder_exe);

// The facts for `folder_exe`: probes the folder and looks for the installed
// data folder. `folder_user_data` is passed through.
TWorkspace_Facts Workspace_Facts(const std::filesystem::path& folder_exe,
                                 const std::string& folder_user_data);

// Creates the workspace folder itself (with its parents) and its LANGUAGE
// folder, then copies every file of `shipped_language` that LANGUAGE lacks.
// Files already there are the user's and are kept. Failures are ignored:
// start-up goes on, and what needs a missing file meets it later.
void Prepare_Workspace(const TApp_State& state, const std::filesystem::path& shipped_language);

// Looks for `relative` beside the executable first, then in the workspace;
// returns the first that exists, or the workspace one when neither does
// (that is where the user can put it).
std::filesystem::path Find_Beside_Exe_Then_Workspace(const TApp_State& state, std::string_view relative);

} // namespace quildor
