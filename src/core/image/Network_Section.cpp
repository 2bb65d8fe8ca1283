#include "common/UComon.h"
#include "common/XmlFile.h"
#include "image/Network_Build.h"
#include "image/USaveBincc.h"

#include <map>
#include <memory>
#include <string>

namespace quildor {

void Init_Network_Section(TNetwork_Section& n)
{
    n = TNetwork_Section{};
}

int Build_Network_Section(TNetwork_Section& n, const pugi::xml_document& network,
                          const std::filesystem::path& folderGsdml, uint32_t baseAddress)
{
    Init_Network_Section(n);
    // A file without the root or the Network element is a network without
    // devices, like a missing file.
    const auto devices = Element_Children(network.child("PROFINET_Master_Network").child("Network"));
    TSize_Budget budget;
    TArea_Offsets areas;
    int count = 0;
    // The converter has ten rules; the network window never stores more, and
    // a hand-edited surplus is ignored.
    const size_t limit = std::min<size_t>(devices.size(), Max_Network_Devices);
    // Devices of one file share its decoded copy: decoding is most of a
    // compile's time, and the builders only read the document. A copy that
    // did not decode is remembered as null, so it is tried once too.
    std::map<std::string, std::shared_ptr<const TGSDML>, std::less<>> decoded;
    for (size_t d = 0; d < limit; ++d) {
        const pugi::xml_node node = devices[d];
        const std::string_view fileName = node.attribute("GSDML_FileName").value();
        const std::string_view deviceName = node.attribute("DeviceName").value();
        // The copies live in the GSDML folder itself; a name with a folder in
        // it names no copy.
        if (deviceName.empty() || fileName.empty() || fileName.find('/') != std::string_view::npos)
            continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(folderGsdml / fileName, ec))
            continue;
        // A copy that is not well-formed throws and stops the compile.
        auto known = decoded.find(fileName);
        if (known == decoded.end())
            known = decoded.emplace(std::string(fileName), Decode_Gsdml_Copy(folderGsdml, fileName)).first;
        const std::shared_ptr<const TGSDML>& gsdml = known->second;
        if (!gsdml)
            continue;

        const TDevice_View dev = Read_Device_View(node, static_cast<int>(d));
        ++count;
        n.Compiled[d] = true;
        Build_Device_Rule(n.Rules[d], dev, areas, budget);
        Describe_Device(n.Facts[d], n.Rules[d], dev, *gsdml);
        Build_Expected_Submodules(n.Device_ESMB[d], dev, *gsdml, budget);
        Build_IOCR_Descriptions(n.Device_IOCR[d], dev, budget);
        Build_Parameter_Records(n.Device_wr_Data[d], dev, budget);
    }
    Assign_Network_Addresses(n, baseAddress);
    return count;
}

int Build_Network_Section(TNetwork_Section& n, const std::filesystem::path& fileNetwork,
                          const std::filesystem::path& folderGsdml, uint32_t baseAddress)
{
    pugi::xml_document doc;
    // A missing file leaves the document empty: a network without devices.
    if (!Load_Xml_File(doc, fileNetwork))
        Throw_If_Present(fileNetwork);
    return Build_Network_Section(n, doc, folderGsdml, baseAddress);
}

void Assign_Network_Addresses(TNetwork_Section& n, uint32_t f)
{
    n.Header[0] = f + 16;
    f += 616;
    for (auto& rule : n.Rules) {
        rule.Pos_Add_In = f;
        f += static_cast<uint32_t>(rule.Pos_In_Arr.size() + 1) * 16;
        rule.Pos_Add_Out = f;
        f += static_cast<uint32_t>(rule.Pos_Out_Arr.size() + 1) * 16;
    }
    n.Header[1] = f;
    f += 40;
    for (auto& dev : n.Device_wr_Data) {
        dev.Address = f;
        f += static_cast<uint32_t>(dev.Device_Data.size() + 1) * 4;
        for (auto& rec : dev.Device_Data) {
            rec.Address = f;
            f += 14 + rec.Len;
        }
    }
    n.Header[2] = f;
    f += 40;
    for (auto& dev : n.Device_ESMB) {
        dev.Address = f;
        f += static_cast<uint32_t>(dev.Device_ESMB.size() + 1) * 4;
        for (auto& d : dev.Device_ESMB) {
            d.Address = f;
            f += 4u + d.Len;
        }
    }
    n.Header[3] = f;
    f += 40;
    for (auto& dev : n.Device_IOCR) {
        dev.Address = f;
        f += static_cast<uint32_t>(dev.Device_IOCR.size() + 1) * 4;
        for (auto& d : dev.Device_IOCR) {
            d.Address = f;
            f += 18u + d.Len;
        }
    }
}

