// Building a device from a GSDML document, its timing, lookups and copies.

#include "NetTestSupport.h"

#include <clocale>

using namespace quildor;
using namespace nettest;

namespace {

const TPROFINET_Submodule* Selected(const TPROFINET_Subslot& ss)
{
    return ss.Selected_SubModule;
}

std::vector<std::string> Submodule_IDs(const TPROFINET_Subslot& ss)
{
    std::vector<std::string> out;
    for (const auto* s : ss.SubmodulesList)
        out.push_back(s->FID);
    return out;
}

} // namespace

TEST(Slot_List, Items_Ranges_And_Rubbish)
{
    const struct {
        const char* text;
        std::vector<int32_t> numbers;
    } cases[] = {
        {"1 3..4", {1, 3, 4}},
        {"5..2", {}},
        {"x", {}},
        {"  0..2   7 ", {0, 1, 2, 7}},
        {"3 .. 5", {3, 5}},     // a lone ".." is an item without numbers
        {"2..2 0x10", {2, 16}}, // integer conversion accepts hexadecimal
        {"-1 1..-3 4", {4}},
        {"0..70000", {}}, // beyond any slot number: ignored, not 70001 slots
        {"", {}},
        {"3 1..4 1 1..2", {3, 1, 2, 4}}, // a number given again is taken once
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse_Slot_List(c.text), c.numbers) << '"' << c.text << '"';
    // "1..65535", even given a thousand times, makes a bounded list.
    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += "1..65535 ";
    const auto numbers = Parse_Slot_List(many);
    ASSERT_EQ(numbers.size(), Max_Slot_List_Numbers);
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), static_cast<int32_t>(Max_Slot_List_Numbers));
}

// 5000 send clocks and 5000 ratios made 25 million update times; each
// value is now taken once, only where the image can hold it, and the lists
// are bounded.
TEST(Device_Build, Update_Time_Lists_Are_Unique_And_Bounded)
{
    std::string clocks = "32 32 0 8 70000 8", ratios;
    for (int i = 1; i <= 5000; ++i)
        ratios += std::to_string(i % 1000 + 1) + " ";
    std::string text = *Read_File(Fixture_Dir() / kFixtureName);
    const std::string from = "SendClock=\"8 16 32\" ReductionRatio=\"1 2 4\"";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(),
                 "SendClock=\"" + clocks + "\" ReductionRatio=\"" + ratios + "\"");
    auto doc = std::make_unique<TGSDML>();
    ASSERT_TRUE(doc->Decode_GSDML_Text(text));
    const auto& ap = *doc->ProfileBody->ApplicationProcess->DeviceAccessPointList->DevAccPointItemList[0];
    auto dev = Make_Device(std::move(doc), ap);
    EXPECT_EQ(dev->Values_SendClock, (std::vector<int32_t>{32, 8}));
    ASSERT_EQ(dev->Values_ReductionRadio.size(), Max_Timing_Values);
    EXPECT_EQ(dev->Values_ReductionRadio.front(), 2);
    EXPECT_EQ(dev->UpdateTimeVal.size(), 2 * Max_Timing_Values);
}

TEST(Format_General, Twelve_Digits_Point_Separator)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.25, "0.25"},
        {0.5, "0.5"},
        {1, "1"},
        {128, "128"},
        {1920, "1920"},
        {0.03125, "0.03125"},
        {1.0 / 3, "0.333333333333"},
        {2.0 / 3, "0.666666666667"},
        {-2.5, "-2.5"},
        {0, "0"},
        {1e-6, "1E-6"},
        {123456789012345.0, "1.23456789012E14"},
        {999999999999.0, "999999999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format_General(c.value), c.text) << c.value;

    // A locale with a decimal comma must not change the texts.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        EXPECT_EQ(Format_General(0.5), "0.5");
        std::setlocale(LC_ALL, "C");
    }
}

