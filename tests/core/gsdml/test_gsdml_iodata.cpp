// IO data lengths, parameter records, PROFIsafe records, value lists,
// interface and port submodules, descriptive elements.

#include "GsdmlFixture.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace quildor;
using namespace gsdml_test;

namespace {

// Decodes one submodule of the application process's submodule list.
const TSubmoduleItem* Submodule(const Decoded& d)
{
    // Returns null when decoding failed, when the application process has no submodule list, or
    // when that list is empty. Callers can then ASSERT_NE on the result and print the document's
    // last error instead of dereferencing.
    if (!d.ok || !d.ap().SubmoduleList || d.ap().SubmoduleList->SubmoduleList.Empty())
        return nullptr;
    // Only the first entry is read. Every caller builds its input through With_Submodule, which
    // wraps exactly one SubmoduleItem with ID "S".
    return d.ap().SubmoduleList->SubmoduleList[0]->SubmoduleItem.get();
}

// The caller passes only the submodule's children. They are placed inside a single SubmoduleItem
// with ID "S" within a SubmoduleList, and With_Lists supplies the rest of the document.
Decoded With_Submodule(std::string_view inner)
{
    return Decode(With_Lists("<SubmoduleList><SubmoduleItem ID=\"S\">" + std::string(inner) +
                             "</SubmoduleItem></SubmoduleList>"));
}

} // namespace

// GetLenData takes its byte count from the data type name. A nonzero Length replaces it for
// Unsigned16 (7 instead of 2) and for VisibleString (12 instead of 0). "unsigned8" and the empty
// name give 0, so the name match is case-sensitive and an unmatched name counts as zero bytes.
TEST(GsdmlIOData, GetLenData)
{
    // One row per type: the name, the Length attribute (0 when absent) and the byte count
    // GetLenData must return.
    struct Case {
        const char* type;
        uint16_t length;
        int32_t bytes;
    };
    const Case cases[] = {
        {"Unsigned8", 0, 1},
        {"Boolean", 0, 1},
        {"Unsigned16", 0, 2},
        {"Unsigned16", 7, 7},
        {"Unipolar2.16", 0, 2},
        {"OctetString2+Unsigned8", 0, 3},
        {"Float32", 0, 4},
        {"TimeOfDay without date indication", 0, 4},
        {"Float32+Status8", 0, 5},
        {"F_MessageTrailer5Byte", 0, 5},
        {"TimeStamp", 0, 6},
        {"TimeOfDay with date indication", 0, 6},
        {"Date", 0, 7},
        {"TimeStampDifferenceShort", 0, 8},
        {"Unsigned64", 0, 8},
        {"VisibleString", 0, 0},
        {"VisibleString", 12, 12},
        {"unsigned8", 0, 0},
        {"", 0, 0},
        {"Integer16_S", 0, 2},
    };
    // A fresh item per row means no type or length from an earlier row can leak into the next one.
    // The streamed type and length identify the failing row.
    for (const Case& c : cases) {
        TDataItem item;
        item.FDataType = c.type;
        item.FLength = c.length;
        EXPECT_EQ(item.GetLenData(), c.bytes) << c.type << " length " << c.length;
    }
}

