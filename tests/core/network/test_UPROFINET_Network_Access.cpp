// PROFINET_Master_Network.xml: layout, save-load round trips, position
// matching and the devices that cannot be rebuilt.

#include "NetTestSupport.h"

#include "common/Errors.h"
#include "common/UComon.h"
#include "common/XmlFile.h"

#include <fstream>
#include <functional>
#include <set>

using namespace quildor;
using namespace nettest;

namespace {

class Network_File : public ::testing::Test {
protected:
    // Copies the fixture GSDML into the temporary project, so the loader and Device() both find it
    // in the project's GSDML folder. This happens before every test, so each test starts with a
    // fresh copy.
    void SetUp() override { project.Add_Copy(Fixture_Dir() / kFixtureName); }

    // Builds a fixture device from the project's copy of the file. Access point 0 gives the
    // station "test-dev" with slots 0..4 and 7. Access point 1 gives "dap-two" with slots 0 and 1.
    std::unique_ptr<TPROFINET_Device> Device(size_t ap = 0)
    {
        return Fixture_Device(ap, project.GSDML_Folder());
    }

    std::string Save(const TPROFINET_Device_List& list)
    {
        // Writes the list to the project's network file, then reads the file back as text. An
        // unreadable file comes back as an empty string instead of throwing, so comparisons simply
        // fail.
        Save_PROFINET_Netword_Project(list, project.Network_File());
        return Read_File(project.Network_File()).value_or("");
    }

    // Loads into a fresh list, not into an existing one. The load result is copied out only when
    // the caller passes somewhere to keep it.
    TPROFINET_Device_List Load(TNetwork_Load_Result* result = nullptr)
    {
        TPROFINET_Device_List list;
        auto r = Load_PROFINET_Network_Project(list, project.Folder, project.Network_File());
        if (result)
            *result = r;
        return list;
    }

    // Rewrites the stored file through a DOM edit.
    template <class Edit> void Edit_File(Edit edit)
    {
        pugi::xml_document xml;
        // ASSERT_TRUE here returns from Edit_File alone, so a file that will not load skips the
        // edit. The test body then goes on and fails at its own checks.
        ASSERT_TRUE(Load_Xml_File(xml, project.Network_File()));
        // The edit receives the first Network element under the root. The loader reads devices
        // from that element.
        edit(xml.child("PROFINET_Master_Network").child("Network"));
        // Writes the edited DOM back atomically, so the next Load sees either the whole edit or
        // the old file.
        Save_Xml_File_Atomic(xml, project.Network_File());
    }

    // The engineer's choices on a fixture device.
    static void Configure(TPROFINET_Device& dev)
    {
        dev.FNameOfStation = "io-1";
        // The leading space is deliberate: the round trip must keep the address exactly, not
        // trimmed.
        dev.FIPAddress = " 192.168.0.10";
        dev.FNewSessionSPI = true;
        // The fixture has send clocks 8, 16, 32 and ratios 1, 2, 4, with the ratio varying
        // fastest. Index 5 is therefore 16 x 4, the update time "2", and it sets send clock 16
        // with ratio 4.
        ASSERT_TRUE(dev.CheckUpdateTime(5));
        // The chosen index is kept as well, since the file stores it as UpdateTime next to
        // SendClock and ReductionRadio.
        dev.FUpdateTime = 5;
        dev.FAnswerTime = 4;
        TPROFINET_Slot& s1 = *dev.Find_Slot(1);
        TPROFINET_Subslot& ss1 = *s1.SubSlotList[0];
        ss1.ParametersList[0]->Parameters_List[0]->FValue = "2";
        // The ampersand and angle brackets check that attribute escaping survives a save and a
        // load.
        ss1.ParametersList[0]->Parameters_List[1]->FMnemonic = "upper & <limit>";
        ss1.FStatus = true;
        ss1.FWord_Pos = true;
        ss1.FStartAddIn = 12;
        ss1.FMnemonic = "first";
        TPROFINET_Subslot& ss3 = *s1.SubSlotList[1];
        // Index 1 of subslot 3's list is PORTSUB, the port item placed like any submodule.
        ss3.Select_Submodule(ss3.SubmodulesList[1]);  // the port item
        // Clearing subslot 4's default selection must also survive the round trip, together with
        // its mnemonic.
        s1.SubSlotList[2]->Select_Submodule(nullptr); // removes a default submodule
        s1.SubSlotList[2]->FMnemonic = "emptied";
        TPROFINET_Slot& s2 = *dev.Find_Slot(2);
        // Index 0 of slot 2's list is module A. Selecting it gives slot 2 the four subslots 1, 3,
        // 4 and 9.
        s2.Select_Module(s2.ModulesList[0]);
    }

