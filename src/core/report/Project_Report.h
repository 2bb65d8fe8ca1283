#pragma once

// The project report: what the commissioning engineer leaves behind as the
// plant's documentation. One model of its content is assembled here from the
// project's files (nothing is written); the main window and the tool
// quildor-project only render it, as HTML (Project_Report_Html, one
// self-contained file) or, through Qt's text document, as PDF and on paper.
//
//     const auto report = quildor::Build_Project_Report(folder, "Line_1", "2026-12-13 14:05", "1.007");
//     quildor::Write_File_Atomic(out, quildor::Project_Report_Html(report, lang));
//
// Every heading and label comes from Lang_Table, so the report is in the
// language the program shows.

#include "image/Compile_Diagnostics.h"
#include "image/Process_Image_Map.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

class TLang_Table;

// One line of the communication settings: a label (Lang_Table index) and the
// value as ParGen.xml holds it; a flag shows as yes or no.
struct TReport_Setting {
    int Label = 0;
    std::string Value;
    std::optional<bool> Flag;
};

// A parameter whose value differs from its default.
struct TReport_Param {
    std::string Record; // the parameter record's name
    std::string Name;
    std::string Value;   // as the module definition window shows it (named values by name)
    std::string Default; // likewise
};

struct TReport_Subslot {
    int32_t Subslot = 0;
    std::string Submodule; // empty: no submodule placed
    int32_t Length_In = 0;
    int32_t Length_Out = 0;
    bool Status = false;   // "Y" in the network file: map only data
    bool Word_Pos = false; // "Y": different word
    std::vector<TReport_Param> Changed;
};

struct TReport_Slot {
    int32_t Slot = 0;
    std::string Module; // empty: the slot is empty
    std::vector<TReport_Subslot> Subslots;
};

struct TReport_Device {
    int Number = 0; // position in the network file
    std::string Name_Of_Station;
    std::string IP_Address;
    std::string Description;  // the access point's info text
    std::string Access_Point; // its name
    std::string GSDML_File;
    std::string GSDML_Version; // schema version and date from the file name
    std::string Update_Time;   // ms
    std::string Answer_Time;   // ms
    std::vector<TReport_Slot> Slots;
};

// A bank file as it lies in the project's bin folder.
struct TReport_Image_File {
    std::string Name; // "bank1.bin"
    bool Present = false;
    uint64_t Size = 0;
    uint32_t Crc32 = 0;
};

struct TProject_Report {
    std::string Project;
    std::string Date;
    std::string Software_Version;
    std::vector<TReport_Setting> Settings;
    std::vector<TReport_Device> Devices;
    // The map in EtherNet/IP byte order: the input area, then the output
    // area, each by offset.
    TProcess_Image_Map Map;
    bool Compiled = false;     // false: Compile_Error says why; Map and Findings are empty
    std::string Compile_Error; // as the compile raised it
    TCompile_Diagnostics Findings;
    std::array<TReport_Image_File, 2> Image_Files;
};

// Reads ParGen.xml, the network file with its GSDML copies and the bin
// folder of `folderProject`, and compiles the project in memory for the map
// and the findings. A project the compile refuses still gives a report (its
// reason in Compile_Error); a network file that is not well-formed throws
// XmlParseError, as the network window would.
TProject_Report Build_Project_Report(const std::filesystem::path& folderProject, std::string projectName,
                                     std::string date, std::string softwareVersion);

// The map entries in EtherNet/IP byte order (area, then offset, then the
// image's order).
std::vector<TProcess_Image_Entry> Entries_In_Byte_Order(const TProcess_Image_Map& map);

// Whether a stored parameter value differs from its default: an empty value
// means the default; numbers are compared as numbers ("0x10" equals "16"),
// other texts without their blanks.
bool Differs_From_Default(std::string_view value, std::string_view defaultValue);

// "V2.35 (20260101)" from "GSDML-V2.35-Maker-Family-20260101.xml"; the name
// itself when it is not of that form.
std::string GSDML_Version_From_Name(std::string_view fileName);

// CRC-32 (IEEE 802.3, as zip and PNG use it).
uint32_t Crc32(std::string_view bytes);

// One self-contained HTML document (styles inside, no scripts, no outside
// references), well-formed as XML. Tables have their header rows in <thead>
// so that paged output repeats them. Every text from the project is escaped.
std::string Project_Report_Html(const TProject_Report& report, const TLang_Table& lang);

// Text escaped for HTML element content and attribute values.
std::string Html_Escaped(std::string_view text);

} // namespace quildor
