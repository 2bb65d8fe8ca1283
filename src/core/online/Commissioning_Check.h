#pragma once

// The commissioning check: the devices of a project held against the
// stations that answered an Identify, with what to do next for each finding.

#include "network/UPROFINET_Network_Access.h"
#include "online/DCP_Codec.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quildor::dcp {

// What the check needs of one device of the project.
struct Project_Device {
    int Number = 0; // position in the network file
    std::string Name_Of_Station;
    std::string Ip; // as the project holds it, blanks removed; empty when none
    std::optional<uint16_t> Vendor_Id; // from the GSDML copy
    std::optional<uint16_t> Device_Id;
    std::string Device_Name; // the GSDML device name, to show
};

// The devices of the project in `projectFolder` (its network file and
// GSDML copies). Throws QuildorError when the network file cannot be read.
std::vector<Project_Device> Project_Devices(const std::filesystem::path& projectFolder);
// The same for devices a window holds (with edits not saved yet).
std::vector<Project_Device> Project_Devices_Of(const TPROFINET_Device_List& devices);

// The IP parameter to write into a project device: its address, with the
// subnet mask of the converter's PROFINET interface (the devices share its
// subnet) and its gateway when the converter uses one, from the project's
// ParGen.xml (defaults when it is missing). Empty when the device has no
// valid address.
std::optional<Ip_Parameter> Device_Ip_Parameter(const Project_Device& device,
                                                const std::filesystem::path& parGenFile);

// The number of the project device whose name the station holds, -1 when none.
int Matching_Device(const std::vector<Project_Device>& project, const Station& station);

enum class Check_State {
    Found,          // right name, right vendor/device ID
    Wrong_Device,   // the name answers, but from another kind of device
    Not_Found,      // no station answers with the name
    Name_Twice,     // two or more stations hold the name
    Ip_Taken,       // the device's address is held by another station
    Unknown_Station // a station the project does not know
};

struct Check_Finding {
    Check_State State = Check_State::Found;
    int Device = -1; // project device number; -1 for an unknown station
    std::string Name_Of_Station;
    std::vector<std::string> Macs; // the stations concerned
    std::string Text;              // what was found
    std::string Next;              // what to do next
};

// One finding per project device (in project order), another for a device
// whose address is taken, then one per unknown station (by MAC).
std::vector<Check_Finding> Commissioning_Check(const std::vector<Project_Device>& project,
                                               const std::vector<Station>& wire);

// "found", "wrong device", ... (the key used in JSON).
std::string Check_State_Key(Check_State s);

} // namespace quildor::dcp
