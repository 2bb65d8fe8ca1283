#pragma once

// What the network window shows and checks, as pure functions: the rows of
// the device list, the checks of the two property edits, the outcome of
// choosing an update time or an answer factor, and the report of devices a
// load left out. The window only shows these and calls them.

#include "common/Project_Rules.h"
#include "network/UPROFINET_Network_Access.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

// One row of the device list, one cell per column of TDevice_Column: the
// number, name of station, IP address and update time the engineer checks
// at a glance, then the vendor, the document's main family, its product
// family, the access point chosen, the GSDML file and the mnemonic (empty).
enum TDevice_Column {
    Device_Col_Number,
    Device_Col_Name_Of_Station,
    Device_Col_IP_Address,
    Device_Col_Update_Time,
    Device_Col_Vendor,
    Device_Col_Product_Family,
    Device_Col_Family_Name,
    Device_Col_Access_Point,
    Device_Col_GSDML_Name,
    Device_Col_Mnemonic,
};
constexpr int Device_List_Columns = 10;
using TDevice_List_Row = std::array<std::string, Device_List_Columns>;
constexpr int Max_Network_Devices = 10;

// One row per device in network order; one empty row when there is none.
// The update time is in ms ("0.5"), as the update list shows it.
std::vector<TDevice_List_Row> Device_List_Rows(const TPROFINET_Device_List& devices);

// The order in which the list shows `rows` sorted by `column`: row indexes,
// ties kept in network order. Numbers, addresses and times compare by value
// ("10" after "9", "192.168.0.10" after "192.168.0.9"), texts without regard
// to case.
std::vector<int> Device_Row_Order(const std::vector<TDevice_List_Row>& rows, int column, bool ascending);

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
// `reasons` are the texts for Missing_Copy, Not_Decoded, Invalid_Name and
// Unread_List.
std::string Dropped_Devices_Report(const std::vector<TDropped_Device>& dropped,
                                   const std::array<std::string, 4>& reasons);

// --- the project rules as the window applies them ------------------------------

// What the network window knows of the converter (from ParGen.xml).
struct TMaster_Facts {
    TIPv4 IP{192, 168, 0, 10};
    TIPv4 Mask{255, 255, 255, 0};
    std::string Name = "devicename1";
};
// The facts from the texts of ParGen.xml (address and mask parts, name);
// a part that is no byte leaves that address at its default.
TMaster_Facts Master_Facts(const std::array<std::string, 4>& ip, const std::array<std::string, 4>& mask,
                           const std::string& name);

// The rules for a device's name of station and IP address, with `typed` in
// place of what device `index` holds (so a field is checked as it is typed).
TRule_Findings Check_Name_Field(const TPROFINET_Device_List& devices, size_t index, std::string_view typed,
                                const TMaster_Facts& master);
TRule_Findings Check_Address_Field(const TPROFINET_Device_List& devices, size_t index, std::string_view typed,
                                   const TMaster_Facts& master);
// The update time the device holds (send clock and ratio, what the image gets).
TRule_Findings Check_Timing(const TPROFINET_Device& device);
// Every finding of device `index`, name, address and timing in turn.
TRule_Findings Check_Device(const TPROFINET_Device_List& devices, size_t index, const TMaster_Facts& master);

// A device just added (the last of `devices`) gets a valid name of station
// made unique from its default (the description's name), the next free
// address of the master's subnet (none when it is full) and the update time
// of 2 ms where it can run it (else the nearest it can), so a network built
// by adding devices keeps every rule.
void Give_Valid_Defaults(TPROFINET_Device_List& devices, const TMaster_Facts& master);

// Pasting a copied device: `deviceText` is the copy's save text
// (PROFINET_Device_Text). The copy keeps its access point, description,
// modules, parameters, timing and option; it gets a valid name of station
// made unique from its own and the next free address of the master's subnet
// (none when it is full), and is appended. False, appending nothing, when
// the network already holds Max_Network_Devices devices or the text holds
// no device that can be rebuilt (its GSDML copy gone). Throws XmlParseError
// for a text that is not well-formed.
bool Paste_Device_Copy(TPROFINET_Device_List& devices, std::string_view deviceText,
                       const std::filesystem::path& folderProject, TGSDML_Documents& documents,
                       const TMaster_Facts& master);

// The update-time list: the times the device can run, each once, ascending.
// The device's own send clock and ratio stand for their time, so what the
// list shows is what the image gets; a pair it cannot run is listed too (in
// its place), so the list never shows another time than the device holds.
std::vector<TUpdate_Time> Update_Time_List(const TPROFINET_Device& device);
// The entry of the list the device holds; -1 when the list is empty.
int Held_Update_Entry(const std::vector<TUpdate_Time>& list, const TPROFINET_Device& device);
// Entry `entry` of the list chosen: the device takes its send clock, ratio
// and index. An answer timeout that then exceeds 1920 ms is reported in
// Message (1134) without a refusal.
TTiming_Outcome Choose_Update_Entry(TPROFINET_Device& device, const std::vector<TUpdate_Time>& list,
                                    int entry, int answerIndex);

} // namespace quildor