TEST(Device_Build, Slots_In_Order_With_Access_Point_First)
{
    auto dev = Fixture_Device();
    // Physical 0..4, access point fixed in 0, slot 7 only named by an
    // allowed-in list and so appended after the physical ones.
    EXPECT_EQ(Slot_Numbers(*dev), (std::vector<int>{0, 1, 2, 3, 4, 7}));
    for (size_t i = 0; i < dev->SlotList.size(); ++i)
        EXPECT_EQ(dev->SlotList[i]->FFixed, i == 0) << "slot position " << i;
    EXPECT_EQ(dev->FFixedInSlots, 0);
    EXPECT_EQ(dev->FNameOfStation, "test-dev");
    EXPECT_EQ(dev->FMinDevInterval, 32);

    const TPROFINET_Slot& ap = *dev->SlotList[0];
    ASSERT_NE(ap.Selected_Module, nullptr);
    EXPECT_EQ(ap.Selected_Module->FID, "DAP1");
    EXPECT_EQ(ap.Selected_Module->FName, "Test DAP One");
    EXPECT_EQ(ap.Selected_Module->FModuleIdentNumber, 0u);
    EXPECT_EQ(ap.ModulesList.size(), 1u);
    EXPECT_TRUE(ap.ModNameList.empty());
    // Virtual submodule, interface and port, each fixed and selected.
    EXPECT_EQ(Subslot_Numbers(ap.SubSlotList), (std::vector<int>{1, 32768, 32769}));
    const char* names[] = {"Head", "Interface", "Port 1"};
    const char* ids[] = {"VS_DAP", "IF", "P1"};
    for (size_t i = 0; i < 3; ++i) {
        const TPROFINET_Subslot& ss = *ap.SubSlotList[i];
        EXPECT_TRUE(ss.FFixed);
        EXPECT_EQ(ss.FSubSlotName, names[i]);
        ASSERT_NE(Selected(ss), nullptr);
        EXPECT_EQ(Selected(ss)->FID, ids[i]);
        // Interface and ports take the API of the last virtual submodule.
        EXPECT_EQ(Selected(ss)->FAPI, 0x3A00u);
    }
    EXPECT_TRUE(Selected(*ap.SubSlotList[1])->FParameterizationDisallowed);
}

TEST(Device_Build, Module_Imports_Follow_The_Table)
{
    auto dev = Fixture_Device();
    const TPROFINET_Slot& s1 = *dev->Find_Slot(1);
    const TPROFINET_Slot& s2 = *dev->Find_Slot(2);
    const TPROFINET_Slot& s3 = *dev->Find_Slot(3);
    const TPROFINET_Slot& s4 = *dev->Find_Slot(4);
    const TPROFINET_Slot& s7 = *dev->Find_Slot(7);

    // Allowed in 1, 2, 7 and used in 1.
    for (const TPROFINET_Slot* s : {&s1, &s2, &s7}) {
        ASSERT_EQ(s->ModulesList.size(), 1u) << s->FSlotNum;
        EXPECT_EQ(s->ModulesList[0]->FID, "M_A");
        EXPECT_EQ(s->ModNameList, std::vector<std::string>{"Module A (A-1)"});
    }
    ASSERT_NE(s1.Selected_Module, nullptr);
    EXPECT_EQ(s1.Selected_Module->FID, "M_A");
    EXPECT_EQ(Subslot_Numbers(s1.SubSlotList), (std::vector<int>{1, 3, 4, 9}));
    // Used-in without allowed-in imports nothing: slot 2 keeps no selection.
    EXPECT_EQ(s2.Selected_Module, nullptr);
    EXPECT_TRUE(s2.SubSlotList.empty());
    EXPECT_EQ(s7.Selected_Module, nullptr);

    // Fixed in an existing slot: only this module, selected, names untouched.
    ASSERT_EQ(s3.ModulesList.size(), 1u);
    EXPECT_EQ(s3.Selected_Module, s3.ModulesList[0]);
    EXPECT_EQ(s3.Selected_Module->FID, "M_B");
    EXPECT_TRUE(s3.ModNameList.empty());
    ASSERT_EQ(s3.SubSlotList.size(), 1u);
    EXPECT_TRUE(s3.SubSlotList[0]->FFixed);
    EXPECT_EQ(s3.SubSlotList[0]->ParametersList.size(), 1u);

    // An unknown module target imports nothing.
    EXPECT_TRUE(s4.ModulesList.empty());
}

