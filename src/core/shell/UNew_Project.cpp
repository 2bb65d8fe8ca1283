#include "shell/UNew_Project.h"

#include "shell/UQuildoreFirmWare.h"

#include <filesystem>

namespace quildor {

namespace fs = std::filesystem;

int Create_Project_Message(TCreate_Project_Result result)
{
    switch (result) {
    case TCreate_Project_Result::Ok:
        return -1;
    case TCreate_Project_Result::Name_Empty:
        return 107;
    case TCreate_Project_Result::Already_Exists:
        return 106;
    case TCreate_Project_Result::Cannot_Create:
        return 105;
    }
    return 105;
}

TCreate_Project_Result Create_Project(TApp_State& state, const std::string& name)
{
    if (name.empty())
        return TCreate_Project_Result::Name_Empty;
    const std::string folder = Project_Folder(state, name);
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return TCreate_Project_Result::Already_Exists;
    // A separator would make a folder elsewhere than directly under PROJECTS
    // (or, with "..", outside it) that the Open dialog never lists.
    if (name.find('/') != std::string::npos ||
        name.find(static_cast<char>(fs::path::preferred_separator)) != std::string::npos)
        return TCreate_Project_Result::Cannot_Create;
    if (!fs::create_directory(folder, ec) || ec)
        return TCreate_Project_Result::Cannot_Create;
    fs::create_directories(fs::path(folder) / "bin", ec); // not reported, as the folder itself exists
    state.Project_Name = name;
    state.Folder_Project = folder;
    Set_Files(state);
    return TCreate_Project_Result::Ok;
}

} // namespace quildor
