#pragma once

// Start-up of the application state without any window: the workspace
// folders beside the executable, the settings file Quildor.xml, the language
// and the project that was active when the program last closed.

#include "shell/AppState.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace quildor {

class TLang_Table;

inline constexpr const char* Settings_File_Name = "Quildor.xml";
inline constexpr const char* Default_Device_IP = "192.168.2.205";
inline constexpr const char* Default_Language_Name = "English";
// The longest value of Quildor.xml taken as it stands.
inline constexpr std::size_t Max_Settings_Value_Bytes = 255;

// Folder_Workspace/Quildor.xml (beside the executable unless the program is
// an installed one, see UWorkspace.h)
std::filesystem::path Settings_File(const TApp_State& state);

// Creates MASTER, PROJECTS, LANGUAGE and PROFINET_Catalog, in that order,
// each only when missing and one level deep. A folder that cannot be created
// is left to fail later where it is needed.
void Create_Workspace_Folders(const TApp_State& state);

// Reads the settings into `state`. Every value gets the text of its element
// or, when the element is missing or holds more than text, its default. A
// file that is missing or not well-formed gives all defaults. Returns whether
// the file was read.
bool Read_Settings(TApp_State& state);

// The settings document as it is written: Conf_Settings with its elements in
// a fixed order, no declaration, no indentation.
std::string Settings_Xml(const TApp_State& state);

// Rewrites Quildor.xml from `state`, atomically. Throws QuildorError when the
// file cannot be written.
void Save_Setting(const TApp_State& state);

// Folder_Projects + separator + name (plain joining, so a name that looks
// like an absolute path never escapes the projects folder).
std::string Project_Folder(const TApp_State& state, const std::string& name);

// Makes the stored project active when its folder still exists; otherwise
// no project is active. Project_Name is kept either way, so a name whose
// folder has gone is written back unchanged.
void Restore_Project(TApp_State& state);

// Forms File_ParGen and File_PROFINET_Network from Folder_Project.
void Set_Files(TApp_State& state);

// The start-up steps that need no window, in their order: workspace folders,
// settings, language, project, file paths. The main window lays itself out
// and writes its texts around them.
void Start_Up(TApp_State& state, TLang_Table& lang);

} // namespace quildor
