/*
 * Builds the process-image map from a finished compile and writes it as CSV. Process_Image_Map
 * reads the EtherNet/IP sizes from the general section and, for each compiled device in network
 * order, turns its input and then its output position lists into entries, summing their quantities
 * per device and in total. Process_Image_Map_Csv then formats each entry, passing its texts
 * through Csv_Field.
 */
#include "image/Process_Image_Map.h"

#include "image/Image_Util.h"
#include "image/USaveBincc.h"

namespace quildor {

TProcess_Image_Map Process_Image_Map(const Compile_Result& image)
{
    TProcess_Image_Map map;
    const auto& g = image.General_Section.Bytes;
    // Little-endian words at fixed offsets of the general section.
    map.EIP_Input = Get_LE32(g.data() + general_offset::EIP_Input_Size);
    map.EIP_Output = Get_LE32(g.data() + general_offset::EIP_Output_Size);
    const TNetwork_Section& n = image.Network;
    for (int d = 0; d < Max_Network_Devices; ++d) {
        if (!n.Compiled[d])
            continue;
        const TPROFINET_Master_Rule& rule = n.Rules[d];
        TProcess_Image_Device dev;
        dev.Device = d;
        dev.Name_Of_Station = n.Facts[d].Name_Of_Station;
        for (TImage_Area area : {TImage_Area::In, TImage_Area::Out}) {
            const auto& list = area == TImage_Area::In ? rule.Pos_In_Arr : rule.Pos_Out_Arr;
            uint64_t& length = area == TImage_Area::In ? dev.Length_In : dev.Length_Out;
            for (size_t k = 0; k < list.size(); ++k) {
                const TPosition_Rule& p = list[k];
                TProcess_Image_Entry e;
                e.Device = d;
                e.Name_Of_Station = dev.Name_Of_Station;
                // Pos_Origin is indexed by k for both lists; an entry without an origin keeps slot
                // 0, subslot 0 and an empty submodule name.
                if (k < rule.Pos_Origin.size()) {
                    e.Slot = rule.Pos_Origin[k].Slot;
                    e.Subslot = rule.Pos_Origin[k].Subslot;
                    e.Submodule = rule.Pos_Origin[k].Submodule;
                }
                e.Area = area;
                e.Offset = p.Offset;
                e.Length = p.Quantity;
                e.Options = p.Options;
                length += static_cast<uint32_t>(p.Quantity);
                map.Entries.push_back(std::move(e));
            }
        }
        map.Total_In += dev.Length_In;
        map.Total_Out += dev.Length_Out;
        map.Devices.push_back(std::move(dev));
    }
    return map;
}

TProcess_Image_Map Process_Image_Map_For_Project(const std::filesystem::path& folderProject)
{
    return Process_Image_Map(Compile_Bin_Files(Compile_Input::For_Project(folderProject)));
}

const char* Area_Name(TImage_Area a)
{
    return a == TImage_Area::In ? "in" : "out";
}

std::string Csv_Field(std::string_view raw)
{
    std::string guarded;
    // Example: "-5" becomes "'-5". The apostrophe goes in before quoting, so it ends up inside any
    // quotes.
    if (!raw.empty() && std::string_view("=+-@\t\r").find(raw.front()) != std::string_view::npos)
        guarded = "'";
    guarded += raw;
    const std::string_view text = guarded;
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return guarded;
    std::string out = "\"";
    for (char c : text) {
        // Doubles each quote, so a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string Process_Image_Map_Csv(const TProcess_Image_Map& map, std::string (*shown)(std::string_view))
{
    // The text is passed through shown first and guarded after, so the CSV escaping also covers
    // whatever shown produces. Numeric fields do not pass through here.
    const auto field = [shown](std::string_view text) {
        return Csv_Field(shown ? shown(text) : std::string(text));
    };
    std::string out = "device,name_of_station,slot,subslot,submodule,direction,offset,length,options\n";
    for (const TProcess_Image_Entry& e : map.Entries) {
        out += std::to_string(e.Device);
        out += ',';
        out += field(e.Name_Of_Station);
        out += ',';
        out += std::to_string(e.Slot);
        out += ',';
        out += std::to_string(e.Subslot);
        out += ',';
        out += field(e.Submodule);
        out += ',';
        out += Area_Name(e.Area);
        out += ',';
        out += std::to_string(e.Offset);
        out += ',';
        out += std::to_string(e.Length);
        out += ',';
        out += std::to_string(e.Options);
        out += '\n';
    }
    return out;
}

} // namespace quildor
