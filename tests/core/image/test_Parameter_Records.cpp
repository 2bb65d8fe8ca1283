// Parameter records and value encoding, and the rules for numbers that are
// missing from a network file.

#include "common/Errors.h"
#include "image/Network_Build.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quildor;

namespace {

// `data` is taken by value, filled by Encode_Parameter_Value and returned, so each case compares
// the whole buffer before and after. In every table case, an unusable value or a field that does
// not fit leaves the bytes as they were instead of throwing.
std::vector<uint8_t> Encode(const std::string& paramXml, std::vector<uint8_t> data)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(paramXml.c_str())) << paramXml;
    Encode_Parameter_Value(data, doc.first_child(), TWhere{});
    return data;
}

// Reads device 0 and builds its records with a fresh budget. A missing or bad number surfaces as a
// QuildorError thrown from here, which the tests below catch.
std::vector<TData_Prm_Description> Records(const std::string& deviceXml)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(deviceXml.c_str())) << deviceXml;
    const TDevice_View dev = Read_Device_View(doc.first_child(), 0);
    TDevice_wr_Data out;
    TSize_Budget budget;
    Build_Parameter_Records(out, dev, budget);
    return out.Device_Data;
}

// One device with one slot and one subslot holding `records`.
std::string With_Records(const std::string& records,
                         const std::string& subAttrs = R"(SubslotNumber="2" Submodule_ID="S" API="0")",
                         const std::string& slotAttrs = R"(SlotNumber="3" Module_ID="M")")
{
    // SendClock and ReductionRadio are given because a device whose SendClock or ReductionRadio
    // cannot be read stops the compile. The defaults put the records in slot 3, subslot 2, API 0.
    return R"(<Device SendClock="32" ReductionRadio="1"><Slots><Slot )" + slotAttrs +
           R"(><Subslots><Subslot )" + subAttrs + "><Parameters>" + records +
           "</Parameters></Subslot></Subslots></Slot></Slots></Device>";
}

} // namespace