TEST(Device_Build, Submodule_Imports_Follow_The_Table)
{
    auto dev = Fixture_Device();
    const TPROFINET_Module& ma = *dev->Find_Slot(1)->ModulesList[0];
    // Physical "1 3..4 5..2 x" gives 1, 3, 4; fixed-in 9 appends 9.
    ASSERT_EQ(Subslot_Numbers(ma.SubslotsList), (std::vector<int>{1, 3, 4, 9}));
    const TPROFINET_Subslot& ss1 = *ma.SubslotsList[0];
    const TPROFINET_Subslot& ss3 = *ma.SubslotsList[1];
    const TPROFINET_Subslot& ss4 = *ma.SubslotsList[2];
    const TPROFINET_Subslot& ss9 = *ma.SubslotsList[3];
    EXPECT_EQ(ss1.FSubSlotName, "Channel 1");
    EXPECT_EQ(ss3.FSubSlotName, "");
    EXPECT_EQ(ss9.FSubSlotName, "Channel 9");

    // Fixed into a subslot the physical list made, and into a new one: both
    // receive the submodule's records.
    for (const TPROFINET_Subslot* ss : {&ss1, &ss9}) {
        ASSERT_NE(Selected(*ss), nullptr);
        EXPECT_EQ(ss->SubmodulesList.size(), 1u);
        EXPECT_EQ(ss->SubModNameList.size(), 1u);
        EXPECT_EQ(ss->ParametersList.size(), Selected(*ss)->ParametersList.size());
        EXPECT_FALSE(ss->ParametersList.empty());
    }
    EXPECT_EQ(Selected(ss1)->FID, "SM_1");
    EXPECT_EQ(Selected(ss9)->FID, "SM_2");

    // Allowed in 3 and 4, used in 4; the port item of the submodule list is
    // placed like any submodule; SM_4 (used-in only) nowhere.
    EXPECT_EQ(Submodule_IDs(ss3), (std::vector<std::string>{"SM_3", "PORTSUB"}));
    EXPECT_EQ(ss3.SubModNameList, (std::vector<std::string>{"Submodule 3", "Extra port"}));
    EXPECT_EQ(Selected(ss3), nullptr);
    EXPECT_TRUE(ss3.ParametersList.empty());
    EXPECT_EQ(Submodule_IDs(ss4), std::vector<std::string>{"SM_3"});
    ASSERT_NE(Selected(ss4), nullptr);
    EXPECT_EQ(ss4.ParametersList.size(), 1u);

    const TPROFINET_Submodule& port = *ss3.SubmodulesList[1];
    EXPECT_EQ(port.FName, "Extra port");
    EXPECT_EQ(port.FIdentNumber, 0x9000u);
    EXPECT_EQ(port.FAPI, 0u);
    EXPECT_EQ(port.FDataLenIn, 0);
    EXPECT_EQ(port.FDataLenOut, 0);
    EXPECT_TRUE(port.FParameterizationDisallowed);
}

TEST(Device_Build, Submodules_And_Records)
{
    auto dev = Fixture_Device();
    ASSERT_EQ(dev->SubmoduleList.size(), 5u); // both kinds, document order
    const TPROFINET_Submodule& sm1 = *dev->SubmoduleList[0];
    EXPECT_EQ(sm1.FName, "Submodule 1");
    EXPECT_EQ(sm1.FInfo, "Submodule 1 info");
    EXPECT_EQ(sm1.FIdentNumber, 0x1001u);
    EXPECT_EQ(sm1.FDataLenIn, 1);
    EXPECT_EQ(sm1.FDataLenOut, 2);
    ASSERT_EQ(sm1.ParametersList.size(), 1u);
    const TParametersGroup& g = *sm1.ParametersList[0];
    EXPECT_EQ(g.FGroupName, "Settings");
    EXPECT_EQ(g.FInd, 100);
    EXPECT_EQ(g.FLength, 4);
    EXPECT_EQ(g.FDataConst, "0x00,0x01,0x02,0x00");
    EXPECT_EQ(g.FDataByteOffset, 0);
    ASSERT_EQ(g.Parameters_List.size(), 2u);
    const TParam& mode = *g.Parameters_List[0];
    EXPECT_EQ(mode.FName, "Mode");
    EXPECT_EQ(mode.FBitLength, 8);
    EXPECT_EQ(mode.FDataType, "Unsigned8");
    EXPECT_EQ(mode.FDefaultValue, "1");
    EXPECT_EQ(mode.FAllowedValues, "0..2");
    EXPECT_EQ(mode.DiscreteSL, (std::vector<std::string>{"Off", "On", "Auto"}));
    // "x" is not a number: its item has the value 0.
    EXPECT_EQ(mode.GetValueByDiscrete("Auto"), 0);
    EXPECT_EQ(mode.GetDiscreteByValue(0), "Off");
    EXPECT_EQ(mode.GetValueByDiscrete("Nope"), -1);
    EXPECT_EQ(mode.GetDiscreteByValue(42), "");
    EXPECT_TRUE(g.Parameters_List[1]->DiscreteList.empty());
}

