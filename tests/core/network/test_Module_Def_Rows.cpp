// The module definition window's rules: rows of both tables, row lookups,
// drop-down choices, the edits, named values and the range check.

#include "NetTestSupport.h"
#include "network/Module_Def_Rows.h"

using namespace quildor;
using namespace nettest;

namespace {

// Texts of every cell, then one letter per cell: e editable text, r read-only
// text, c drop-down, k check box, K check box that cannot be ticked.
std::string Summary(const TTable_Row& r)
{
    std::string texts, flags;
    for (const auto& c : r.Cells) {
        texts += c.Text + "|";
        if (c.Kind == TCell_Kind::Check)
            flags += c.Read_Only ? 'K' : 'k';
        else if (c.Kind == TCell_Kind::Combo)
            flags += c.Read_Only ? 'C' : 'c';
        else
            flags += c.Read_Only ? 'r' : 'e';
    }
    return texts + flags + (r.Merged ? " merged" : "");
}

std::vector<std::string> Summaries(const std::vector<TTable_Row>& rows)
{
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(Summary(r));
    return out;
}

TPROFINET_Slot& Slot(TWorking_Slots& w, int number)
{
    return *w[static_cast<size_t>(GetSlotIndex(w, number))];
}

} // namespace

TEST(Slot_Table, Rows_With_And_Without_Module_Or_Submodule)
{
    auto dev = Fixture_Device();
    auto w = dev->Make_Working_Slots();
    const std::vector<std::string> expected = {
        // The access point's slot is fixed: no module choice; its subslots are fixed too.
        "0|1 - Head|Test DAP One (DAP-1)|First access point|Head submodule|Head submodule "
        "info|0|0|0|0|||0|0||"
        "rrrrrreeeekkrre",
        "0|32768 - Interface|Test DAP One (DAP-1)|First access "
        "point|Interface||0|0|0|0|||0|0||rrrrrreeeekkrre",
        "0|32769 - Port 1|Test DAP One (DAP-1)|First access point|Port 1||0|0|0|0|||0|0||rrrrrreeeekkrre",
        // Submodules fixed by a module's list still offer the choice: only
        // built-in subslots (the module's own virtual submodules) are fixed.
        "1|1 - Channel 1|Module A (A-1)|Module A info|Submodule 1|Submodule 1 info|0|0|0|0|||1|2||"
        "rrcrcreeeekkrre",
        // A free subslot without submodule: only the choice, the flags and the mnemonic.
        "1|3 - |Module A (A-1)|Module A info||||||||||||rrcrcrrrrrkkrre",
        "1|4 - |Module A (A-1)|Module A info|Submodule 3|T_SM3_INFO|0|0|0|0|||4|0||rrcrcreeeekkrre",
        "1|9 - Channel 9|Module A (A-1)|Module A info|Submodule 2|T_SM2_INFO|0|0|0|0|||0|4||rrcrcreeeekkrre",
        // No module: the slot number, a module choice, nothing else to edit.
        "2|||||||||||||||rrcrrrrrrrKKrrr",
        // Module fixed by the GSDML in an existing slot: its name list stays empty.
        "3|1 - Head|Module B (B-1)|Module B info|||0|0|0|0|||2|0||rrrrrreeeekkrre",
        "4|||||||||||||||rrrrrrrrrrKKrrr",
        "7|||||||||||||||rrcrrrrrrrKKrrr",
    };
    EXPECT_EQ(Summaries(Slot_Table_Rows(w)), expected);

    // Flags, mnemonic and the four integers show what the subslot holds.
    TPROFINET_Subslot& ss = *Slot(w, 1).SubSlotList[0];
    ss.FStatus = true;
    ss.FQuantityOut = -3;
    ss.FMnemonic = "pump";
    const TTable_Row row = Slot_Table_Rows(w)[3];
    EXPECT_TRUE(row.Cells[Col_Map_Only_Data].Checked);
    EXPECT_FALSE(row.Cells[Col_Different_Word].Checked);
    EXPECT_EQ(row.Cells[Col_Quantity_Out].Text, "-3");
    EXPECT_EQ(row.Cells[Col_Mnemonic].Text, "pump");
    EXPECT_EQ(row.Cells[Col_Module].Order_Number, "A-1");
    EXPECT_EQ(row.Cells[Col_Module].Info, "Module A info");
    EXPECT_EQ(row.Cells[Col_Submodule].Info, "Submodule 1 info");

    const uint32_t colours[Slot_Table_Columns] = {0xFFD8B0, 0xFFD8B0, 0xE0FAFE, 0xE0FAFE, 0xE0FAFE,
                                                  0xE0FAFE, 0xFCD6F4, 0xFCD6F4, 0xFCD6F4, 0xFCD6F4,
                                                  0xFCD6F4, 0xFCD6F4, 0xCAFFCA, 0xCAFFCA, 0xFFFFFF};
    for (const auto& r : Slot_Table_Rows(w))
        for (int c = 0; c < Slot_Table_Columns; ++c)
            EXPECT_EQ(r.Cells[c].Colour, colours[c]) << c;
}