    // Each test gets its own temporary project, created with the fixture.
    Temp_Project project;
};

} // namespace

TEST_F(Network_File, Save_Load_Save_Gives_The_Same_Model_And_Bytes)
{
    TPROFINET_Device_List list;
    list.push_back(Device(0));
    Configure(*list.back());
    list.push_back(Device(1));
    // The second device is left exactly as built, so defaults must round trip too.
    const std::string first = Save(list);

    TNetwork_Load_Result r;
    TPROFINET_Device_List loaded = Load(&r);
    EXPECT_TRUE(r.File_Found);
    EXPECT_TRUE(r.Dropped.empty());
    ASSERT_EQ(loaded.size(), 2u);
    // The saved bytes must be identical after a load. Any attribute that is lost, reordered or
    // reformatted would show up here.
    EXPECT_EQ(Save(loaded), first);

    const TPROFINET_Device& d = *loaded[0];
    EXPECT_EQ(d.FNameOfStation, "io-1");
    EXPECT_EQ(d.FIPAddress, " 192.168.0.10");
    EXPECT_TRUE(d.FNewSessionSPI);
    EXPECT_EQ(d.FUpdateTime, 5);
    // These values come from index 5 being re-applied at load time, not only from stored
    // attributes.
    EXPECT_EQ(d.FSendClock, 16);
    EXPECT_EQ(d.FReductionRadio, 4);
    EXPECT_EQ(d.FAnswerTime, 4);
    const TPROFINET_Slot& s1 = *d.Find_Slot(1);
    const TPROFINET_Subslot& ss1 = *s1.SubSlotList[0];
    EXPECT_EQ(ss1.ParametersList[0]->Parameters_List[0]->FValue, "2");
    EXPECT_EQ(ss1.ParametersList[0]->Parameters_List[1]->FMnemonic, "upper & <limit>");
    EXPECT_TRUE(ss1.FStatus);
    EXPECT_TRUE(ss1.FWord_Pos);
    EXPECT_EQ(ss1.FStartAddIn, 12);
    EXPECT_EQ(ss1.FMnemonic, "first");
    ASSERT_NE(s1.SubSlotList[1]->Selected_SubModule, nullptr);
    EXPECT_EQ(s1.SubSlotList[1]->Selected_SubModule->FID, "PORTSUB");
    // A submodule the engineer removed stays removed.
    EXPECT_EQ(s1.SubSlotList[2]->Selected_SubModule, nullptr);
    EXPECT_TRUE(s1.SubSlotList[2]->ParametersList.empty());
    EXPECT_EQ(s1.SubSlotList[2]->FMnemonic, "emptied");
    ASSERT_NE(d.Find_Slot(2)->Selected_Module, nullptr);
    // Re-selecting module A in slot 2 at load time must rebuild its four subslots.
    EXPECT_EQ(d.Find_Slot(2)->SubSlotList.size(), 4u);
    EXPECT_EQ(loaded[1]->FNameOfStation, "dap-two");
}

