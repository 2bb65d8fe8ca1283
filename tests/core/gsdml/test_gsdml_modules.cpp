// Access points, modules, submodules, the list rule and the lookups.

#include "GsdmlFixture.h"

#include <gtest/gtest.h>

using namespace quildor;
using namespace gsdml_test;

namespace {

// Minimal virtual submodule with ident 0x10 and empty IOData. It serves both as an access point
// child and as a module child.
const std::string kVirtual =
    R"(<VirtualSubmoduleList><VirtualSubmoduleItem ID="VS" SubmoduleIdentNumber="0x10"><IOData/>
       </VirtualSubmoduleItem></VirtualSubmoduleList>)";

// Minimal interface submodule. A SystemDefinedSubmoduleList inside a module fails without one.
const std::string kInterface = R"(<InterfaceSubmoduleItem ID="IF" SubslotNumber="32768" TextId="T_IF"/>)";

// The attributes are inserted verbatim after the ID, so callers pass already-quoted text, or ""
// for none.
std::string Module(std::string_view id, std::string_view attributes, std::string_view children)
{
    return "<ModuleItem ID=\"" + std::string(id) + "\" " + std::string(attributes) + ">" +
           std::string(children) + "</ModuleItem>";
}

} // namespace

// Every mandatory element, missing: the document fails and the reason names
// the element.
TEST(GsdmlModules, MandatoryElementsFailTheDocument)
{
    // Each row pairs a label, a document and a text that must occur somewhere in Last_Error.
    struct Case {
        const char* what;
        std::string xml;
        const char* error;
    };
    // The access point has ModuleInfo but no IOConfigData.
    const std::string noIOConfig = R"(<DeviceAccessPointList><DeviceAccessPointItem ID="D">)" + kModuleInfo +
                                   "</DeviceAccessPointItem></DeviceAccessPointList>";
    // The Name row cuts 23 characters and the InfoText row cuts 27. Those are the exact lengths of
    // the two elements, so </ModuleInfo> stays in place. The error texts carry the path down to
    // the element, such as SubmoduleItem[ID="S1"]/IOData/Input/Channel. A port with a word as its
    // delay fails the whole document inside a SubmoduleList.
    const Case cases[] = {
        {"access point without IOConfigData", Document(noIOConfig + kTexts), "\"IOConfigData\" is missing"},
        {"access point without ModuleInfo",
         Document(R"(<DeviceAccessPointList><DeviceAccessPointItem ID="D"><IOConfigData/>
                     </DeviceAccessPointItem></DeviceAccessPointList>)" +
                  kTexts),
         "\"ModuleInfo\" is missing"},
        {"module info without Name",
         With_Lists("", "").replace(With_Lists("").find("<Name TextId=\"T_Name\"/>"), 23, ""),
         "\"Name\" is missing"},
        {"module info without InfoText",
         With_Lists("").replace(With_Lists("").find("<InfoText TextId=\"T_Info\"/></ModuleInfo>"), 27, ""),
         "\"InfoText\" is missing"},
        {"module without ModuleInfo", With_Lists("<ModuleList>" + Module("M1", "", "") + "</ModuleList>"),
         "ModuleItem[ID=\"M1\"]: element \"ModuleInfo\" is missing"},
        {"submodule without IOData", With_Lists(R"(<SubmoduleList><SubmoduleItem ID="S1"/></SubmoduleList>)"),
         "\"IOData\" is missing"},
        {"channel without Data", With_Lists(R"(<SubmoduleList><SubmoduleItem ID="S1"><IOData><Input>
                      <Channel Number="0"><Quality/></Channel></Input></IOData></SubmoduleItem></SubmoduleList>)"),
         "SubmoduleItem[ID=\"S1\"]/IOData/Input/Channel: element \"Data\" is missing"},
        {"channel diagnosis without Name",
         With_Lists(R"(<ChannelDiagList><ChannelDiagItem ErrorType="1"><Help TextId="H"/></ChannelDiagItem>
                      </ChannelDiagList>)"),
         "ChannelDiagItem: element \"Name\" is missing"},
        {"module with system-defined list without interface",
         With_Lists("<ModuleList>" + Module("M1", "", kModuleInfo + "<SystemDefinedSubmoduleList/>") +
                    "</ModuleList>"),
         "\"InterfaceSubmoduleItem\" is missing"},
        {"submodule list port with a word as delay",
         With_Lists(R"(<SubmoduleList><PortSubmoduleItem ID="P9" MaxPortTxDelay="fast"/></SubmoduleList>)"),
         "PortSubmoduleItem[ID=\"P9\"]: attribute \"MaxPortTxDelay\" is not a number (\"fast\")"},
    };
    // Every row must fail decoding, and the reason must contain the row's text.
    for (const Case& c : cases) {
        Decoded d = Decode(c.xml);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_NE(d.doc->Last_Error().find(c.error), std::string::npos)
            << c.what << ": " << d.doc->Last_Error();
    }
}

