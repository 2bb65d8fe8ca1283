// The compiler reads the network file itself, so it must agree with the
// network model that writes it: devices added as the network window adds
// them from a catalog document and saved as its OK saves them compile with
// their addresses, names, timing and an expected-submodule description for
// the access point's slot. Run over the fixture device and every corpus file.

#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "image/USaveBincc.h"
#include "network/UPROFINET_Network_Access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

// Returns the number of used subslots compiled, so the caller can tell the
// run was not empty.
size_t Check_File(const fs::path& folder, const std::string& file, const fs::path& project)
{
    size_t total = 0;
    SCOPED_TRACE(file);
    TGSDML catalog;
    try {
        if (!catalog.Decode_GSDML(Path_Text(folder) + "/", file))
            return 0;
    } catch (const XmlParseError&) {
        return 0;
    }
    fs::remove_all(project);
    fs::create_directories(project / "bin");
    const auto& daps = catalog.ProfileBody->ApplicationProcess->DeviceAccessPointList->DevAccPointItemList;
    if (daps.Empty())
        return 0;
    TPROFINET_Device_List devices;
    for (size_t d = 0; d < 10; ++d) {
        const auto& dap = *daps[d % daps.Count()];
        auto dev =
            Add_PROFINET_Device(project, catalog, std::string(dap.ModuleInfo->FName),
                                std::string(catalog.GetString_ExternalTextList(dap.ModuleInfo->FName)), "");
        EXPECT_TRUE(dev);
        if (!dev)
            return 0;
        dev->FIPAddress = "10.0.0." + std::to_string(d + 1);
        dev->FNameOfStation = "station-" + std::to_string(d);
        dev->FNewSessionSPI = d % 2 == 1;
        devices.push_back(std::move(dev));
    }
    Save_PROFINET_Netword_Project(devices, project / "PROFINET_Master_Network.xml");

    const auto image = Compile_Bin_Files(Compile_Input::For_Project(project));
    EXPECT_EQ(image.Device_Count, 10);
    for (size_t d = 0; d < 10; ++d) {
        const auto& rule = image.Network.Rules[d];
        const auto& dev = *devices[d];
        EXPECT_EQ(rule.IP_Address, (std::array<uint8_t, 4>{10, 0, 0, static_cast<uint8_t>(d + 1)}));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(rule.PROFINET_Device_Name.data())),
                  dev.FNameOfStation);
        EXPECT_EQ(rule.Time_Poll, static_cast<uint32_t>(dev.FReductionRadio) * 65536u +
                                      static_cast<uint32_t>(dev.FSendClock));
        EXPECT_EQ(rule.Options, d % 2);
        // One block in each area per used subslot, one record per record of
        // every subslot (disallowed ones included).
        size_t used = 0, records = 0;
        for (const auto& slot : dev.SlotList) {
            if (slot->Selected_Module == nullptr)
                continue;
            for (const auto& sub : slot->SubSlotList) {
                const auto* sm = sub->Selected_SubModule;
                if (sm != nullptr && !sm->FID.empty() && !sm->FParameterizationDisallowed)
                    ++used;
                records += sub->ParametersList.size();
            }
        }
        EXPECT_EQ(rule.Pos_In_Arr.size(), used) << "device " << d;
        total += rule.Pos_In_Arr.size();
        EXPECT_EQ(image.Network.Device_wr_Data[d].Device_Data.size(), records) << "device " << d;
        // The access point's slot is found by its name's text ID.
        if (!dev.SlotList.empty() && dev.SlotList[0]->Selected_Module != nullptr) {
            EXPECT_FALSE(image.Network.Device_ESMB[d].Device_ESMB.empty()) << "device " << d;
        }
    }
    EXPECT_NO_THROW(List_Image(image));
    return total;
}

} // namespace

TEST(ImageNetworkAgreement, ModelSavedNetworksCompile)
{
    const fs::path project =
        fs::temp_directory_path() / ("quildor_image_agreement_" + std::to_string(::getpid()));
    size_t used = Check_File(fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden" / "GSDML",
                             "GSDML-V2.35-Brennholt-BHIO-20260101.xml", project);
    const fs::path corpus = fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
    if (fs::is_directory(corpus)) {
        for (const auto& entry : fs::directory_iterator(corpus)) {
            const std::string file = entry.path().filename().string();
            if (Wildcard_Match("*.xml", file))
                used += Check_File(corpus, file, project);
        }
    }
    fs::remove_all(project);
    EXPECT_GT(used, 0u);
}
