/*
 * Compares the devices of a project's PROFINET network with the stations seen on the wire, and
 * turns each difference into a finding with a text and a next step. Project_Devices loads the
 * network file, and Project_Devices_Of reduces each device to its number, station name, IP
 * address, device name and the vendor and device IDs of its GSDML document. Commissioning_Check
 * matches stations to devices by name of station alone, then looks for address clashes and
 * stations the project lacks. Device_Ip_Parameter builds a device's address parameters from its IP
 * and the ParGen file, and Check_State_Key gives each state a fixed key.
 */
#include "online/Commissioning_Check.h"

#include "comm/UParGen.h"
#include "common/UComon.h"
#include "gsdml/UPROFINET_GSDML_Decode.h"
#include "network/UPROFINET_Network_Access.h"

#include <cstdio>
#include <set>

namespace quildor::dcp {

namespace {

// Both IDs are needed. Each is printed as four uppercase hex digits, so vendor 42 and device 3
// give "vendor 0x002A, device 0x0003", 28 characters, well within the buffer.
std::string Id_Text(std::optional<uint16_t> vendor, std::optional<uint16_t> device)
{
    if (!vendor || !device)
        return "no vendor/device ID";
    char buf[40];
    std::snprintf(buf, sizeof buf, "vendor 0x%04X, device 0x%04X", *vendor, *device);
    return buf;
}

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

} // namespace

// The load's result is not used, so devices it drops are simply absent and a missing file gives an
// empty list. Errors the load throws pass to the caller.
std::vector<Project_Device> Project_Devices(const std::filesystem::path& projectFolder)
{
    TPROFINET_Device_List devices;
    Load_PROFINET_Network_Project(devices, projectFolder, projectFolder / "PROFINET_Master_Network.xml");
    return Project_Devices_Of(devices);
}

// Gives nothing when the device's IP does not parse. The mask joins the four ParGen parts with
// dots; if they do not parse, it falls back to 255.255.255.0. The gateway is set only when
// PROFINET_Master_EN_GAT is on, and unparsable gateway parts give a default Ip4.
std::optional<Ip_Parameter> Device_Ip_Parameter(const Project_Device& device,
                                                const std::filesystem::path& parGenFile)
{
    const auto ip = Parse_Ip(device.Ip);
    if (!ip)
        return std::nullopt;
    const TParGen p = Read_ParGen(parGenFile);
    auto address = [](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
        return Parse_Ip(a + "." + b + "." + c + "." + d);
    };
    Ip_Parameter out;
    out.Ip = *ip;
    out.Mask = address(p.PROFINET_Master_SM1, p.PROFINET_Master_SM2, p.PROFINET_Master_SM3, p.PROFINET_Master_SM4)
                   .value_or(Ip4{255, 255, 255, 0});
    if (p.PROFINET_Master_EN_GAT)
        out.Gateway = address(p.PROFINET_Master_GAT1, p.PROFINET_Master_GAT2, p.PROFINET_Master_GAT3,
                              p.PROFINET_Master_GAT4)
                          .value_or(Ip4{});
    return out;
}

// Returns the Number of the first device with the station's name, or -1. A station without a name
// matches nothing, not even a project device without a name.
int Matching_Device(const std::vector<Project_Device>& project, const Station& station)
{
    if (station.Name_Of_Station.empty())
        return -1;
    for (const auto& d : project)
        if (d.Name_Of_Station == station.Name_Of_Station)
            return d.Number;
    return -1;
}

std::vector<Project_Device> Project_Devices_Of(const TPROFINET_Device_List& devices)
{
    std::vector<Project_Device> out;
    int number = 0;
    for (const auto& d : devices) {
        Project_Device p;
        // Number is the device's position in the list.
        p.Number = number++;
        p.Name_Of_Station = d->FNameOfStation;
        // The network window accepts blanks around the parts of an address.
        std::string ipText;
        for (const char c : d->FIPAddress)
            if (c != ' ' && c != '\t')
                ipText += c;
        if (Split_IP(d->FIPAddress).valid)
            if (const auto ip = Parse_Ip(ipText))
                p.Ip = Ip_Text(*ip);
        p.Device_Name = d->FDeviceName;
        // Without a document, profile body or device identity, both IDs stay empty, and the check
        // can then never report Wrong_Device.
        if (const TGSDML* g = d->GSDML(); g && g->ProfileBody && g->ProfileBody->DeviceIdentity) {
            p.Vendor_Id = g->ProfileBody->DeviceIdentity->FVendorID;
            p.Device_Id = g->ProfileBody->DeviceIdentity->FDeviceID;
        }
        out.push_back(std::move(p));
    }
    return out;
}

// Each project device gets one name finding, followed by an Ip_Taken finding when its address is
// used elsewhere. Each wire station whose name is empty or unknown then gets an Unknown_Station
// finding, in wire order.
std::vector<Check_Finding> Commissioning_Check(const std::vector<Project_Device>& project,
                                               const std::vector<Station>& wire)
{
    std::vector<Check_Finding> out;
    std::set<std::string> known;
    for (const auto& d : project) {
        known.insert(d.Name_Of_Station);
        Check_Finding f;
        f.Device = d.Number;
        f.Name_Of_Station = d.Name_Of_Station;
        std::vector<const Station*> named;
        // A project device without a name collects no stations and is reported Not_Found.
        for (const auto& s : wire)
            if (!d.Name_Of_Station.empty() && s.Name_Of_Station == d.Name_Of_Station)
                named.push_back(&s);
        for (const auto* s : named)
            f.Macs.push_back(Mac_Text(s->Address));
        if (named.empty()) {
            f.State = Check_State::Not_Found;
            f.Text = "no station answers with the name " + Quoted(d.Name_Of_Station);
            f.Next = "check that the device is powered and on this network; a new device has no name yet: "
                     "find it among the stations the project does not know and assign it the name " +
                     Quoted(d.Name_Of_Station);
        } else if (named.size() > 1) {
            f.State = Check_State::Name_Twice;
            f.Text = std::to_string(named.size()) + " stations hold the name " + Quoted(d.Name_Of_Station);
            f.Next = "the controller cannot tell them apart: flash each one's LED, keep the name on the right one "
                     "and reset or rename the others";
        } else if (d.Vendor_Id && d.Device_Id &&
                   (named[0]->Vendor_Id != d.Vendor_Id || named[0]->Device_Id != d.Device_Id)) {
            f.State = Check_State::Wrong_Device;
            f.Text = "the station with this name is " + Id_Text(named[0]->Vendor_Id, named[0]->Device_Id) +
                     (named[0]->Type_Of_Station.empty() ? "" : " (" + named[0]->Type_Of_Station + ")") +
                     ", the project expects " + Id_Text(d.Vendor_Id, d.Device_Id) +
                     (d.Device_Name.empty() ? "" : " (" + d.Device_Name + ")");
            f.Next = "give the name to the right device, or change the project to the device that is installed";
        } else {
            f.State = Check_State::Found;
            f.Text = "found with the right vendor and device ID";
            f.Next = "nothing to do";
        }
        out.push_back(std::move(f));

        // A station clashes when its current address text equals the device's address and it
        // carries another name. Every clashing MAC goes into Macs, but the text names only the
        // first.
        if (!d.Ip.empty()) {
            std::vector<std::string> holders;
            for (const auto& s : wire)
                if (s.Ip && Ip_Text(s.Ip->Ip) == d.Ip && s.Name_Of_Station != d.Name_Of_Station)
                    holders.push_back(Mac_Text(s.Address));
            if (!holders.empty()) {
                Check_Finding t;
                t.State = Check_State::Ip_Taken;
                t.Device = d.Number;
                t.Name_Of_Station = d.Name_Of_Station;
                t.Macs = holders;
                t.Text = "the address " + d.Ip + " of this device is used by another station (" + holders[0] + ")";
                t.Next = "give that station another address, or change the device's address in the project";
                out.push_back(std::move(t));
            }
        }
    }
    for (const auto& s : wire) {
        // Empty project names are in known too, so the emptiness test is what makes a station
        // without a name always unknown.
        if (!s.Name_Of_Station.empty() && known.count(s.Name_Of_Station))
            continue;
        Check_Finding f;
        f.State = Check_State::Unknown_Station;
        f.Name_Of_Station = s.Name_Of_Station;
        f.Macs = {Mac_Text(s.Address)};
        f.Text = (s.Name_Of_Station.empty() ? std::string("a station without a name")
                                            : "the station " + Quoted(s.Name_Of_Station)) +
                 " (" + Id_Text(s.Vendor_Id, s.Device_Id) +
                 (s.Type_Of_Station.empty() ? "" : ", " + s.Type_Of_Station) + ") is not in the project";
        f.Next = s.Name_Of_Station.empty()
                     ? "if it is one of the project's devices, assign it that device's name"
                     : "if it replaces a project device, assign it that device's name; otherwise leave it";
        out.push_back(std::move(f));
    }
    return out;
}

std::string Check_State_Key(Check_State s)
{
    switch (s) {
    case Check_State::Found:
        return "found";
    case Check_State::Wrong_Device:
        return "wrong_device";
    case Check_State::Not_Found:
        return "not_found";
    case Check_State::Name_Twice:
        return "name_twice";
    case Check_State::Ip_Taken:
        return "ip_taken";
    case Check_State::Unknown_Station:
        return "unknown_station";
    }
    // Reached only for a value outside the listed states.
    return "?";
}

} // namespace quildor::dcp