// Children whose results an access point does not use stay in the model as
// far as they were read, and the access point loads.
TEST(GsdmlModules, AccessPointIgnoresFailuresOfOptionalChildren)
{
    // P2's delay "slow" fails that port, so P3 is never read. Inside an access point's
    // system-defined list this does not fail the document, unlike the same fault inside a
    // SubmoduleList in the previous test.
    const std::string ports = R"(<SystemDefinedSubmoduleList>)" + kInterface +
                              R"(<PortSubmoduleItem ID="P1" SubslotNumber="32769" MaxPortTxDelay="10"/>
           <PortSubmoduleItem ID="P2" SubslotNumber="32770" MaxPortTxDelay="slow"/>
           <PortSubmoduleItem ID="P3" SubslotNumber="32771"/></SystemDefinedSubmoduleList>)";
    Decoded d = Decode(With_Lists("", ports + kVirtual));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    EXPECT_TRUE(d.doc->Last_Error().empty());
    const TDeviceAccessPointItem& ap = *d.ap().DeviceAccessPointList->DevAccPointItemList[0];
    ASSERT_TRUE(ap.SystemDefinedSubmoduleList);
    const auto& portList = ap.SystemDefinedSubmoduleList->PortSubmoduleItemList;
    ASSERT_EQ(portList.Count(), 1u); // P2 fails and P3 is never read
    EXPECT_EQ(portList[0]->FID, "P1");
    EXPECT_EQ(portList[0]->FMaxPortTxDelay, 10);
    ASSERT_TRUE(ap.VirtualSubmoduleList); // read after the failing child
    EXPECT_EQ(ap.VirtualSubmoduleList->VirtualSubmoduleItelList.Count(), 1u);

    // An empty system-defined list directly under an access point still loads. It gets an
    // InterfaceSubmoduleItem with an empty ID, whereas inside a module the same empty list fails.
    Decoded e = Decode(With_Lists("", "<SystemDefinedSubmoduleList/>"));
    ASSERT_TRUE(e.ok) << e.doc->Last_Error();
    const TDeviceAccessPointItem& ap2 = *e.ap().DeviceAccessPointList->DevAccPointItemList[0];
    ASSERT_TRUE(ap2.SystemDefinedSubmoduleList);
    EXPECT_EQ(ap2.SystemDefinedSubmoduleList->InterfaceSubmoduleItem->FID, "");
}

