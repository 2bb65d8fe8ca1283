#pragma once

// The consistency check of a compiled network: an image that is exactly what
// the project asks for can still fail on site, because two devices answer to
// one name, an address lies outside the master's subnet, or the devices
// carry more data than the EtherNet/IP side. The check adds one
// Kind::Consistency entry per finding to the compile diagnostics; it changes
// nothing in the image. (A name of station longer than the rule holds is
// reported by the compile as a value not written as given; the check compares
// names as the rule holds them.)

#include "common/Station_Name.h"
#include "image/Compile_Diagnostics.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

struct Compile_Result;

// A compiled device as the check sees it.
struct TConsistency_Device {
    int Device = 0;
    std::string Name_Of_Station; // trimmed, as the network file holds it
    std::string IP_Address;      // trimmed, as the network file holds it
    int32_t Send_Clock = 0;
    int32_t Reduction_Ratio = 0;
    int32_t Min_Device_Interval = 0; // units of 31.25 us; 0: no minimum known
    std::vector<int32_t> Send_Clocks; // what the device supports; empty: not known
    std::vector<int32_t> Reduction_Ratios;
    uint64_t Length_In = 0;          // bytes of its entries in the converter's input area
    uint64_t Length_Out = 0;
};

struct TConsistency_Input {
    std::string Master_Name; // the converter's own name of station, as bank1.bin holds it
    TIPv4 Master_IP{};
    TIPv4 Master_Mask{};
    // The converter sends its input area (the devices' inputs) to the
    // EtherNet/IP scanner and fills its output area from what it receives.
    uint32_t EIP_Input = 0;                   // EtherNetIP_NB_Input: room for the output area
    uint32_t EIP_Output = 0;                  // EtherNetIP_NB_Output: room for the input area
    std::vector<TConsistency_Device> Devices; // network order
};

// What the compile knows, for the check.
TConsistency_Input Consistency_Input(const Compile_Result& image);

// Appends one Kind::Consistency entry per finding, device by device in
// network order, then those about the whole network.
void Check_Network_Consistency(const TConsistency_Input& net, TCompile_Diagnostics& out);


} // namespace quildor