namespace {

void Put_Position_List(std::vector<uint8_t>& out, const std::vector<TPosition_Rule>& list)
{
    for (const TPosition_Rule& p : list) {
        Put_LE32(out, static_cast<uint32_t>(p.Start));
        Put_LE32(out, static_cast<uint32_t>(p.Quantity));
        Put_LE32(out, static_cast<uint32_t>(p.Offset));
        Put_LE32(out, static_cast<uint32_t>(p.Options));
    }
    out.insert(out.end(), 16, 0xFF);
}

// Directory of ten addresses, then per device its pointer list ending with
// 0 and its items right after it.
template <typename Device, typename Items, typename Put_Item>
void Put_Directory(std::vector<uint8_t>& out, const std::array<Device, Max_Network_Devices>& devices,
                   Items Device::*items, Put_Item put)
{
    for (const Device& d : devices)
        Put_LE32(out, d.Address);
    for (const Device& d : devices) {
        for (const auto& item : d.*items)
            Put_LE32(out, item.Address);
        Put_LE32(out, 0);
        for (const auto& item : d.*items)
            put(out, item);
    }
}

} // namespace

std::vector<uint8_t> Serialise_Network_Section(const TNetwork_Section& n)
{
    std::vector<uint8_t> out;
    out.reserve(Empty_Network_Section_Size);
    for (uint32_t h : n.Header)
        Put_LE32(out, h);
    for (const auto& r : n.Rules) {
        out.insert(out.end(), r.IP_Address.begin(), r.IP_Address.end());
        Put_LE32(out, r.Pos_Add_In);
        Put_LE32(out, r.Pos_Add_Out);
        out.insert(out.end(), r.PROFINET_Device_Name.begin(), r.PROFINET_Device_Name.end());
        Put_LE16(out, r.PROFINET_Len_In);
        Put_LE16(out, r.PROFINET_Len_Out);
        Put_LE32(out, r.Time_Poll);
        Put_LE32(out, r.Options);
        Put_LE16(out, r.LocalIndex);
        Put_LE16(out, r.spare);
    }
    for (const auto& r : n.Rules) {
        Put_Position_List(out, r.Pos_In_Arr);
        Put_Position_List(out, r.Pos_Out_Arr);
    }
    Put_Directory(out, n.Device_wr_Data, &TDevice_wr_Data::Device_Data,
                  [](std::vector<uint8_t>& o, const TData_Prm_Description& rec) {
                      Put_LE32(o, rec.Len);
                      Put_LE32(o, rec.API);
                      Put_LE16(o, rec.Slot);
                      Put_LE16(o, rec.Subslot);
                      Put_LE16(o, rec.Index);
                      o.insert(o.end(), rec.Data.begin(), rec.Data.end());
                  });
    Put_Directory(out, n.Device_ESMB, &TDevice_ESMB::Device_ESMB,
                  [](std::vector<uint8_t>& o, const TESMB_API_Description& d) {
                      Put_LE16(o, d.Len);
                      Put_LE16(o, d.NumerofApi);
                      o.insert(o.end(), d.Data.begin(), d.Data.end());
                  });
    Put_Directory(out, n.Device_IOCR, &TDevice_IOCR::Device_IOCR,
                  [](std::vector<uint8_t>& o, const TIOCR_API_Description& d) {
                      for (uint16_t v : {d.Len, d.IOCR, d.FrameID, d.SendClockFactor, d.ReductionRate,
                                         d.WatchDogRatio, d.DataHoldFactor, d.IOCRTagHeader, d.Num_Api})
                          Put_LE16(o, v);
                      o.insert(o.end(), d.Data.begin(), d.Data.end());
                  });
    return out;
}

} // namespace quildor