TEST(GsdmlModules, AccessPointAttributesAndInitialValues)
{
    // Access point A packs many conversions: a hexadecimal ident, a 17-bit interval, a
    // NumberOfImplicitAR of 257, and " True " with spaces and mixed case. B has a non-numeric
    // ident, and C has no attributes at all.
    Decoded d = Decode(
        Document("<DeviceAccessPointList>" +
                 Dap("A", R"(ModuleIdentNumber="0x00010001" PhysicalSlots="0..3 5" MinDeviceInterval="0x10020"
                    ObjectUUID_LocalIndex="1" MultipleWriteSupported=" True " IOXS_Required="1"
                    NumberOfImplicitAR="257" PNIO_Version="V2.3")",
                     "<AssetManagement/>") +
                 Dap("B", R"(ModuleIdentNumber="none" FixedInSlots="2")") + Dap("C") +
                 "</DeviceAccessPointList>" + kTexts));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    const auto& list = d.ap().DeviceAccessPointList->DevAccPointItemList;
    ASSERT_EQ(list.Count(), 3u);
    const TDeviceAccessPointItem& a = *list[0];
    EXPECT_EQ(a.FModuleIdentNumber, 0x00010001u);
    EXPECT_EQ(a.FPhysicalSlots, "0..3 5");
    EXPECT_EQ(a.FMinDeviceInterval, 0x0020); // 16-bit field keeps the low bits
    EXPECT_EQ(a.FNumberOfImplicitAR, 1);     // 8-bit likewise
    // " True " counts as true, so surrounding spaces and case are ignored.
    EXPECT_TRUE(a.FMultipleWriteSupported);
    EXPECT_FALSE(a.FIOXS_Required); // "1" is not "TRUE"
    // The mere presence of the AssetManagement child sets this flag.
    EXPECT_TRUE(a.FAssetManagement);
    // FixedInSlots absent on A gives "0".
    EXPECT_EQ(a.FFixedInSlots, "0");
    EXPECT_EQ(a.FPNIO_Version, "V2.3");
    EXPECT_EQ(a.ModuleInfo->FName, "T_Name");
    EXPECT_EQ(a.IOConfigData->FMaxInputLength, 10);
    EXPECT_EQ(list[1]->FModuleIdentNumber, 1u); // present but not a number: default 1
    EXPECT_EQ(list[1]->FFixedInSlots, "2");
    EXPECT_EQ(list[2]->FModuleIdentNumber, 0u); // absent: initial 0
    EXPECT_FALSE(list[2]->FAssetManagement);
    // With no SubslotList element the pointer stays null.
    EXPECT_FALSE(list[2]->SubslotList);
}

TEST(GsdmlModules, ListRuleSkipsCommentsAndForeignNodesAndStopsAtAFailure)
{
    // Text, a comment, a foreign <Other/> element and a processing instruction sit among the
    // items. All are skipped, and only the two ModuleItems are kept.
    Decoded d = Decode(With_Lists(R"(<ModuleList>
        text <!-- a comment --> <Other/>)" +
                                  Module("M1", "", kModuleInfo) + "<?pi x?>" + Module("M2", "", kModuleInfo) +
                                  R"(</ModuleList>)"));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    ASSERT_EQ(d.ap().ModuleList->ModuleItemList.Count(), 2u);
    EXPECT_EQ(d.ap().ModuleList->ModuleItemList[1]->FID, "M2");

    // M2 lacks ModuleInfo. Decoding stops there: M1 stays, M2 is dropped, and neither M3 nor the
    // following ValueList is read.
    Decoded e = Decode(With_Lists("<ModuleList>" + Module("M1", "", kModuleInfo) + Module("M2", "", "") +
                                  Module("M3", "", kModuleInfo) + "</ModuleList><ValueList/>"));
    EXPECT_FALSE(e.ok);
    ASSERT_TRUE(e.ap().ModuleList);
    ASSERT_EQ(e.ap().ModuleList->ModuleItemList.Count(), 1u); // failed item discarded, M3 unread
    EXPECT_FALSE(e.ap().ValueList);                           // later lists are not read

    // An empty ModuleList still creates the list object with no items.
    Decoded f = Decode(With_Lists("<ModuleList/>"));
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.ap().ModuleList->ModuleItemList.Count(), 0u);
}