TEST_F(Network_File, Interface_And_Port_Without_ID_Survive_Save_And_Load)
{
    // The GSDML file is written straight into the project's GSDML folder, so the load can rebuild
    // the device from it.
    Write_File_Atomic(project.GSDML_Folder() / "GSDML-old.xml", kInterfaceWithoutID);
    TPROFINET_Device_List list;
    list.push_back(std::make_unique<TPROFINET_Device>());
    list.back()->FDeviceName = "Old head";
    list.back()->Set_GSDML(Decode(project.GSDML_Folder() / "GSDML-old.xml"));
    list.back()->ReadInfoFromGSDML();
    // This head's only send clock is 32, with ratios 1, 2 and 4. Index 2 is 32 x 4, the update
    // time "4", which the load must give back.
    ASSERT_TRUE(list.back()->CheckUpdateTime(2));
    list.back()->FUpdateTime = 2;
    const std::string text = Save(list);
    // The interface subslot is saved with an empty Submodule_ID and ident number 1, the values the
    // build gave it.
    EXPECT_NE(text.find("<Subslot SubslotNumber=\"32768\" Submodule_ID=\"\" Submodule_IdentNumber=\"1\""),
              std::string::npos)
        << text;
    auto loaded = Load();
    ASSERT_EQ(loaded.size(), 1u);
    const TSubslotOwnList& ss = loaded[0]->SlotList[0]->SubSlotList;
    ASSERT_EQ(ss.size(), 2u);
    // Both the interface and its port must get a submodule back, even though neither has an ID to
    // match on.
    for (const auto& s : ss)
        EXPECT_NE(s->Selected_SubModule, nullptr) << s->FSubslotNum;
    EXPECT_EQ(loaded[0]->FSendClock, 32);
    EXPECT_EQ(loaded[0]->FReductionRadio, 4);
    EXPECT_EQ(Save(loaded), text);
}

