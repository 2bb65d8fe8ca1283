// The general section (bank1.bin): initial values, ParGen.xml keys with the
// compiler's own defaults, the gateway and name-of-station rules, checksum.

#include "comm/UParGen.h"
#include "image/Image_Util.h"
#include "image/USaveBincc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quildor;

namespace {

// Builds the section in the order the compiler uses: initial values, then the keys parsed from the
// XML, then the finishing step with the device count. The tests read the count at offset 640 and
// the checksum at offset 2044 only after that last step.
TGeneral_Section From_ParGen(const std::string& xml, int devices = 0)
{
    TGeneral_Section g;
    Init_General_Section(g);
    Apply_General_Parameters(g, ParGen_Raw_From_Xml(xml));
    Finish_General_Section(g, devices, Network_Base_Address);
    return g;
}

// Copies n bytes from offset at, so that a field can be compared with an expected byte vector.
std::vector<uint8_t> Bytes(const TGeneral_Section& g, size_t at, size_t n)
{
    return {g.Bytes.begin() + static_cast<std::ptrdiff_t>(at),
            g.Bytes.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

// Reads the little-endian 32-bit word at offset at.
uint32_t Word(const TGeneral_Section& g, size_t at)
{
    return Get_LE32(g.Bytes.data() + at);
}

} // namespace

TEST(GeneralSection, WithoutParGenKeepsInitialValues)
{
    TGeneral_Section g;
    Init_General_Section(g);
    Finish_General_Section(g, 0, Network_Base_Address);
    EXPECT_EQ(Word(g, 0), 250000u);
    EXPECT_EQ(Word(g, 12), 9600u);
    EXPECT_EQ(Bytes(g, 40, 12),
              (std::vector<uint8_t>{192, 168, 2, 205, 255, 255, 255, 0, 255, 255, 255, 255}));
    EXPECT_EQ(Get_LE16(g.Bytes.data() + 52), 5000);
    EXPECT_EQ(Get_LE16(g.Bytes.data() + 54), 10001);
    EXPECT_EQ(Get_LE16(g.Bytes.data() + 56), 10001);
    EXPECT_EQ(Word(g, 60), 9600u);
    EXPECT_EQ(Bytes(g, 80, 16), std::vector<uint8_t>(16, 0)); // name of station empty
    EXPECT_EQ(Word(g, 116), 0u);
    EXPECT_EQ(Bytes(g, 304, 12), std::vector<uint8_t>(12, 0)); // EtherNet/IP all zero
    EXPECT_EQ(Word(g, 640), 0u);
    EXPECT_EQ(Bytes(g, 644, 4), (std::vector<uint8_t>{0x00, 0x00, 0x05, 0x00}));
    // The checksum word is little-endian: 0x0CED is 3309.
    EXPECT_EQ(Bytes(g, 2044, 4), (std::vector<uint8_t>{0xED, 0x0C, 0x00, 0x00})); // 3309
}

TEST(GeneralSection, ParGenWithoutKeysGivesCompilerDefaults)
{
    const auto g = From_ParGen("<Par_Gen/>");
    EXPECT_EQ(Bytes(g, 40, 12),
              (std::vector<uint8_t>{192, 168, 0, 10, 255, 255, 255, 0, 255, 255, 255, 255}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&g.Bytes[80])), "devicename1");
    // The compiler's EtherNet/IP default address is .5, not the window's .10.
    EXPECT_EQ(Bytes(g, 304, 12),
              (std::vector<uint8_t>{192, 168, 0, 5, 255, 255, 255, 0, 255, 255, 255, 255}));
    // Offset 116 is the word that EtherNetIP_NB_Input sets, as the "input size 4 bytes" case
    // shows.
    EXPECT_EQ(Word(g, 116), 496u);
    EXPECT_EQ(Word(g, 120), 496u);
    // The checksum differs from the 3309 of the initial values because the bytes it covers
    // changed.
    EXPECT_EQ(Word(g, 2044), 6834u);
}

// Each case wraps its children in a Par_Gen root and checks the bytes at one offset. After every
// change the stored checksum must still equal the one computed by General_Checksum.
TEST(GeneralSection, KeysTable)
{
    struct Case {
        const char* what;
        std::string children;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const std::string gat = "<PROFINET_Master_GAT1>192</PROFINET_Master_GAT1><PROFINET_Master_GAT2>168"
                            "</PROFINET_Master_GAT2><PROFINET_Master_GAT3>0</PROFINET_Master_GAT3>"
                            "<PROFINET_Master_GAT4>1</PROFINET_Master_GAT4>";
    // Worked values: 70000 is 0x00011170, stored as 70 11 01 00. "0x0A" and "$0B" are read as
    // hexadecimal, 10 and 11, but "010" is decimal 10. The name keeps its leading space and is cut
    // to 16 bytes. For "é€", each character keeps the low byte of its code point: U+00E9 gives E9
    // and U+20AC gives AC.
    const Case cases[] = {
        {"gateway disabled",
         gat + "<PROFINET_Master_EN_GAT>0</PROFINET_Master_EN_GAT>",
         48,
         {255, 255, 255, 255}},
        {"gateway enabled", gat + "<PROFINET_Master_EN_GAT>1</PROFINET_Master_EN_GAT>", 48, {192, 168, 0, 1}},
        {"gateway flag true is not 1",
         gat + "<PROFINET_Master_EN_GAT>true</PROFINET_Master_EN_GAT>",
         48,
         {255, 255, 255, 255}},
        {"EtherNet/IP gateway enabled with defaults",
         "<EtherNetIP_EN_GAT>1</EtherNetIP_EN_GAT>",
         312,
         {192, 168, 0, 1}},
        {"a disabled gateway's parts are not read",
         "<PROFINET_Master_GAT1>300</PROFINET_Master_GAT1>",
         48,
         {255, 255, 255, 255}},
        {"empty part takes the default",
         "<PROFINET_Master_IP1></PROFINET_Master_IP1>",
         40,
         {192, 168, 0, 10}},
        {"not a number takes the default",
         "<PROFINET_Master_IP1>1x</PROFINET_Master_IP1>",
         40,
         {192, 168, 0, 10}},
        {"hexadecimal parts",
         "<EtherNetIP_IP1>0x0A</EtherNetIP_IP1><EtherNetIP_IP2>$0B</EtherNetIP_IP2>",
         304,
         {10, 11, 0, 5}},
        {"leading zeros are decimal",
         "<PROFINET_Master_SM4>010</PROFINET_Master_SM4>",
         44,
         {255, 255, 255, 10}},
        {"input size 4 bytes",
         "<EtherNetIP_NB_Input>70000</EtherNetIP_NB_Input>",
         116,
         {0x70, 0x11, 0x01, 0x00}},
        {"name of station verbatim",
         "<PROFINET_Master_NAME_STA> ab</PROFINET_Master_NAME_STA>",
         80,
         {' ', 'a', 'b', 0}},
        {"empty name of station", "<PROFINET_Master_NAME_STA></PROFINET_Master_NAME_STA>", 80,
         std::vector<uint8_t>(16, 0)},
        {"name of 16 characters fills the field",
         "<PROFINET_Master_NAME_STA>abcdefghijklmnop</PROFINET_Master_NAME_STA>",
         80,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 0, 0, 0, 0}},
        {"a longer name is cut to 16",
         "<PROFINET_Master_NAME_STA>abcdefghijklmnopqrstu</PROFINET_Master_NAME_STA>",
         80,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 0, 0, 0, 0}},
        {"one byte per character",
         "<PROFINET_Master_NAME_STA>\xC3\xA9\xE2\x82\xAC</PROFINET_Master_NAME_STA>",
         80,
         {0xE9, 0xAC, 0}},
        {"another root name", "<x/>", 304, {192, 168, 0, 5}},
    };
    for (const Case& c : cases) {
        const auto g = From_ParGen("<Par_Gen>" + c.children + "</Par_Gen>");
        EXPECT_EQ(Bytes(g, c.offset, c.bytes.size()), c.bytes) << c.what;
        EXPECT_EQ(Word(g, 2044), General_Checksum(g)) << c.what;
    }
    // The root is the first element whatever its name.
    const auto other = From_ParGen("<Other><PROFINET_Master_IP1>10</PROFINET_Master_IP1></Other>");
    EXPECT_EQ(other.Bytes[40], 10);
}

TEST(GeneralSection, ChecksumCoversDeviceCount)
{
    // Going from 0 to 1 device changes the count word at 640 by one, and the checksum rises by
    // exactly one, so the count is inside the checksummed range.
    const auto none = From_ParGen("<Par_Gen/>", 0);
    const auto one = From_ParGen("<Par_Gen/>", 1);
    EXPECT_EQ(Word(one, 640), 1u);
    EXPECT_EQ(Word(one, 2044), Word(none, 2044) + 1);
}