TEST(GsdmlIOData, InputAndOutputLengths)
{
    // The input sums Unsigned8 (1), Float32+Status8 (5), Integer32 and a VisibleString without
    // Length (0). The expected total of 10 therefore needs Integer32 to count 4. The comment
    // between the first DataItem and the Channel must be skipped without ending the list.
    Decoded d =
        With_Submodule(R"(<IOData F_IO_StructureDescVersion="2"><Input Consistency="All items consistency">
        <DataItem DataType="Unsigned8" TextId="A"/><!-- c --><Channel Number="0"><Data BitOffset="0" BitLength="8"/></Channel>
        <DataItem DataType="Float32+Status8" UseAsBits="true"><BitDataItem BitOffset="3" TextId="B3"/></DataItem>
        <DataItem DataType="Integer32"/><DataItem DataType="VisibleString"/></Input></IOData>)");
    const TSubmoduleItem* s = Submodule(d);
    ASSERT_NE(s, nullptr) << d.doc->Last_Error();
    // With no Output element, Get_Output returns 0 and the Output pointer below stays null.
    EXPECT_EQ(s->IOData->Get_Input(), 10);
    EXPECT_EQ(s->IOData->Get_Output(), 0);
    EXPECT_FALSE(s->IOData->Output);
    EXPECT_EQ(s->IOData->FF_IO_StructureDescVersion, 2);
    const TInputOutput& in = *s->IOData->Input;
    EXPECT_EQ(in.FConsistency, "All items consistency");
    // The Channel sits between data items in the XML but is collected in its own list, so the
    // DataItem count is still 4.
    ASSERT_EQ(in.DataItemList.Count(), 4u);
    ASSERT_EQ(in.ChannelList.Count(), 1u);
    EXPECT_EQ(in.ChannelList[0]->Data->FBitLength, 8);
    // A Channel with no Quality child leaves its Quality pointer null.
    EXPECT_FALSE(in.ChannelList[0]->Quality);
    // UseAsBits="true" sets the flag, and the nested BitDataItem keeps its BitOffset of 3.
    EXPECT_TRUE(in.DataItemList[1]->FUseAsBits);
    EXPECT_EQ(in.DataItemList[1]->BitDataItemList[0]->FBitOffset, 3);
}

// The lengths are 32-bit sums of 16-bit item lengths; a file with enough
// long items must not overflow into undefined behaviour but wrap as the
// 32-bit field does.
TEST(GsdmlIOData, LengthSumWrapsInsteadOfOverflowing)
{
    // The model is built directly, without XML, so a huge item count costs no parsing.
    TIOData io;
    io.Output = std::make_unique<TInputOutput>();
    // 32769 items of 65535 bytes each sum to 2,147,516,415, which is 32,768 above INT32_MAX. As an
    // int32_t that wraps to -2,147,450,881.
    for (int i = 0; i < 32769; ++i) {
        auto item = std::make_unique<TDataItem>();
        // No data type is set, yet the expected value assumes each item contributes its full
        // 65535.
        item->FLength = 65535;
        io.Output->DataItemList.Add(std::move(item));
    }
    // The expected value is the product computed in unsigned arithmetic and then cast, so the test
    // itself has no signed overflow.
    EXPECT_EQ(io.Get_Output(), static_cast<int32_t>(32769u * 65535u));
    // With no Input element the input sum stays 0.
    EXPECT_EQ(io.Get_Input(), 0);
}

// GetConstData writes FLen bytes as comma-separated "0xNN" text, zero-filled. Each Const's
// comma-separated values are placed from its ByteOffset onward.
TEST(GsdmlIOData, GetConstData)
{
    struct Case {
        int32_t length;
        // Each pair is one Const element: its Data text and its ByteOffset.
        std::vector<std::pair<const char*, int32_t>> consts; // Data, ByteOffset
        const char* expected;
    };
    // The rows show the rules. In "300,-5,7", the values outside a byte are dropped without taking
    // a position, so 7 lands at byte 0. Values past FLen are cut, so only 1 fits at offset 3. Zero
    // or negative lengths give an empty string. Hex and surrounding spaces are accepted. A later
    // Const overwrites earlier bytes (2 at offset 2). A negative offset writes nothing. Empty Data
    // and a trailing comma add nothing.
    const Case cases[] = {
        {4, {{"1,2", 1}}, "0x00,0x01,0x02,0x00"},
        {3, {{"300,-5,7", 0}}, "0x07,0x00,0x00"},
        {4, {{"1,2,3", 3}}, "0x00,0x00,0x00,0x01"},
        {0, {{"1,2", 0}}, ""},
        {-2, {}, ""},
        {2, {}, "0x00,0x00"},
        {3, {{"0x0A, 255 ,x", 0}}, "0x0A,0xFF,0x00"},
        {4, {{"1,1,1,1", 0}, {"2", 2}}, "0x01,0x01,0x02,0x01"},
        {2, {{"9", -1}, {"5", 1}}, "0x00,0x05"},
        {2, {{"", 0}, {"7 ,", 0}}, "0x07,0x00"},
    };
    // A fresh record per row keeps the Const lists of different rows apart.
    for (const Case& c : cases) {
        TParameterRecordDataItem r;
        r.FLen = c.length;
        for (auto& [data, offset] : c.consts) {
            auto k = std::make_unique<TRecordDataConst>();
            k->FData = data;
            k->FByteOffset = offset;
            r.RecordDataConstList.Add(std::move(k));
        }
        EXPECT_EQ(r.GetConstData(), c.expected) << "length " << c.length;
    }
}

