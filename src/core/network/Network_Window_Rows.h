#pragma once

// What the network window shows and checks, as pure functions: the rows of
// the device list, the checks of the two property edits, the outcome of
// choosing an update time or an answer factor, and the report of devices a
// load left out. The window only shows these and calls them.

#include "network/UPROFINET_Network_Access.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

// One row of the device list: "Device #", "Vendor", "Product Family" (the
// document's main family), "Name" (its product family), "Name of GSDML",
// "Mnemonic" (empty).
using TDevice_List_Row = std::array<std::string, 6>;
constexpr int Device_List_Columns = 6;
constexpr int Max_Network_Devices = 10;

// One row per device in network order; one empty row when there is none.
std::vector<TDevice_List_Row> Device_List_Rows(const TPROFINET_Device_List& devices);

// Name of station: 31 characters or fewer (else message 1131). Characters,
// not bytes: a name typed with accented letters counts each letter once.
bool Name_Of_Station_Valid(std::string_view name);
// IP address: a valid dotted IPv4 text, blanks around the parts allowed
// (else message 1132).
bool IP_Address_Valid(std::string_view text);

// What a choice in one of the two timing lists does.
struct TTiming_Outcome {
    int Message = 0;           // 0 (accepted), 1133, 1134 or 1135
    std::string Message_Tail;  // for 1133: the device's minimum in ms, general format
    bool Focus_Update = false; // the focus goes to the update list (1133)
    bool Focus_Answer = false; // the focus goes to the answer list (1134, 1135)
    std::string Answer_Text;   // what the answer label shows, in ms
    int Shown_Update = 0;      // the entries the two lists show afterwards:
    int Shown_Answer = 0;      // always those the device holds
};

// Update time entry `index` chosen while the answer list shows
// `answerIndex`. Refused (1133) when the device cannot run it: the device
// keeps its update time, send clock and reduction ratio. Accepted: the
// device takes it; an answer timeout above 1920 ms is then reported (1134).
TTiming_Outcome Choose_Update_Time(TPROFINET_Device& device, int index, int answerIndex);

// Answer factor entry `index` (factor index + 3) chosen. Refused (1135)
// above 1920 ms: the device keeps its factor, and the list shows it again.
TTiming_Outcome Choose_Answer_Factor(TPROFINET_Device& device, int index);

// The answer label for the device's stored timing and factor entry `index`.
std::string Answer_Time_Text(const TPROFINET_Device& device, int index);

// One line per device a load left out: position, name of station, GSDML
// file and the reason, for the warning shown when the window opens.
// `reasons` are the texts for Missing_Copy, Not_Decoded and Invalid_Name.
std::string Dropped_Devices_Report(const std::vector<TDropped_Device>& dropped,
                                   const std::array<std::string, 3>& reasons);

} // namespace quildor