TEST(GsdmlModules, ModulesAndSubmodules)
{
    // M1's ident is "x" and M2 has none; both end up as 1. That differs from an access point,
    // where an absent ident stays 0. The SubmoduleList mixes plain and port submodules in document
    // order.
    Decoded d = Decode(With_Lists(
        "<ModuleList>" +
        Module("M1", R"(ModuleIdentNumber="x" PhysicalSubslots="1..2")",
               kModuleInfo + R"(<SubslotList><SubslotItem SubslotNumber="1" TextId="T_S1"/></SubslotList>)" +
                   kVirtual +
                   R"(<UseableSubmodules><SubmoduleItemRef SubmoduleItemTarget="S1" AllowedInSubslots="2"/>
                      </UseableSubmodules>)") +
        Module("M2", "", kModuleInfo) +
        R"(</ModuleList><SubmoduleList>
             <SubmoduleItem ID="S1" SubmoduleIdentNumber="0x20" API="0x3A00" RequiredSchemaVersion="V2.1">
               <IOData/><ModuleInfo><Name TextId="N"/><InfoText TextId="I"/></ModuleInfo></SubmoduleItem>
             <PortSubmoduleItem ID="P1" SubmoduleIdentNumber="0x8001" SubslotNumber="32769" TextId="T_P"/>
             <SubmoduleItem ID="S2"><IOData/></SubmoduleItem>
           </SubmoduleList>)"));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    const TModuleList& ml = *d.ap().ModuleList;
    const TModuleItem* m1 = ml.Get_ModuleItem("M1");
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m1->FModuleIdentNumber, 1u);
    EXPECT_EQ(ml.Get_ModuleItem("M2")->FModuleIdentNumber, 1u);
    // Lookup by ID is case-sensitive.
    EXPECT_EQ(ml.Get_ModuleItem("m1"), nullptr);
    EXPECT_EQ(m1->FPhysicalSubslots, "1..2");
    ASSERT_TRUE(m1->VirtualSubmoduleList);
    const TVirtualSubmoduleItem& vs = *m1->VirtualSubmoduleList->VirtualSubmoduleItelList[0];
    // A VirtualSubmoduleItem without FixedInSubslots gets "1", and without ModuleInfo its pointer
    // stays null.
    EXPECT_EQ(vs.FFixedInSubslots, "1");
    EXPECT_EQ(vs.FSubmoduleIdentNumber, 0x10u);
    EXPECT_FALSE(vs.ModuleInfo);
    EXPECT_EQ(m1->UseableSubmodules->SubmoduleItemRefList[0]->FAllowedInSubslots, "2");

    const TSubmoduleList& sl = *d.ap().SubmoduleList;
    ASSERT_EQ(sl.SubmoduleList.Count(), 3u);
    // Entries keep document order. Is_Port, ID and SubmoduleIdentNumber answer for either kind of
    // entry.
    EXPECT_FALSE(sl.SubmoduleList[0]->Is_Port());
    EXPECT_TRUE(sl.SubmoduleList[1]->Is_Port());
    EXPECT_EQ(sl.SubmoduleList[2]->ID(), "S2");
    const TSubmoduleListEntry* s1 = sl.Get_SubmoduleItem("S1");
    ASSERT_TRUE(s1 && s1->SubmoduleItem);
    EXPECT_EQ(s1->SubmoduleItem->FAPI, 0x3A00u);
    EXPECT_EQ(s1->SubmoduleItem->FRequiredSchemaVersion, "V2.1");
    EXPECT_EQ(s1->SubmoduleItem->ModuleInfo->FName, "N");
    const TSubmoduleListEntry* p1 = sl.Get_SubmoduleItem("P1");
    ASSERT_TRUE(p1 && p1->PortSubmoduleItem);
    EXPECT_EQ(p1->SubmoduleIdentNumber(), 0x8001u);
    EXPECT_EQ(p1->PortSubmoduleItem->FSubslotNumber, 32769);
    // The port in the SubmoduleList has neither child in the XML, yet both objects exist.
    EXPECT_TRUE(p1->PortSubmoduleItem->MAUTypeList); // created with the port
    EXPECT_TRUE(p1->PortSubmoduleItem->RecordDataList);
    // An unknown ID returns null.
    EXPECT_EQ(sl.Get_SubmoduleItem("P2"), nullptr);
}

