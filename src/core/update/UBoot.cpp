/*
 * Builds the Ethernet_Update.xml text for an update job with pugixml and writes it to disk.
 * Ethernet_Update_Xml picks the operations from the job's choice, writes the fixed device entries
 * under the root, and appends one Operation element per image through Add_Operation, which takes
 * the file path and start address from the operation kind. Compile_XML_Parameter writes the result
 * into the given folder via Write_File_Atomic.
 */
#include "update/UBoot.h"

#include "common/UComon.h"
#include "common/XmlFile.h"

#include <pugixml.hpp>
#include <vector>

namespace quildor {

namespace {

enum class Op_Kind { Firmware, Bank1, Bank2 };

// An empty text leaves the element without a text child, so it is written as an empty element;
// several entries below rely on this.
void Add(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node e = parent.append_child(name);
    if (!text.empty())
        e.append_child(pugi::node_pcdata).set_value(text.c_str());
}

// `last` marks the final operation of the job. The firmware image comes from the master folder,
// the two banks from the project's bin folder.
void Add_Operation(pugi::xml_node ops, Op_Kind kind, const TUpdate_Job& job, bool last)
{
    namespace fs = std::filesystem;
    const bool firmware = kind == Op_Kind::Firmware;
    std::string file;
    std::string start;
    switch (kind) {
    case Op_Kind::Firmware:
        file = Path_Text(fs::path(job.Folder_Master) / Firmware_File_Name);
        start = "0x8000";
        break;
    case Op_Kind::Bank1:
        file = Path_Text(fs::path(job.Folder_Project) / "bin" / "bank1.bin");
        start = "0x68000";
        break;
    case Op_Kind::Bank2:
        file = Path_Text(fs::path(job.Folder_Project) / "bin" / "bank2.bin");
        start = "0x50000";
        break;
    }

    pugi::xml_node op = ops.append_child("Operation");
    Add(op, "Ope_Protection_Enabled", "");
    Add(op, "Ope_GoToBoot_Before", "0");
    Add(op, "Ope_GoToApp_Before", "0");
    Add(op, "Ope_IP_Address", "");
    Add(op, "Ope_Port", "2008");
    Add(op, "Ope_Port_Sec", "2007");
    Add(op, "Ope_Erase_Memory", "0");
    Add(op, "Ope_FileName", file);
    Add(op, "Ope_Start_Address", start);
    Add(op, "Ope_Memory_Type", "0");
    Add(op, "Ope_Bank_Type", firmware ? "1" : "2");
    Add(op, "Ope_Read_Back", job.Read_Back ? "1" : "0");
    Add(op, "Ope_Write_CSS", firmware ? "1" : "0");
    Add(op, "Ope_Address_CSS", firmware ? "0x78100" : "0x50100");
    Add(op, "Ope_Command_CSS", "0x0B");
    // Only bank operations carry the internal-data entries.
    if (!firmware) {
        Add(op, "Ope_Write_Internal_Data", "0");
        Add(op, "Ope_WID_Address", "0x78200");
        Add(op, "Ope_WID_Command", "0x0B");
        Add(op, "Ope_WID_Data", "0x00, 0x00, 0x00, 0x01");
    }
    // Only the last operation sends the converter back to its application.
    Add(op, "Ope_GoToApp_After", last ? "1" : "0");
}

} // namespace

std::string Update_Job_Title(std::string_view maker_web_name, std::string_view software_code)
{
    return std::string(maker_web_name) + " " + std::string(software_code) + " Ethernet Update";
}

std::string Ethernet_Update_Xml(const TUpdate_Job& job)
{
    std::vector<Op_Kind> kinds;
    switch (job.Choice) {
    case TUpdate_Choice::Firmware:
        kinds = {Op_Kind::Firmware};
        break;
    case TUpdate_Choice::Configuration:
        kinds = {Op_Kind::Bank1, Op_Kind::Bank2};
        break;
    // Firmware_And_Configuration, and any other value, gets all three images with the firmware
    // first.
    default:
        kinds = {Op_Kind::Firmware, Op_Kind::Bank1, Op_Kind::Bank2};
        break;
    }

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Ethernet_Update");
    Add(root, "Version", "1000");
    Add(root, "Title", job.Title);
    Add(root, "IP_Address_Dev", job.IP_Address);
    Add(root, "Application_Port", "5000");
    Add(root, "Boot_Port", "2008");
    Add(root, "Boot_Port_Sec", "2007");
    Add(root, "Address_Protection", "0x78000");
    Add(root.append_child("Protections"), "Protection", "0x23F");
    pugi::xml_node ops = root.append_child("Operations");
    // Example: Configuration gives two operations, Bank1 with Ope_GoToApp_After 0 and then Bank2
    // with 1.
    for (size_t i = 0; i < kinds.size(); ++i)
        Add_Operation(ops, kinds[i], job, i + 1 == kinds.size());
    return Xml_To_String(doc);
}

std::filesystem::path Compile_XML_Parameter(const std::filesystem::path& folder_exe, const TUpdate_Job& job)
{
    const std::filesystem::path path = folder_exe / Update_Job_File_Name;
    Write_File_Atomic(path, Ethernet_Update_Xml(job));
    return path;
}

} // namespace quildor
