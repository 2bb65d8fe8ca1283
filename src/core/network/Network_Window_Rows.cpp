#include "network/Network_Window_Rows.h"

#include "common/UComon.h"
#include "gsdml/TGSDML.h"

namespace quildor {

std::vector<TDevice_List_Row> Device_List_Rows(const TPROFINET_Device_List& devices)
{
    std::vector<TDevice_List_Row> rows;
    for (size_t i = 0; i < devices.size(); ++i) {
        const TPROFINET_Device& dev = *devices[i];
        TDevice_List_Row row;
        row[0] = std::to_string(i);
        if (const TGSDML* doc = dev.GSDML()) {
            if (const TProfileBody* body = doc->ProfileBody.get()) {
                if (body->DeviceIdentity)
                    row[1] = std::string(body->DeviceIdentity->FVendorName);
                if (body->DeviceFunction && body->DeviceFunction->Family) {
                    row[2] = std::string(body->DeviceFunction->Family->FMainFamily);
                    row[3] = std::string(body->DeviceFunction->Family->FProductFamily);
                }
            }
            row[4] = doc->FGSDML_FileName;
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        rows.emplace_back();
    return rows;
}

bool Name_Of_Station_Valid(std::string_view name)
{
    size_t characters = 0;
    for (const char c : name)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) // not a UTF-8 continuation byte
            ++characters;
    return characters <= 31;
}

bool IP_Address_Valid(std::string_view text)
{
    return Split_IP(text).valid;
}

std::string Answer_Time_Text(const TPROFINET_Device& device, int index)
{
    double ms = 0;
    device.CheckAnswerTime(index, ms);
    return Format_General(ms);
}

TTiming_Outcome Choose_Update_Time(TPROFINET_Device& device, int index, int answerIndex)
{
    TTiming_Outcome out;
    const int32_t oldClock = device.FSendClock;
    const int32_t oldRatio = device.FReductionRadio;
    if (!device.CheckUpdateTime(index)) {
        // The refused entry must not leave its send clock and ratio behind:
        // the file stores them beside the update time the device keeps.
        device.FSendClock = oldClock;
        device.FReductionRadio = oldRatio;
        out.Message = 1133;
        out.Message_Tail = Format_General(device.FMinDevInterval * 0.03125);
        out.Focus_Update = true;
    } else {
        device.FUpdateTime = index;
        double ms = 0;
        if (!device.CheckAnswerTime(answerIndex, ms)) {
            out.Message = 1134;
            out.Focus_Answer = true;
        }
    }
    out.Answer_Text = Answer_Time_Text(device, answerIndex);
    out.Shown_Update = device.FUpdateTime;
    out.Shown_Answer = answerIndex;
    return out;
}

TTiming_Outcome Choose_Answer_Factor(TPROFINET_Device& device, int index)
{
    TTiming_Outcome out;
    double ms = 0;
    if (device.CheckAnswerTime(index, ms)) {
        device.FAnswerTime = index;
    } else {
        out.Message = 1135;
        out.Focus_Answer = true;
    }
    out.Answer_Text = Format_General(ms);
    out.Shown_Update = device.FUpdateTime;
    out.Shown_Answer = device.FAnswerTime;
    return out;
}

std::string Dropped_Devices_Report(const std::vector<TDropped_Device>& dropped,
                                   const std::array<std::string, 3>& reasons)
{
    std::string text;
    for (const TDropped_Device& d : dropped) {
        const size_t why = d.Reason == TDropped_Device::Why::Missing_Copy  ? 0
                           : d.Reason == TDropped_Device::Why::Not_Decoded ? 1
                                                                           : 2;
        // Appended piece by piece: GCC 12 at -O3 warns falsely on a chain of
        // temporary strings here.
        text.append("#").append(std::to_string(d.Position)).append(" \"").append(d.NameOfStation);
        text.append("\" (").append(d.GSDML_FileName).append("): ").append(reasons[why]).append("\n");
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace quildor