TEST(Device_Build, Update_Times_From_The_Interface)
{
    auto dev = Fixture_Device();
    EXPECT_EQ(dev->Values_SendClock, (std::vector<int32_t>{8, 16, 32}));
    EXPECT_EQ(dev->Values_ReductionRadio, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(dev->UpdateTimeVal,
              (std::vector<std::string>{"0.25", "0.5", "1", "0.5", "1", "2", "1", "2", "4"}));
    // Nothing chosen yet: the stored timing stays 32 x 2.
    EXPECT_EQ(dev->FSendClock, 32);
    EXPECT_EQ(dev->FReductionRadio, 2);

    EXPECT_TRUE(dev->CheckUpdateTime(5));
    EXPECT_EQ(dev->FSendClock, 16);
    EXPECT_EQ(dev->FReductionRadio, 4);
    // Minimum device interval 32 (1 ms): 8 x 1 is refused but still set.
    EXPECT_FALSE(dev->CheckUpdateTime(0));
    EXPECT_EQ(dev->FSendClock, 8);
    EXPECT_EQ(dev->FReductionRadio, 1);
    EXPECT_TRUE(dev->CheckUpdateTime(2));
    // An index naming no update time is refused and changes nothing.
    EXPECT_FALSE(dev->CheckUpdateTime(9));
    EXPECT_FALSE(dev->CheckUpdateTime(-1));
    EXPECT_EQ(dev->FSendClock, 8);
    EXPECT_EQ(dev->FReductionRadio, 4);
}

TEST(Device_Build, Access_Point_Without_Interface_Keeps_Default_Timing)
{
    auto dev = Fixture_Device(1);
    EXPECT_EQ(dev->FNameOfStation, "dap-two");
    EXPECT_EQ(dev->FMinDevInterval, 0);
    EXPECT_EQ(dev->UpdateTimeVal, std::vector<std::string>{"2"});
    EXPECT_EQ(Slot_Numbers(*dev), (std::vector<int>{0, 1}));
    EXPECT_TRUE(dev->SlotList[0]->SubSlotList.empty());
}

TEST(Device_Build, Unknown_Access_Point_Gives_An_Empty_Device)
{
    auto dev = std::make_unique<TPROFINET_Device>();
    dev->FDeviceName = "No such device";
    dev->Set_GSDML(Decode(Fixture_Dir() / kFixtureName));
    dev->ReadInfoFromGSDML();
    EXPECT_TRUE(dev->SlotList.empty());
    EXPECT_TRUE(dev->ModulesList.empty());
    EXPECT_TRUE(dev->UpdateTimeVal.empty());
    EXPECT_EQ(dev->FNameOfStation, "");
}

TEST(Device_Timing, Answer_Time_Limit_Is_1920_ms)
{
    TPROFINET_Device dev;
    dev.Values_SendClock = {32};
    dev.Values_ReductionRadio = {128}; // 128 ms
    dev.FUpdateTime = 0;
    double t = 0;
    EXPECT_TRUE(dev.CheckAnswerTime(15 - 3, t));
    EXPECT_DOUBLE_EQ(t, 1920);
    EXPECT_FALSE(dev.CheckAnswerTime(16 - 3, t));
    EXPECT_DOUBLE_EQ(t, 2048);
}

TEST(Device_Copies, Subslots_Share_Submodules_And_Own_Their_Records)
{
    auto dev = Fixture_Device();
    TPROFINET_Slot& s1 = *dev->Find_Slot(1);
    const TPROFINET_Subslot& tmpl = *s1.Selected_Module->SubslotsList[0];
    TPROFINET_Subslot& work = *s1.SubSlotList[0];
    EXPECT_EQ(work.Selected_SubModule, tmpl.Selected_SubModule);
    EXPECT_EQ(work.SubmodulesList, tmpl.SubmodulesList);
    ASSERT_FALSE(work.ParametersList.empty());
    EXPECT_NE(work.ParametersList[0].get(), tmpl.ParametersList[0].get());

    work.ParametersList[0]->Parameters_List[0]->FValue = "2";
    work.FMnemonic = "kept";
    EXPECT_EQ(tmpl.ParametersList[0]->Parameters_List[0]->FValue, "");

    // Copying a slot's own list onto itself keeps it intact.
    s1.Copy_SubSlot_List(s1.SubSlotList);
    EXPECT_EQ(Subslot_Numbers(s1.SubSlotList), (std::vector<int>{1, 3, 4, 9}));
    EXPECT_EQ(s1.SubSlotList[0]->ParametersList[0]->Parameters_List[0]->FValue, "2");
    EXPECT_EQ(s1.SubSlotList[0]->FMnemonic, "kept");
    const TParam& p = *s1.SubSlotList[0]->ParametersList[0]->Parameters_List[0];
    EXPECT_EQ(p.DiscreteSL, (std::vector<std::string>{"Off", "On", "Auto"}));

    EXPECT_EQ(s1.GetIndexModule("Module A (A-1)"), 0);
    EXPECT_EQ(s1.GetIndexModule("Module A"), -1);
    EXPECT_EQ(s1.SubSlotList[1]->GetIndexSubmodule("Extra port"), 1);
    EXPECT_EQ(s1.SubSlotList[1]->GetIndexSubmodule("extra port"), -1);
}

TEST(Device_Copies, Working_Copy_Objects_Outlive_The_Window)
{
    auto dev = Fixture_Device();
    {
        auto work = dev->Make_Working_Slots();
        ASSERT_EQ(work.size(), dev->SlotList.size());
        // The module definition window picks module A for slot 2 and the
        // port for subslot 3.
        TPROFINET_Slot& w2 = *work[2];
        ASSERT_EQ(w2.FSlotNum, 2);
        // The window never changes a module, so the copy refers to the device's.
        EXPECT_EQ(w2.ModulesList, dev->Find_Slot(2)->ModulesList);
        w2.Select_Module(w2.ModulesList[w2.GetIndexModule("Module A (A-1)")]);
        TPROFINET_Subslot& ss3 = *w2.SubSlotList[1];
        ss3.Select_Submodule(ss3.SubmodulesList[ss3.GetIndexSubmodule("Extra port")]);
        ss3.FStatus = true;
        EXPECT_TRUE(dev->Apply_Working_Slots(std::move(work)));
    }
    // The window's list is gone; the device still reaches every object.
    const TPROFINET_Slot& s2 = *dev->Find_Slot(2);
    ASSERT_NE(s2.Selected_Module, nullptr);
    EXPECT_EQ(s2.Selected_Module->Display_Name(), "Module A (A-1)");
    ASSERT_EQ(s2.SubSlotList.size(), 4u);
    ASSERT_NE(s2.SubSlotList[1]->Selected_SubModule, nullptr);
    EXPECT_EQ(s2.SubSlotList[1]->Selected_SubModule->FID, "PORTSUB");
    EXPECT_TRUE(s2.SubSlotList[1]->FStatus);

    // A second round on top of adopted objects, then a count mismatch.
    auto again = dev->Make_Working_Slots();
    EXPECT_EQ(again[2]->Selected_Module, s2.Selected_Module);
    again.pop_back();
    EXPECT_FALSE(dev->Apply_Working_Slots(std::move(again)));
    EXPECT_EQ(s2.SubSlotList[1]->Selected_SubModule->FID, "PORTSUB");
}

// The module definition window's undo steps are such copies: editing one
// must not reach the state it was taken from, and the modules stay the
// device's own.
TEST(Device_Copies, Copy_Of_Working_Slots_Is_Independent)
{
    auto dev = Fixture_Device();
    auto work = dev->Make_Working_Slots();
    work[1]->FMnemonic = "slot one";
    work[1]->SubSlotList[0]->FStatus = true;
    const std::string before = Slots_Text(work);

    auto copy = Copy_Working_Slots(work);
    EXPECT_EQ(Slots_Text(copy), before);
    ASSERT_EQ(copy.size(), work.size());
    for (size_t i = 0; i < work.size(); ++i) {
        const TPROFINET_Slot& w = *work[i];
        const TPROFINET_Slot& c = *copy[i];
        EXPECT_EQ(c.FFixed, w.FFixed);
        EXPECT_EQ(c.FMnemonic, w.FMnemonic);
        EXPECT_EQ(c.ModNameList, w.ModNameList);
        EXPECT_EQ(c.Selected_Module, w.Selected_Module);
        EXPECT_EQ(c.ModulesList, w.ModulesList);
        ASSERT_EQ(c.SubSlotList.size(), w.SubSlotList.size());
        for (size_t j = 0; j < w.SubSlotList.size(); ++j) {
            EXPECT_NE(c.SubSlotList[j].get(), w.SubSlotList[j].get());
            EXPECT_EQ(c.SubSlotList[j]->Selected_SubModule, w.SubSlotList[j]->Selected_SubModule);
            EXPECT_EQ(c.SubSlotList[j]->SubmodulesList, w.SubSlotList[j]->SubmodulesList);
        }
    }
    EXPECT_EQ(copy[2]->ModulesList, dev->Find_Slot(2)->ModulesList);

    // Edits of the copy: a parameter value, a flag, another module.
    TPROFINET_Subslot& ss = *copy[1]->SubSlotList[0];
    ASSERT_FALSE(ss.ParametersList.empty());
    ss.ParametersList[0]->Parameters_List[0]->FValue = "2";
    ss.FWord_Pos = true;
    copy[2]->Select_Module(copy[2]->ModulesList[copy[2]->GetIndexModule("Module A (A-1)")]);
    EXPECT_NE(Slots_Text(copy), before);
    EXPECT_EQ(Slots_Text(work), before);
    EXPECT_EQ(work[1]->SubSlotList[0]->ParametersList[0]->Parameters_List[0]->FValue, "");
}

TEST(Device_Build, Timing_Lists_Without_Numbers_And_Shared_Names)
{
    // Two access points with the same name: the device is the first, the
    // default name of station comes from the last. The send clock list has
    // no usable number, so the default send clock stays.
    const char* xml = R"(<ISO15745Profile><ProfileHeader/><ProfileBody>
      <DeviceIdentity VendorID="1" DeviceID="1"/><DeviceFunction><Family MainFamily="M" ProductFamily="P"/></DeviceFunction>
      <ApplicationProcess><DeviceAccessPointList>
        <DeviceAccessPointItem ID="A1" PhysicalSlots="0" DNS_CompatibleName="first">
          <ModuleInfo><Name TextId="T_X"/><InfoText TextId="T_X"/></ModuleInfo><IOConfigData/>
          <SystemDefinedSubmoduleList>
            <InterfaceSubmoduleItem ID="IF" SubslotNumber="32768" TextId="T_X">
              <ApplicationRelations><TimingProperties SendClock="1..4 x" ReductionRatio="abc 8"/></ApplicationRelations>
            </InterfaceSubmoduleItem>
          </SystemDefinedSubmoduleList>
        </DeviceAccessPointItem>
        <DeviceAccessPointItem ID="A2" PhysicalSlots="0" DNS_CompatibleName="second">
          <ModuleInfo><Name TextId="T_X"/><InfoText TextId="T_X"/></ModuleInfo><IOConfigData/>
        </DeviceAccessPointItem>
      </DeviceAccessPointList>
      <ExternalTextList><PrimaryLanguage><Text TextId="T_X" Value="Twin"/></PrimaryLanguage></ExternalTextList>
      </ApplicationProcess></ProfileBody></ISO15745Profile>)";
    auto doc = std::make_unique<TGSDML>();
    ASSERT_TRUE(doc->Decode_GSDML_Text(xml)) << doc->Last_Error();
    TPROFINET_Device dev;
    dev.FDeviceName = "Twin";
    dev.Set_GSDML(std::move(doc));
    dev.ReadInfoFromGSDML();
    EXPECT_EQ(dev.FNameOfStation, "second");
    ASSERT_EQ(dev.SlotList.size(), 1u);
    EXPECT_EQ(dev.SlotList[0]->Selected_Module->FID, "A1");
    EXPECT_EQ(dev.Values_SendClock, std::vector<int32_t>{32});
    EXPECT_EQ(dev.Values_ReductionRadio, std::vector<int32_t>{8});
    EXPECT_EQ(dev.UpdateTimeVal, std::vector<std::string>{"8"});
}