TEST(GsdmlModules, AccessPointLookups)
{
    const std::string info =
        R"(<ModuleInfo CategoryRef="%C"><Name TextId="%N"/><InfoText TextId="I"/></ModuleInfo>)";
    // Fills the %C and %N placeholders of the ModuleInfo template with a category and a name
    // TextId.
    auto mi = [&](const char* name, const char* cat) {
        std::string s = info;
        s.replace(s.find("%C"), 2, cat);
        s.replace(s.find("%N"), 2, name);
        return s;
    };
    Decoded d = Decode(Document("<DeviceAccessPointList>" + Dap("D1", "", "", mi("T_A", "CAT_X")) +
                                Dap("D2", "", "", mi("T_A", "CAT_Y")) +
                                Dap("D3", "", R"(<SubslotList><SubslotItem SubslotNumber="1" TextId="T_S1"/>
                           <SubslotItem SubslotNumber="1" TextId="T_Again"/><SubslotItem SubslotNumber="32768" TextId="T_IF"/>
                         </SubslotList>)",
                                    mi("T_B", "CAT_UNKNOWN")) +
                                R"(</DeviceAccessPointList><ExternalTextList><PrimaryLanguage>
             <Text TextId="T_A" Value="Head"/><Text TextId="T_B" Value="Other"/>
             <Text TextId="CAT_X" Value="Ex"/><Text TextId="CAT_Y" Value="Why"/>
           </PrimaryLanguage></ExternalTextList>)"));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    const TDeviceAccessPointList& l = *d.ap().DeviceAccessPointList;
    const TGSDML* g = d.doc.get();
    const auto* d1 = l.DevAccPointItemList[0];
    const auto* d2 = l.DevAccPointItemList[1];
    const auto* d3 = l.DevAccPointItemList[2];

    // The name is compared after text resolution. D1 and D2 both resolve to "Head", so with an
    // empty category the first in list order, D1, is returned.
    EXPECT_EQ(l.Get_DeviceAccessPointItem("Head", "", g), d1);
    EXPECT_EQ(l.Get_DeviceAccessPointItem("Head", "Why", g), d2);
    EXPECT_EQ(l.Get_DeviceAccessPointItem("Head", "Zed", g), nullptr);
    // CAT_UNKNOWN has no text entry, so it is compared by its raw id.
    EXPECT_EQ(l.Get_DeviceAccessPointItem("T_A", "", g), nullptr); // the name is resolved
    EXPECT_EQ(l.Get_DeviceAccessPointItem("Other", "CAT_UNKNOWN", g),
              d3); // unresolved category compares as itself
    // Without a document no text can be resolved, and nothing matches.
    EXPECT_EQ(l.Get_DeviceAccessPointItem("Head", "", nullptr), nullptr);

    // The ByID variant compares the raw Name TextId, so "T_A" matches and the resolved "Head" does
    // not.
    EXPECT_EQ(l.Get_DeviceAccessPointItemByID("T_A", "", g), d1);
    EXPECT_EQ(l.Get_DeviceAccessPointItemByID("T_A", "Why", g), d2);
    EXPECT_EQ(l.Get_DeviceAccessPointItemByID("Head", "", g), nullptr);

    // Exact, case-sensitive ID match giving the list position, or -1 when none matches.
    EXPECT_EQ(l.Get_Index_DevAccPointItem("D2"), 1);
    EXPECT_EQ(l.Get_Index_DevAccPointItem("d2"), -1);

    // D3 lists subslot 1 twice, and the first entry wins. An unlisted number gives "".
    EXPECT_EQ(d3->Get_SubslotName(1), "T_S1");
    EXPECT_EQ(d3->Get_SubslotName(32768), "T_IF");
    EXPECT_EQ(d3->Get_SubslotName(2), "");
    EXPECT_EQ(d1->Get_SubslotName(1), ""); // no subslot list
}