TEST_F(Network_File, Layout_Attribute_By_Attribute)
{
    TPROFINET_Device_List list;
    list.push_back(Device(0));
    const std::string text = Save(list);
    // Root first, the version comment after it, no declaration, no indentation.
    EXPECT_EQ(
        text.rfind("<PROFINET_Master_Network><Network><Device GSDML_FileName=\"" + kFixtureName +
                       "\" NameOfStation=\"test-dev\" DeviceName=\"Test DAP One\" DeviceNameID=\"T_DAP1\" "
                       "DeviceCategoryRef=\"Heads\" IPAddress=\"\" NewSessionSPI=\"0\" UpdateTime=\"0\" "
                       "SendClock=\"32\" ReductionRadio=\"2\" AnswerTime=\"0\" ObjectUUID_LocalIndex=\"7\">",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find("</Network></PROFINET_Master_Network><!--SW_VERSION = 1.007-->"), std::string::npos);
    // API 14848 is 0x3A00, the virtual submodule's API. Flags are written as "N" when false.
    EXPECT_NE(text.find("<Slots><Slot Module_ID=\"DAP1\" ModuleIdentNumber=\"0\" SlotNumber=\"0\"><Subslots>"
                        "<Subslot SubslotNumber=\"1\" Submodule_ID=\"VS_DAP\" Submodule_IdentNumber=\"16\" "
                        "Submodule_LenIN=\"0\" Submodule_LenOUT=\"0\" API=\"14848\" "
                        "ParameterizationDisallowed=\"false\" StartAddIn=\"0\" QuantityIn=\"0\" "
                        "StartAddOut=\"0\" QuantityOut=\"0\" Status=\"N\" Word_Pos=\"N\" Mnemonic=\"\"/>"),
              std::string::npos)
        << text;
    // Ident number 4097 is 0x1001, submodule 1's ident number.
    EXPECT_NE(text.find("<Slot Module_ID=\"M_A\" ModuleIdentNumber=\"256\" SlotNumber=\"1\"><Subslots>"
                        "<Subslot SubslotNumber=\"1\" Submodule_ID=\"SM_1\" Submodule_IdentNumber=\"4097\" "
                        "Submodule_LenIN=\"1\" Submodule_LenOUT=\"2\" API=\"0\""),
              std::string::npos);
    // Each record group is written with its parameters and its constant data. FValue and FMnemonic
    // stay empty because nothing was chosen.
    EXPECT_NE(text.find("<Parameters><ParamGroup GroupName=\"Settings\" Index=\"100\" "
                        "DataConst=\"0x00,0x01,0x02,0x00\" DataByteOffset=\"0\" Length=\"4\">"
                        "<Param Value=\"\" Mnemonic=\"\" ByteOffset=\"0\" BitOffset=\"0\" BitLength=\"8\" "
                        "Name=\"Mode\" Length=\"0\" DataType=\"Unsigned8\" DefaultValue=\"1\"/>"),
              std::string::npos);
    // A slot without module: empty ID, ident number 0, no Subslots.
    EXPECT_NE(text.find("<Slot Module_ID=\"\" ModuleIdentNumber=\"0\" SlotNumber=\"2\"/>"),
              std::string::npos);
    // A subslot without submodule keeps its own fields only.
    EXPECT_NE(text.find("<Subslot SubslotNumber=\"3\" Submodule_ID=\"\" Submodule_IdentNumber=\"0\" "
                        "Submodule_LenIN=\"0\" Submodule_LenOUT=\"0\" API=\"0\" "
                        "ParameterizationDisallowed=\"false\""),
              std::string::npos);
}

TEST_F(Network_File, Device_Without_Access_Point_Has_No_Slots)
{
    TPROFINET_Device_List list;
    list.push_back(std::make_unique<TPROFINET_Device>());
    list.back()->FDeviceName = "No such device";
    list.back()->Set_GSDML(Decode(project.GSDML_Folder() / kFixtureName));
    list.back()->ReadInfoFromGSDML();
    const std::string text = Save(list);
    // Without an access point, a device is one self-closed Device element that keeps the default
    // timing 32 x 2.
    EXPECT_EQ(text, "<PROFINET_Master_Network><Network><Device GSDML_FileName=\"" + kFixtureName +
                        "\" NameOfStation=\"\" DeviceName=\"No such device\" DeviceNameID=\"\" "
                        "DeviceCategoryRef=\"\" IPAddress=\"\" NewSessionSPI=\"0\" UpdateTime=\"0\" "
                        "SendClock=\"32\" ReductionRadio=\"2\" AnswerTime=\"0\" ObjectUUID_LocalIndex=\"1\"/>"
                        "</Network></PROFINET_Master_Network><!--SW_VERSION = 1.007-->");
    auto loaded = Load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded[0]->SlotList.empty());
    // Loading it back gives no slots, and saving again reproduces the same text.
    EXPECT_EQ(Save(loaded), text);
}

TEST_F(Network_File, Count_Mismatch_Keeps_The_GSDML_Defaults)
{
    TPROFINET_Device_List list;
    list.push_back(Device(0));
    Configure(*list.back());
    Save(list);
    Edit_File([](pugi::xml_node network) {
        pugi::xml_node slots = network.child("Device").child("Slots");
        // The last Slot is slot 7, the one appended after the physical slots. Its removal leaves
        // five saved slots against six built ones.
        slots.remove_child(slots.last_child());
    });
    auto loaded = Load();
    ASSERT_EQ(loaded.size(), 1u);
    const TPROFINET_Device& d = *loaded[0];
    // With the counts different, no saved slot data is applied. Slot 2 stays unselected, subslot 3
    // keeps no submodule, and parameters keep their empty values.
    EXPECT_EQ(d.Find_Slot(2)->Selected_Module, nullptr);
    const TPROFINET_Slot& s1 = *d.Find_Slot(1);
    EXPECT_EQ(s1.SubSlotList[1]->Selected_SubModule, nullptr);
    EXPECT_EQ(s1.SubSlotList[0]->ParametersList[0]->Parameters_List[0]->FValue, "");
    // The device's own attributes still load.
    EXPECT_EQ(d.FNameOfStation, "io-1");
}

