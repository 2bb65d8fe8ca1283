/*
 * Lists the project folders, picks the entry the Open dialog preselects and makes a chosen project
 * active. Search_Open_Conf returns an index into the list that Load_Existing_Configuration built.
 * Open_Project sets the name and folder and then calls Set_Files, so the file paths always follow
 * the new folder.
 */
#include "shell/UOpenConf.h"

#include "common/UComon.h"
#include "shell/UQuildoreFirmWare.h"

#include <filesystem>

namespace quildor {

std::vector<std::string> Load_Existing_Configuration(const std::string& folderProjects)
{
    std::vector<std::string> names;
    for (const Listed_File& f : List_Folder(folderProjects, "*")) {
        if (f.is_directory && !f.name.empty() && f.name.front() != '.')
            names.push_back(f.name);
    }
    return names;
}

std::string Active_Project_Name(const TApp_State& state)
{
    const std::string prefix =
        state.Folder_Projects + static_cast<char>(std::filesystem::path::preferred_separator);
    // The strict length test needs at least one character after the separator, so a Folder_Project
    // equal to the prefix alone, or to Folder_Projects without its separator, gives an empty name.
    if (state.Folder_Project.size() > prefix.size() &&
        state.Folder_Project.compare(0, prefix.size(), prefix) == 0)
        return state.Folder_Project.substr(prefix.size());
    return {};
}

int Search_Open_Conf(const std::vector<std::string>& list, const std::string& name)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (Same_Text(list[i], name))
            return static_cast<int>(i);
    }
    // With no match the first entry is still preselected: list {"A", "B"} and name "C" give 0.
    return list.empty() ? -1 : 0;
}

void Open_Project(TApp_State& state, const std::string& nameConf)
{
    state.Project_Name = nameConf;
    // An empty name clears Folder_Project instead of forming Folder_Projects plus a bare
    // separator, so Project_Active becomes false.
    if (nameConf.empty())
        state.Folder_Project.clear();
    else
        state.Folder_Project = Project_Folder(state, nameConf);
    Set_Files(state);
}

} // namespace quildor
