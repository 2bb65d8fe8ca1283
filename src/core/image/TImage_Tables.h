#pragma once

// The tables of the configuration image: the general section record of
// bank1.bin and the in-memory tables of the PROFINET network section that
// become bank2.bin. Names and widths are those the converter firmware reads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quildor {

// Where the converter loads bank2.bin; every address inside it is absolute.
inline constexpr uint32_t Network_Base_Address = 0x00050000;
inline constexpr int Max_Network_Devices = 10;
inline constexpr size_t General_Section_Size = 2048;
// The largest bank2.bin the converter has room for.
inline constexpr size_t Network_Image_Capacity = 262144;
// The bytes a rule holds of a device's name of station.
inline constexpr size_t Device_Name_Field_Size = 32;
// The size of a network section without any device.
inline constexpr size_t Empty_Network_Section_Size = 1176;

// Offsets of the general section (bank1.bin), little-endian fields.
namespace general_offset {
inline constexpr size_t Fixed_250000 = 0;
inline constexpr size_t Fixed_9600_A = 12;
inline constexpr size_t Master_IP = 40;
inline constexpr size_t Master_Mask = 44;
inline constexpr size_t Master_Gateway = 48;
inline constexpr size_t Fixed_5000 = 52;
inline constexpr size_t Fixed_10001_A = 54;
inline constexpr size_t Fixed_10001_B = 56;
inline constexpr size_t Fixed_9600_B = 60;
inline constexpr size_t Master_Name = 80;
inline constexpr size_t Master_Name_Size = 16;
inline constexpr size_t EIP_Input_Size = 116;
inline constexpr size_t EIP_Output_Size = 120;
inline constexpr size_t EIP_IP = 304;
inline constexpr size_t EIP_Mask = 308;
inline constexpr size_t EIP_Gateway = 312;
inline constexpr size_t Device_Count = 640;
inline constexpr size_t Base_Address = 644;
inline constexpr size_t Checksum = 2044;
} // namespace general_offset

// The 2048-byte record of bank1.bin, built in place.
struct TGeneral_Section {
    std::array<uint8_t, General_Section_Size> Bytes{};
};

// One submodule's block in the converter's input or output area.
struct TPosition_Rule {
    int32_t Start = 0;
    int32_t Quantity = 0;
    int32_t Offset = 0;
    int32_t Options = 0; // bit 0 "Status" (map only data), bit 1 "Word_Pos" (different word)
    bool operator==(const TPosition_Rule&) const = default;
};

// Not part of the image: the subslot a position-list entry stands for, so
// the process-image map can name what the converter places where.
struct TPosition_Origin {
    uint16_t Slot = 0;        // "SlotNumber"
    uint16_t Subslot = 0;     // "SubslotNumber"
    std::string Submodule_ID; // as the network file names it
    std::string Submodule;    // its name in the GSDML copy; the ID when it has none there
};

// One device slot of the converter: address, name, timing, data placement.
struct TPROFINET_Master_Rule {
    std::array<uint8_t, 4> IP_Address{};
    uint32_t Pos_Add_In = 0;
    std::vector<TPosition_Rule> Pos_In_Arr;
    uint32_t Pos_Add_Out = 0;
    std::vector<TPosition_Rule> Pos_Out_Arr;
    std::array<uint8_t, Device_Name_Field_Size> PROFINET_Device_Name{};
    uint16_t PROFINET_Len_In = 0;
    uint16_t PROFINET_Len_Out = 0;
    uint32_t Time_Poll = 0; // reduction ratio * 65536 + send clock factor
    uint32_t Options = 0;   // bit 0: new session when the station problem indicator is set
    uint16_t LocalIndex = 1;
    uint16_t spare = 0;
    // Not part of the image: one origin per entry of each position list (the
    // two lists have an entry for every used subslot, in the same order).
    std::vector<TPosition_Origin> Pos_Origin;
};

// Not part of the image: what the compile read about a device besides its
// tables, for the map and the consistency check.
struct TDevice_Facts {
    std::string Name_Of_Station; // trimmed, as the network file holds it
    std::string IP_Address;      // trimmed, as the network file holds it
    int32_t Send_Clock = 0;
    int32_t Reduction_Ratio = 0;
    int32_t Min_Device_Interval = 0; // the access point's, units of 31.25 us; 0 when unknown
    // The send clocks and reduction ratios the access point supports (32
    // and 2 when its description gives none); empty when it is not found.
    std::vector<int32_t> Send_Clocks;
    std::vector<int32_t> Reduction_Ratios;
};

// One parameter record written to a submodule at start-up.
struct TData_Prm_Description {
    uint32_t Len = 0;
    uint32_t API = 0;
    uint16_t Slot = 0;
    uint16_t Subslot = 0;
    uint16_t Index = 0;
    std::vector<uint8_t> Data;
    uint32_t Address = 0;
};

// One expected-submodule description (one per slot), big-endian data.
struct TESMB_API_Description {
    uint16_t Len = 0;
    uint16_t NumerofApi = 0;
    std::vector<uint8_t> Data;
    uint32_t Address = 0;
};

// One IO communication relation of a connect request, big-endian data.
struct TIOCR_API_Description {
    uint16_t Len = 0;
    uint16_t IOCR = 0; // 1 input, 2 output
    uint16_t FrameID = 0;
    uint16_t SendClockFactor = 0;
    uint16_t ReductionRate = 0;
    uint16_t WatchDogRatio = 0;
    uint16_t DataHoldFactor = 0;
    uint16_t IOCRTagHeader = 0;
    uint16_t Num_Api = 0;
    std::vector<uint8_t> Data;
    uint32_t Address = 0;
};

struct TDevice_wr_Data {
    std::vector<TData_Prm_Description> Device_Data;
    uint32_t Address = 0;
};

struct TDevice_ESMB {
    std::vector<TESMB_API_Description> Device_ESMB;
    uint32_t Address = 0;
};

struct TDevice_IOCR {
    std::vector<TIOCR_API_Description> Device_IOCR;
    uint32_t Address = 0;
};

// One IO data object or IOCS entry of an IOCR.
struct TSubModDef {
    int32_t Slot = 0;
    int32_t Subslot = 0;
    int32_t offset = 0;
    bool operator==(const TSubModDef&) const = default;
};

// Everything bank2.bin is serialised from.
struct TNetwork_Section {
    std::array<uint32_t, 4> Header{}; // rule table, records, expected submodules, IOCRs
    std::array<TPROFINET_Master_Rule, Max_Network_Devices> Rules;
    std::array<TDevice_wr_Data, Max_Network_Devices> Device_wr_Data;
    std::array<TDevice_ESMB, Max_Network_Devices> Device_ESMB;
    std::array<TDevice_IOCR, Max_Network_Devices> Device_IOCR;
    // Not part of the image: which rules were compiled, and what was read
    // about their devices.
    std::array<bool, Max_Network_Devices> Compiled{};
    std::array<TDevice_Facts, Max_Network_Devices> Facts;
};

} // namespace quildor