TEST_F(Network_File, Unknown_Module_Keeps_The_Slot_As_Built)
{
    TPROFINET_Device_List list;
    list.push_back(Device(0));
    Configure(*list.back());
    Save(list);
    Edit_File([](pugi::xml_node network) {
        pugi::xml_node slot = network.child("Device").child("Slots").first_child();
        // The first Slot child is slot 0, the access point, so its next sibling is slot 1.
        slot = slot.next_sibling(); // slot 1
        slot.attribute("Module_ID").set_value("GONE");
        // Slot 2 lists only module A, so M_B cannot be selected there.
        slot.next_sibling().attribute("Module_ID").set_value("M_B"); // slot 2 does not offer M_B
    });
    auto loaded = Load();
    ASSERT_EQ(loaded.size(), 1u);
    const TPROFINET_Slot& s1 = *loaded[0]->Find_Slot(1);
    ASSERT_NE(s1.Selected_Module, nullptr);
    // An unknown ID leaves the module that the build selected in slot 1.
    EXPECT_EQ(s1.Selected_Module->FID, "M_A");
    EXPECT_EQ(loaded[0]->Find_Slot(2)->Selected_Module, nullptr);
}

TEST_F(Network_File, Devices_Of_One_File_Share_One_Decoding)
{
    TPROFINET_Device_List list;
    list.push_back(Device(0));
    list.push_back(Device(1));
    list.push_back(Device(0));
    // Devices 0 and 2 come from the same access point, so their saved elements differ only in what
    // the save itself adds.
    const std::string saved = Save(list);
    TPROFINET_Device_List loaded = Load();
    ASSERT_EQ(loaded.size(), 3u);
    ASSERT_NE(loaded[0]->GSDML(), nullptr);
    // After the load, all three devices point at one decoded document, since they name one file.
    EXPECT_EQ(loaded[0]->GSDML(), loaded[1]->GSDML());
    EXPECT_EQ(loaded[0]->GSDML(), loaded[2]->GSDML());
    // The document lives as long as any device built from it.
    loaded.erase(loaded.begin());
    // The two removed devices held the same document. The one left must still reach its access
    // point through it.
    loaded.erase(loaded.begin());
    EXPECT_NE(loaded[0]->Find_Access_Point(), nullptr);
    loaded.insert(loaded.begin(), Device(1));
    loaded.insert(loaded.begin(), Device(0));
    // Rebuilding the first two in their old places must give back the same text.
    EXPECT_EQ(Save(loaded), saved);
}