TEST(Slot_Table, Lookups_Of_A_Row)
{
    auto dev = Fixture_Device();
    auto w = dev->Make_Working_Slots();
    EXPECT_EQ(GetSlotIndex(w, 7), 5);
    EXPECT_EQ(GetSlotIndex(w, 5), -1);
    const TPROFINET_Module* a = Slot(w, 1).Selected_Module;
    EXPECT_EQ(GetSubslotIndex(9, a), 3);
    EXPECT_EQ(GetSubslotIndex(2, a), -1);
    EXPECT_EQ(GetSubslotIndex(1, nullptr), -1);

    const struct {
        const char* cell;
        const char* number;
    } desc[] = {{"32768 - Interface", "32768"}, {"4 - ", "4"}, {"12", "12"}, {"", ""}, {"x y", "x"}};
    for (const auto& d : desc)
        EXPECT_EQ(DeleteDescFromSubSlotIndex(d.cell), d.number) << d.cell;

    const struct {
        const char* slot;
        const char* subslot;
        int slotNum;    // -1: no slot
        int subslotNum; // -1: no subslot
    } rows[] = {
        {"1", "9 - Channel 9", 1, 9}, {"0", "32769 - Port 1", 0, 32769}, {"2", "", 2, -1},
        {"1", "2 - ", 1, -1},         {"5", "1 - Head", -1, -1},         {"", "1 - Head", -1, -1},
    };
    for (const auto& r : rows) {
        const TRow_Place p = Locate_Slot_Row(w, r.slot, r.subslot);
        EXPECT_EQ(p.Slot ? p.Slot->FSlotNum : -1, r.slotNum) << r.slot << " " << r.subslot;
        EXPECT_EQ(p.Subslot ? p.Subslot->FSubslotNum : -1, r.subslotNum) << r.slot << " " << r.subslot;
    }
    // After a refill the row of the change is found again by slot and subslot.
    const auto table = Slot_Table_Rows(w);
    EXPECT_EQ(Find_Slot_Row(table, "1", "9 - Channel 9"), 6);
    EXPECT_EQ(Find_Slot_Row(table, "1", "5 - "), 3); // subslot gone: the slot's first row
    EXPECT_EQ(Find_Slot_Row(table, "2", ""), 7);
    EXPECT_EQ(Find_Slot_Row(table, "6", "1 - "), -1);

    // The position found in the template names the working subslot.
    EXPECT_EQ(Locate_Slot_Row(w, "1", "4 - ").Subslot, Slot(w, 1).SubSlotList[2].get());
}