TEST(GsdmlIOData, ParameterRecordsAndReferences)
{
    // The Ref with no Changeable attribute becomes changeable. Visible="no" becomes false, while
    // the first Ref, with no Visible attribute, defaults to visible. The second record has no Name
    // child, so its FName is empty.
    Decoded d = With_Submodule(R"(<IOData/><RecordDataList>
        <ParameterRecordDataItem Index="0x10" Length="3" TransferSequence="2"><Name TextId="T_Rec"/>
          <Const Data="1,2" ByteOffset="1"/>
          <Ref ID="R1" ValueItemTarget="V1" ByteOffset="0" BitOffset="2" BitLength="3" DataType="BitArea"
               DefaultValue="1" AllowedValues="0..3" TextId="T_P1" Changeable="false"/>
          <Ref ByteOffset="1" DataType="Unsigned8" Visible="no"/>
        </ParameterRecordDataItem>
        <ParameterRecordDataItem Index="2" Length="1"/></RecordDataList>)");
    const TSubmoduleItem* s = Submodule(d);
    ASSERT_NE(s, nullptr) << d.doc->Last_Error();
    const auto& recs = s->RecordDataList->ParameterRecordDataItemList;
    ASSERT_EQ(recs.Count(), 2u);
    const TParameterRecordDataItem& r = *recs[0];
    // Index="0x10" is read as hexadecimal.
    EXPECT_EQ(r.FIndex_, 16);
    EXPECT_EQ(r.FLen, 3);
    EXPECT_EQ(r.FTransferSequence, 2);
    EXPECT_EQ(r.FName, "T_Rec");
    // A length of 3 with "1,2" at offset 1 gives the same layout as the first row of the
    // GetConstData table.
    EXPECT_EQ(r.GetConstData(), "0x00,0x01,0x02");
    ASSERT_EQ(r.RecordDataReferenceList.Count(), 2u);
    const TRecordDataReference& p = *r.RecordDataReferenceList[0];
    EXPECT_EQ(p.FValueItemTarget, "V1");
    EXPECT_EQ(p.FBitOffset, 2);
    EXPECT_EQ(p.FBitLength, 3);
    EXPECT_EQ(p.FAllowedValues, "0..3");
    EXPECT_FALSE(p.FChangeable);
    EXPECT_TRUE(p.FVisible);
    EXPECT_TRUE(r.RecordDataReferenceList[1]->FChangeable);
    EXPECT_FALSE(r.RecordDataReferenceList[1]->FVisible);
    EXPECT_EQ(recs[1]->FName, "");
    // Without an F_ParameterRecordDataItem element that pointer stays null.
    EXPECT_FALSE(s->RecordDataList->F_ParameterRecordDataItem);
}