// Numbers are written big-endian at ByteOffset: Float32 1.5 is 0x3FC00000, -25 is 0xC1C80000 and
// +.5 is 0x3F000000. Forms the reader rejects (+-5, a comma, 1e39 beyond single precision, inf)
// leave the buffer zero, as does a Float64 at offset 1 of an 8-byte buffer.
TEST(ParameterValues, EncodingTable)
{
    struct Case {
        const char* param;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
    };
    // Buffers of 3, 4 and 8 bytes make a field either fit exactly or overrun by one byte. For
    // example, Unsigned16 fits at offset 1 of 3 bytes but not at offset 2.
    const std::vector<uint8_t> z3(3, 0), z4(4, 0), z8(8, 0);
    // BitArea 5 (binary 101) at bits 2..4 of 0xFF clears bit 3, giving 0xF7. A bit or area
    // starting past the buffer changes nothing, and BitLength 70 from bit 4 clears only bits 4..7
    // of the single byte. Integers keep their low bytes, so 258 in Unsigned8 is 0x02 and -2 in
    // Integer32 is FFFFFFFE. A leading $ marks hex, and 12a is rejected.
    const Case cases[] = {
        {R"(<P DataType="Float64" Value="1.5" ByteOffset="0"/>)", z8, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {R"(<P DataType="Float32" Value="1.5" ByteOffset="0"/>)", z4, {0x3F, 0xC0, 0, 0}},
        {R"(<P DataType="Float32" Value="-2.5e1" ByteOffset="0"/>)", z4, {0xC1, 0xC8, 0, 0}},
        {R"(<P DataType="Float32" Value="+.5" ByteOffset="0"/>)", z4, {0x3F, 0x00, 0, 0}},
        {R"(<P DataType="Float64" Value="+-5" ByteOffset="0"/>)", z8, z8},
        // "." is the one decimal separator, whatever the locale.
        {R"(<P DataType="Float32" Value="1,5" ByteOffset="0"/>)", z4, z4},
        {R"(<P DataType="Float32" Value="1e39" ByteOffset="0"/>)", z4, z4},
        // Rounded once to single precision: just above the midpoint between 1
        // and 1 + 2^-23, so it rounds up; read through double first it would
        // land on the midpoint and round down to 1.
        {R"(<P DataType="Float32" Value="1.000000059604644775390625000000001" ByteOffset="0"/>)",
         z4,
         {0x3F, 0x80, 0x00, 0x01}},
        {R"(<P DataType="Float64" Value="inf" ByteOffset="0"/>)", z8, z8},
        {R"(<P DataType="Float64" Value="1.5" ByteOffset="1"/>)", z8, z8},
        {R"(<P DataType="BitArea" Value="5" ByteOffset="0" BitOffset="2" BitLength="3"/>)", {0xFF}, {0xF7}},
        {R"(<P DataType="Bit" Value="1" ByteOffset="1" BitOffset="7"/>)", {0, 0x01}, {0, 0x81}},
        {R"(<P DataType="Bit" Value="0" ByteOffset="0" BitOffset="0"/>)", {0xFF}, {0xFE}},
        // The value is not cut to the field's width.
        {R"(<P DataType="Bit" Value="2" ByteOffset="0" BitOffset="0"/>)", {0x00}, {0x02}},
        {R"(<P DataType="BitArea" Value="1" ByteOffset="0" BitOffset="9" BitLength="2"/>)", {0x0F}, {0x0F}},
        {R"(<P DataType="BitArea" Value="0" ByteOffset="0" BitOffset="4" BitLength="70"/>)", {0xFF}, {0x0F}},
        {R"(<P DataType="Bit" Value="1" ByteOffset="1" BitOffset="0"/>)", {0}, {0}},
        {R"(<P DataType="Unsigned16" Value="0x1234" ByteOffset="1"/>)", z3, {0, 0x12, 0x34}},
        {R"(<P DataType="Unsigned16" Value="0x1234" ByteOffset="2"/>)", z3, z3},
        {R"(<P DataType="Integer16" Value="0x1234" ByteOffset="-1"/>)", z3, z3},
        {R"(<P DataType="Integer8" Value="-1" ByteOffset="0"/>)", {0}, {0xFF}},
        {R"(<P DataType="Unsigned8" Value="258" ByteOffset="0"/>)", {0}, {0x02}},
        {R"(<P DataType="Integer32" Value="-2" ByteOffset="0"/>)", z4, {0xFF, 0xFF, 0xFF, 0xFE}},
        {R"(<P DataType="Unsigned64" Value="$0102030405060708" ByteOffset="0"/>)",
         z8,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {R"(<P DataType="Integer64" Value="-9223372036854775808" ByteOffset="0"/>)",
         z8,
         {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {R"(<P DataType="Integer16" Value="12a" ByteOffset="0"/>)", z3, z3},
        {R"(<P DataType="Boolean" Value="true" ByteOffset="0"/>)", {0}, {0}},
        {R"(<P DataType="Boolean" Value=" 1 " ByteOffset="0"/>)", {0}, {1}},
        {R"(<P DataType="Unsigned8" Value=" " DefaultValue="7" ByteOffset="0"/>)", {0}, {7}},
        {R"(<P DataType="Unsigned8" Value="" DefaultValue="" ByteOffset="0"/>)", {9}, {9}},
        {R"(<P DataType="" Value="1" ByteOffset="0"/>)", {9}, {9}},
        {R"(<P DataType="unsigned8" Value="1" ByteOffset="0"/>)", {9}, {9}},
        {R"(<P DataType="N2" Value="1" ByteOffset="0"/>)", {9, 9}, {9, 9}},
        {R"(<P DataType="OctetString" Value="1, x, 300, 0x20 ,4" ByteOffset="1"/>)", z3, {0, 1, 0x20}},
        {R"(<P DataType="OctetString_S" Value="5,6" ByteOffset="-1"/>)", z3, z3},
        {R"(<P DataType="VisibleString" Value="ABCD" ByteOffset="1"/>)", z3, {0, 'A', 'B'}},
        {R"(<P DataType="61131_WSTRING" Value=" A B " ByteOffset="0"/>)", z4, {'A', ' ', 'B', 0}},
        {R"(<P DataType="UnicodeString8" Value="é€" ByteOffset="0"/>)", z3, {0xE9, 0xAC, 0}},
    };
    // Boolean takes 1 after trimming but not true. A blank Value falls back to DefaultValue, and
    // an empty, lower-case or N2 DataType is ignored. OctetString skips the unreadable x and 300
    // and stops at the buffer's end, so 1 and 0x20 fill bytes 1 and 2. Strings are trimmed at both
    // ends and cut to fit, and UnicodeString8 keeps the low byte of each character, 0xE9 for é and
    // 0xAC for €.
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.param, c.before), c.after) << c.param;
}

TEST(ParameterRecords, RecordFieldsAndConstantData)
{
    // In record 0, the unreadable x in DataConst is skipped and 1 and 3 are written from
    // DataByteOffset 2 into a zeroed 5-byte record. The API text is trimmed and read as hex.
    const auto recs = Records(With_Records(
        R"(<ParamGroup Length="5" Index="0x100" DataConst=" 0x01, x, 0x03 " DataByteOffset="2"/>)"
        R"(<ParamGroup Length="2" Index="7" DataConst="1,2,3,4" DataByteOffset="1"><Param DataType="Unsigned8" Value="9" ByteOffset="0"/></ParamGroup>)"
        R"(<ParamGroup Length="1" Index="8" DataConst="" />)",
        R"(SubslotNumber="2" Submodule_ID="S" API=" 0x3A00 ")"));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].Len, 5u);
    EXPECT_EQ(recs[0].API, 0x3A00u);
    EXPECT_EQ(recs[0].Slot, 3);
    EXPECT_EQ(recs[0].Subslot, 2);
    EXPECT_EQ(recs[0].Index, 0x100);
    EXPECT_EQ(recs[0].Data, (std::vector<uint8_t>{0, 0, 1, 3, 0}));
    // Constant data stops at the record's end; parameters overwrite it.
    EXPECT_EQ(recs[1].Data, (std::vector<uint8_t>{9, 1}));
    // Empty DataConst needs no DataByteOffset and leaves the 1-byte record zero.
    EXPECT_EQ(recs[2].Data, (std::vector<uint8_t>{0}));
}