TEST(Device_Build, Interface_Without_ID_Gives_Its_Subslot_And_Timing)
{
    const struct {
        const char* name;
        std::vector<int> subslots;
        std::vector<std::string> updateTimes;
    } cases[] = {
        {"Old head", {32768, 32769}, {"1", "2", "4"}},
        // No interface element: no interface subslot and, as the list then
        // stops before its ports, no port either; default timing.
        {"Bare head", {}, {"2"}},
    };
    for (const auto& c : cases) {
        auto doc = std::make_unique<TGSDML>();
        ASSERT_TRUE(doc->Decode_GSDML_Text(kInterfaceWithoutID)) << doc->Last_Error();
        TPROFINET_Device dev;
        dev.FDeviceName = c.name;
        dev.Set_GSDML(std::move(doc));
        dev.ReadInfoFromGSDML();
        ASSERT_EQ(dev.SlotList.size(), 1u) << c.name;
        const TSubslotOwnList& ss = dev.SlotList[0]->SubSlotList;
        EXPECT_EQ(Subslot_Numbers(ss), c.subslots) << c.name;
        EXPECT_EQ(dev.UpdateTimeVal, c.updateTimes) << c.name;
        if (ss.empty())
            continue;
        EXPECT_EQ(ss[0]->FSubSlotName, "X1");
        ASSERT_NE(Selected(*ss[0]), nullptr);
        EXPECT_EQ(Selected(*ss[0])->FID, "");
        EXPECT_EQ(Selected(*ss[0])->FName, "Interface");
        EXPECT_EQ(Selected(*ss[0])->FIdentNumber, 1u);
    }
}

