/*
 * Turns the PROFINET device list into what the network window shows and keeps its edits
 * consistent. Device_List_Rows builds one text row per device, and Device_Row_Order sorts row
 * indexes by keys built from those texts. The timing functions change a device's send clock,
 * reduction ratio, update index and answer factor, and report the outcome as a TTiming_Outcome.
 * Update_Time_List, Held_Update_Entry and Choose_Update_Entry work on one list, whose entries are
 * found by send clock and ratio pair. Give_Valid_Defaults and Paste_Device_Copy give a device a
 * unique name of station and a free address, using the taken names and addresses and the master's
 * facts.
 */
#include "network/Network_Window_Rows.h"

#include "common/UComon.h"
#include "common/Station_Name.h"
#include "gsdml/TGSDML.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace quildor {

std::vector<TDevice_List_Row> Device_List_Rows(const TPROFINET_Device_List& devices)
{
    std::vector<TDevice_List_Row> rows;
    for (size_t i = 0; i < devices.size(); ++i) {
        const TPROFINET_Device& dev = *devices[i];
        TDevice_List_Row row;
        // The number is the device's zero-based position in network order, not a stored id.
        row[Device_Col_Number] = std::to_string(i);
        row[Device_Col_Name_Of_Station] = dev.FNameOfStation;
        row[Device_Col_IP_Address] = dev.FIPAddress;
        // The product is widened to int64 before multiplying, so two large int32 values cannot
        // overflow; a zero or negative factor leaves the cell empty.
        if (dev.FSendClock > 0 && dev.FReductionRadio > 0)
            row[Device_Col_Update_Time] =
                Milliseconds_Text(int64_t{dev.FSendClock} * dev.FReductionRadio);
        row[Device_Col_Access_Point] = dev.FDeviceName;
        // Any level of the description (document, profile body, identity, function, family) may be
        // missing; its cells then stay empty.
        if (const TGSDML* doc = dev.GSDML()) {
            if (const TProfileBody* body = doc->ProfileBody.get()) {
                if (body->DeviceIdentity)
                    row[Device_Col_Vendor] = std::string(body->DeviceIdentity->FVendorName);
                if (body->DeviceFunction && body->DeviceFunction->Family) {
                    row[Device_Col_Product_Family] = std::string(body->DeviceFunction->Family->FMainFamily);
                    row[Device_Col_Family_Name] = std::string(body->DeviceFunction->Family->FProductFamily);
                }
            }
            row[Device_Col_GSDML_Name] = doc->FGSDML_FileName;
        }
        rows.push_back(std::move(row));
    }
    // A network without devices still gets one empty row, so the grid always has a data row.
    if (rows.empty())
        rows.emplace_back();
    return rows;
}