// Records do not depend on the subslot being used. Disallowed or submodule-less subslots still
// yield one record each, and where the subslot has no submodule, an unreadable or missing API
// reads 0 instead of stopping the compile.
TEST(ParameterRecords, CompiledWhateverTheSubslot)
{
    const std::string rec = R"(<ParamGroup Length="1" Index="1"/>)";
    struct Case {
        const char* what;
        std::string xml;
        uint32_t api;
    };
    const Case cases[] = {
        {"disallowed subslot",
         With_Records(rec, R"(SubslotNumber="2" Submodule_ID="S" API="4" ParameterizationDisallowed="true")"),
         4},
        {"subslot without submodule", With_Records(rec, R"(SubslotNumber="2" Submodule_ID="" API="x")"), 0},
        {"slot without module, API missing",
         With_Records(rec, R"(SubslotNumber="2" Submodule_ID="S")", R"(SlotNumber="3" Module_ID="")"), 0},
    };
    for (const Case& c : cases) {
        const auto recs = Records(c.xml);
        ASSERT_EQ(recs.size(), 1u) << c.what;
        EXPECT_EQ(recs[0].API, c.api) << c.what;
    }
}

TEST(ParameterRecords, MissingNumbersStopTheCompile)
{
    struct Case {
        std::string xml;
        const char* attribute;
        const char* element;
    };
    const std::string p = R"(<ParamGroup Length="2" Index="1">)";
    // Each entry names the attribute and element the error must quote, and an unreadable value
    // (four, -1, empty) counts as missing. DataByteOffset is demanded only because DataConst is
    // given, ByteOffset because the Param has a value, BitOffset for Bit and BitLength for
    // BitArea.
    const Case cases[] = {
        {R"(<Device ReductionRadio="1"/>)", "SendClock", "Device"},
        {R"(<Device SendClock="32" ReductionRadio="four"/>)", "ReductionRadio", "Device"},
        {R"(<Device SendClock="8" ReductionRadio="1"><Slots><Slot Module_ID="M"/></Slots></Device>)",
         "SlotNumber", "Slot"},
        {With_Records("", R"(Submodule_ID="S" API="0" SubslotNumber="")"), "SubslotNumber", "Subslot"},
        {With_Records("", R"(SubslotNumber="2" Submodule_ID="S" API="-1")"), "API", "Subslot"},
        {With_Records("", R"(SubslotNumber="2" Submodule_ID="S" API="")"), "API", "Subslot"},
        {With_Records(R"(<ParamGroup Index="1"/>)"), "Length", "ParamGroup"},
        {With_Records(R"(<ParamGroup Length="-1" Index="1"/>)"), "Length", "ParamGroup"},
        {With_Records(R"(<ParamGroup Length="1"/>)"), "Index", "ParamGroup"},
        {With_Records(R"(<ParamGroup Length="1" Index="1" DataConst="1"/>)"), "DataByteOffset", "ParamGroup"},
        {With_Records(p + R"(<Param DataType="Unsigned8" Value="1"/></ParamGroup>)"), "ByteOffset", "Param"},
        {With_Records(p + R"(<Param DataType="Bit" Value="1" ByteOffset="0"/></ParamGroup>)"), "BitOffset",
         "Param"},
        {With_Records(p +
                      R"(<Param DataType="BitArea" Value="1" ByteOffset="0" BitOffset="1"/></ParamGroup>)"),
         "BitLength", "Param"},
    };
    // Reaching ADD_FAILURE means Records returned normally. The catch checks that the message
    // names the attribute and the element, each in double quotes, and the device by its index.
    for (const Case& c : cases) {
        try {
            Records(c.xml);
            ADD_FAILURE() << "no error for " << c.xml;
        } catch (const QuildorError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(std::string("\"") + c.attribute + "\""), std::string::npos) << text;
            EXPECT_NE(text.find(std::string("\"") + c.element + "\""), std::string::npos) << text;
            EXPECT_NE(text.find("device 0"), std::string::npos) << text;
        }
    }
}

