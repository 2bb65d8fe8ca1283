#include "shell/AppState.h"

namespace quildor {

namespace {
// Without trailing separator, as every later join adds one.
std::filesystem::path Without_Trailing_Separator(std::filesystem::path p)
{
    while (p.has_filename() == false && p.has_parent_path() && p != p.root_path())
        p = p.parent_path();
    return p;
}
} // namespace

TApp_State::TApp_State(const std::filesystem::path& folderExe) : TApp_State(folderExe, folderExe) {}

TApp_State::TApp_State(const std::filesystem::path& folderExe, const std::filesystem::path& folderWorkspace)
{
    Folder_Exe = Without_Trailing_Separator(folderExe).string();
    const std::filesystem::path ws = Without_Trailing_Separator(folderWorkspace);
    Folder_Workspace = ws.string();
    Folder_Master = (ws / "MASTER").string();
    Folder_Projects = (ws / "PROJECTS").string();
    Folder_Language = (ws / "LANGUAGE").string();
    Folder_Catalog = (ws / "PROFINET_Catalog").string();
    // The title names the two sides only, without the " - Converter" of
    // Software_Desc; the trailing blank belongs to it.
    Main_Title = std::string(Maker_Web_Name) + " - Configurator " + Software_Code +
                 " - PROFINET Master / EtherNet/IP ";
}

} // namespace quildor
