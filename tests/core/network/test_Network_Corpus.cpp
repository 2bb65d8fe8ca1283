// Real GSDML files: every access point builds a device, and a network with
// a configured device from every file survives save and load unchanged.

#include "NetTestSupport.h"

#include "common/UComon.h"

#include <algorithm>

using namespace quildor;
using namespace nettest;

namespace {

fs::path Corpus_Dir()
{
    // The corpus lives under the shared data folder; both tests skip when it holds no matching
    // files.
    return fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
}

std::vector<fs::path> Corpus_Files()
{
    std::vector<fs::path> out;
    // Directory entries that match the pattern are left out, so only files are returned.
    for (const auto& f : List_Folder(Corpus_Dir(), "GSDML*.xml"))
        if (!f.is_directory)
            out.push_back(Corpus_Dir() / f.name);
    // Sorting fixes the order, so a device's position in the network stays tied to the same file
    // on every run.
    std::sort(out.begin(), out.end());
    return out;
}

// What an engineer might do in the module definition window: fill every
// empty slot and subslot with its first choice and set every parameter.
void Configure(TPROFINET_Device& dev, int n)
{
    dev.FIPAddress = "192.168.10." + std::to_string(n + 1);
    dev.FNameOfStation = "dev-" + std::to_string(n);
    dev.FAnswerTime = n;
    // The last update time index is stored only when CheckUpdateTime accepts it; otherwise the
    // value set when the device was built stays.
    if (dev.CheckUpdateTime(static_cast<int>(dev.UpdateTimeVal.size()) - 1))
        dev.FUpdateTime = static_cast<int>(dev.UpdateTimeVal.size()) - 1;
    for (const auto& slot : dev.SlotList) {
        // Only a slot with no module gets one, and it takes the last entry of ModulesList.
        if (!slot->Selected_Module && !slot->ModulesList.empty())
            slot->Select_Module(slot->ModulesList.back());
        for (const auto& ss : slot->SubSlotList) {
            if (!ss->Selected_SubModule && !ss->SubmodulesList.empty())
                ss->Select_Submodule(ss->SubmodulesList.back());
            // Odd subslot numbers set FWord_Pos to true and even ones to false, so the saved file
            // carries both values.
            ss->FWord_Pos = (ss->FSubslotNum % 2) == 1;
            ss->FMnemonic = "ss " + std::to_string(ss->FSubslotNum);
            for (const auto& g : ss->ParametersList)
                for (const auto& p : g->Parameters_List) {
                    // A parameter with a discrete list takes that list's last value; any other
                    // parameter takes its default text.
                    p->FValue = p->DiscreteList.empty() ? p->FDefaultValue
                                                        : std::to_string(p->DiscreteList.back()->FValue);
                    p->FMnemonic = p->FName;
                }
        }
    }
}

} // namespace

TEST(Network_Corpus, Every_Access_Point_Builds_A_Device)
{
    const auto files = Corpus_Files();
    if (files.empty())
        GTEST_SKIP() << "no GSDML corpus at " << Corpus_Dir();
    size_t devices = 0;
    for (const auto& file : files) {
        // The probe is decoded only to reach the access point list. Each device below is given a
        // fresh Decode of the file.
        auto probe = Decode(file);
        const auto* list = probe->ProfileBody->ApplicationProcess->DeviceAccessPointList.get();
        ASSERT_NE(list, nullptr) << file;
        for (size_t i = 0; i < list->DevAccPointItemList.Count(); ++i) {
            auto dev = Make_Device(Decode(file), *list->DevAccPointItemList[i]);
            ASSERT_FALSE(dev->SlotList.empty()) << file << " access point " << i;
            // Slot 0 must be fixed and hold the access point's own module; every later slot must
            // not be fixed.
            EXPECT_TRUE(dev->SlotList[0]->FFixed);
            // Access points that share name and category resolve to the first.
            ASSERT_NE(dev->Find_Access_Point(), nullptr);
            EXPECT_EQ(dev->SlotList[0]->Selected_Module->FID, dev->Find_Access_Point()->FID);
            EXPECT_FALSE(dev->UpdateTimeVal.empty()) << file;
            for (size_t k = 1; k < dev->SlotList.size(); ++k)
                EXPECT_FALSE(dev->SlotList[k]->FFixed);
            ++devices;
        }
    }
    // Strictly greater than the file count, so at least one file must contribute more than one
    // access point.
    EXPECT_GT(devices, files.size());
}

TEST(Network_Corpus, Configured_Network_Survives_Save_And_Load)
{
    const auto files = Corpus_Files();
    if (files.empty())
        GTEST_SKIP() << "no GSDML corpus at " << Corpus_Dir();
    Temp_Project project;
    TPROFINET_Device_List network;
    for (const auto& file : files) {
        // The file is copied into the project's GSDML folder, and the device is decoded from that
        // copy, so loading finds the same description.
        project.Add_Copy(file);
        auto doc = Decode(project.GSDML_Folder() / file.filename());
        const auto& aps = doc->ProfileBody->ApplicationProcess->DeviceAccessPointList->DevAccPointItemList;
        // The last access point, so files with several exercise a lookup
        // that is not simply the first entry.
        const TDeviceAccessPointItem& ap = *aps[aps.Count() - 1];
        network.push_back(Make_Device(std::move(doc), ap));
        // The index is the device's position in the network, which keeps addresses and names
        // distinct.
        Configure(*network.back(), static_cast<int>(network.size()) - 1);
    }
    Save_PROFINET_Netword_Project(network, project.Network_File());
    // If the file cannot be read, the text is empty.
    const std::string first = Read_File(project.Network_File()).value_or("");

    TPROFINET_Device_List loaded;
    const TNetwork_Load_Result r =
        Load_PROFINET_Network_Project(loaded, project.Folder, project.Network_File());
    EXPECT_TRUE(r.Dropped.empty());
    ASSERT_EQ(loaded.size(), network.size());
    // Saving the loaded network again and comparing the text byte for byte shows that loading
    // restores everything that saving writes.
    Save_PROFINET_Netword_Project(loaded, project.Network_File());
    const std::string second = Read_File(project.Network_File()).value_or("");
    EXPECT_TRUE(second == first);
    // On a mismatch both texts are written out so they can be compared.
    if (second != first) {
        Write_File_Atomic("/tmp/quildor_net_first.xml", first);
        Write_File_Atomic("/tmp/quildor_net_second.xml", second);
    }

    // These field checks point to which device and slot differ when the texts do not match.
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i]->FNameOfStation, network[i]->FNameOfStation);
        EXPECT_EQ(loaded[i]->FUpdateTime, network[i]->FUpdateTime);
        ASSERT_EQ(loaded[i]->SlotList.size(), network[i]->SlotList.size());
        for (size_t k = 0; k < loaded[i]->SlotList.size(); ++k) {
            const auto& a = *loaded[i]->SlotList[k];
            const auto& b = *network[i]->SlotList[k];
            // A slot must either have a module in both networks or have none in both.
            EXPECT_EQ(a.Selected_Module != nullptr, b.Selected_Module != nullptr);
            if (a.Selected_Module && b.Selected_Module) {
                EXPECT_EQ(a.Selected_Module->FID, b.Selected_Module->FID);
            }
            EXPECT_EQ(a.SubSlotList.size(), b.SubSlotList.size());
        }
    }
}