TEST(ParameterRecords, NumbersNotNeededAreNotRequired)
{
    // A parameter without a value, a record without constant data and a
    // record's subslot without API need none of their offsets.
    const auto recs = Records(With_Records(
        R"(<ParamGroup Length="1" Index="1" DataConst=" "><Param DataType="Unsigned8" Value=" "/><Param DataType="N2" Value="5"/></ParamGroup>)",
        R"(SubslotNumber="2" Submodule_ID="")"));
    // The ParamGroup still gives one record even though none of its offsets were read.
    ASSERT_EQ(recs.size(), 1u);
    // An unused subslot needs no subslot number or API unless it has records.
    EXPECT_NO_THROW(Records(R"(<Device SendClock="1" ReductionRadio="1"><Slots><Slot Module_ID=""><Subslots>)"
                            R"(<Subslot Submodule_ID="S"/></Subslots></Slot></Slots></Device>)"));
}

TEST(ParameterRecords, SectionLimit)
{
    // The limit applies to all records together, so 200000 + 70000 fails although each would fit
    // alone.
    EXPECT_THROW(Records(With_Records(R"(<ParamGroup Length="300000" Index="1"/>)")), QuildorError);
    EXPECT_THROW(Records(With_Records(
                     R"(<ParamGroup Length="200000" Index="1"/><ParamGroup Length="70000" Index="2"/>)")),
                 QuildorError);
    // Exactly the room left after an empty section: 262144 - 1176 - 4 - 14.
    EXPECT_NO_THROW(Records(With_Records(R"(<ParamGroup Length="260950" Index="1"/>)")));
    // One byte past the room left fails, and the message names the 262144-byte limit.
    try {
        Records(With_Records(R"(<ParamGroup Length="260951" Index="1"/>)"));
        ADD_FAILURE();
    } catch (const QuildorError& e) {
        EXPECT_NE(std::string(e.what()).find("262144"), std::string::npos) << e.what();
    }
}
