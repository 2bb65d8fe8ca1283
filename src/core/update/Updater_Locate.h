#pragma once

// Which program serves as the external updater on this machine. The
// converter's maker ships Ethernet_Update.exe; on Linux a native
// Ethernet_Update may stand in for it, or the .exe may run through wine.
// Looked for, in this order:
//   1. Ethernet_Update beside the program, then in the workspace, when it is
//      a file we may execute;
//   2. Ethernet_Update.exe beside the program, then in the workspace: a
//      Windows program (it starts with "MZ") through wine when wine is on
//      the PATH (wine gets the .exe's path); anything else that we may
//      execute (a script or a native program under that name) directly.
// The job file stays where it is written (the workspace) and the updater
// gets no arguments of its own.

#include <filesystem>
#include <string>
#include <vector>

namespace quildor {

inline constexpr const char* Native_Updater_File_Name = "Ethernet_Update";

struct TUpdater_Launch {
    bool Found = false;
    std::filesystem::path Program;                // what to start
    std::vector<std::string> Arguments;           // for wine: the .exe's path
    std::vector<std::filesystem::path> Looked_In; // the folders searched, in order, without repeats
};

// `pathVariable` is the PATH text (":"-separated) in which wine is looked for.
TUpdater_Launch Find_Updater(const std::filesystem::path& folderExe,
                             const std::filesystem::path& folderWorkspace, const std::string& pathVariable);

// The first executable file named `name` in the ":"-separated `pathVariable`;
// empty when none.
std::filesystem::path Find_On_Path(const std::string& name, const std::string& pathVariable);

} // namespace quildor