TEST(GsdmlModules, SlotsReferencesAndAccessPointExtras)
{
    // Several values are omitted or unreadable: ReductionRatio, MinRDHT and MaxSupported are not
    // given, and NumberOfAR_Sets is "x".
    Decoded d = Decode(With_Lists("", R"(
        <CertificationInfo ConformanceClass="B" NetloadClass="I"/>
        <UseableModules><ModuleItemRef ModuleItemTarget="M1" AllowedInSlots="1..4" FixedInSlots="1"/>
          <ModuleItemRef ModuleItemTarget="M2" UsedInSlots="2"/></UseableModules>
        <ARVendorBlock><Request API="0x1" APStructureIdentifier="7"/></ARVendorBlock>
        <Graphics><GraphicItemRef Type="DeviceSymbol" TypeGraph="DeviceSymbol" GraphicItemTarget="G1"/></Graphics>
        <ApplicationRelations AR_BlockVersion="1"><TimingProperties SendClock="8 16"/></ApplicationRelations>
        <SystemRedundancy DeviceType="R1" NumberOfAR_Sets="x" PrimaryAR_OnBothNAPsSupported="true"/>
        <SlotList><SlotItem SlotNumber="0" TextId="T_0"/><SlotItem SlotNumber="1" TextId="T_1"/></SlotList>
        <SlotGroups><SlotGroup SlotList="1..2" Name="G" InfoText="GI"/></SlotGroups>
        <FieldbusIntegrationSlots Range="1..8"/>)"));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    const TDeviceAccessPointItem& ap = *d.ap().DeviceAccessPointList->DevAccPointItemList[0];
    EXPECT_EQ(ap.CertificationInfo->FConformanceClass, "B");
    ASSERT_EQ(ap.UseableModules->ModuleItemRefList.Count(), 2u);
    EXPECT_EQ(ap.UseableModules->ModuleItemRefList[0]->FFixedInSlots, "1");
    EXPECT_EQ(ap.UseableModules->ModuleItemRefList[1]->FUsedInSlots, "2");
    EXPECT_EQ(ap.ARVendorBlock->RequestList[0]->FAPStructureIdentifier, 7);
    EXPECT_EQ(ap.Graphics->GraphicItemRefList[0]->FGraphicItemTarget, "G1");
    EXPECT_EQ(ap.ApplicationRelations->TimingProperties->FSendClock, "8 16");
    // An absent ReductionRatio in the access point's TimingProperties gets this default list.
    EXPECT_EQ(ap.ApplicationRelations->TimingProperties->FReductionRatio, "1 2 4 8 16 32 64 128 256 512");
    // The unreadable "x" becomes 1, and the absent MinRDHT is also 1.
    EXPECT_EQ(ap.SystemRedundancy->FNumberOfAR_Sets, 1);
    EXPECT_EQ(ap.SystemRedundancy->FMinRDHT, 1);
    EXPECT_TRUE(ap.SystemRedundancy->FPrimaryAR_OnBothNAPsSupported);
    ASSERT_EQ(ap.SlotList->SlotItemList.Count(), 2u);
    EXPECT_EQ(ap.SlotList->SlotItemList[1]->FSlotNumber, 1);
    EXPECT_EQ(ap.SlotList->SlotItemList[1]->FTextId, "T_1");
    EXPECT_EQ(ap.SlotGroups->SlotGroupList[0]->FInfoText, "GI");
    // MaxSupported is not given and reads as 1.
    EXPECT_EQ(ap.FieldbusIntegrationSlots->FMaxSupported, 1);
    EXPECT_EQ(ap.FieldbusIntegrationSlots->FRange, "1..8");
}

TEST(GsdmlModules, AttributeLookupFindsTheFirstOfANameAlsoInVeryWideElements)
{
    std::string wide;
    // Sixty filler attributes X0="0" through X59="59" precede the duplicated PNIO_Version, so it
    // sits far into the attribute list.
    for (int i = 0; i < 60; ++i)
        wide += " X" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    wide += R"( PNIO_Version="V9" PNIO_Version="V8")";
    Decoded d =
        Decode(Document("<DeviceAccessPointList>" + Dap("D", wide) + "</DeviceAccessPointList>" + kTexts));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    // Duplicate attributes are accepted, and the first occurrence is used, even at the end of a
    // wide element.
    EXPECT_EQ(d.ap().DeviceAccessPointList->DevAccPointItemList[0]->FPNIO_Version, "V9");

    // The same first-wins rule holds in an element with only two attributes.
    Decoded e = Decode(With_Lists("", R"(<CertificationInfo ConformanceClass="A" ConformanceClass="B"/>)"));
    ASSERT_TRUE(e.ok) << e.doc->Last_Error();
    EXPECT_EQ(e.ap().DeviceAccessPointList->DevAccPointItemList[0]->CertificationInfo->FConformanceClass,
              "A");
}