TEST_F(Network_File, Devices_That_Cannot_Be_Rebuilt_Are_Reported)
{
    // Well-formed XML that is not a device description, for the Not_Decoded case.
    Write_File_Atomic(project.GSDML_Folder() / "GSDML-not-a-device.xml", "<Other/>");
    TPROFINET_Device_List list;
    list.push_back(Device(0));
    Save(list);
    Edit_File([](pugi::xml_node network) {
        const struct {
            const char* file;
            const char* station;
        } extra[] = {{"GSDML-gone.xml", "gone"},
                     {"GSDML-not-a-device.xml", "junk"},
                     {"../GSDML/GSDML-V2.4-Quildor-NetTest-20260101.xml", "outside"},
                     {"", "unnamed"}};
        for (const auto& e : extra) {
            // Each extra device is a copy of the good one, so DeviceName stays "Test DAP One"
            // while file and station change.
            pugi::xml_node d = network.append_copy(network.first_child());
            d.attribute("GSDML_FileName").set_value(e.file);
            d.attribute("NameOfStation").set_value(e.station);
        }
        // A good device in a second Network element is never read: a save
        // would drop it unless the engineer is told.
        pugi::xml_node second = network.parent().append_child("Network");
        // This device is in a second Network element, which the loader does not read.
        second.append_copy(network.first_child()).attribute("NameOfStation").set_value("second-list");
    });
    TNetwork_Load_Result r;
    auto loaded = Load(&r);
    ASSERT_EQ(loaded.size(), 1u);
    // Four reports come from the first Network and one from the second. Positions keep counting
    // across both, so the good device is 0 and the reports are 1..5.
    ASSERT_EQ(r.Dropped.size(), 5u);
    using Why = TDropped_Device::Why;
    // A path leaving the folder and an empty file name are both refused as names, before any copy
    // is looked for.
    const Why reasons[] = {Why::Missing_Copy, Why::Not_Decoded, Why::Invalid_Name, Why::Invalid_Name,
                           Why::Unread_List};
    const char* stations[] = {"gone", "junk", "outside", "unnamed", "second-list"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.Dropped[i].Position, i + 1);
        EXPECT_EQ(r.Dropped[i].Reason, reasons[i]) << i;
        EXPECT_EQ(r.Dropped[i].NameOfStation, stations[i]);
        EXPECT_EQ(r.Dropped[i].DeviceName, "Test DAP One");
    }
    EXPECT_EQ(r.Dropped[0].GSDML_FileName, "GSDML-gone.xml");
}

TEST_F(Network_File, Errors_Stop_The_Load_And_Leave_The_List_Alone)
{
    TPROFINET_Device_List list;
    list.push_back(Device(0));
    Save(list);
    TPROFINET_Device_List target;
    // Every failing load below must throw and leave this one-device list as it was.
    target.push_back(Device(1));

    // A GSDML copy that is not well-formed XML.
    Write_File_Atomic(project.GSDML_Folder() / "GSDML-broken.xml", "<ISO15745Profile><ProfileHeader>");
    Edit_File([](pugi::xml_node network) {
        // The load throws the parse error of the broken GSDML copy.
        network.append_copy(network.first_child()).attribute("GSDML_FileName").set_value("GSDML-broken.xml");
    });
    EXPECT_THROW(Load_PROFINET_Network_Project(target, project.Folder, project.Network_File()),
                 XmlParseError);
    EXPECT_EQ(target.size(), 1u);

    // A device without one of its integer attributes.
    Save(list);
    Edit_File([](pugi::xml_node network) {
        // "4x" is not a whole integer, so reading the attribute throws rather than loading a
        // device.
        network.append_copy(network.first_child()).attribute("AnswerTime").set_value("4x");
    });
    EXPECT_THROW(Load_PROFINET_Network_Project(target, project.Folder, project.Network_File()), QuildorError);
    EXPECT_EQ(target.size(), 1u);

    // The network file itself not well-formed.
    Write_File_Atomic(project.Network_File(), "<PROFINET_Master_Network><Network>");
    EXPECT_THROW(Load_PROFINET_Network_Project(target, project.Folder, project.Network_File()),
                 XmlParseError);
    EXPECT_EQ(target.size(), 1u);

    // The network file there but unreadable: loading it as "no network"
    // would let the next save erase every device.
    std::filesystem::remove(project.Network_File());
    // On Linux this file can be written but not read. The opened-file check below keeps the
    // assertions to systems where opening really fails.
    std::filesystem::create_symlink("/proc/sys/vm/drop_caches",
                                    project.Network_File()); // write-only, also for root
    if (!std::ifstream(project.Network_File()).is_open()) {
        EXPECT_THROW(Load_PROFINET_Network_Project(target, project.Folder, project.Network_File()),
                     QuildorError);
        EXPECT_EQ(target.size(), 1u);
    }
}

