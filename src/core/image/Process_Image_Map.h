#pragma once

// The process-image map: where the converter places each PROFINET
// submodule's data and status bytes in its input and output areas, which is
// what the engineer programming the EtherNet/IP scanner needs. It is read
// from the very position lists the compile builds for bank2.bin, never
// computed a second time:
//
//     const auto image = quildor::Compile_Bin_Files(quildor::Compile_Input::For_Project(folder));
//     const auto map = quildor::Process_Image_Map(image);
//     std::fputs(quildor::Process_Image_Map_Csv(map).c_str(), stdout);
//
// The converter passes the data it receives from the IO devices (its input
// area) on to the EtherNet/IP scanner, and what the scanner sends it out to
// the devices (its output area). So the input area must fit the bytes the
// converter sends on the EtherNet/IP side (EtherNetIP_NB_Output), and the
// output area the bytes it receives there (EtherNetIP_NB_Input).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

struct Compile_Result;

enum class TImage_Area { In, Out };

// One entry of a device's input or output position list.
struct TProcess_Image_Entry {
    int Device = 0; // number in the network (position in the network file)
    std::string Name_Of_Station;
    uint16_t Slot = 0;
    uint16_t Subslot = 0;
    std::string Submodule;
    TImage_Area Area = TImage_Area::In;
    int32_t Offset = 0;  // in the converter's area, as the image holds it
    int32_t Length = 0;  // the entry's quantity of bytes
    int32_t Options = 0; // bit 0 "Status", bit 1 "Word_Pos"
};

// A compiled device with the room its entries take in each area.
struct TProcess_Image_Device {
    int Device = 0;
    std::string Name_Of_Station;
    uint64_t Length_In = 0;
    uint64_t Length_Out = 0;
};

struct TProcess_Image_Map {
    // Devices in network order; per device its inputs, then its outputs,
    // each in the image's order.
    std::vector<TProcess_Image_Entry> Entries;
    std::vector<TProcess_Image_Device> Devices; // compiled devices, network order
    uint64_t Total_In = 0;
    uint64_t Total_Out = 0;
    uint32_t EIP_Input = 0;  // EtherNetIP_NB_Input as the general section holds it
    uint32_t EIP_Output = 0; // EtherNetIP_NB_Output likewise

    // The EtherNet/IP bytes an area travels in: the devices' inputs go out
    // to the scanner, the scanner's data in to the devices' outputs.
    uint32_t EIP_Bytes(TImage_Area a) const { return a == TImage_Area::In ? EIP_Output : EIP_Input; }
    // The ParGen.xml key of those bytes.
    static const char* EIP_Key(TImage_Area a)
    {
        return a == TImage_Area::In ? "EtherNetIP_NB_Output" : "EtherNetIP_NB_Input";
    }
    uint64_t Total(TImage_Area a) const { return a == TImage_Area::In ? Total_In : Total_Out; }
    // True when the area needs more bytes than the EtherNet/IP side carries.
    bool Overflows(TImage_Area a) const { return Total(a) > EIP_Bytes(a); }
};

TProcess_Image_Map Process_Image_Map(const Compile_Result& image);

// Compiles the project folder (writing nothing) and maps it. Throws like
// Compile_Bin_Files.
TProcess_Image_Map Process_Image_Map_For_Project(const std::filesystem::path& folderProject);

// "in" or "out".
const char* Area_Name(TImage_Area a);

// The map as CSV: the header line
// device,name_of_station,slot,subslot,submodule,direction,offset,length,options
// and one line per entry, numbers in decimal, each line ending with LF.
// `shown`, when given, turns each text taken from the project (names of
// station, submodules) into what the output may hold (a terminal's escapes)
// before it becomes a field.
std::string Process_Image_Map_Csv(const TProcess_Image_Map& map,
                                  std::string (*shown)(std::string_view) = nullptr);

// One CSV field. A text that begins with "=", "+", "-", "@", a tab or a
// carriage return gets an apostrophe in front, so a spreadsheet shows it
// instead of running it as a formula (the usual defence; the apostrophe is
// not shown there). Then quoted, with its quotes doubled, when it holds a
// comma, a quote or a line break.
std::string Csv_Field(std::string_view text);

} // namespace quildor
