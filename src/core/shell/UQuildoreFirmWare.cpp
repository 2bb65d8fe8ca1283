#include "shell/UQuildoreFirmWare.h"

#include "common/Errors.h"
#include "common/UComon.h"
#include "common/XmlFile.h"
#include "lang/ULanguage.h"

#include <pugixml.hpp>

namespace quildor {

namespace fs = std::filesystem;

namespace {

constexpr char Sep = static_cast<char>(fs::path::preferred_separator);

// The text of root/group/name. False when an element is missing or holds
// child elements (its text cannot be taken as a plain value).
bool Settings_Text(pugi::xml_node root, const char* group, const char* name, std::string& out)
{
    const pugi::xml_node node = root.child(group).child(name);
    if (!node)
        return false;
    std::string text;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += c.value();
        else if (c.type() == pugi::node_element)
            return false;
    }
    out = std::move(text);
    return true;
}

void Read_Flag(pugi::xml_node root, const char* name, bool& flag)
{
    std::string text;
    // Only exactly "1" is on; " 1", "true" and every other text are off.
    flag = Settings_Text(root, "lastinternet", name, text) && text == "1";
}

void Add_Value(pugi::xml_node root, const char* group, const char* name, const std::string& value)
{
    pugi::xml_node g = root.child(group);
    if (!g)
        g = root.append_child(group);
    g.append_child(name).text().set(value.c_str());
}

} // namespace

fs::path Settings_File(const TApp_State& state)
{
    return fs::path(state.Folder_Workspace) / Settings_File_Name;
}

void Create_Workspace_Folders(const TApp_State& state)
{
    for (const std::string* folder :
         {&state.Folder_Master, &state.Folder_Projects, &state.Folder_Language, &state.Folder_Catalog}) {
        std::error_code ec;
        if (!fs::is_directory(*folder, ec))
            fs::create_directory(*folder, ec); // failure is met later by whoever needs it
    }
}

bool Read_Settings(TApp_State& state)
{
    pugi::xml_document doc;
    bool read = false;
    try {
        // A value of blanks only (a project so named) is a value too; the
        // blanks between elements of an indented file are not.
        read = Load_Xml_File(doc, Settings_File(state), pugi::parse_default | pugi::parse_ws_pcdata_single,
                             kMax_Settings_Bytes);
    } catch (const QuildorError& e) {
        // A damaged or unreadable settings file is treated like a missing
        // one, so the rest of the start-up still runs and the next save
        // writes a good one; the engineer hears why.
        state.Start_Up_Notes.push_back(std::string(e.what()) + "; the default settings are used.");
        doc.reset();
        read = false;
    }
    // The first top-level element is the root, whatever its name.
    const pugi::xml_node root = read ? doc.first_child() : pugi::xml_node();

    std::string text;
    state.Project_Name = Settings_Text(root, "lastproj", "projectname", text) ? text : std::string();
    state.Device_IP = Settings_Text(root, "lastipadd", "ipaddress", text) ? text : Default_Device_IP;
    state.Language_Name = Settings_Text(root, "lastlang", "language", text) ? text : Default_Language_Name;
    // Both names are joined to a folder of the workspace: a name that is no
    // plain name ("../../x") would reach outside it, and a name of megabytes
    // is no folder's. Such a value is not used; the next save writes the
    // value in use.
    if (state.Device_IP.size() > Max_Settings_Value_Bytes) {
        state.Start_Up_Notes.push_back("Quildor.xml: the device address is " +
                                       std::to_string(state.Device_IP.size()) + " bytes long; " +
                                       Default_Device_IP + " is used.");
        state.Device_IP = Default_Device_IP;
    }
    if (!state.Project_Name.empty() && !Is_Plain_Name(state.Project_Name)) {
        state.Start_Up_Notes.push_back(
            "Quildor.xml: the last project \"" + Message_Value(state.Project_Name) +
            "\" is not a plain name inside the projects folder; no project is opened.");
        state.Project_Name.clear();
    }
    if (!state.Language_Name.empty() && !Is_Plain_Name(state.Language_Name)) {
        state.Start_Up_Notes.push_back("Quildor.xml: the language \"" + Message_Value(state.Language_Name) +
                                       "\" is not a plain name inside the language folder; " +
                                       Default_Language_Name + " is used.");
        state.Language_Name = Default_Language_Name;
    }
    Read_Flag(root, "enable_internet", state.Enable_Internet);
    Read_Flag(root, "enable_update", state.Enable_Update);
    Read_Flag(root, "enable_jump_field_tables", state.Enable_Jump_Field_Tables);
    Read_Flag(root, "Double_Click_Auto_Size", state.Double_Click_Auto_Size);
    // Optional: files written before the Online window have no such key.
    state.Online_Interface = Settings_Text(root, "lastonline", "interface", text) ? text : std::string();
    return read;
}

std::string Settings_Xml(const TApp_State& state)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Conf_Settings");
    auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    Add_Value(root, "lastproj", "projectname", state.Project_Name);
    Add_Value(root, "lastipadd", "ipaddress", state.Device_IP);
    Add_Value(root, "lastlang", "language", state.Language_Name);
    Add_Value(root, "lastinternet", "enable_internet", flag(state.Enable_Internet));
    Add_Value(root, "lastinternet", "enable_update", flag(state.Enable_Update));
    Add_Value(root, "lastinternet", "enable_jump_field_tables", flag(state.Enable_Jump_Field_Tables));
    Add_Value(root, "lastinternet", "Double_Click_Auto_Size", flag(state.Double_Click_Auto_Size));
    // Written once chosen, so the file of a user who never went online stays as it was.
    if (!state.Online_Interface.empty())
        Add_Value(root, "lastonline", "interface", state.Online_Interface);
    return Xml_To_String(doc);
}

void Save_Setting(const TApp_State& state)
{
    Write_File_Atomic(Settings_File(state), Settings_Xml(state));
}

std::string Project_Folder(const TApp_State& state, const std::string& name)
{
    return state.Folder_Projects + Sep + name;
}

void Restore_Project(TApp_State& state)
{
    std::error_code ec;
    const std::string folder = Project_Folder(state, state.Project_Name);
    if (!state.Project_Name.empty() && fs::is_directory(folder, ec))
        state.Folder_Project = folder;
    else
        state.Folder_Project.clear();
}

void Set_Files(TApp_State& state)
{
    state.File_ParGen = state.Folder_Project + Sep + "ParGen.xml";
    state.File_PROFINET_Network = state.Folder_Project + Sep + "PROFINET_Master_Network.xml";
}

void Start_Up(TApp_State& state, TLang_Table& lang)
{
    Create_Workspace_Folders(state);
    state.Project_Name.clear();
    state.Update_Read_Back = true;
    state.Start_Up_Notes.clear();
    Read_Settings(state);
    Load_Language(lang, state.Folder_Language, state.Language_Name, &state.Start_Up_Notes);
    Restore_Project(state);
    Set_Files(state);
}

} // namespace quildor
