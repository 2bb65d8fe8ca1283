#include "image/Consistency_Check.h"

#include "common/UComon.h"
#include "image/Image_Util.h"
#include "image/USaveBincc.h"

#include <algorithm>
#include <cstdio>

namespace quildor {

namespace {

// The name as the rule holds it: one byte per UTF-16 code unit, cut to the
// field.
std::string Image_Name(std::string_view name)
{
    std::string bytes = Utf16_Low_Bytes(name);
    if (bytes.size() > Device_Name_Field_Size)
        bytes.resize(Device_Name_Field_Size);
    return bytes;
}

// "device 3 ("io-3")"; `capital` for the start of a sentence.
std::string Device_Text(const TConsistency_Device& d, bool capital = true)
{
    std::string t = (capital ? "Device " : "device ") + std::to_string(d.Device);
    if (!d.Name_Of_Station.empty())
        t += " (\"" + Message_Value(d.Name_Of_Station) + "\")";
    return t;
}

std::string Address_Text(const std::array<uint8_t, 4>& a)
{
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

std::string Milliseconds(int64_t units)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(units) * 0.03125);
    return buf;
}

bool All_Digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "port-xyz" or "port-xyz-abcde", x to e digits.
bool Port_Like(std::string_view label)
{
    if (label.substr(0, 5) != "port-")
        return false;
    const std::string_view rest = label.substr(5);
    if (rest.size() == 3)
        return All_Digits(rest);
    return rest.size() == 9 && All_Digits(rest.substr(0, 3)) && rest[3] == '-' && All_Digits(rest.substr(4));
}

void Add(TCompile_Diagnostics& out, int device, std::string text)
{
    out.push_back({TCompile_Diagnostic::Kind::Consistency, device, std::move(text)});
}

void Check_Name(const TConsistency_Device& d, const TConsistency_Input& net,
                const std::vector<TConsistency_Device>& earlier, TCompile_Diagnostics& out)
{
    const std::string who = Device_Text(d);
    if (d.Name_Of_Station.empty()) {
        Add(out, d.Device, who + " has no name of station; the converter cannot find it on the network.");
        return;
    }
    const std::string image = Image_Name(d.Name_Of_Station);
    const std::string problem = Naming_Rule_Problem(d.Name_Of_Station);
    if (!problem.empty())
        Add(out, d.Device, who + ": the name of station " + problem + ".");
    if (image == net.Master_Name)
        Add(out, d.Device, who + " has the converter's own name of station.");
    for (const TConsistency_Device& e : earlier) {
        if (!e.Name_Of_Station.empty() && Image_Name(e.Name_Of_Station) == image) {
            Add(out, d.Device,
                who + " has the same name of station as device " + std::to_string(e.Device) +
                    "; the converter cannot tell them apart.");
            break;
        }
    }
}

void Check_Address(const TConsistency_Device& d, const TConsistency_Input& net,
                   const std::vector<TConsistency_Device>& earlier, TCompile_Diagnostics& out)
{
    const std::string who = Device_Text(d);
    if (d.IP_Address.empty()) {
        Add(out, d.Device, who + " has no IP address.");
        return;
    }
    const IP_Bytes_Result ip = IP_To_Bytes(d.IP_Address);
    if (ip.error || ip.bytes == std::array<uint8_t, 4>{0, 0, 0, 0}) {
        Add(out, d.Device, who + " has an invalid IP address \"" + Message_Value(d.IP_Address) + "\".");
        return;
    }
    if (ip.bytes == net.Master_IP)
        Add(out, d.Device, who + " has the converter's own IP address " + Address_Text(ip.bytes) + ".");
    bool inside = true;
    for (int k = 0; k < 4; ++k)
        inside = inside && (ip.bytes[k] & net.Master_Mask[k]) == (net.Master_IP[k] & net.Master_Mask[k]);
    if (!inside)
        Add(out, d.Device,
            who + ": the IP address " + Address_Text(ip.bytes) +
                " lies outside the PROFINET Master's subnet (" + Address_Text(net.Master_IP) + ", mask " +
                Address_Text(net.Master_Mask) + ").");
    for (const TConsistency_Device& e : earlier) {
        const IP_Bytes_Result other = IP_To_Bytes(e.IP_Address);
        if (!e.IP_Address.empty() && !other.error && other.bytes == ip.bytes) {
            Add(out, d.Device,
                who + " has the same IP address as device " + std::to_string(e.Device) + " (" +
                    Address_Text(ip.bytes) + ").");
            break;
        }
    }
}

void Check_Timing(const TConsistency_Device& d, TCompile_Diagnostics& out)
{
    const int64_t cycle = int64_t{d.Send_Clock} * d.Reduction_Ratio;
    if (d.Min_Device_Interval > 0 && cycle < d.Min_Device_Interval)
        Add(out, d.Device,
            Device_Text(d) + ": the update time of " + Milliseconds(cycle) +
                " ms is below the device's minimum of " + Milliseconds(d.Min_Device_Interval) + " ms.");
}

// The devices' inputs are what the converter sends on the EtherNet/IP side
// (EtherNetIP_NB_Output bytes); the devices' outputs come from what it
// receives there (EtherNetIP_NB_Input bytes).
void Check_Room(const TConsistency_Input& net, bool input, TCompile_Diagnostics& out)
{
    const uint64_t room = input ? net.EIP_Output : net.EIP_Input;
    uint64_t end = 0;
    const TConsistency_Device* first = nullptr;
    for (const TConsistency_Device& d : net.Devices) {
        end += input ? d.Length_In : d.Length_Out;
        if (!first && end > room)
            first = &d;
    }
    if (!first)
        return;
    Add(out, first->Device,
        std::string("The devices' ") + (input ? "input" : "output") + " data take " + std::to_string(end) +
            " bytes of the converter's " + (input ? "input" : "output") + " area, but the converter " +
            (input ? "sends " : "receives ") + std::to_string(room) + " bytes on the EtherNet/IP side" +
            (input ? " (EtherNetIP_NB_Output)" : " (EtherNetIP_NB_Input)") + ": from " +
            Device_Text(*first, false) + " on, data lie beyond it.");
}

} // namespace