TEST_F(Network_File, File_Without_Network_Loads_Without_Devices)
{
    for (const char* text :
         {"<Other><Network><Device GSDML_FileName=\"x\"/></Network></Other>", "<PROFINET_Master_Network/>",
          "<PROFINET_Master_Network><Devices/></PROFINET_Master_Network>"}) {
        // The three texts are a wrong root, a root without Network, and a Network missing from a
        // correct root.
        Write_File_Atomic(project.Network_File(), text);
        TNetwork_Load_Result r;
        EXPECT_TRUE(Load(&r).empty()) << text;
        // A file that is present but has no network still counts as found, which is how it differs
        // from a missing file.
        EXPECT_TRUE(r.File_Found);
        EXPECT_TRUE(r.Dropped.empty());
    }
    std::filesystem::remove(project.Network_File());
    TNetwork_Load_Result r;
    EXPECT_TRUE(Load(&r).empty());
    EXPECT_FALSE(r.File_Found);
}

TEST_F(Network_File, Failed_Write_Is_Reported_And_Keeps_The_Old_File)
{
    TPROFINET_Device_List list;
    list.push_back(Device(0));
    const std::string before = Save(list);
    // The folder "missing" does not exist, so the write fails. It must throw without touching the
    // project's current network file.
    EXPECT_THROW(Save_PROFINET_Netword_Project(list, project.Folder / "missing" / "net.xml"), QuildorError);
    EXPECT_EQ(Read_File(project.Network_File()).value_or(""), before);
}

TEST(Add_Device, Copies_The_File_And_Builds_The_Chosen_Access_Point)
{
    Temp_Project project;
    // The add must create the GSDML folder itself.
    std::filesystem::remove_all(project.GSDML_Folder()); // made by the add
    auto catalogDoc = Decode(Fixture_Dir() / kFixtureName);
    auto dev = Add_PROFINET_Device(project.Folder, *catalogDoc, "T_DAP2", "Test DAP Two", "");
    ASSERT_NE(dev, nullptr);
    // The catalog file is copied into the project's GSDML folder under its own name.
    EXPECT_TRUE(std::filesystem::is_regular_file(project.GSDML_Folder() / kFixtureName));
    EXPECT_EQ(dev->FNameOfStation, "dap-two");
    EXPECT_EQ(dev->SlotList.size(), 2u);
    EXPECT_EQ(dev->FIPAddress, "");
    EXPECT_EQ(dev->FUpdateTime, 0);
    EXPECT_EQ(dev->FAnswerTime, 0);
    EXPECT_FALSE(dev->FNewSessionSPI);
    EXPECT_EQ(Device_GSDML_FileName(*dev), kFixtureName);

    // A catalog file whose copy turns out not to decode adds nothing; the
    // copy stays.
    Write_File_Atomic(project.Folder / "GSDML-plain.xml", "<Other/>");
    TGSDML fake;
    // The path ends with a slash, and the file name is appended after it.
    fake.FGSDML_Path = project.Folder.string() + "/";
    fake.FGSDML_FileName = "GSDML-plain.xml";
    std::string why;
    // The copy succeeds, but it does not decode. The result is null, the reason goes into why, and
    // the copy is left behind.
    EXPECT_EQ(Add_PROFINET_Device(project.Folder, fake, "", "x", "", &why), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(project.GSDML_Folder() / "GSDML-plain.xml"));
    EXPECT_FALSE(why.empty());

    // A copy that cannot be made is an error with the system's reason, not
    // a device built from the copy that was there before.
    std::filesystem::remove(project.Folder / "GSDML-plain.xml");
    // The source is gone while an older copy still sits in the GSDML folder. The add must throw
    // instead of building from that copy.
    EXPECT_THROW(Add_PROFINET_Device(project.Folder, fake, "", "x", ""), QuildorError);
}

