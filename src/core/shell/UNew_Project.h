#pragma once

// Creating a configuration project: a folder under PROJECTS with an empty
// "bin" folder, made the active project.

#include "shell/AppState.h"

#include <string>

namespace quildor {

enum class TCreate_Project_Result {
    Ok,
    Name_Empty,     // text 107
    Already_Exists, // text 106
    Cannot_Create,  // text 105
};

// The text slot of the message for a failed creation (105, 106 or 107);
// -1 for Ok.
int Create_Project_Message(TCreate_Project_Result result);

// Creates Folder_Projects/<name> (one level) and its "bin" folder, then makes
// it the active project (Project_Name, Folder_Project, file paths). The name
// is taken exactly as typed. On any failure the state is unchanged.
// A name holding a path separator is refused like a name the file system
// refuses: a project is one folder directly under PROJECTS.
TCreate_Project_Result Create_Project(TApp_State& state, const std::string& name);

} // namespace quildor
