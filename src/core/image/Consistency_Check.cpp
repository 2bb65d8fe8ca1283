/*
 * Turns a compiled image into the check's input and runs the project rules on it.
 * Consistency_Input reads the master's name, address, mask and EtherNet/IP sizes from the general
 * section's bytes, and takes one entry per compiled device from the network's facts and rules,
 * with its input and output lengths summed. Check_Network_Consistency runs the name, address and
 * update-time rules device by device, each finding placed at that device's field, then two room
 * checks over the whole network. The image is only read; findings are appended to `out`.
 */
#include "image/Consistency_Check.h"

#include "common/UComon.h"
#include "image/Image_Util.h"
#include "image/USaveBincc.h"

#include <algorithm>
#include <cstdio>

namespace quildor {

namespace {

// Only the device number and name are set; slot, subslot and parameter stay unknown, so the place
// text names the device alone.
TFinding_Place Device_Place(const TConsistency_Device& d, TFinding_Place::Field field)
{
    TFinding_Place p;
    p.What = field;
    p.Device = d.Device;
    p.Name_Of_Station = d.Name_Of_Station;
    return p;
}

// "device 3 ("io-3")"; `capital` for the start of a sentence.
std::string Device_Text(const TConsistency_Device& d, bool capital = true)
{
    std::string t = (capital ? "Device " : "device ") + std::to_string(d.Device);
    if (!d.Name_Of_Station.empty())
        t += " (\"" + Message_Value(d.Name_Of_Station) + "\")";
    return t;
}

// The devices' values by device number (empty where no device was compiled),
// so a rule names the other device by its number.
std::vector<std::string> By_Number(const TConsistency_Input& net, std::string TConsistency_Device::*field)
{
    std::vector<std::string> out;
    for (const TConsistency_Device& d : net.Devices) {
        // The vector is indexed by device number, so devices that were not compiled leave empty
        // strings: devices 0 and 3 give four entries, with entries 1 and 2 empty.
        if (d.Device >= static_cast<int>(out.size()))
            out.resize(static_cast<size_t>(d.Device) + 1);
        out[static_cast<size_t>(d.Device)] = d.*field;
    }
    return out;
}

void Add_All(TCompile_Diagnostics& out, const TRule_Findings& findings, const TFinding_Place& place)
{
    for (const TRule_Finding& f : findings)
        Add_Rule_Finding(&out, f, place);
}

// The devices' inputs are what the converter sends on the EtherNet/IP side
// (EtherNetIP_NB_Output bytes); the devices' outputs come from what it
// receives there (EtherNetIP_NB_Input bytes).
void Check_Room(const TConsistency_Input& net, bool input, TCompile_Diagnostics& out)
{
    // The input area must fit what the converter sends (EIP_Output) and the output area what it
    // receives (EIP_Input), hence the crossed sizes.
    const uint64_t room = input ? net.EIP_Output : net.EIP_Input;
    uint64_t end = 0;
    const TConsistency_Device* first = nullptr;
    for (const TConsistency_Device& d : net.Devices) {
        // `end` keeps summing past the overflow, so the message gives the total of all devices.
        // `first` is the device whose data first pass the room: with room 100 and lengths 60, 50
        // and 10, it is the second device, and the text reports 120 bytes.
        end += input ? d.Length_In : d.Length_Out;
        if (!first && end > room)
            first = &d;
    }
    // No entry when the data of all devices fit.
    if (!first)
        return;
    TCompile_Diagnostic d;
    d.Device = first->Device;
    d.Place = Device_Place(*first, TFinding_Place::Field::None);
    d.Text = std::string("The devices' ") + (input ? "input" : "output") + " data take " + std::to_string(end) +
            " bytes of the converter's " + (input ? "input" : "output") + " area, but the converter " +
            (input ? "sends " : "receives ") + std::to_string(room) + " bytes on the EtherNet/IP side" +
            (input ? " (EtherNetIP_NB_Output)" : " (EtherNetIP_NB_Input)") + ": from " +
            Device_Text(*first, false) + " on, data lie beyond it.";
    // Appended directly, with Kind left at Consistency and Level at Warning by default.
    out.push_back(std::move(d));
}

} // namespace

TConsistency_Input Consistency_Input(const Compile_Result& image)
{
    TConsistency_Input net;
    const auto& g = image.General_Section.Bytes;
    // The name ends at the first zero byte, or fills all Master_Name_Size bytes when there is
    // none.
    const uint8_t* name = g.data() + general_offset::Master_Name;
    net.Master_Name.assign(reinterpret_cast<const char*>(name),
                           std::find(name, name + general_offset::Master_Name_Size, 0) - name);
    std::copy_n(g.begin() + general_offset::Master_IP, 4, net.Master_IP.begin());
    std::copy_n(g.begin() + general_offset::Master_Mask, 4, net.Master_Mask.begin());
    net.EIP_Input = Get_LE32(g.data() + general_offset::EIP_Input_Size);
    net.EIP_Output = Get_LE32(g.data() + general_offset::EIP_Output_Size);
    // Slots are walked by device number, which gives Devices in network order; devices that were
    // not compiled are left out.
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
        dev.Send_Clocks = f.Send_Clocks;
        dev.Reduction_Ratios = f.Reduction_Ratios;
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
    const std::vector<std::string> names = By_Number(net, &TConsistency_Device::Name_Of_Station);
    const std::vector<std::string> addresses = By_Number(net, &TConsistency_Device::IP_Address);
    for (const TConsistency_Device& d : net.Devices) {
        Add_All(out, Check_Device_Name(d.Name_Of_Station, {names, d.Device, net.Master_Name}),
                Device_Place(d, TFinding_Place::Field::Name_Of_Station));
        Add_All(out,
                Check_Device_Address(d.IP_Address, {net.Master_IP, net.Master_Mask, addresses, d.Device}),
                Device_Place(d, TFinding_Place::Field::IP_Address));
        // The update-time rule runs only when the device's supported send clocks and reduction
        // ratios are both known.
        if (!d.Send_Clocks.empty() && !d.Reduction_Ratios.empty())
            Add_All(out,
                    Check_Update_Time(d.Send_Clock, d.Reduction_Ratio, d.Send_Clocks, d.Reduction_Ratios,
                                      d.Min_Device_Interval),
                    Device_Place(d, TFinding_Place::Field::Update_Time));
    }
    // The network-wide checks come after every device's findings, in the order the header
    // promises.
    Check_Room(net, true, out);
    Check_Room(net, false, out);
}

} // namespace quildor