// A damaged file naming a record of two gigabytes must not make the device
// build allocate it: the walk stops before that record.
TEST(Device_Build, Absurd_Record_Length_Ends_The_Record_Walk)
{
    const char* xml = R"(<ISO15745Profile><ProfileHeader/><ProfileBody>
  <DeviceIdentity VendorID="1" DeviceID="1"/><DeviceFunction><Family MainFamily="M" ProductFamily="P"/></DeviceFunction>
  <ApplicationProcess><DeviceAccessPointList>
    <DeviceAccessPointItem ID="DAP" PhysicalSlots="0" FixedInSlots="0" PhysicalSubslots="1">
      <ModuleInfo><Name TextId="T_DAP"/><InfoText TextId="T_DAP"/></ModuleInfo>
      <SubslotList><SubslotItem SubslotNumber="1" TextId="T_S"/></SubslotList><IOConfigData/>
      <VirtualSubmoduleList>
        <VirtualSubmoduleItem ID="S1" SubmoduleIdentNumber="1" FixedInSubslots="1"><IOData/>
          <RecordDataList>
            <ParameterRecordDataItem Index="1" Length="4"><Name TextId="T_R"/></ParameterRecordDataItem>
            <ParameterRecordDataItem Index="2" Length="2147483647"><Name TextId="T_R"/></ParameterRecordDataItem>
            <ParameterRecordDataItem Index="3" Length="2"><Name TextId="T_R"/></ParameterRecordDataItem>
          </RecordDataList>
          <ModuleInfo><Name TextId="T_S"/><InfoText TextId="T_S"/></ModuleInfo>
        </VirtualSubmoduleItem>
      </VirtualSubmoduleList>
    </DeviceAccessPointItem>
  </DeviceAccessPointList>
  <ExternalTextList><PrimaryLanguage>
    <Text TextId="T_DAP" Value="Head"/><Text TextId="T_S" Value="Sub"/><Text TextId="T_R" Value="Rec"/>
  </PrimaryLanguage></ExternalTextList>
  </ApplicationProcess></ProfileBody></ISO15745Profile>)";
    auto doc = std::make_unique<TGSDML>();
    ASSERT_TRUE(doc->Decode_GSDML_Text(xml)) << doc->Last_Error();
    const auto& dap =
        *doc->ProfileBody->ApplicationProcess->DeviceAccessPointList->DevAccPointItemList.Items[0];
    ASSERT_EQ(dap.VirtualSubmoduleList->VirtualSubmoduleItelList.Count(), 1u);
    const auto& item = *dap.VirtualSubmoduleList->VirtualSubmoduleItelList.Items[0];
    TPROFINET_Submodule sub;
    EXPECT_FALSE(sub.Get_ParametersGroup(*doc, *item.RecordDataList));
    ASSERT_EQ(sub.ParametersList.size(), 1u);
    EXPECT_EQ(sub.ParametersList[0]->FInd, 1);
    EXPECT_EQ(sub.ParametersList[0]->FLength, 4);
}