std::string Naming_Rule_Problem(std::string_view name)
{
    if (name.size() > 240)
        return "is longer than 240 characters";
    std::vector<std::string_view> labels;
    for (size_t start = 0;;) {
        const size_t dot = name.find('.', start);
        labels.push_back(
            name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    for (std::string_view label : labels) {
        if (label.empty())
            return "has an empty label (two dots in a row, or a dot at either end)";
        if (label.size() > 63)
            return "has a label longer than 63 characters";
        for (char c : label)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
                return "holds characters other than a-z, 0-9, \"-\" and \".\"";
        if (label.front() == '-' || label.back() == '-')
            return "has a label that starts or ends with \"-\"";
    }
    if (labels.size() == 4 && std::all_of(labels.begin(), labels.end(), All_Digits))
        return "has the form of an IP address";
    if (Port_Like(labels.front()))
        return "has the form of a port name (\"port-xyz\" or \"port-xyz-abcde\")";
    return {};
}

TConsistency_Input Consistency_Input(const Compile_Result& image)
{
    TConsistency_Input net;
    const auto& g = image.General_Section.Bytes;
    const uint8_t* name = g.data() + general_offset::Master_Name;
    net.Master_Name.assign(reinterpret_cast<const char*>(name),
                           std::find(name, name + general_offset::Master_Name_Size, 0) - name);
    std::copy_n(g.begin() + general_offset::Master_IP, 4, net.Master_IP.begin());
    std::copy_n(g.begin() + general_offset::Master_Mask, 4, net.Master_Mask.begin());
    net.EIP_Input = Get_LE32(g.data() + general_offset::EIP_Input_Size);
    net.EIP_Output = Get_LE32(g.data() + general_offset::EIP_Output_Size);
    for (int d = 0; d < Max_Network_Devices; ++d) {
        if (!image.Network.Compiled[d])
            continue;
        const TDevice_Facts& f = image.Network.Facts[d];
        const TPROFINET_Master_Rule& rule = image.Network.Rules[d];
        TConsistency_Device dev;
        dev.Device = d;
        dev.Name_Of_Station = f.Name_Of_Station;
        dev.IP_Address = f.IP_Address;
        dev.Send_Clock = f.Send_Clock;
        dev.Reduction_Ratio = f.Reduction_Ratio;
        dev.Min_Device_Interval = f.Min_Device_Interval;
        for (const TPosition_Rule& p : rule.Pos_In_Arr)
            dev.Length_In += static_cast<uint32_t>(p.Quantity);
        for (const TPosition_Rule& p : rule.Pos_Out_Arr)
            dev.Length_Out += static_cast<uint32_t>(p.Quantity);
        net.Devices.push_back(std::move(dev));
    }
    return net;
}

void Check_Network_Consistency(const TConsistency_Input& net, TCompile_Diagnostics& out)
{
    std::vector<TConsistency_Device> earlier;
    for (const TConsistency_Device& d : net.Devices) {
        Check_Name(d, net, earlier, out);
        Check_Address(d, net, earlier, out);
        Check_Timing(d, out);
        earlier.push_back(d);
    }
    Check_Room(net, true, out);
    Check_Room(net, false, out);
}

} // namespace quildor