TEST(GsdmlIOData, ProfisafeRecordWithMissingChildStaysPartlyRead)
{
    // F_Source_Add is absent between F_Par_Version and F_Dest_Add. The record keeps the children
    // read before the gap. The children after it exist but hold initial values, so F_Dest_Add has
    // 0 and empty AllowedValues rather than 0x2A. No error is recorded, and the following
    // ParameterRecordDataItem is still read.
    Decoded d = With_Submodule(R"(<IOData/><RecordDataList>
        <F_ParameterRecordDataItem F_ParamDescCRC="0x12345" Index="100">
          <F_Check_iPar DefaultValue="NoCheck"/><F_SIL DefaultValue="SIL3"/><F_CRC_Length DefaultValue="3-Byte-CRC"/>
          <F_CRC_Seed DefaultValue="CRC-Seed24"/>
          <F_Block_ID DefaultValue="1"/><F_Par_Version DefaultValue="1"/>
          <F_Dest_Add DefaultValue="0x2A" AllowedValues="1..65534"/>
          <F_WD_Time DefaultValue="150"/><F_Par_CRC DefaultValue="0"/>
        </F_ParameterRecordDataItem>
        <ParameterRecordDataItem Index="1" Length="1"/></RecordDataList>)");
    const TSubmoduleItem* s = Submodule(d);
    ASSERT_NE(s, nullptr) << d.doc->Last_Error(); // the record's failure is not used
    // The record's failure does not reach Last_Error at all.
    EXPECT_TRUE(d.doc->Last_Error().empty());
    const TF_ParameterRecordDataItem& f = *s->RecordDataList->F_ParameterRecordDataItem;
    // The attribute value 0x12345 is stored as 0x2345: only the low 16 bits are kept.
    EXPECT_EQ(f.FF_ParamDescCRC, 0x2345);
    EXPECT_EQ(f.FIndex, 100);
    EXPECT_EQ(f.F_Check_iPar->FDefaultValue, "NoCheck");
    // F_Check_iPar defaults to invisible, while F_CRC_Seed defaults to visible. The defaults
    // differ per element.
    EXPECT_FALSE(f.F_Check_iPar->FVisible);
    EXPECT_TRUE(f.F_SIL->FChangeable);
    ASSERT_TRUE(f.F_CRC_Seed);
    EXPECT_TRUE(f.F_CRC_Seed->FVisible);
    // F_Passivation does not appear in the XML, so its pointer stays null.
    EXPECT_FALSE(f.F_Passivation);
    EXPECT_EQ(f.F_Block_ID->FDefaultValue, 1);
    EXPECT_EQ(f.F_Par_Version->FDefaultValue, 1);
    // F_Source_Add is missing: reading stops there.
    EXPECT_EQ(f.F_Source_Add->FDefaultValue, 0);
    EXPECT_EQ(f.F_Dest_Add->FDefaultValue, 0);
    EXPECT_EQ(f.F_Dest_Add->FAllowedValues, "");
    // F_iPar_CRC is not given either, so it also stays null.
    EXPECT_FALSE(f.F_iPar_CRC);
    EXPECT_EQ(s->RecordDataList->ParameterRecordDataItemList.Count(), 1u);
}