TEST(Slot_Table, Editor_Choices)
{
    auto dev = Fixture_Device();
    auto w = dev->Make_Working_Slots();
    using Choices = std::optional<std::vector<std::string>>;
    const std::vector<std::string> sub3 = {"", "Submodule 3", "Extra port"};
    const struct {
        const char* slot;
        const char* subslot;
        int column;
        Choices choices;
    } cases[] = {
        {"0", "1 - Head", Col_Module, std::nullopt}, // the access point's slot
        {"3", "1 - Head", Col_Module, std::nullopt}, // no module names
        {"4", "", Col_Module, std::nullopt},         // no module names, no module
        {"1", "1 - Channel 1", Col_Module, Choices({{"", "Module A (A-1)"}})},
        {"2", "", Col_Module, Choices({{"", "Module A (A-1)"}})},
        {"0", "32768 - Interface", Col_Submodule, std::nullopt}, // built-in subslots are fixed
        {"3", "1 - Head", Col_Submodule, std::nullopt},
        {"1", "1 - Channel 1", Col_Submodule, Choices({{"", "Submodule 1"}})},
        {"1", "3 - ", Col_Submodule, Choices(sub3)},
        {"2", "", Col_Submodule, std::nullopt},
        {"1", "3 - ", Col_Mnemonic, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Slot_Editor_Choices(Locate_Slot_Row(w, c.slot, c.subslot), c.column), c.choices)
            << c.slot << " " << c.subslot << " col " << c.column;
}

TEST(Slot_Table, Choosing_Ticking_Typing)
{
    auto dev = Fixture_Device();
    auto w = dev->Make_Working_Slots();
    TPROFINET_Slot& s1 = Slot(w, 1);

    // The empty entry removes the module and all its rows but one.
    Choose_Module(s1, "");
    EXPECT_EQ(s1.Selected_Module, nullptr);
    EXPECT_TRUE(s1.SubSlotList.empty());
    EXPECT_EQ(Summary(Slot_Table_Rows(w)[3]), "1|||||||||||||||rrcrrrrrrrKKrrr");

    // Choosing it again brings its subslots, from the working copy's module.
    Choose_Module(s1, "Module A (A-1)");
    EXPECT_EQ(s1.Selected_Module, s1.ModulesList[0]);
    EXPECT_EQ(Subslot_Numbers(s1.SubSlotList), (std::vector<int>{1, 3, 4, 9}));
    Choose_Module(s1, "Module A"); // not a display name: no module
    EXPECT_EQ(s1.Selected_Module, nullptr);
    Choose_Module(s1, "Module A (A-1)");

    TPROFINET_Subslot& ss3 = *s1.SubSlotList[1];
    Choose_Submodule(ss3, "Extra port");
    ASSERT_NE(ss3.Selected_SubModule, nullptr);
    EXPECT_EQ(ss3.Selected_SubModule->FID, "PORTSUB");
    Choose_Submodule(ss3, "Submodule 3");
    ASSERT_EQ(ss3.ParametersList.size(), 1u);
    Choose_Submodule(ss3, "");
    EXPECT_EQ(ss3.Selected_SubModule, nullptr);
    EXPECT_TRUE(ss3.ParametersList.empty());

    Set_Subslot_Flag(ss3, Col_Map_Only_Data, true);
    Set_Subslot_Flag(ss3, Col_Different_Word, true);
    Set_Subslot_Flag(ss3, Col_Different_Word, false);
    EXPECT_TRUE(ss3.FStatus);
    EXPECT_FALSE(ss3.FWord_Pos);

    const struct {
        int column;
        const char* text;
    } typed[] = {{Col_Address_In, "12"},   {Col_Quantity_In, "abc"}, {Col_Address_Out, "$10"},
                 {Col_Quantity_Out, "-4"}, {Col_Mnemonic, " a b "},  {Col_Input, "99"}};
    for (const auto& t : typed)
        Set_Subslot_Text(ss3, t.column, t.text);
    EXPECT_EQ(ss3.FStartAddIn, 12);
    EXPECT_EQ(ss3.FQuantityIn, 0);
    EXPECT_EQ(ss3.FStartAddOut, 16);
    EXPECT_EQ(ss3.FQuantityOut, -4);
    EXPECT_EQ(ss3.FMnemonic, " a b ");
}

TEST(Parameter_Table, Headings_Parameters_And_Named_Values)
{
    auto dev = Fixture_Device();
    auto w = dev->Make_Working_Slots();
    TPROFINET_Subslot& ss1 = *Slot(w, 1).SubSlotList[0];
    TParam& mode = *ss1.ParametersList[0]->Parameters_List[0];
    TParam& limit = *ss1.ParametersList[0]->Parameters_List[1];
    limit.FMnemonic = "max";

    // An empty value with named values shows the name of the default (1),
    // which is what the compiler writes for it, not that of number 0.
    const std::vector<std::string> expected = {
        "Settings|||||rrrrr merged",
        "Mode|On|0..2|1||rcrre",
        "Limit|100||100|max|rerre", // untouched: its default, which the device gets
    };
    const auto rows = Parameter_Rows(&ss1);
    EXPECT_EQ(Summaries(rows), expected);
    for (const auto& c : rows[0].Cells)
        EXPECT_EQ(c.Colour, 0xFFFF00u);
    EXPECT_EQ(rows[1].Cells[0].Colour, 0xFFFFFFu);

    // No subslot, or one without records: one empty row.
    EXPECT_EQ(Summaries(Parameter_Rows(nullptr)), std::vector<std::string>{"|||||rrrrr"});
    EXPECT_EQ(Summaries(Parameter_Rows(Slot(w, 1).SubSlotList[1].get())),
              std::vector<std::string>{"|||||rrrrr"});

    EXPECT_EQ(Locate_Parameter(ss1, 0), nullptr);
    EXPECT_EQ(Locate_Parameter(ss1, 1), &mode);
    EXPECT_EQ(Locate_Parameter(ss1, 2), &limit);
    EXPECT_EQ(Locate_Parameter(ss1, 3), nullptr);
    EXPECT_EQ(Locate_Parameter(ss1, -1), nullptr);

    // Mode: Off = 0, On = 1, Auto = "x", which reads as 0; default "1".
    const struct {
        const char* stored;
        const char* def;
        const char* shown;
    } shown[] = {{"1", "1", "On"}, {"", "1", "On"},     {"", "", "Off"}, {"", "x", "Off"},
                 {"", "7", ""},    {"abc", "1", "Off"}, {"7", "1", ""},  {"-1", "1", ""}};
    for (const auto& s : shown) {
        mode.FValue = s.stored;
        mode.FDefaultValue = s.def;
        EXPECT_EQ(Param_Value_Text(mode), s.shown) << s.stored << " / " << s.def;
    }
    mode.FDefaultValue = "1";
    const struct {
        const char* name;
        const char* number;
    } chosen[] = {{"On", "1"}, {"Auto", "0"}, {"Off", "0"}, {"", "-1"}, {"on", "-1"}};
    for (const auto& c : chosen) {
        Choose_Param_Value(mode, c.name);
        EXPECT_EQ(mode.FValue, c.number) << c.name;
    }

    // Typing: column 1 only without named values, column 4 always.
    Set_Param_Text(mode, Col_Param_Value, "5");
    EXPECT_EQ(mode.FValue, "-1");
    Set_Param_Text(limit, Col_Param_Value, " 70000 ");
    Set_Param_Text(limit, Col_Param_Mnemonic, "upper");
    Set_Param_Text(limit, Col_Param_Default, "1");
    EXPECT_EQ(limit.FValue, " 70000 ");
    EXPECT_EQ(limit.FMnemonic, "upper");
    EXPECT_EQ(limit.FDefaultValue, "100");

    // A typed value out of range is shown flagged, and kept as typed.
    const TRow_Cell value = Parameter_Rows(&ss1)[2].Cells[Col_Param_Value];
    EXPECT_EQ(value.Text, " 70000 ");
    EXPECT_FALSE(value.Check.Fits);
    EXPECT_EQ(value.Check.Allowed, "0..65535");
}

TEST(Parameter_Table, Range_Check)
{
    const struct {
        const char* type;
        int bitLength;
        int length;
        const char* allowed;
        const char* value;
        bool fits;
        const char* range; // shown when it does not fit
        int maxChars;
        int maxBytes;
    } cases[] = {
        {"Unsigned8", 0, 0, "", "255", true, "", -1, -1},
        {"Unsigned8", 0, 0, "", "256", false, "0..255", -1, -1},
        {"Unsigned8", 0, 0, "", "-1", false, "0..255", -1, -1},
        {"Unsigned8", 0, 0, "", "0x1F", true, "", -1, -1},
        {"Unsigned8", 0, 0, "", "ten", false, "0..255", -1, -1},
        {"Unsigned8", 0, 0, "", "   ", true, "", -1, -1}, // empty: the default applies
        {"Integer8", 0, 0, "", "-128", true, "", -1, -1},
        {"Integer8", 0, 0, "", "128", false, "-128..127", -1, -1},
        {"Integer8", 0, 0, "", "0xFF", true, "", -1, -1}, // the bit pattern of -1
        {"Integer16", 0, 0, "", "$8000", true, "", -1, -1},
        {"Unsigned16", 0, 0, "", " 65535 ", true, "", -1, -1},
        {"Unsigned32", 0, 0, "", "4294967296", false, "0..4294967295", -1, -1},
        {"Integer32", 0, 0, "", "-2147483649", false, "-2147483648..2147483647", -1, -1},
        {"Unsigned64", 0, 0, "", "0xFFFFFFFFFFFFFFFF", true, "", -1, -1},
        {"Unsigned64", 0, 0, "", "-1", false, "0..18446744073709551615", -1, -1},
        {"Bit", 0, 0, "", "2", false, "0..1", -1, -1},
        {"BitArea", 3, 0, "", "7", true, "", -1, -1},
        {"BitArea", 3, 0, "", "8", false, "0..7", -1, -1},
        {"Unsigned8", 0, 0, "0..100 200", "150", false, "0..100 200", -1, -1},
        {"Unsigned8", 0, 0, "0..100 200", "200", true, "", -1, -1},
        {"Unsigned8", 0, 0, " 0..100 200 ", "300", false, "0..100 200", -1, -1},
        {"Integer16", 0, 0, "-10..10", "-11", false, "-10..10", -1, -1},
        {"Unsigned8", 0, 0, "junk", "9", true, "", -1, -1}, // an unreadable list checks nothing
        {"Float32", 0, 0, "", "1.5e3", true, "", -1, -1},
        {"Float32", 0, 0, "", "1e39", false, "-3.40282346639E38..3.40282346639E38", -1, -1},
        {"Float64", 0, 0, "0.5..2.5", "2.75", false, "0.5..2.5", -1, -1},
        {"Float64", 0, 0, "", "1,5", false, "-1.79769313486E308..1.79769313486E308", -1, -1},
        {"VisibleString", 0, 4, "", "abcd", true, "", -1, -1},
        {"VisibleString", 0, 4, "", "abcde", false, "", 4, -1},
        {"VisibleString", 0, 4, "", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", true, "", -1, -1}, // four letters
        {"OctetString", 0, 2, "", "1, 255", true, "", -1, -1},
        {"OctetString", 0, 2, "", "1,256", false, "0..255", -1, -1},
        {"OctetString", 0, 2, "", "1,2,3", false, "0..255", -1, 2},
        {"TimeStamp", 0, 0, "", "anything", true, "", -1, -1}, // constant data: never checked
    };
    for (const auto& c : cases) {
        TParam p;
        p.FDataType = c.type;
        p.FBitLength = c.bitLength;
        p.FLength = c.length;
        p.FAllowedValues = c.allowed;
        const TValue_Check r = Check_Param_Value(p, c.value);
        const std::string what = std::string(c.type) + " '" + c.value + "' in '" + c.allowed + "'";
        EXPECT_EQ(r.Fits, c.fits) << what;
        EXPECT_EQ(r.Allowed, c.range) << what;
        EXPECT_EQ(r.Max_Chars, c.maxChars) << what;
        EXPECT_EQ(r.Max_Bytes, c.maxBytes) << what;
    }
}

namespace {

// Reads every object the device refers to, so that a dangling one shows up
// under AddressSanitizer.
size_t Touch_References(const TPROFINET_Device& dev)
{
    size_t n = 0;
    for (const auto& s : dev.SlotList) {
        if (s->Selected_Module)
            n += s->Selected_Module->Display_Name().size() + s->Selected_Module->SubslotsList.size();
        for (const auto& ss : s->SubSlotList) {
            if (ss->Selected_SubModule)
                n += ss->Selected_SubModule->FID.size();
            for (const auto* sub : ss->SubmodulesList)
                n += sub->FName.size() + sub->ParametersList.size();
        }
    }
    return n;
}

} // namespace

TEST(Working_Copy, Repeated_OK_Holds_No_More_Objects)
{
    auto dev = Fixture_Device();
    // The window chooses module A in slot 2, switches the submodule of
    // subslot 3 and sets a value, a hundred times.
    auto round = [&](int i) {
        auto work = dev->Make_Working_Slots();
        TPROFINET_Slot& w2 = Slot(work, 2);
        Choose_Module(w2, "Module A (A-1)");
        TPROFINET_Subslot& ss3 = *w2.SubSlotList[1];
        Choose_Submodule(ss3, i % 2 ? "Extra port" : "Submodule 3");
        if (!ss3.ParametersList.empty())
            Choose_Param_Value(*ss3.ParametersList[0]->Parameters_List[0], "On");
        ASSERT_TRUE(dev->Apply_Working_Slots(std::move(work)));
    };
    round(0);
    const size_t afterFirst = dev->Adopted_Object_Count();
    const size_t touched = Touch_References(*dev);
    for (int i = 1; i <= 100; ++i)
        round(i);
    EXPECT_LE(dev->Adopted_Object_Count(), afterFirst);
    // The working copies refer to the device's own modules and submodules.
    EXPECT_EQ(afterFirst, 0u);
    const TPROFINET_Slot& s2 = *dev->Find_Slot(2);
    EXPECT_EQ(s2.Selected_Module, s2.ModulesList[0]);
    EXPECT_EQ(s2.SubSlotList[1]->Selected_SubModule->FID, "SM_3");
    EXPECT_EQ(s2.SubSlotList[1]->ParametersList[0]->Parameters_List[0]->FValue, "1");
    EXPECT_EQ(Touch_References(*dev), touched);
}

TEST(Working_Copy, Objects_Without_Original_Are_Adopted_Then_Released)
{
    auto dev = Fixture_Device();
    {
        // A working slot whose module has no original in the device.
        auto work = dev->Make_Working_Slots();
        TPROFINET_Slot& w4 = Slot(work, 4);
        auto own = std::make_unique<TPROFINET_Module>();
        own->FID = "HAND";
        auto sub = std::make_unique<TPROFINET_Submodule>();
        sub->FID = "HAND_SUB";
        own->Add_BuiltIn_Subslot(1, "one", std::move(sub));
        w4.ModulesList.push_back(own.get());
        w4.OwnedModules.push_back(std::move(own));
        w4.Select_Module(w4.ModulesList[0]);
        ASSERT_TRUE(dev->Apply_Working_Slots(std::move(work)));
    }
    EXPECT_EQ(dev->Adopted_Object_Count(), 2u); // the module and its submodule
    const TPROFINET_Slot& s4 = *dev->Find_Slot(4);
    EXPECT_EQ(s4.Selected_Module->FID, "HAND");
    EXPECT_EQ(s4.SubSlotList[0]->Selected_SubModule->FID, "HAND_SUB");

    // Once the slot is emptied, nothing refers to them and they go.
    auto work = dev->Make_Working_Slots();
    Choose_Module(Slot(work, 4), "");
    ASSERT_TRUE(dev->Apply_Working_Slots(std::move(work)));
    EXPECT_EQ(dev->Adopted_Object_Count(), 0u);
    EXPECT_EQ(s4.Selected_Module, nullptr);
}

TEST(Parameter_Table, Editors_Take_Only_Allowed_Values)
{
    const auto param = [](const char* type, const char* allowed, int bitLength = 0) {
        auto p = std::make_shared<TParam>();
        p->FDataType = type;
        p->FAllowedValues = allowed;
        p->FBitLength = bitLength;
        return p;
    };
    // The editor of each kind of parameter, with the allowed values of its tool tip.
    const struct {
        std::shared_ptr<TParam> p;
        TValue_Editor::Kind kind;
        std::vector<std::string> items;
        const char* allowed;
    } editors[] = {
        {param("Bit", ""), TValue_Editor::Kind::Check, {}, "0..1"},
        {param("BitArea", "", 3), TValue_Editor::Kind::List, {"0", "1", "2", "3", "4", "5", "6", "7"}, "0..7"},
        {param("Unsigned8", "1 3 5..6"), TValue_Editor::Kind::List, {"1", "3", "5", "6"}, "1 3 5..6"},
        {param("Unsigned8", "0..32"), TValue_Editor::Kind::Text, {}, "0..32"},
        {param("Unsigned16", ""), TValue_Editor::Kind::Text, {}, "0..65535"},
        {param("VisibleString", ""), TValue_Editor::Kind::Text, {}, ""},
    };
    for (const auto& c : editors) {
        const TValue_Editor e = Value_Editor(*c.p);
        EXPECT_EQ(e.K, c.kind) << c.p->FDataType;
        EXPECT_EQ(e.Items, c.items) << c.p->FDataType;
        EXPECT_EQ(e.Allowed, c.allowed) << c.p->FDataType;
    }

    // What may stand while it is typed.
    const auto upTo32 = param("Unsigned8", "0..32");
    const auto from10 = param("Integer16", "10..20 -5..-3");
    const auto real = param("Float32", "0.5..1.5");
    const struct {
        const TParam* p;
        const char* text;
        TTyping typing;
    } typed[] = {
        {upTo32.get(), "9", TTyping::Acceptable},      {upTo32.get(), "99", TTyping::Invalid},
        {upTo32.get(), "33", TTyping::Invalid},        {upTo32.get(), "3", TTyping::Acceptable},
        {upTo32.get(), "", TTyping::Intermediate},     {upTo32.get(), "a", TTyping::Invalid},
        {upTo32.get(), "0x", TTyping::Intermediate},   {upTo32.get(), "0x1F", TTyping::Acceptable},
        {upTo32.get(), "0x2F", TTyping::Invalid},      {from10.get(), "1", TTyping::Intermediate},
        {from10.get(), "2", TTyping::Intermediate},    {from10.get(), "3", TTyping::Invalid},
        {from10.get(), "-", TTyping::Intermediate},    {from10.get(), "-4", TTyping::Acceptable},
        {from10.get(), "-6", TTyping::Invalid},        {real.get(), "1e", TTyping::Intermediate},
        {real.get(), "1.25", TTyping::Acceptable},     {real.get(), "x", TTyping::Invalid},
    };
    for (const auto& c : typed)
        EXPECT_EQ(Check_Typing(*c.p, c.text), c.typing) << c.p->FAllowedValues << " '" << c.text << "'";
}
