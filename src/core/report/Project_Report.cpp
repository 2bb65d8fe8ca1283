/*
 * Gathers one project's communication settings, devices, compiled process image and bank files
 * into a TProject_Report, then renders that model as a single HTML string. Build_Project_Report
 * reads the parameter file, loads the network devices and turns each one into a TReport_Device
 * through Device_Of. It then compiles the image inside a try block, so a refused compile becomes
 * Compile_Error instead of an exception, and finally hashes the two bank files.
 * Project_Report_Html walks the model section by section through the Html helper, which appends
 * everything to one buffer. Labels come from the language table already escaped, while cells
 * handed to Row must be escaped by the caller.
 */
#include "report/Project_Report.h"

#include "comm/UParGen.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "network/Module_Def_Rows.h"
#include "network/UPROFINET_Network_Access.h"

#include <algorithm>
#include <cstdio>

namespace quildor {

namespace {

// Report texts (Lang_Table, the report's block).
enum : int {
    T_Title = 1600,
    T_Project = 1601,
    T_Date = 1602,
    T_Version = 1603,
    T_Settings = 1604,
    T_Yes = 1622,
    T_No = 1623,
    T_Devices = 1624,
    T_Number = 1625,
    T_Name_Of_Station = 1626,
    T_IP = 1627,
    T_Description = 1628,
    T_Access_Point = 1629,
    T_Gsdml_File = 1630,
    T_Gsdml_Version = 1631,
    T_Update_Time = 1632,
    T_Answer_Time = 1633,
    T_Modules = 1634,
    T_Device = 1635,
    T_Slot = 1636,
    T_Module = 1637,
    T_Subslot = 1638,
    T_Submodule = 1639,
    T_In_Bytes = 1640,
    T_Out_Bytes = 1641,
    T_Status = 1642,
    T_Word_Pos = 1643,
    T_Changed = 1644,
    T_Record = 1645,
    T_Parameter = 1646,
    T_Value = 1647,
    T_Default = 1648,
    T_None_Changed = 1649,
    T_Map = 1650,
    T_Area = 1651,
    T_Offset = 1652,
    T_Length = 1653,
    T_Options = 1654,
    T_Area_In = 1655,
    T_Area_Out = 1656,
    T_Findings = 1658,
    T_No_Findings = 1659,
    T_Image_Files = 1660,
    T_File = 1661,
    T_Size = 1662,
    T_Crc = 1663,
    T_Not_Written = 1664,
    T_Not_Compiled = 1665,
    T_Bytes_Used = 1668,
    T_EIP_Bytes = 1669,
    T_Overflow = 1670,
    T_Layout = 1671,
    T_No_Device = 1673,
    T_Empty = 1674,
    T_Free = 1675,
    T_Kind = 1676,
    T_In = 1677,
    T_Out = 1678,
};

// Joins four stored parts with dots exactly as they are, with no range check, so the report shows
// whatever the parameter file holds.
std::string Address(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    return a + "." + b + "." + c + "." + d;
}

// Builds the settings rows in a fixed order; the numeric labels are language-table indices that
// Project_Report_Html later looks up through Html::T.
std::vector<TReport_Setting> Settings_Of(const TParGen& p)
{
    // A text row leaves Flag empty, so the renderer prints Value; a flag row sets Flag, so the
    // renderer prints yes or no and ignores Value.
    auto text = [](int label, std::string value) { return TReport_Setting{label, std::move(value), {}}; };
    auto flag = [](int label, bool on) { return TReport_Setting{label, {}, on}; };
    return {
        text(1605, Address(p.PROFINET_Master_IP1, p.PROFINET_Master_IP2, p.PROFINET_Master_IP3,
                           p.PROFINET_Master_IP4)),
        text(1606, Address(p.PROFINET_Master_SM1, p.PROFINET_Master_SM2, p.PROFINET_Master_SM3,
                           p.PROFINET_Master_SM4)),
        text(1607, Address(p.PROFINET_Master_GAT1, p.PROFINET_Master_GAT2, p.PROFINET_Master_GAT3,
                           p.PROFINET_Master_GAT4)),
        flag(1608, p.PROFINET_Master_EN_GAT),
        text(1609, p.PROFINET_Master_NAME_STA),
        text(1610, Address(p.EtherNetIP_IP1, p.EtherNetIP_IP2, p.EtherNetIP_IP3, p.EtherNetIP_IP4)),
        text(1611, Address(p.EtherNetIP_SM1, p.EtherNetIP_SM2, p.EtherNetIP_SM3, p.EtherNetIP_SM4)),
        text(1612, Address(p.EtherNetIP_GAT1, p.EtherNetIP_GAT2, p.EtherNetIP_GAT3, p.EtherNetIP_GAT4)),
        flag(1613, p.EtherNetIP_EN_GAT),
        text(1614, p.EtherNetIP_NB_Input),
        text(1615, p.EtherNetIP_NB_Output),
        text(1616, p.Eth_Conn_Device_Name),
        flag(1617, p.Eth_Conn_DHCP_Cable),
        flag(1618, p.Eth_Conn_DHCP_WiFi),
        flag(1619, p.Eth_Conn_Enable_DNS),
        text(1620, Address(p.Eth_Conn_Primary_DNS1, p.Eth_Conn_Primary_DNS2, p.Eth_Conn_Primary_DNS3,
                           p.Eth_Conn_Primary_DNS4)),
        text(1621, Address(p.Eth_Conn_Secondary_DNS1, p.Eth_Conn_Secondary_DNS2, p.Eth_Conn_Secondary_DNS3,
                           p.Eth_Conn_Secondary_DNS4)),
    };
}

// With a list of named values, the stored default is read as an integer (0 if it does not parse)
// and shown by its name; otherwise the raw default text is returned.
std::string Default_Text(const TParam& p)
{
    if (p.DiscreteList.empty())
        return p.FDefaultValue;
    return p.GetDiscreteByValue(StrToIntDef(p.FDefaultValue, 0));
}

// `number` is the device's index in the loaded list, starting at 0, and becomes its number in
// every table of the report.
TReport_Device Device_Of(const TPROFINET_Device& dev, int number)
{
    TReport_Device d;
    d.Number = number;
    d.Name_Of_Station = dev.FNameOfStation;
    d.IP_Address = dev.FIPAddress;
    d.Access_Point = dev.FDeviceName;
    d.GSDML_File = Device_GSDML_FileName(dev);
    d.GSDML_Version = GSDML_Version_From_Name(d.GSDML_File);
    // The description stays empty when the access point cannot be found or has no module info.
    if (const TDeviceAccessPointItem* dap = dev.Find_Access_Point(); dap != nullptr && dap->ModuleInfo)
        d.Description = std::string(dev.GSDML()->GetString_ExternalTextList(dap->ModuleInfo->FInfoText));
    // FUpdateTime is an index into UpdateTimeVal; a negative or too-large index leaves Update_Time
    // empty rather than reading outside the list.
    if (dev.FUpdateTime >= 0 && static_cast<size_t>(dev.FUpdateTime) < dev.UpdateTimeVal.size())
        d.Update_Time = dev.UpdateTimeVal[static_cast<size_t>(dev.FUpdateTime)];
    double ms = 0;
    // The answer time is derived from FAnswerTime by CheckAnswerTime into `ms`, which starts at 0
    // so some value is always formatted.
    dev.CheckAnswerTime(dev.FAnswerTime, ms);
    d.Answer_Time = Format_General(ms);

    for (const auto& slot : dev.SlotList) {
        TReport_Slot s;
        s.Slot = slot->FSlotNum;
        // A module with an empty order number is shown by its plain name, otherwise by its display
        // name; an empty slot keeps Module empty, which the renderer shows as the empty-slot text.
        if (slot->Selected_Module != nullptr)
            s.Module = slot->Selected_Module->FOrderNumber.empty() ? slot->Selected_Module->FName
                                                                   : slot->Selected_Module->Display_Name();
        for (const auto& sub : slot->SubSlotList) {
            TReport_Subslot r;
            r.Subslot = sub->FSubslotNum;
            if (sub->Selected_SubModule != nullptr) {
                r.Submodule = sub->Selected_SubModule->FName;
                r.Length_In = sub->Selected_SubModule->FDataLenIn;
                r.Length_Out = sub->Selected_SubModule->FDataLenOut;
            }
            r.Status = sub->FStatus;
            r.Word_Pos = sub->FWord_Pos;
            for (const auto& group : sub->ParametersList) {
                for (const auto& p : group->Parameters_List) {
                    // Only parameters whose stored value differs from the default are listed, so
                    // an empty stored value never produces a row.
                    if (!Differs_From_Default(p->FValue, p->FDefaultValue))
                        continue;
                    r.Changed.push_back(
                        {group->FGroupName, p->FName, Param_Value_Text(*p), Default_Text(*p)});
                }
            }
            s.Subslots.push_back(std::move(r));
        }
        d.Slots.push_back(std::move(s));
    }
    return d;
}

// A missing or non-regular file, or one that cannot be read, gives Present false with Size 0 and
// Crc32 0, which the renderer shows as not written.
TReport_Image_File Image_File(const std::filesystem::path& folderProject, const char* name)
{
    TReport_Image_File f;
    f.Name = name;
    std::error_code ec;
    const auto path = folderProject / "bin" / name;
    // The error_code overload keeps a failing filesystem query from throwing; such a failure
    // counts as absent.
    if (!std::filesystem::is_regular_file(path, ec))
        return f;
    if (const auto bytes = Read_File(path)) {
        f.Present = true;
        f.Size = bytes->size();
        f.Crc32 = Crc32(*bytes);
    }
    return f;
}

// --- HTML ---------------------------------------------------------------------

class Html {
public:
    // Holds a reference to the table, so the table must outlive the object.
    explicit Html(const TLang_Table& lang) : FLang(lang) {}