// Undo and redo set the network to an earlier text: the device objects at
// hand (the network's and those set aside) are kept or set back in place,
// so no step waits for a build, and every step comes back to the byte.
TEST_F(Network_File, Restore_Reuses_The_Devices_At_Hand_And_Gives_Every_Step_Back)
{
    TPROFINET_Device_List list;
    list.push_back(Device(0));
    list.push_back(Device(1));
    list.push_back(Device(0));
    // steps[0] is the network before any edit, and each edit then adds one text.
    std::vector<std::string> steps{PROFINET_Network_Text(list)};
    // Addresses of the three original devices, to check that a restore never builds a new object.
    std::set<const TPROFINET_Device*> objects;
    for (const auto& d : list)
        objects.insert(d.get());

    // Deleted devices are kept here so that a restore can put them back.
    TPROFINET_Device_List spare;
    const std::vector<std::function<void()>> edits{
        [&] { Configure(*list[0]); },
        [&] { list[2]->FNewSessionSPI = true; },
        [&] { list[2]->Find_Slot(2)->Select_Module(list[2]->Find_Slot(2)->ModulesList[0]); },
        [&] { list[2]->Find_Slot(1)->SubSlotList[0]->ParametersList[0]->Parameters_List[0]->FValue = "3"; },
        [&] { // a delete keeps the device aside
            // The device moves to spare first, leaving a null entry in the list, which the erase
            // then drops.
            spare.push_back(std::move(list[1]));
            list.erase(list.begin() + 1);
        },
        [&] { std::swap(list[0], list[1]); },
    };
    for (const auto& edit : edits) {
        edit();
        steps.push_back(PROFINET_Network_Text(list));
    }
    // Back through every step, then forward again.
    std::vector<size_t> order;
    // With seven steps this runs i through 5, 4, 3, 2, 1, 0, skipping the last step, which is the
    // current state.
    for (size_t i = steps.size() - 1; i-- > 0;)
        order.push_back(i);
    // Then forward through steps 1 to 6.
    for (size_t i = 1; i < steps.size(); ++i)
        order.push_back(i);
    for (size_t i : order) {
        SCOPED_TRACE("step " + std::to_string(i));
        Restore_PROFINET_Network(list, spare, steps[i], project.Folder);
        EXPECT_EQ(PROFINET_Network_Text(list), steps[i]);
        for (const auto& d : list)
            EXPECT_TRUE(objects.count(d.get())) << "a device was built again";
        // Devices only move between list and spare, so there are always three in all.
        EXPECT_EQ(list.size() + spare.size(), 3u);
    }
}

TEST_F(Network_File, Restore_Builds_What_Is_Not_At_Hand_And_Refuses_Broken_Text)
{
    TPROFINET_Device_List list;
    list.push_back(Device(0));
    const std::string one = PROFINET_Network_Text(list);
    list.push_back(Device(1));
    const std::string two = PROFINET_Network_Text(list);
    const TPROFINET_Device* first = list[0].get();

    // The second device gone for good (no spare): building it again.
    TPROFINET_Device_List spare;
    // Restoring the one-device text puts the second device into spare.
    Restore_PROFINET_Network(list, spare, one, project.Folder);
    ASSERT_EQ(spare.size(), 1u);
    // Clearing spare means the second device is gone for good, so the next restore must build it
    // from the GSDML.
    spare.clear();
    Restore_PROFINET_Network(list, spare, two, project.Folder);
    EXPECT_EQ(PROFINET_Network_Text(list), two);
    // The first device is kept in place and not rebuilt.
    EXPECT_EQ(list[0].get(), first);
    // Another access point cannot be restored in place.
    EXPECT_EQ(Restore_PROFINET_Device(*list[0], Device_Texts_Of(two)[1]), TDevice_Restore::Other_Kind);
    EXPECT_EQ(PROFINET_Network_Text(list), two);

    // A text that is not well-formed changes nothing.
    EXPECT_THROW(Restore_PROFINET_Network(list, spare, "<PROFINET_Master_Network><Net", project.Folder),
                 XmlParseError);
    EXPECT_EQ(PROFINET_Network_Text(list), two);
    EXPECT_EQ(list[0].get(), first);
}
