#include "common/UComon.h"
#include "common/XmlFile.h"
#include "image/Gsdml_Copy_Cache.h"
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

namespace {

using Kind = TCompile_Diagnostic::Kind;

// The device as the engineer knows it: position, name of station, file.
std::string Device_Text(pugi::xml_node node, size_t d)
{
    return "device " + std::to_string(d) + " (name of station \"" +
           Message_Value(Trim_View(node.attribute("NameOfStation").value())) + "\", GSDML file \"" +
           Message_Value(node.attribute("GSDML_FileName").value()) + "\")";
}

// Why the device's GSDML copy cannot be used, or an empty text when it is a
// file of that name. On Linux names differ by letter case; a project made
// where they do not may name its copy in another case.
std::string Copy_Problem(const std::filesystem::path& folderGsdml, std::string_view fileName)
{
    std::error_code ec;
    const auto copy = folderGsdml / fileName;
    if (std::filesystem::is_regular_file(copy, ec))
        return {};
    if (std::filesystem::exists(copy, ec))
        return "its GSDML copy is not a file";
    for (std::filesystem::directory_iterator it(folderGsdml, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (Same_Text(name, fileName))
            return "its GSDML copy is named \"" + name +
                   "\" in the project's GSDML folder, in other letter case";
    }
    return "its GSDML copy is missing from the project's GSDML folder";
}

// Devices the file holds where no reader looks: in a Network element after
// the first, or under a second root. Left out without a word, the engineer
// would send an image with fewer devices than the file shows.
void Note_Unread_Devices(const pugi::xml_document& network, TCompile_Diagnostics* diagnostics)
{
    const std::vector<pugi::xml_node> unread = Unread_Network_Lists(network);
    const size_t lists = unread.size();
    size_t devices = 0;
    for (pugi::xml_node list : unread)
        devices += Element_Children(list).size();
    if (lists > 0)
        Add_Error(diagnostics, Kind::Device_Dropped, -1,
                       "The network file holds " + std::to_string(lists) + " more Network element" +
                           (lists == 1 ? "" : "s") + " besides the first, with " + std::to_string(devices) +
                           " device" + (devices == 1 ? "" : "s") +
                           "; only the first is compiled, so these devices are left out of the image.");
}

} // namespace

int Build_Network_Section(TNetwork_Section& n, const pugi::xml_document& network,
                          const std::filesystem::path& folderGsdml, uint32_t baseAddress,
                          TCompile_Diagnostics* diagnostics, TGSDML_Copy_Cache* cache)
{
    Init_Network_Section(n);
    // A file without the root or the Network element is a network without
    // devices, like a missing file.
    const pugi::xml_node list = network.child("PROFINET_Master_Network").child("Network");
    if (!list && network.first_child())
        Add_Diagnostic(diagnostics, Kind::Default_Used, -1,
                       "The network file has no PROFINET_Master_Network/Network element; the image holds no "
                       "devices.");
    Note_Unread_Devices(network, diagnostics);
    const auto devices = Element_Children(list);
    TSize_Budget budget;
    TArea_Offsets areas;
    int count = 0;
    // Devices of one file share its decoded copy: decoding is most of a
    // compile's time, and the builders only read the document. A copy that
    // did not decode is remembered as null, so it is tried once too. Without
    // a caller's cache the copies are kept for this compile only.
    TGSDML_Copy_Cache ownCopies;
    TGSDML_Copy_Cache& copies = cache ? *cache : ownCopies;
    // Each copy is read (and its bytes checked by the cache) once per
    // compile, whatever the number of its devices.
    std::map<std::string, std::shared_ptr<const TGSDML>, std::less<>> thisCompile;
    auto drop = [&](size_t d, const std::string& why) {
        Add_Diagnostic(diagnostics, Kind::Device_Dropped, static_cast<int>(d),
                       Device_Text(devices[d], d) + " is left out of the image: " + why + ".");
    };
    for (size_t d = 0; d < devices.size(); ++d) {
        const pugi::xml_node node = devices[d];
        // The converter has ten rules; the network window never stores more.
        if (d >= Max_Network_Devices) {
            drop(d, "the converter takes ten devices at most");
            continue;
        }
        const std::string_view fileName = node.attribute("GSDML_FileName").value();
        const std::string_view deviceName = node.attribute("DeviceName").value();
        // The copies live in the GSDML folder itself; a name with a folder in
        // it names no copy.
        if (deviceName.empty()) {
            drop(d, "it names no device type (DeviceName is empty)");
            continue;
        }
        if (fileName.empty() || fileName.find('/') != std::string_view::npos) {
            drop(d, fileName.empty() ? "it names no GSDML file" : "its GSDML file name contains a folder");
            continue;
        }
        if (const std::string problem = Copy_Problem(folderGsdml, fileName); !problem.empty()) {
            drop(d, problem);
            continue;
        }
        // A copy that is not well-formed throws and stops the compile.
        auto known = thisCompile.find(fileName);
        if (known == thisCompile.end())
            known = thisCompile.emplace(std::string(fileName), copies.Get(folderGsdml, fileName)).first;
        const std::shared_ptr<const TGSDML> gsdml = known->second;
        if (!gsdml) {
            drop(d, "its GSDML copy does not decode as a GSDML file");
            continue;
        }

        TDevice_View dev = Read_Device_View(node, static_cast<int>(d), diagnostics);
        Name_Device_Places(dev, *gsdml);
        ++count;
        n.Compiled[d] = true;
        Build_Device_Rule(n.Rules[d], dev, areas, budget);
        Describe_Device(n.Facts[d], n.Rules[d], dev, *gsdml);
        Note_List_Stops(*gsdml, dev, diagnostics);
        Check_Device_Against_Gsdml(*gsdml, dev, diagnostics);
        Build_Expected_Submodules(n.Device_ESMB[d], dev, *gsdml, budget);
        Build_IOCR_Descriptions(n.Device_IOCR[d], dev, budget);
        Build_Parameter_Records(n.Device_wr_Data[d], dev, budget);
        Check_Parameter_Values(dev, *gsdml);
    }
    Assign_Network_Addresses(n, baseAddress);
    return count;
}

int Build_Network_Section(TNetwork_Section& n, const std::filesystem::path& fileNetwork,
                          const std::filesystem::path& folderGsdml, uint32_t baseAddress,
                          TCompile_Diagnostics* diagnostics, TGSDML_Copy_Cache* cache)
{
    pugi::xml_document doc;
    // A missing file leaves the document empty: a network without devices.
    if (!Load_Xml_File(doc, fileNetwork)) {
        Throw_If_Present(fileNetwork);
        Add_Diagnostic(diagnostics, Kind::Default_Used, -1,
                       "The network file \"" + Path_Text(fileNetwork) +
                           "\" is missing; the image holds no devices.");
    }
    return Build_Network_Section(n, doc, folderGsdml, baseAddress, diagnostics, cache);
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
