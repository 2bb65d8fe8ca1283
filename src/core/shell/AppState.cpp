#include "shell/AppState.h"

namespace quildor {

TApp_State::TApp_State(const std::filesystem::path& folderExe)
{
    std::filesystem::path exe = folderExe;
    // Without trailing separator, as every later join adds one.
    while (exe.has_filename() == false && exe.has_parent_path() && exe != exe.root_path())
        exe = exe.parent_path();
    Folder_Exe = exe.string();
    Folder_Master = (exe / "MASTER").string();
    Folder_Projects = (exe / "PROJECTS").string();
    Folder_Language = (exe / "LANGUAGE").string();
    Folder_Catalog = (exe / "PROFINET_Catalog").string();
    // The title names the two sides only, without the " - Converter" of
    // Software_Desc; the trailing blank belongs to it.
    Main_Title = std::string(Maker_Web_Name) + " - Configurator " + Software_Code +
                 " - PROFINET Master / EtherNet/IP ";
}

} // namespace quildor
