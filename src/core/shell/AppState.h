#pragma once

// The process-wide application state every window reads: workspace folders,
// the active project and its files, the settings and the product identity.

#include <filesystem>
#include <string>
#include <vector>

namespace quildor {

// The maker's web name and server. The one configuration constant for the
// maker: nothing contacts the server unless the user turns the internet
// options on.
inline constexpr const char* Maker_Web_Name = "www.tolvin.example";
inline constexpr const char* Maker_Server_Base = "http://www.tolvin.example";

struct TApp_State {
    // Forms the workspace folder names beside `folderExe` (nothing is created
    // here) and sets every start value.
    explicit TApp_State(const std::filesystem::path& folderExe);
    // The same with the workspace in `folderWorkspace` (see UWorkspace.h).
    TApp_State(const std::filesystem::path& folderExe, const std::filesystem::path& folderWorkspace);

    std::string Folder_Exe;       // without trailing separator
    std::string Folder_Workspace; // holds the folders below and Quildor.xml; often Folder_Exe
    std::string Folder_Master;    // Folder_Workspace/MASTER
    std::string Folder_Projects;  // Folder_Workspace/PROJECTS
    std::string Folder_Language;  // Folder_Workspace/LANGUAGE
    std::string Folder_Catalog;   // Folder_Workspace/PROFINET_Catalog

    std::string Project_Name;
    std::string Folder_Project; // empty: no project is active
    std::string File_ParGen;
    std::string File_PROFINET_Network;

    std::string Device_IP = "192.168.2.205";
    std::string Language_Name = "English";
    bool Enable_Internet = false;
    bool Enable_Update = false;
    bool Enable_Jump_Field_Tables = false;
    bool Double_Click_Auto_Size = false;
    // The Ethernet interface the Online window last used; "" until one is chosen.
    std::string Online_Interface;

    std::string Software_Code = "SWK5R21";
    std::string Software_Desc = "PROFINET Master / EtherNet/IP - Converter";
    std::string Current_Version = "1.007";
    std::string Main_Title;

    int Update_Option = 0;
    bool Update_Read_Back = true;

    // Base address of the maker's server for the new-version query; tests
    // point it at a server of their own on 127.0.0.1.
    std::string Server_Base = Maker_Server_Base;

    // What the start-up did not take as it found it (a name in Quildor.xml
    // that would lead outside its folder or is far too long, a language
    // file refused or with texts cut), one English line each; the main
    // window shows them under a heading of its own when it first opens.
    std::vector<std::string> Start_Up_Notes;

    bool Project_Active() const { return !Folder_Project.empty(); }
};

} // namespace quildor