TEST(GsdmlIOData, ValueItems)
{
    // The comment inside Assignments must be skipped. A ValueItem with no children still forms an
    // item with an empty assignment list.
    Decoded d = Decode(With_Lists(R"(<ValueList>
        <ValueItem ID="V1"><Help TextId="H1"/><Assignments><Assign Content="0" TextId="Off"/><!-- x -->
          <Assign Content="1" TextId="On"/></Assignments></ValueItem>
        <ValueItem ID="V2"/></ValueList>)"));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    const auto& items = d.ap().ValueList->ValueItemList;
    ASSERT_EQ(items.Count(), 2u);
    // The Help child's TextId is stored as FHelp.
    EXPECT_EQ(items[0]->FHelp, "H1");
    ASSERT_EQ(items[0]->AssignmentsList.Count(), 2u);
    EXPECT_EQ(items[0]->AssignmentsList[1]->FContent, "1");
    EXPECT_EQ(items[0]->AssignmentsList[1]->FTextId, "On");
    EXPECT_EQ(items[1]->AssignmentsList.Count(), 0u);
}

TEST(GsdmlIOData, InterfaceAndPorts)
{
    // Among the inputs, MaxPortRxDelay has a leading space and the second MAUTypeItem Value is
    // hexadecimal; both are read as numbers. P2 has no MAUTypeList child at all.
    Decoded d = Decode(With_Lists("", R"(<SystemDefinedSubmoduleList>
        <InterfaceSubmoduleItem ID="IF" SubmoduleIdentNumber="0x8000" SubslotNumber="32768" TextId="T_IF"
            SupportedRT_Classes="RT_CLASS_1;RT_CLASS_3" ParameterizationDisallowed="true" MaxFrameStartTime="1600">
          <General><DCP_FlashOnceSignalUnit TextId="T_Flash"/></General>
          <RecordDataList><ParameterRecordDataItem Index="0x8000" Length="2"/></RecordDataList>
          <ApplicationRelations StartupMode="Advanced" NumberOfAR="2">
            <TimingProperties ReductionRatio="1 2 4" PreferredSendClock="32"/>
            <RT_Class3TimingProperties SendClock="8 16 32" MaxReductionRatioIsochroneMode="16"/>
          </ApplicationRelations>
          <MediaRedundancy SupportedRole="Client" MaxMRP_Instances="2">
            <Interconnection SupportedMRP_InterconnRole="Client" MaxMRP_InterconnInstances="1"/></MediaRedundancy>
        </InterfaceSubmoduleItem>
        <PortSubmoduleItem ID="P1" SubslotNumber="32769" TextId="T_P1" MaxPortTxDelay="160" MaxPortRxDelay=" 350">
          <MAUTypeList ExtensionSupported="true"><MAUTypeItem Value="16" AdjustSupported="true"/>
            <MAUTypeItem Value="0x1E"/></MAUTypeList></PortSubmoduleItem>
        <PortSubmoduleItem ID="P2" SubslotNumber="32770" TextId="T_P2"/>
      </SystemDefinedSubmoduleList>)"));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    const TSystemDefinedSubmoduleList& sd =
        *d.ap().DeviceAccessPointList->DevAccPointItemList[0]->SystemDefinedSubmoduleList;
    const TInterfaceSubmoduleItem& i = *sd.InterfaceSubmoduleItem;
    EXPECT_EQ(i.FSubmoduleIdentNumber, 0x8000u);
    EXPECT_EQ(i.FSubslotNumber, 32768);
    EXPECT_EQ(i.FTextId, "T_IF");
    EXPECT_TRUE(i.FParameterizationDisallowed);
    EXPECT_EQ(i.FMaxFrameStartTime, 1600);
    EXPECT_EQ(i.General->FDCP_FlashOnceSignalUnit, "T_Flash");
    EXPECT_EQ(i.RecordDataList->ParameterRecordDataItemList[0]->FIndex_, 0x8000);
    const TApplicationRelationsIntSubItem& ar = *i.ApplicationRelationsIntSubItem;
    EXPECT_EQ(ar.FNumberOfAR, 2);
    // The access point's TimingProperties gets a default ReductionRatio when that attribute is
    // absent. Here, a missing SendClock stays empty.
    EXPECT_EQ(ar.TimingProperties->FSendClock, ""); // absent: empty, no default list
    EXPECT_EQ(ar.TimingProperties->FReductionRatio, "1 2 4");
    EXPECT_EQ(ar.TimingProperties->FPreferredSendClock, 32);
    EXPECT_EQ(ar.RT_Class3TimingProperties->FSendClock, "8 16 32");
    EXPECT_EQ(ar.RT_Class3TimingProperties->FMaxReductionRatioIsochroneMode, 16);
    EXPECT_EQ(i.MediaRedundancy->FMaxMRP_Instances, 2);
    EXPECT_EQ(i.MediaRedundancy->Interconnection->FMaxMRP_InterconnInstances, 1);
    // A SynchronisationMode that is not given stays null.
    EXPECT_FALSE(i.SynchronisationMode);

    ASSERT_EQ(sd.PortSubmoduleItemList.Count(), 2u);
    const TPortSubmoduleItem& p1 = *sd.PortSubmoduleItemList[0];
    EXPECT_EQ(p1.FSubslotNumber, 32769);
    EXPECT_EQ(p1.FMaxPortTxDelay, 160);
    EXPECT_EQ(p1.FMaxPortRxDelay, 350);
    EXPECT_TRUE(p1.MAUTypeList->FExtensionSupported);
    ASSERT_EQ(p1.MAUTypeList->MAUTypeItemList.Count(), 2u);
    // "0x1E" is read as 30.
    EXPECT_EQ(p1.MAUTypeList->MAUTypeItemList[1]->FValue, 30);
    const TPortSubmoduleItem& p2 = *sd.PortSubmoduleItemList[1];
    EXPECT_EQ(p2.FSubslotNumber, 32770);
    EXPECT_EQ(p2.MAUTypeList->MAUTypeItemList.Count(), 0u); // created though absent
}

TEST(GsdmlIOData, InterfaceWithoutApplicationRelationsLeavesItNull)
{
    // The interface has no ApplicationRelations child. Its pointer stays null, unlike the
    // MAUTypeList that a port gets even when absent.
    Decoded d = Decode(With_Lists(
        "", R"(<SystemDefinedSubmoduleList><InterfaceSubmoduleItem ID="IF"/></SystemDefinedSubmoduleList>)"));
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(d.ap()
                     .DeviceAccessPointList->DevAccPointItemList[0]
                     ->SystemDefinedSubmoduleList->InterfaceSubmoduleItem->ApplicationRelationsIntSubItem);
}

TEST(GsdmlDescriptive, DiagnosisListsKeepEachKind)
{
    // Three diagnosis kinds are mixed in one ChannelDiagList. ExtChannelDiagList likewise mixes
    // plain and profile items. The unit diagnosis list mixes a plain and a profile type.
    Decoded d = Decode(With_Lists(R"(
      <ChannelDiagList>
        <ChannelDiagItem ErrorType="0x10001"><Name TextId="N1"/>
          <ExtChannelDiagList><ExtChannelDiagItem ErrorType="2"><Name TextId="E2"/>
            <ExtChannelAddValue><DataItem Id="3" DataType="Unsigned8"/></ExtChannelAddValue></ExtChannelDiagItem>
          </ExtChannelDiagList></ChannelDiagItem>
        <SystemDefinedChannelDiagItem ErrorType="5"><ExtChannelDiagList>
          <ExtChannelDiagItem><Name TextId="E"/></ExtChannelDiagItem>
          <ProfileExtChannelDiagItem API="0x3A00" ErrorType="6"/></ExtChannelDiagList></SystemDefinedChannelDiagItem>
        <ProfileChannelDiagItem API="1" ErrorType="7"><Name TextId="N7"/><Help TextId="H7"/></ProfileChannelDiagItem>
      </ChannelDiagList>
      <ChannelProcessAlarmList>
        <ChannelProcessAlarmItem Reason="1"><Name TextId="A1"/></ChannelProcessAlarmItem>
        <SystemDefinedChannelProcessAlarmItem Reason="2"><ExtChannelProcessAlarmList>
          <ExtChannelProcessAlarmItem Reason="9"/></ExtChannelProcessAlarmList></SystemDefinedChannelProcessAlarmItem>
      </ChannelProcessAlarmList>
      <UnitDiagTypeList><UnitDiagTypeItem UserStructureIdentifier="0x100"><Ref ByteOffset="2" DataType="Unsigned16"/>
        </UnitDiagTypeItem><ProfileUnitDiagTypeItem UserStructureIdentifier="1" API="5"/></UnitDiagTypeList>
      <LogBookEntryList><LogBookEntryItem Status="0x1"><ErrorCode2Value><Name TextId="EC"/></ErrorCode2Value>
        <ErrorCode2List><ErrorCode2Item ErrorCode2="3"><Name TextId="E3"/></ErrorCode2Item></ErrorCode2List>
      </LogBookEntryItem></LogBookEntryList>
      <GraphicsList><GraphicItem ID="G1" GraphicFile="GSDML-dev"/></GraphicsList>
      <CategoryList><CategoryItem ID="C1" TextId="T_C1"/></CategoryList>)"));
    ASSERT_TRUE(d.ok) << d.doc->Last_Error();
    const TChannelDiagList& cd = *d.ap().ChannelDiagList;
    // Each kind lands in its own list, one item each.
    ASSERT_EQ(cd.ChannelDiagItemList.Count(), 1u);
    ASSERT_EQ(cd.SystemDefinedChannelDiagItemList.Count(), 1u);
    ASSERT_EQ(cd.ProfileChannelDiagItemList.Count(), 1u);
    // ErrorType "0x10001" is stored as 1, keeping the low 16 bits.
    EXPECT_EQ(cd.ChannelDiagItemList[0]->FErrorType, 1);
    EXPECT_EQ(cd.ChannelDiagItemList[0]->ExtChannelDiagList[0]->ExtChannelAddValueList[0]->FId, 3);
    const auto& ext = cd.SystemDefinedChannelDiagItemList[0]->ExtChannelDiagList;
    ASSERT_EQ(ext.Count(), 2u);
    // Each ExtChannelDiagList entry is a holder with one of two pointers set, matching the element
    // kind it was read from.
    EXPECT_TRUE(ext[0]->ExtChannelDiagItem);
    ASSERT_TRUE(ext[1]->ProfileExtChannelDiagItem);
    EXPECT_EQ(ext[1]->ProfileExtChannelDiagItem->FAPI, 0x3A00u);
    EXPECT_EQ(cd.ProfileChannelDiagItemList[0]->FHelp, "H7");
    // A nested list the system never consults does not fail its item.
    EXPECT_EQ(d.ap().ChannelProcessAlarmList->SystemDefinedChannelProcessAlarmItem.Count(), 1u);
    // Both unit diagnosis kinds share one list and are told apart only by dynamic_cast.
    const auto& ud = d.ap().UnitDiagTypeList->UnitDiagTypeList;
    ASSERT_EQ(ud.Count(), 2u);
    // The Ref child of a UnitDiagTypeItem goes into ValueItemReferenceList.
    EXPECT_EQ(ud[0]->ValueItemReferenceList[0]->FByteOffset, 2u);
    ASSERT_NE(dynamic_cast<const TProfileUnitDiagTypeItem*>(ud[1]), nullptr);
    EXPECT_EQ(dynamic_cast<const TProfileUnitDiagTypeItem*>(ud[1])->FAPI, 5u);
    EXPECT_EQ(d.ap().LogBookEntryList->LogBookEntryList[0]->ErrorCode2Value->FName, "EC");
    EXPECT_EQ(d.ap().GraphicsList->GraphicsList[0]->FGraphicFile, "GSDML-dev");
    EXPECT_EQ(d.ap().CategoryList->CategoryList[0]->FTextId, "T_C1");
}

namespace {
// Shared by the two energy tests. EnergyConsumptionToDestination "x" is not a number, and the
// MeasurementItem "two" fails its item.
const char* const kEnergy = R"(<IOData/><PROFIenergy ProfileVersion="V1.1"><EnergySavingModeList>
        <EnergySavingModeItem ID="1" PowerConsumption="2.5" EnergyConsumptionToDestination="x"/></EnergySavingModeList>
        <MeasurementList><MeasurementItem Number="1"/><MeasurementItem Number="two"/><MeasurementItem Number="3"/>
        </MeasurementList></PROFIenergy>)";
} // namespace

TEST(GsdmlDescriptive, EnergyValuesAndTheirListsNeverFailTheSubmodule)
{
    // The submodule decodes even though one energy value and one measurement item are unreadable.
    Decoded d = With_Submodule(kEnergy);
    const TSubmoduleItem* s = Submodule(d);
    ASSERT_NE(s, nullptr) << d.doc->Last_Error();
    const TEnergySavingModeItem& e = *s->PROFIenergy->EnergySavingModeList->EnergySavingModeItemList[0];
    EXPECT_FLOAT_EQ(e.FPowerConsumption, 2.5f);
    // The unreadable float is left at 0.0 rather than failing the item.
    EXPECT_FLOAT_EQ(e.FEnergyConsumptionToDestination, 0.0f);
    EXPECT_EQ(s->PROFIenergy->MeasurementList->MeasurementItemList.Count(), 1u); // stops at "two"
}

TEST(GsdmlDescriptive, EnergyValuesFollowTheLocaleDecimalSeparator)
{
    // Decimal parsing follows the C numeric locale. The test skips when the German locale cannot
    // be set.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    // Under that locale the comma is the decimal separator, so "2.5" is not read as 2.5.
    Decoded g = With_Submodule(kEnergy);
    // The locale is restored right after decoding, before any assertion can return early, so later
    // tests in the process parse with "C".
    std::setlocale(LC_NUMERIC, "C");
    // Decoding still succeeds; only the value differs.
    ASSERT_NE(Submodule(g), nullptr);
    EXPECT_FLOAT_EQ(
        Submodule(g)->PROFIenergy->EnergySavingModeList->EnergySavingModeItemList[0]->FPowerConsumption,
        0.0f);
}
