#pragma once

// The job for the external updater, Ethernet_Update.xml: what to send to the
// converter (firmware, configuration or both), where it lies and where it goes.

#include <filesystem>
#include <string>
#include <string_view>

namespace quildor {

// The entries of the update choice, in list order.
enum class TUpdate_Choice : int { Firmware_And_Configuration = 0, Firmware = 1, Configuration = 2 };

inline constexpr const char* Update_Job_File_Name = "Ethernet_Update.xml";
inline constexpr const char* Updater_File_Name = "Ethernet_Update.exe";
inline constexpr const char* Firmware_File_Name = "SimK5R21.sim";

struct TUpdate_Job {
    TUpdate_Choice Choice = TUpdate_Choice::Firmware_And_Configuration;
    bool Read_Back = true;
    std::string IP_Address;     // the four typed parts joined with "." as typed
    std::string Title;          // see Update_Job_Title
    std::string Folder_Master;  // holds the firmware image
    std::string Folder_Project; // holds bin/bank1.bin and bin/bank2.bin
};

// The fixed product title of a job: the maker's web name, the software code
// and the words Ethernet Update.
std::string Update_Job_Title(std::string_view maker_web_name, std::string_view software_code);

// The job file's whole text: root first, no declaration, no indentation.
std::string Ethernet_Update_Xml(const TUpdate_Job& job);

// Writes Ethernet_Update.xml atomically into `folder_exe` and returns its
// path. Throws QuildorError when it cannot be written.
std::filesystem::path Compile_XML_Parameter(const std::filesystem::path& folder_exe, const TUpdate_Job& job);

} // namespace quildor