    // Language texts are trimmed and escaped here, so callers can pass T's result straight into
    // markup.
    std::string T(int index) const { return Html_Escaped(Trim(FLang[index])); }

    void Raw(std::string_view s) { FOut += s; }
    void Text(std::string_view s) { FOut += Html_Escaped(s); }
    void Heading(int level, std::string_view escaped)
    {
        FOut += "<h" + std::to_string(level) + ">";
        FOut += escaped;
        FOut += "</h" + std::to_string(level) + ">\n";
    }
    // The first table form takes plain label indices with no widths; the class selects the CSS for
    // the info table versus the default grid.
    void Begin_Table(std::initializer_list<int> headers, const char* cls = "grid")
    {
        FOut += "<table class=\"";
        FOut += cls;
        FOut += "\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">\n<thead><tr>";
        for (int h : headers)
            FOut += "<th>" + T(h) + "</th>";
        FOut += "</tr></thead>\n<tbody>\n";
    }
    // Headers with their column widths in percent of the page.
    void Begin_Table(std::initializer_list<std::pair<int, int>> headers)
    {
        FOut += "<table class=\"grid\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">\n"
                "<thead><tr>";
        for (const auto& [text, width] : headers)
            FOut += "<th width=\"" + std::to_string(width) + "%\">" + T(text) + "</th>";
        FOut += "</tr></thead>\n<tbody>\n";
    }
    void End_Table() { FOut += "</tbody></table>\n"; }
    // Cells are inserted verbatim: project text must go through Html_Escaped first, while T
    // results and numbers can go in directly.
    void Row(std::initializer_list<std::string> escapedCells)
    {
        FOut += "<tr>";
        for (const auto& c : escapedCells)
            FOut += "<td>" + c + "</td>";
        FOut += "</tr>\n";
    }
    // Moves the buffer out, so the object is meant to be used no further afterwards.
    std::string Take() { return std::move(FOut); }

private:
    const TLang_Table& FLang;
    std::string FOut;
};

std::string Num(uint64_t v)
{
    return std::to_string(v);
}

// Eight upper-case hex digits with leading zeros, for example 0x1A2B becomes 00001A2B; 16 bytes
// cover the 8 digits and the terminator.
std::string Hex32(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// A light colour per device, the same in the picture and nowhere else needed.
const char* Device_Colour(int device)
{
    static const char* const colours[] = {"#9ecae1", "#a1d99b", "#fdae6b", "#bcbddc", "#fc9272",
                                          "#c7e9c0", "#fdd0a2", "#9e9ac8", "#d9d9d9", "#fee391"};
    // Colours repeat every ten devices, so device 12 gets the same colour as device 2.
    return colours[static_cast<unsigned>(device) % 10];
}

// Writes one table row per area whose cell widths are percentages of `room`; the caption shows
// bytes used against the EtherNet/IP size.
void Write_Area_Picture(Html& h, const TProcess_Image_Map& map, TImage_Area area, const TLang_Table& lang)
{
    // One bar per area: each device's bytes as a share of what the
    // EtherNet/IP side carries (or of the area's use when that is larger).
    const uint64_t total = map.Total(area);
    // Using the larger of the two keeps the cell widths from summing past 100 percent of `room`
    // when the area overflows; for example, 130 bytes used against 100 gives room 130.
    const uint64_t room = std::max<uint64_t>(map.EIP_Bytes(area), total);
    h.Raw("<p><b>");
    // A temporary Html object is used only for its T lookup; its own buffer is discarded, and the
    // output goes to `h`.
    h.Raw(Html(lang).T(area == TImage_Area::In ? T_Area_In : T_Area_Out));
    h.Raw("</b> &#8212; " + Num(total) + " / " + Num(map.EIP_Bytes(area)) + "</p>\n");
    h.Raw("<table class=\"bar\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\"><tr>");
    // With no bytes used and no EtherNet/IP size, the whole bar is one free cell, which also
    // avoids dividing by zero below.
    if (room == 0) {
        h.Raw("<td>" + Html(lang).T(T_Free) + "</td></tr></table>\n");
        return;
    }
    int cells = 0;
    for (const auto& d : map.Devices) {
        const uint64_t bytes = area == TImage_Area::In ? d.Length_In : d.Length_Out;
        if (bytes == 0)
            continue;
        // A device's share is rounded down but at least 1 percent, so small devices stay visible;
        // for example, 10 of 100 bytes gives 10, and 1 of 400 gives 1.
        const uint64_t pct = std::max<uint64_t>(1, bytes * 100 / room);
        h.Raw("<td width=\"" + Num(pct) + "%\" bgcolor=\"" + Device_Colour(d.Device) + "\">" +
              Num(static_cast<uint64_t>(d.Device)) + "</td>");
        ++cells;
    }
    // The remainder becomes a free cell; for example, total 30 of room 100 adds a 70 percent free
    // cell.
    if (total < room) {
        const uint64_t pct = std::max<uint64_t>(1, (room - total) * 100 / room);
        h.Raw("<td width=\"" + Num(pct) + "%\">" + Html(lang).T(T_Free) + "</td>");
        ++cells;
    }
    // A row with no cell is invalid table markup, so an empty cell is written when no device uses
    // the area.
    if (cells == 0)
        h.Raw("<td></td>");
    h.Raw("</tr></table>\n");
}

const char* Css()
{
    return "body { font-family: 'DejaVu Sans', Verdana, sans-serif; font-size: 9pt; color: #000; }\n"
           "h1 { font-size: 16pt; margin-bottom: 4pt; }\n"
           "h2 { font-size: 13pt; margin-top: 14pt; border-bottom: 1px solid #808080; }\n"
           "h3 { font-size: 11pt; margin-top: 10pt; }\n"
           // Cell borders come from the table's border attribute: collapsed or
           // per-cell CSS borders triple the time Qt's layout takes.
           "table { margin-bottom: 6pt; }\n"
           "th { background-color: #e8e8e0; text-align: left; font-size: 7.5pt; }\n"
           "th, td { vertical-align: top; }\n"
           "td.num { text-align: right; }\n"
           "p.warn { color: #a00000; font-weight: bold; }\n";
}

} // namespace

// Table-driven, reflected CRC-32 with initial value and final XOR of all ones; the standard check
// string "123456789" gives CBF43926.
uint32_t Crc32(std::string_view bytes)
{
    // The 256-entry table is computed once, on first call, by a static local initialiser.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFU;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFU] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

// The comparison runs in three stages: an empty value means unchanged, two numbers are compared by
// value, and anything else is compared as text with spaces and tabs removed.
bool Differs_From_Default(std::string_view value, std::string_view defaultValue)
{
    const std::string v = Trim(value);
    if (v.empty())
        return false; // the default applies
    const std::string d = Trim(defaultValue);
    const auto vn = Str_To_Int64(v);
    const auto dn = Str_To_Int64(d);
    // Both texts must parse as numbers for a numeric comparison; if only one does, the comparison
    // falls through to text.
    if (vn && dn)
        return *vn != *dn;
    auto squeezed = [](std::string_view s) {
        std::string out;
        for (const char c : s)
            if (c != ' ' && c != '\t')
                out += c;
        return out;
    };
    // Removing blanks makes "a b" equal "ab", while case still matters, so "A" differs from "a".
    return squeezed(v) != squeezed(d);
}

// Splits the name at every dash; for example, "GSDML-V2.4-Maker-Family-X.xml" gives the parts
// GSDML, V2.4, Maker, Family and X, and returns "V2.4 (X)".
std::string GSDML_Version_From_Name(std::string_view fileName)
{
    // GSDML-<version>-<maker>-<family>-<date>.xml
    std::vector<std::string_view> parts;
    std::string_view rest = fileName;
    // The .xml suffix is dropped case-insensitively, but only when something precedes it.
    if (rest.size() > 4 && Same_Text(rest.substr(rest.size() - 4), ".xml"))
        rest.remove_suffix(4);
    for (size_t pos; (pos = rest.find('-')) != std::string_view::npos;) {
        parts.push_back(rest.substr(0, pos));
        rest.remove_prefix(pos + 1);
    }
    parts.push_back(rest);
    // Fewer than three parts, a first part other than GSDML, or a second part not starting with V
    // plus at least one more character returns the whole name unchanged; for example,
    // "GSDML-V2.4.xml" has two parts and is returned as is.
    if (parts.size() < 3 || !Same_Text(parts[0], "GSDML") || parts[1].size() < 2 ||
        (parts[1][0] != 'V' && parts[1][0] != 'v'))
        return std::string(fileName);
    // The last part is used, so extra dashes in the maker or family part do not shift it.
    return std::string(parts[1]) + " (" + std::string(parts.back()) + ")";
}

std::vector<TProcess_Image_Entry> Entries_In_Byte_Order(const TProcess_Image_Map& map)
{
    std::vector<TProcess_Image_Entry> out = map.Entries;
    // The sort is stable, so entries with the same area and offset keep the order the image
    // produced.
    std::stable_sort(out.begin(), out.end(),
                     [](const TProcess_Image_Entry& a, const TProcess_Image_Entry& b) {
                         // When the areas differ, an entry comes first only if it is the input
                         // one, which puts every In entry before every Out entry.
                         if (a.Area != b.Area)
                             return a.Area == TImage_Area::In;
                         return a.Offset < b.Offset;
                     });
    return out;
}

// Only the compile step is guarded; errors while reading the parameter file or loading the network
// propagate to the caller.
TProject_Report Build_Project_Report(const std::filesystem::path& folderProject, std::string projectName,
                                     std::string date, std::string softwareVersion)
{
    TProject_Report r;
    r.Project = std::move(projectName);
    r.Date = std::move(date);
    r.Software_Version = std::move(softwareVersion);

    const auto input = Compile_Input::For_Project(folderProject);
    r.Settings = Settings_Of(Read_ParGen(input.File_ParGen));

    TPROFINET_Device_List devices;
    Load_PROFINET_Network_Project(devices, folderProject, input.File_PROFINET_Network);
    for (size_t i = 0; i < devices.size(); ++i)
        r.Devices.push_back(Device_Of(*devices[i], static_cast<int>(i)));

    // Only QuildorError is turned into Compile_Error; with it, Compiled stays false and Map and
    // Findings keep their defaults.
    try {
        const Compile_Result image = Compile_Bin_Files(input);
        r.Map = Process_Image_Map(image);
        // The map is reordered here so the renderer can list entries directly in byte order.
        r.Map.Entries = Entries_In_Byte_Order(r.Map);
        r.Findings = image.Diagnostics;
        r.Compiled = true;
    } catch (const QuildorError& e) {
        r.Compile_Error = e.what();
    }

    // The order matches the two-element Image_Files array: bank1 first, then bank2.
    r.Image_Files = {Image_File(folderProject, "bank1.bin"), Image_File(folderProject, "bank2.bin")};
    return r;
}

// Walks the text one UTF-8 sequence at a time, so multi-byte characters are copied whole and only
// single ASCII bytes are ever replaced by entities.
std::string Html_Escaped(std::string_view s)
{
    std::string out;
    // Reserves one eighth extra as headroom for the entities, which are longer than the characters
    // they replace.
    out.reserve(s.size() + s.size() / 8);
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = Utf8_Length_At(s, i);
        // An invalid sequence (length 0), a control character other than tab, newline or carriage
        // return, or DEL becomes U+FFFD.
        if (n == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
            out += "\xEF\xBF\xBD"; // U+FFFD: not valid in the document
            // Only one byte is skipped after a replacement, so a broken multi-byte sequence yields
            // one replacement per byte until a valid start byte is found.
            ++i;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            // Copies the whole sequence of n bytes found at position i.
            out.append(s.substr(i, n));
        }
        i += n;
    }
    return out;
}

// Sections follow a fixed order: header, settings, devices, modules, map, findings and image
// files; the map and findings sections fall back to the compile error when Compiled is false.
std::string Project_Report_Html(const TProject_Report& r, const TLang_Table& lang)
{
    Html h(lang);
    const auto e = [](std::string_view s) { return Html_Escaped(s); };
    // The yes and no texts are looked up once and reused for every flag, status and word-position
    // cell.
    const std::string yes = h.T(T_Yes), no = h.T(T_No);

    h.Raw("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>");
    h.Raw(h.T(T_Title) + " &#8212; " + e(r.Project));
    h.Raw("</title>\n<style type=\"text/css\">\n");
    h.Raw(Css());
    h.Raw("</style>\n</head>\n<body>\n");

    h.Heading(1, h.T(T_Title) + " &#8212; " + e(r.Project));
    h.Begin_Table({T_Project, T_Date, T_Version}, "info");
    h.Row({e(r.Project), e(r.Date), e(r.Software_Version)});
    h.End_Table();

    // Communication settings
    h.Heading(2, h.T(T_Settings));
    h.Begin_Table({{T_Parameter, 50}, {T_Value, 50}});
    for (const auto& s : r.Settings)
        h.Row({h.T(s.Label), s.Flag ? (*s.Flag ? yes : no) : e(s.Value)});
    h.End_Table();

    // Device table
    h.Heading(2, h.T(T_Devices));
    // With no devices, both device tables are replaced by one paragraph, and the modules heading
    // is skipped as well.
    if (r.Devices.empty()) {
        h.Raw("<p>" + h.T(T_No_Device) + "</p>\n");
    } else {
        h.Begin_Table(
            {{T_Number, 6}, {T_Name_Of_Station, 34}, {T_IP, 20}, {T_Update_Time, 20}, {T_Answer_Time, 20}});
        for (const auto& d : r.Devices)
            h.Row({Num(static_cast<uint64_t>(d.Number)), e(d.Name_Of_Station), e(d.IP_Address),
                   e(d.Update_Time), e(d.Answer_Time)});
        h.End_Table();
        h.Begin_Table({{T_Number, 6},
                       {T_Description, 30},
                       {T_Access_Point, 16},
                       {T_Gsdml_File, 32},
                       {T_Gsdml_Version, 16}});
        for (const auto& d : r.Devices)
            h.Row({Num(static_cast<uint64_t>(d.Number)), e(d.Description), e(d.Access_Point), e(d.GSDML_File),
                   e(d.GSDML_Version)});
        h.End_Table();
    }

    // Slots, modules, submodules and changed parameters, device by device
    if (!r.Devices.empty())
        h.Heading(2, h.T(T_Modules));
    for (const auto& d : r.Devices) {
        h.Heading(3,
                  h.T(T_Device) + " " + Num(static_cast<uint64_t>(d.Number)) + ": " + e(d.Name_Of_Station));
        h.Begin_Table({{T_Slot, 6},
                       {T_Module, 22},
                       {T_Subslot, 10},
                       {T_Submodule, 20},
                       {T_In_Bytes, 10},
                       {T_Out_Bytes, 11},
                       {T_Status, 10},
                       {T_Word_Pos, 11}});
        // Changed parameters are collected while the slot rows are written, and listed in their
        // own table after the slot table closes; the pointers refer into `r`, which outlives this
        // loop.
        std::vector<std::pair<std::string, const TReport_Param*>> changed;
        for (const auto& s : d.Slots) {
            // A slot with no subslots still gets one row, with the empty-slot text when no module
            // is placed.
            if (s.Subslots.empty()) {
                h.Row({Num(static_cast<uint64_t>(s.Slot)), s.Module.empty() ? h.T(T_Empty) : e(s.Module), "",
                       "", "", "", "", ""});
                continue;
            }
            for (const auto& sub : s.Subslots) {
                h.Row({Num(static_cast<uint64_t>(s.Slot)), e(s.Module),
                       Num(static_cast<uint64_t>(sub.Subslot)), e(sub.Submodule),
                       Num(static_cast<uint64_t>(std::max(0, sub.Length_In))),
                       Num(static_cast<uint64_t>(std::max(0, sub.Length_Out))), sub.Status ? yes : no,
                       sub.Word_Pos ? yes : no});
                // The location is shown as slot.subslot; for example, slot 2 with subslot 1 gives
                // "2.1".
                for (const auto& p : sub.Changed)
                    changed.emplace_back(std::to_string(s.Slot) + "." + std::to_string(sub.Subslot), &p);
            }
        }
        h.End_Table();
        // Each device gets either its changed-parameter table or a line saying nothing changed.
        if (changed.empty()) {
            h.Raw("<p>" + h.T(T_None_Changed) + "</p>\n");
        } else {
            h.Raw("<p><b>" + h.T(T_Changed) + "</b></p>\n");
            h.Begin_Table(
                {{T_Subslot, 10}, {T_Record, 22}, {T_Parameter, 24}, {T_Value, 22}, {T_Default, 22}});
            for (const auto& [where, p] : changed)
                h.Row({e(where), e(p->Record), e(p->Name), e(p->Value), e(p->Default)});
            h.End_Table();
        }
    }

    // The process-image map
    h.Heading(2, h.T(T_Map));
    // Without a compiled image, the map section shows only the warning with the compile's reason.
    if (!r.Compiled) {
        h.Raw("<p class=\"warn\">" + h.T(T_Not_Compiled) + " " + e(r.Compile_Error) + "</p>\n");
    } else {
        h.Raw("<p><b>" + h.T(T_Layout) + "</b></p>\n");
        for (const TImage_Area area : {TImage_Area::In, TImage_Area::Out}) {
            Write_Area_Picture(h, r.Map, area, lang);
            if (r.Map.Overflows(area))
                h.Raw("<p class=\"warn\">" + h.T(T_Overflow) + "</p>\n");
        }
        h.Begin_Table({{T_Area, 11},
                       {T_Offset, 9},
                       {T_Length, 9},
                       {T_Device, 9},
                       {T_Name_Of_Station, 20},
                       {T_Slot, 6},
                       {T_Subslot, 10},
                       {T_Submodule, 14},
                       {T_Options, 12}});
        for (const auto& en : r.Map.Entries) {
            std::string options;
            // Bit 1 of Options adds the status label and bit 2 adds the word-position label,
            // joined by a comma when both are set.
            if (en.Options & 1)
                options += h.T(T_Status);
            if (en.Options & 2)
                options += std::string(options.empty() ? "" : ", ") + h.T(T_Word_Pos);
            // Negative offsets and lengths are clamped to 0 before the unsigned conversion, so
            // they print as 0 rather than as a huge number.
            h.Row({h.T(en.Area == TImage_Area::In ? T_In : T_Out),
                   Num(static_cast<uint64_t>(std::max(0, en.Offset))),
                   Num(static_cast<uint64_t>(std::max(0, en.Length))), Num(static_cast<uint64_t>(en.Device)),
                   e(en.Name_Of_Station), Num(en.Slot), Num(en.Subslot), e(en.Submodule), options});
        }
        h.End_Table();
        h.Begin_Table({T_Area, T_Bytes_Used, T_EIP_Bytes});
        for (const TImage_Area area : {TImage_Area::In, TImage_Area::Out})
            h.Row({h.T(area == TImage_Area::In ? T_Area_In : T_Area_Out), Num(r.Map.Total(area)),
                   Num(r.Map.EIP_Bytes(area)) + " (" + TProcess_Image_Map::EIP_Key(area) + ")"});
        h.End_Table();
    }

    // Compile findings
    h.Heading(2, h.T(T_Findings));
    if (!r.Compiled) {
        h.Raw("<p class=\"warn\">" + h.T(T_Not_Compiled) + " " + e(r.Compile_Error) + "</p>\n");
    } else if (r.Findings.empty()) {
        h.Raw("<p>" + h.T(T_No_Findings) + "</p>\n");
    } else {
        h.Begin_Table({{T_Kind, 16}, {T_Device, 8}, {T_Description, 76}});
        for (const auto& f : r.Findings) {
            // Each diagnostic kind is mapped to a language-table index; 37 is also the starting
            // value, used for any kind the switch does not list.
            int kind = 37;
            switch (f.What) {
            case TCompile_Diagnostic::Kind::Device_Dropped:
                kind = 34;
                break;
            case TCompile_Diagnostic::Kind::Default_Used:
                kind = 35;
                break;
            case TCompile_Diagnostic::Kind::Value_Changed:
                kind = 36;
                break;
            case TCompile_Diagnostic::Kind::Consistency:
                kind = 37;
                break;
            }
            // A device number below 0 means the finding belongs to no single device, so the cell
            // stays empty.
            h.Row(
                {h.T(kind), f.Device < 0 ? std::string() : Num(static_cast<uint64_t>(f.Device)), e(f.Text)});
        }
        h.End_Table();
    }

    // The image files as last written
    h.Heading(2, h.T(T_Image_Files));
    h.Begin_Table({T_File, T_Size, T_Crc});
    // An absent file shows the not-written text and an empty CRC cell; the file name is escaped,
    // while the "bin/" prefix is fixed text.
    for (const auto& f : r.Image_Files)
        h.Row({"bin/" + e(f.Name), f.Present ? Num(f.Size) : h.T(T_Not_Written),
               f.Present ? Hex32(f.Crc32) : ""});
    h.End_Table();

    h.Raw("</body>\n</html>\n");
    return h.Take();
}

} // namespace quildor
