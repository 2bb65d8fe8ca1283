#pragma once

// The project archive: one file NAME.quildor.zip that carries a project to a
// colleague or to support, and its import into another workspace.
//
//     quildor::Export_Project(state.Folder_Project, "/tmp/Line_1.quildor.zip");
//     quildor::Import_Project("/tmp/Line_1.quildor.zip", state.Folder_Projects, "Line_1");
//
// The archive holds ParGen.xml, PROFINET_Master_Network.xml, the GSDML copies
// (GSDML/*.xml) and the image files (bin/bank1.bin, bin/bank2.bin), each
// under its name inside the project folder, and nothing else. An archive
// comes from outside, so the import reads every entry's header before it
// writes anything and refuses the whole archive when one entry is not a
// plain file a project holds (absolute paths, "..", links, devices,
// control characters, duplicates), when there are too many entries or when
// the content would unpack to more than the limit. The files are then
// unpacked into a hidden folder beside the new project, each never beyond
// the size its header declared, and the folder is renamed into place only
// when everything is there: a refused or failed import leaves nothing.
// The zip reading and writing is libarchive's.

#include "common/Errors.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

inline constexpr const char* Project_Archive_Suffix = ".quildor.zip";

struct TArchive_Limits {
    uint64_t Max_Unpacked = 256ULL * 1024 * 1024; // bytes of all files together
    size_t Max_Entries = 1000;
};

// An archive the import will not take; the text says why.
class Archive_Refused : public QuildorError {
public:
    explicit Archive_Refused(const std::string& why) : QuildorError(why) {}
};

// The import's target exists already; the caller may ask for another name.
class Project_Exists : public QuildorError {
public:
    explicit Project_Exists(const std::string& text) : QuildorError(text) {}
};

// The names (relative, "/" separated) of the project's files an export
// packs, in the order it packs them. Throws QuildorError when the folder
// holds neither ParGen.xml nor the network file.
std::vector<std::string> Project_Archive_Files(const std::filesystem::path& folderProject);

// Writes the archive of `folderProject` to `file` atomically.
void Export_Project(const std::filesystem::path& folderProject, const std::filesystem::path& file);

// Why an entry of this name and kind has no place in a project folder, or
// std::nullopt when it has one. `name` is the entry's full name as the
// archive holds it (a NUL inside it included).
enum class TArchive_Entry_Kind { File, Folder, Symbolic_Link, Hard_Link, Other };
std::optional<std::string> Archive_Entry_Problem(std::string_view name, TArchive_Entry_Kind kind);

// Reads every header of the archive without writing anything; throws
// Archive_Refused with the reason of the first problem.
void Check_Project_Archive(const std::filesystem::path& file, const TArchive_Limits& limits = {});

// Why `name` cannot name a project folder, or std::nullopt.
std::optional<std::string> Project_Name_Problem(std::string_view name);

// The project name an archive file carries: its file name without
// ".quildor.zip" (or without ".zip").
std::string Project_Name_From_Archive(const std::filesystem::path& file);

// Imports `file` as `folderProjects`/`name` and returns that folder. Throws
// Archive_Refused (nothing written), Project_Exists when the folder exists,
// QuildorError when a file cannot be written (nothing left behind).
std::filesystem::path Import_Project(const std::filesystem::path& file,
                                     const std::filesystem::path& folderProjects, const std::string& name,
                                     const TArchive_Limits& limits = {});

} // namespace quildor
