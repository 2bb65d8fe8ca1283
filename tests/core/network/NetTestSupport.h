#pragma once

// Helpers shared by the network tests: a temporary project folder and
// devices built from the fixture GSDML file.

#include "gsdml/TGSDML.h"
#include "network/TPROFINET_Device.h"
#include "network/UPROFINET_Network_Access.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace nettest {

namespace fs = std::filesystem;

inline const std::string kFixtureName = "GSDML-V2.4-Quildor-NetTest-20260101.xml";

// Older GSDML files give the interface and its ports no ID. Access point
// "Old head" has such an interface with its timing and a port; "Bare head"
// has a system-defined list without any interface element.
inline const char* kInterfaceWithoutID = R"(<ISO15745Profile><ProfileHeader/><ProfileBody>
  <DeviceIdentity VendorID="1" DeviceID="1"/><DeviceFunction><Family MainFamily="M" ProductFamily="P"/></DeviceFunction>
  <ApplicationProcess><DeviceAccessPointList>
    <DeviceAccessPointItem ID="OLD" PhysicalSlots="0" MinDeviceInterval="64">
      <ModuleInfo><Name TextId="T_OLD"/><InfoText TextId="T_OLD"/></ModuleInfo>
      <SubslotList><SubslotItem SubslotNumber="32768" TextId="T_X1"/></SubslotList>
      <IOConfigData/>
      <SystemDefinedSubmoduleList>
        <InterfaceSubmoduleItem SubslotNumber="32768" SubmoduleIdentNumber="0x0001" TextId="T_IF">
          <ApplicationRelations><TimingProperties SendClock="32" ReductionRatio="1 2 4"/></ApplicationRelations>
        </InterfaceSubmoduleItem>
        <PortSubmoduleItem SubslotNumber="32769" SubmoduleIdentNumber="0x0002" TextId="T_P1"/>
      </SystemDefinedSubmoduleList>
    </DeviceAccessPointItem>
    <DeviceAccessPointItem ID="BARE" PhysicalSlots="0">
      <ModuleInfo><Name TextId="T_BARE"/><InfoText TextId="T_BARE"/></ModuleInfo><IOConfigData/>
      <SystemDefinedSubmoduleList>
        <PortSubmoduleItem SubslotNumber="32769" SubmoduleIdentNumber="0x0002" TextId="T_P1"/>
      </SystemDefinedSubmoduleList>
    </DeviceAccessPointItem>
  </DeviceAccessPointList>
  <ExternalTextList><PrimaryLanguage>
    <Text TextId="T_OLD" Value="Old head"/><Text TextId="T_BARE" Value="Bare head"/>
    <Text TextId="T_X1" Value="X1"/><Text TextId="T_IF" Value="Interface"/><Text TextId="T_P1" Value="Port 1"/>
  </PrimaryLanguage></ExternalTextList>
  </ApplicationProcess></ProfileBody></ISO15745Profile>)";

inline fs::path Fixture_Dir()
{
    return fs::path(QUILDOR_FIXTURES_DIR) / "network";
}

// A project folder of its own, removed at the end of the test.
class Temp_Project {
public:
    Temp_Project()
    {
        static std::atomic<int> counter{0};
        Folder = fs::temp_directory_path() /
                 ("quildor_net_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(Folder);
        fs::create_directories(Folder / "GSDML");
    }
    ~Temp_Project()
    {
        std::error_code ec;
        fs::remove_all(Folder, ec);
    }
    fs::path Network_File() const { return Folder / "PROFINET_Master_Network.xml"; }
    fs::path GSDML_Folder() const { return Folder / "GSDML"; }
    void Add_Copy(const fs::path& source, const std::string& asName = "") const
    {
        fs::copy_file(source, GSDML_Folder() / (asName.empty() ? source.filename().string() : asName),
                      fs::copy_options::overwrite_existing);
    }
    fs::path Folder;
};

inline std::unique_ptr<quildor::TGSDML> Decode(const fs::path& file)
{
    auto doc = std::make_unique<quildor::TGSDML>();
    const bool ok = doc->Decode_GSDML(file.parent_path().string() + "/", file.filename().string());
    EXPECT_TRUE(ok) << file << ": " << doc->Last_Error();
    return doc;
}

// A device as the network window adds it from the catalog: by the access
// point's name text ID, displayed name and category.
inline std::unique_ptr<quildor::TPROFINET_Device> Make_Device(std::unique_ptr<quildor::TGSDML> doc,
                                                              const quildor::TDeviceAccessPointItem& ap)
{
    auto dev = std::make_unique<quildor::TPROFINET_Device>();
    dev->FDeviceNameID = std::string(ap.ModuleInfo->FName);
    dev->FDeviceName = std::string(doc->GetString_ExternalTextList(ap.ModuleInfo->FName));
    if (!ap.ModuleInfo->FCategoryRef.empty())
        dev->FDeviceCategoryRef = std::string(doc->GetString_ExternalTextList(ap.ModuleInfo->FCategoryRef));
    dev->Set_GSDML(std::move(doc));
    dev->ReadInfoFromGSDML();
    return dev;
}

// Device for access point `apIndex` of the fixture file, decoded from `folder`.
inline std::unique_ptr<quildor::TPROFINET_Device> Fixture_Device(size_t apIndex = 0,
                                                                 const fs::path& folder = Fixture_Dir())
{
    auto doc = Decode(folder / kFixtureName);
    const auto& ap =
        *doc->ProfileBody->ApplicationProcess->DeviceAccessPointList->DevAccPointItemList[apIndex];
    return Make_Device(std::move(doc), ap);
}

inline std::vector<int> Slot_Numbers(const quildor::TPROFINET_Device& dev)
{
    std::vector<int> out;
    for (const auto& s : dev.SlotList)
        out.push_back(s->FSlotNum);
    return out;
}

inline std::vector<int> Subslot_Numbers(const quildor::TSubslotOwnList& list)
{
    std::vector<int> out;
    for (const auto& s : list)
        out.push_back(s->FSubslotNum);
    return out;
}

} // namespace nettest
