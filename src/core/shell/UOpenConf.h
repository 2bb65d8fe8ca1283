#pragma once

// Opening a configuration project: the list of project folders and the
// entry the Open dialog preselects.

#include "shell/AppState.h"

#include <string>
#include <vector>

namespace quildor {

// The folders directly under `folderProjects`, in the order the file system
// lists them. Files and hidden folders (names starting with ".") are left
// out; a missing folder gives an empty list.
std::vector<std::string> Load_Existing_Configuration(const std::string& folderProjects);

// The active project's name as the part of Folder_Project after
// Folder_Projects and its separator; empty when no project is active.
std::string Active_Project_Name(const TApp_State& state);

// Index of the first entry equal to `name` without regard to letter case;
// otherwise 0 when the list is not empty, -1 when it is.
int Search_Open_Conf(const std::vector<std::string>& list, const std::string& name);

// Makes `nameConf` the active project (an empty name: no project active) and
// forms the file paths.
void Open_Project(TApp_State& state, const std::string& nameConf);

} // namespace quildor
