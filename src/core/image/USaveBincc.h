#pragma once

// The image compiler: turns a project folder into the converter's
// configuration image, bin/bank1.bin (general section) and bin/bank2.bin
// (PROFINET network section).
//
// Step 4 of the main window and the tool quildor-compile run exactly:
//
//     const auto image = quildor::Compile_Bin_Files(quildor::Compile_Input::For_State(
//         state.Folder_Project, state.File_ParGen, state.File_PROFINET_Network));
//     quildor::Save_Bin_Files(image, state.Folder_Project);
//
// Compile_Bin_Files throws XmlParseError for a project or GSDML file that is
// not well-formed and QuildorError for a project the compiler cannot turn
// into a right image (a missing number, a number its field cannot hold, a
// section too large, memory exhausted); nothing is written then. What it
// compiled other than the project asks (devices left out, defaults for
// missing files, values not written as given) is in Diagnostics.
// Save_Bin_Files throws QuildorError when a file cannot be written; the
// caller shows the text and does not open the update window.

#include "image/Compile_Diagnostics.h"
#include "image/TImage_Tables.h"

#include <filesystem>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace quildor {

class TGSDML_Copy_Cache;

struct TParGen_Raw;

struct Compile_Input {
    std::filesystem::path Folder_Project;
    std::filesystem::path File_ParGen;
    std::filesystem::path File_PROFINET_Network;
    // When set, the network file's text as the network window would save it
    // (PROFINET_Network_Text), compiled in place of the file: the window
    // shows the map of what it holds without writing anything. The file's
    // name then only names the text in messages.
    std::optional<std::string> Network_Text;
    // When set, GSDML copies decoded by earlier compiles are reused (see
    // TGSDML_Copy_Cache); the cache must outlive the compile.
    TGSDML_Copy_Cache* Gsdml_Cache = nullptr;

    // The files of a project folder as the application state names them.
    static Compile_Input For_Project(const std::filesystem::path& folderProject);
    static Compile_Input For_State(const std::filesystem::path& folderProject,
                                   const std::filesystem::path& fileParGen,
                                   const std::filesystem::path& fileNetwork);
};

struct Compile_Result {
    TGeneral_Section General_Section;
    TNetwork_Section Network;
    int Device_Count = 0;
    std::vector<uint8_t> General_Image; // bank1.bin, always 2048 bytes
    std::vector<uint8_t> Network_Image; // bank2.bin
    TCompile_Diagnostics Diagnostics;   // what the engineer should know before sending it
};

// Runs the whole compile; writes nothing.
Compile_Result Compile_Bin_Files(const Compile_Input& input);

struct Saved_Files {
    std::filesystem::path Bank1;
    std::filesystem::path Bank2;
};
// Writes <folderProject>/bin/bank1.bin and bank2.bin, each atomically. The
// bin folder belongs to the project and is not created here.
Saved_Files Save_Bin_Files(const Compile_Result& image, const std::filesystem::path& folderProject);

// --- general section (bank1.bin) -------------------------------------------
void Init_General_Section(TGeneral_Section& g);
// ParGen.xml into the record; a missing file leaves the initial values. An
// address part outside 0 to 255 (of an address that reaches the image) or a
// negative byte count throws QuildorError naming the key.
void Read_General_Parameters(TGeneral_Section& g, const std::filesystem::path& fileParGen,
                             TCompile_Diagnostics* diagnostics = nullptr);
void Apply_General_Parameters(TGeneral_Section& g, const TParGen_Raw& raw,
                              TCompile_Diagnostics* diagnostics = nullptr);
// Sum of bytes 0 to 2043, wrapping at 32 bits.
uint32_t General_Checksum(const TGeneral_Section& g);
// Device count, base address, then the checksum over both.
void Finish_General_Section(TGeneral_Section& g, int deviceCount, uint32_t baseAddress);

// --- network section (bank2.bin) -------------------------------------------
void Init_Network_Section(TNetwork_Section& n);
// Reads the network file and the project's GSDML copies, fills the tables
// and assigns every address from `baseAddress`. Returns the number of
// devices compiled.
// What the engineer should know (devices left out, defaults, values not
// written as given) goes to `diagnostics` when it is not null.
// With `cache`, copies are decoded through it.
int Build_Network_Section(TNetwork_Section& n, const std::filesystem::path& fileNetwork,
                          const std::filesystem::path& folderGsdml, uint32_t baseAddress,
                          TCompile_Diagnostics* diagnostics = nullptr, TGSDML_Copy_Cache* cache = nullptr);
// The same from a parsed network document (tests, benchmarks).
int Build_Network_Section(TNetwork_Section& n, const pugi::xml_document& network,
                          const std::filesystem::path& folderGsdml, uint32_t baseAddress,
                          TCompile_Diagnostics* diagnostics = nullptr, TGSDML_Copy_Cache* cache = nullptr);
void Assign_Network_Addresses(TNetwork_Section& n, uint32_t baseAddress);
// Header and parts 2 to 6, framing little-endian, descriptions as built.
std::vector<uint8_t> Serialise_Network_Section(const TNetwork_Section& n);

// --- readable listing (quildor-compile --list) -----------------------------
// Read back from the bytes, following every address, so it shows what the
// converter gets. Throws QuildorError for an address outside bank2.bin.
std::string List_Image(const std::vector<uint8_t>& bank1, const std::vector<uint8_t>& bank2);
std::string List_Image(const Compile_Result& image);

} // namespace quildor