namespace {

// What a cell sorts by: a number for numbers, addresses and times (an
// address as its four bytes), else the text in lower case. Cells that are
// no number sort after those that are.
struct TSort_Key {
    // The defaulted comparison checks members in order: Not_A_Number first (numbers, false, come
    // before the rest), then Number, then the lower-case Text, which breaks ties.
    bool Not_A_Number = true;
    double Number = 0;
    std::string Text;
    auto operator<=>(const TSort_Key&) const = default;
};

TSort_Key Sort_Key(const std::string& cell, int column)
{
    TSort_Key key;
    if (column == Device_Col_IP_Address) {
        if (const Split_IP_Result ip = Split_IP(cell); ip.valid) {
            key.Not_A_Number = false;
            for (const std::string& part : ip.parts)
                key.Number = key.Number * 256 + std::stod(part);
        }
    } else if (column == Device_Col_Number || column == Device_Col_Update_Time) {
        try {
            size_t used = 0;
            // stod reads a leading number and ignores what follows, so "0.5" gives 0.5; a text
            // without digits throws and sorts as not a number.
            key.Number = std::stod(cell, &used);
            key.Not_A_Number = used == 0;
        } catch (const std::exception&) {
            key.Not_A_Number = true;
        }
    }
    for (const char c : cell)
        key.Text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

std::vector<int> Device_Row_Order(const std::vector<TDevice_List_Row>& rows, int column, bool ascending)
{
    std::vector<int> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // A column outside the list keeps the rows in network order.
    if (column < 0 || column >= Device_List_Columns)
        return order;
    std::vector<TSort_Key> keys;
    keys.reserve(rows.size());
    for (const TDevice_List_Row& row : rows)
        keys.push_back(Sort_Key(row[static_cast<size_t>(column)], column));
    // A stable sort, and the arguments swapped for descending order, keep equal keys in network
    // order both ways.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const TSort_Key& ka = keys[static_cast<size_t>(a)];
        const TSort_Key& kb = keys[static_cast<size_t>(b)];
        return ascending ? ka < kb : kb < ka;
    });
    return order;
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

namespace {

// The answer timeout of factor entry `index` at the update time the device
// holds as send clock and ratio: what the image gets.
double Answer_Ms(const TPROFINET_Device& device, int index)
{
    // Each unit of send clock times ratio is 0.03125 ms, and entry index stands for factor
    // index+3: clock 32, ratio 2, index 0 gives 32·2·0.03125·3 = 6 ms.
    return static_cast<double>(device.FSendClock) * device.FReductionRadio * 0.03125 *
           (static_cast<double>(index) + 3);
}

} // namespace

std::string Answer_Time_Text(const TPROFINET_Device& device, int index)
{
    return Format_General(Answer_Ms(device, index));
}

TTiming_Outcome Choose_Update_Time(TPROFINET_Device& device, int index, int answerIndex)
{
    TTiming_Outcome out;
    // Saved before the check, so the refusal branch can put them back.
    const int32_t oldClock = device.FSendClock;
    const int32_t oldRatio = device.FReductionRadio;
    if (!device.CheckUpdateTime(index)) {
        // The refused entry must not leave its send clock and ratio behind:
        // the file stores them beside the update time the device keeps.
        device.FSendClock = oldClock;
        device.FReductionRadio = oldRatio;
        out.Message = 1133;
        // The minimum interval is in the same 0.03125 ms units: 32 gives "1".
        out.Message_Tail = Format_General(device.FMinDevInterval * 0.03125);
        out.Focus_Update = true;
    } else {
        device.FUpdateTime = index;
        double ms = 0;
        // The answer label below is recomputed from the clock and ratio now stored, not from ms.
        if (!device.CheckAnswerTime(answerIndex, ms)) {
            out.Message = 1134;
            out.Focus_Answer = true;
        }
    }
    out.Answer_Text = Answer_Time_Text(device, answerIndex);
    out.Shown_Update = device.FUpdateTime;
    // The answer list keeps showing the caller's entry even after 1134; FAnswerTime is not changed
    // here.
    out.Shown_Answer = answerIndex;
    return out;
}

TTiming_Outcome Choose_Answer_Factor(TPROFINET_Device& device, int index)
{
    TTiming_Outcome out;
    const double ms = Answer_Ms(device, index);
    // The limit is inclusive: at clock 32, ratio 2 (2 ms per step), index 957 gives 1920 ms and is
    // kept, while 958 gives 1922 ms and is refused.
    if (ms <= 1920) {
        device.FAnswerTime = index;
    } else {
        out.Message = 1135;
        out.Focus_Answer = true;
    }
    // The label shows the chosen entry's time even when it was refused, while Shown_Answer goes
    // back to the stored factor.
    out.Answer_Text = Format_General(ms);
    out.Shown_Update = device.FUpdateTime;
    out.Shown_Answer = device.FAnswerTime;
    return out;
}

std::string Dropped_Devices_Report(const std::vector<TDropped_Device>& dropped,
                                   const std::array<std::string, 4>& reasons)
{
    std::string text;
    for (const TDropped_Device& d : dropped) {
        // Missing_Copy, Not_Decoded and Invalid_Name map to texts 0 to 2; any other reason uses
        // text 3.
        const size_t why = d.Reason == TDropped_Device::Why::Missing_Copy   ? 0
                           : d.Reason == TDropped_Device::Why::Not_Decoded  ? 1
                           : d.Reason == TDropped_Device::Why::Invalid_Name ? 2
                                                                            : 3;
        // Appended piece by piece: GCC 12 at -O3 warns falsely on a chain of
        // temporary strings here.
        text.append("#").append(std::to_string(d.Position)).append(" \"").append(d.NameOfStation);
        text.append("\" (").append(d.GSDML_FileName).append("): ").append(reasons[why]).append("\n");
    }
    // Drops the newline after the last line; an empty list gives an empty text.
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace quildor

namespace quildor {

namespace {

std::vector<std::string> Names_Of(const TPROFINET_Device_List& devices)
{
    std::vector<std::string> out;
    for (const auto& d : devices)
        out.push_back(d->FNameOfStation);
    return out;
}

std::vector<std::string> Addresses_Of(const TPROFINET_Device_List& devices)
{
    std::vector<std::string> out;
    for (const auto& d : devices)
        out.push_back(d->FIPAddress);
    return out;
}

std::optional<TIPv4> Parts_To_IPv4(const std::array<std::string, 4>& parts)
{
    TIPv4 a{};
    for (size_t k = 0; k < 4; ++k) {
        const auto v = Str_To_Int(parts[k]);
        // A part that is not an integer from 0 to 255 discards the whole address, not just that
        // byte.
        if (!v || *v < 0 || *v > 255)
            return std::nullopt;
        a[k] = static_cast<uint8_t>(*v);
    }
    return a;
}

} // namespace

TMaster_Facts Master_Facts(const std::array<std::string, 4>& ip, const std::array<std::string, 4>& mask,
                           const std::string& name)
{
    TMaster_Facts m;
    // An address that cannot be read leaves the default that TMaster_Facts holds.
    if (const auto a = Parts_To_IPv4(ip))
        m.IP = *a;
    if (const auto a = Parts_To_IPv4(mask))
        m.Mask = *a;
    m.Name = name;
    return m;
}

TRule_Findings Check_Name_Field(const TPROFINET_Device_List& devices, size_t index, std::string_view typed,
                                const TMaster_Facts& master)
{
    return Check_Device_Name(typed, {Names_Of(devices), static_cast<int>(index), master.Name});
}

TRule_Findings Check_Address_Field(const TPROFINET_Device_List& devices, size_t index, std::string_view typed,
                                   const TMaster_Facts& master)
{
    return Check_Device_Address(typed, {master.IP, master.Mask, Addresses_Of(devices), static_cast<int>(index)});
}

TRule_Findings Check_Timing(const TPROFINET_Device& device)
{
    // A device without timing lists (no access point found) has nothing to check.
    if (device.Values_SendClock.empty() || device.Values_ReductionRadio.empty())
        return {};
    return Check_Update_Time(device.FSendClock, device.FReductionRadio, device.Values_SendClock,
                             device.Values_ReductionRadio, device.FMinDevInterval);
}

TRule_Findings Check_Device(const TPROFINET_Device_List& devices, size_t index, const TMaster_Facts& master)
{
    const TPROFINET_Device& d = *devices[index];
    TRule_Findings out = Check_Name_Field(devices, index, d.FNameOfStation, master);
    // Findings come in a fixed order: name, then address, then timing.
    for (auto&& f : Check_Address_Field(devices, index, d.FIPAddress, master))
        out.push_back(std::move(f));
    for (auto&& f : Check_Timing(d))
        out.push_back(std::move(f));
    return out;
}

void Give_Valid_Defaults(TPROFINET_Device_List& devices, const TMaster_Facts& master)
{
    if (devices.empty())
        return;
    // Only the last device is changed. Its own name is taken out of the taken names and the
    // master's name is put in, so it may keep a name that is already unique.
    TPROFINET_Device& dev = *devices.back();
    std::vector<std::string> taken = Names_Of(devices);
    taken.pop_back();
    taken.push_back(master.Name);
    const std::string base = !dev.FNameOfStation.empty() ? dev.FNameOfStation : dev.FDeviceName;
    // The stored name is the base; an empty one falls back to the device name.
    dev.FNameOfStation = Unique_Station_Name(Station_Name_From(base), taken);

    std::vector<std::string> used = Addresses_Of(devices);
    used.pop_back();
    // An empty address is stored when the subnet has no free one.
    dev.FIPAddress = Next_Free_Address(master.IP, master.Mask, used).value_or("");

    const auto choices =
        Update_Time_Choices(dev.Values_SendClock, dev.Values_ReductionRadio, dev.FMinDevInterval);
    if (choices.empty())
        return;
    // 2 ms (send clock 32, ratio 2) is the common default; a device that
    // cannot run it gets the nearest time it can, the longer on a tie.
    const TUpdate_Time* best = &choices.front();
    for (const TUpdate_Time& c : choices) {
        // The distance from a Cycle() of 64 decides; on equal distance the longer cycle wins, so
        // between 48 and 80, 80 is kept.
        const int64_t d = std::llabs(c.Cycle() - 64), b = std::llabs(best->Cycle() - 64);
        if (d < b || (d == b && c.Cycle() > best->Cycle()))
            best = &c;
    }
    dev.FSendClock = best->Send_Clock;
    dev.FReductionRadio = best->Reduction_Ratio;
    dev.FUpdateTime = best->Index;
}

bool Paste_Device_Copy(TPROFINET_Device_List& devices, std::string_view deviceText,
                       const std::filesystem::path& folderProject, TGSDML_Documents& documents,
                       const TMaster_Facts& master)
{
    // The limit is checked before the text is parsed, so a full network never loads the copy.
    if (devices.size() >= static_cast<size_t>(Max_Network_Devices))
        return false;
    TPROFINET_Device_List copied;
    Load_PROFINET_Network_Text(copied, deviceText, folderProject, documents);
    // A text that yields no device, or more than one, is refused and nothing is appended.
    if (copied.size() != 1)
        return false;
    TPROFINET_Device& dev = *copied.front();
    std::vector<std::string> taken = Names_Of(devices);
    // The copy is not in devices yet, so unlike Give_Valid_Defaults nothing is popped; only the
    // master's name is added.
    taken.push_back(master.Name);
    const std::string base = !dev.FNameOfStation.empty() ? dev.FNameOfStation : dev.FDeviceName;
    dev.FNameOfStation = Unique_Station_Name(Station_Name_From(base), taken);
    dev.FIPAddress = Next_Free_Address(master.IP, master.Mask, Addresses_Of(devices)).value_or("");
    devices.push_back(std::move(copied.front()));
    return true;
}

std::vector<TUpdate_Time> Update_Time_List(const TPROFINET_Device& device)
{
    std::vector<TUpdate_Time> list =
        Update_Time_Choices(device.Values_SendClock, device.Values_ReductionRadio, device.FMinDevInterval);
    TUpdate_Time held;
    held.Send_Clock = device.FSendClock;
    held.Reduction_Ratio = device.FReductionRadio;
    held.Text = Milliseconds_Text(held.Cycle());
    // The stored update index is the fallback when the pair is not in the send clock × ratio grid.
    held.Index = device.FUpdateTime;
    // Its index in the send clock x ratio list, when it has one.
    const size_t n = device.Values_ReductionRadio.size();
    // k runs over the grid with the send clock major: with three ratios, k = 4 is clock 1, ratio
    // 1.
    for (size_t k = 0; k < n * device.Values_SendClock.size(); ++k)
        if (device.Values_SendClock[k / n] == held.Send_Clock && device.Values_ReductionRadio[k % n] == held.Reduction_Ratio) {
            held.Index = static_cast<int>(k);
            break;
        }
    // The list ascends by Cycle(). An entry with the held cycle is replaced by the held pair,
    // otherwise the pair is inserted in its place, so the time shown is always the one the device
    // holds.
    const auto at = std::lower_bound(list.begin(), list.end(), held.Cycle(),
                                     [](const TUpdate_Time& t, int64_t c) { return t.Cycle() < c; });
    if (at != list.end() && at->Cycle() == held.Cycle())
        *at = held;
    else
        list.insert(at, held);
    return list;
}

int Held_Update_Entry(const std::vector<TUpdate_Time>& list, const TPROFINET_Device& device)
{
    // Entries are matched by pair, not by index, and the first entry is the fallback when none
    // matches.
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].Send_Clock == device.FSendClock && list[k].Reduction_Ratio == device.FReductionRadio)
            return static_cast<int>(k);
    return list.empty() ? -1 : 0;
}

TTiming_Outcome Choose_Update_Entry(TPROFINET_Device& device, const std::vector<TUpdate_Time>& list, int entry,
                                    int answerIndex)
{
    TTiming_Outcome out;
    // An entry outside the list changes nothing, but the outcome is still computed from what the
    // device holds.
    if (entry >= 0 && static_cast<size_t>(entry) < list.size()) {
        const TUpdate_Time& t = list[static_cast<size_t>(entry)];
        device.FSendClock = t.Send_Clock;
        device.FReductionRadio = t.Reduction_Ratio;
        device.FUpdateTime = t.Index;
    }
    const double ms = static_cast<double>(device.FSendClock) * device.FReductionRadio * 0.03125 *
                      (static_cast<double>(answerIndex) + 3);
    // Unlike Choose_Update_Time, the new time is kept even when 1134 is reported.
    if (ms > 1920)
        out.Message = 1134;
    out.Answer_Text = Format_General(ms);
    // The shown entry is found again by pair after the change.
    out.Shown_Update = Held_Update_Entry(list, device);
    out.Shown_Answer = answerIndex;
    return out;
}

} // namespace quildor
