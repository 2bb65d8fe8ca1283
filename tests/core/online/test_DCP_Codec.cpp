/*
 * Tests for the DCP frame codec. The request builders are compared byte for byte against
 * hand-written hex layouts. Hand-written responses are fed through Parse_Frame and then
 * Station_From or Set_Response_From. Malformed frames must be classed as Not_Dcp or Malformed,
 * yield no blocks and name the problem. Frames that parse but carry blocks too short for their
 * fields are refused later, by Station_From or Set_Response_From. The address texts and the IP
 * parameter checks are tested last.
 */
#include "online/DCP_Codec.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace quildor::dcp;

namespace {

// Bytes from a hex text; blanks and "|" only make the layout readable.
std::vector<uint8_t> Hex(std::string_view text)
{
    std::vector<uint8_t> out;
    // Holds the first digit of a pair, or -1 while waiting for one. A trailing unpaired digit is
    // dropped: "0a|1" gives the single byte 0x0a.
    int high = -1;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            continue;
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// Mirrors the padding the builders add, so expected hex can be written without the trailing zeros.
std::vector<uint8_t> Padded(std::vector<uint8_t> b)
{
    if (b.size() < Min_Frame)
        b.resize(Min_Frame, 0);
    return b;
}

const Mac Pc{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
const Mac Dev{0x00, 0x0e, 0xcf, 0x12, 0x34, 0x56};

const char* const Pc_Hex = "020000000001";
const char* const Dev_Hex = "000ecf123456";

} // namespace

// Every request, built and compared byte for byte with the layout of the
// protocol, then read back by our own parser.
TEST(DCP_Requests, Bytes)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> built;
        std::string expected;
    };
    // Identify requests go to a multicast destination. All other requests go to the device's own
    // MAC.
    const std::string eth_mc = std::string("010ecf000000") + Pc_Hex + "8892";
    const std::string eth_uc = std::string(Dev_Hex) + Pc_Hex + "8892";
    // Each expected text has the Ethernet header, then the DCP header (frame ID, service, type,
    // Xid, delay or reserved field, data length), then the blocks after "|".
    const std::vector<Case> cases = {
        {"identify all", Identify_All_Request(Pc, 0x01020304, 100),
         eth_mc + "fefe 05 00 01020304 0064 0004 | ffff 0000"},
        {"identify all, delay 0 means at once", Identify_All_Request(Pc, 7, 0),
         eth_mc + "fefe 05 00 00000007 0001 0004 | ffff 0000"},
        {"identify by name, odd length padded", Identify_Name_Request(Pc, 9, 1, "io-1"),
         eth_mc + "fefe 05 00 00000009 0001 0008 | 0202 0004 696f2d31"},
        {"identify by name of odd length", Identify_Name_Request(Pc, 9, 1, "io1"),
         eth_mc + "fefe 05 00 00000009 0001 0008 | 0202 0003 696f31 00"},
        {"get", Get_Request(Dev, Pc, 0x10, {Block_Name_Of_Station, Block_Ip}),
         eth_uc + "fefd 03 00 00000010 0000 0004 | 0202 0102"},
        {"set name permanent", Set_Name_Request(Dev, Pc, 0xAABBCCDD, "plc", true),
         eth_uc + "fefd 04 00 aabbccdd 0000 000a | 0202 0005 0001 706c63 00"},
        {"set name temporary", Set_Name_Request(Dev, Pc, 1, "ab", false),
         eth_uc + "fefd 04 00 00000001 0000 0008 | 0202 0004 0000 6162"},
        {"set ip permanent",
         Set_Ip_Request(Dev, Pc, 2, {{192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 0, 1}}, true),
         eth_uc + "fefd 04 00 00000002 0000 0012 | 0102 000e 0001 c0a8000a ffffff00 c0a80001"},
        {"set ip temporary", Set_Ip_Request(Dev, Pc, 3, {{10, 0, 0, 2}, {255, 0, 0, 0}, {0, 0, 0, 0}}, false),
         eth_uc + "fefd 04 00 00000003 0000 0012 | 0102 000e 0000 0a000002 ff000000 00000000"},
        {"signal", Signal_Request(Dev, Pc, 4), eth_uc + "fefd 04 00 00000004 0000 0008 | 0503 0004 0000 0100"},
        {"reset communication parameters", Reset_Request(Dev, Pc, 5),
         eth_uc + "fefd 04 00 00000005 0000 0006 | 0506 0002 0004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case round-trips: the built bytes are parsed back, and the source must be this PC
        // with at least one block.
        EXPECT_EQ(c.built, Padded(Hex(c.expected)));
        const auto parsed = Parse_Frame(c.built);
        ASSERT_EQ(parsed.What, Parse_Result::Kind::Dcp) << parsed.Problem;
        EXPECT_EQ(parsed.Frame.Source, Pc);
        ASSERT_FALSE(parsed.Frame.Blocks.empty());
    }
}

TEST(DCP_Requests, NameOfStationIsNotCutAtAZeroByteOrPastTheBlockLength)
{
    const auto f = Parse_Frame(Set_Name_Request(Dev, Pc, 1, "abc", true)).Frame;
    ASSERT_EQ(f.Blocks.size(), 1u);
    // The block length of 5 covers the 2-byte qualifier and the 3-byte name. The parser must use
    // that length, not the pad byte, to end the value.
    EXPECT_EQ(f.Blocks[0].Value, Hex("0001 616263")); // qualifier, name; the pad byte is not part of it
}

// A full Identify response as a device sends it, written by hand.
TEST(DCP_Responses, IdentifyResponseWithEveryBlock)
{
    // Each block is a 4-byte header plus its value, with odd values padded by one byte. That gives
    // 14+18+10+8+14+18+14+8 = 104 = 0x68, the data length written in the header.
    const auto bytes = Hex(std::string(Pc_Hex) + Dev_Hex + "8892" +
                           "feff 05 01 01020304 0000 0068"
                           "| 0201 0009 0000 4554 3230 3053 50  00" // type of station "ET200SP" (odd: pad)
                           "| 0202 000d 0000 696f2d646576696365 2d31 00" // "io-device-1" (odd)
                           "| 0203 0006 0000 002a 0313"                  // vendor 0x002a, device 0x0313
                           "| 0204 0004 0000 0100"                       // IO device
                           "| 0205 000a 0000 0101 0102 0202 0503"        // options
                           "| 0102 000e 0001 c0a80002 ffffff00 c0a80001" // IP set
                           "| 0206 000a 0000 706f72742d303031"          // alias "port-001"
                           "| 0207 0004 0000 0001");                     // instance 0x0001
    const auto parsed = Parse_Frame(bytes);
    ASSERT_EQ(parsed.What, Parse_Result::Kind::Dcp) << parsed.Problem;
    EXPECT_EQ(parsed.Frame.Xid, 0x01020304u);
    std::string problem;
    const auto s = Station_From(parsed.Frame, &problem);
    ASSERT_TRUE(s) << problem;
    EXPECT_EQ(s->Address, Dev);
    EXPECT_EQ(s->Type_Of_Station, "ET200SP");
    EXPECT_EQ(s->Name_Of_Station, "io-device-1");
    EXPECT_EQ(s->Vendor_Id, 0x002a);
    EXPECT_EQ(s->Device_Id, 0x0313);
    EXPECT_EQ(s->Role, 1);
    EXPECT_EQ(Role_Text(s->Role), "IO device");
    EXPECT_EQ(s->Options, (std::vector<uint16_t>{0x0101, 0x0102, 0x0202, 0x0503}));
    ASSERT_TRUE(s->Ip);
    EXPECT_EQ(Ip_Text(s->Ip->Ip), "192.168.0.2");
    EXPECT_EQ(Ip_Text(s->Ip->Mask), "255.255.255.0");
    EXPECT_EQ(Ip_Text(s->Ip->Gateway), "192.168.0.1");
    EXPECT_EQ(s->Ip_Info, 1);
    EXPECT_EQ(s->Alias_Name, "port-001");
    EXPECT_EQ(s->Device_Instance, 0x0001);
}

TEST(DCP_Responses, NewDeviceWithoutNameOrAddressAndAVlanTag)
{
    // A factory-new device: empty name (BlockInfo only), IP 0.0.0.0; the
    // switch put a VLAN tag (priority 6) in front of the EtherType.
    const auto bytes = Hex(std::string(Pc_Hex) + Dev_Hex + "8100 c000 8892" +
                           "feff 05 01 00000099 0000 0018"
                           "| 0202 0002 0000"
                           "| 0102 000e 0000 00000000 00000000 00000000");
    // The data length 0x18 = 24 covers a 6-byte name block and an 18-byte IP block. The four tag
    // bytes come before the EtherType, and the parser must skip them.
    const auto parsed = Parse_Frame(bytes);
    ASSERT_EQ(parsed.What, Parse_Result::Kind::Dcp) << parsed.Problem;
    // The tag's top three bits give priority 6: 0xc000 >> 13 = 6.
    EXPECT_EQ(parsed.Frame.Vlan, 0xc000);
    const auto s = Station_From(parsed.Frame);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Name_Of_Station, "");
    EXPECT_EQ(s->Ip_Info, 0);
    // No 0203 block was sent, so the vendor ID stays unset rather than 0.
    EXPECT_FALSE(s->Vendor_Id);
}

TEST(DCP_Responses, SetResponsesAndTheirReasons)
{
    struct Case {
        const char* what;
        std::string blocks;
        uint8_t serviceType;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"accepted", "0504 0003 020200 00", 1, ""},
        {"in operation", "0504 0003 020206 00", 1,
         "name of station: the device cannot set it while it is in operation (stop its connection to the "
         "controller first)"},
        {"ip not supported", "0504 0003 010201 00", 1, "IP parameter: the device does not support this option"},
        {"local reasons", "0504 0003 050305 00", 1,
         "signal: the device cannot set it for reasons of its own (it may be protected or set locally)"},
        {"service not supported", "", 5, "the device does not support this request"},
        {"unknown code", "0504 0003 020299 00", 1, "name of station: error code 153"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto blocks = Hex(c.blocks);
        char header[64];
        // The data length is filled in from the decoded block bytes, for example 8 for "0504 0003
        // 020200 00". The "service not supported" case has no blocks: its refusal comes from
        // service type 5 alone.
        std::snprintf(header, sizeof header, "fefd 04 %02x 00000001 0000 %04zx", c.serviceType, blocks.size());
        const auto parsed = Parse_Frame(Hex(std::string(Pc_Hex) + Dev_Hex + "8892" + header + c.blocks));
        ASSERT_EQ(parsed.What, Parse_Result::Kind::Dcp) << parsed.Problem;
        const auto r = Set_Response_From(parsed.Frame);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Refusal(), c.refusal);
    }
}

// Frames that break the layout: the parser must neither read past them nor
// accept them, and must say what is wrong.
TEST(DCP_Parser, MalformedFrames)
{
    const std::string eth = std::string(Pc_Hex) + Dev_Hex + "8892";
    struct Case {
        const char* what;
        std::string hex;
        Parse_Result::Kind kind;
        const char* problem; // part of the text
    };
    // In the data-length case, 0x10 = 16 is claimed while only 8 bytes follow. In the block-header
    // case, 7 bytes hold one 6-byte block and one stray byte, too few for a 4-byte header. The Get
    // list has 3 bytes, which cannot hold whole 2-byte option pairs.
    const std::vector<Case> cases = {
        {"shorter than an Ethernet header", "0102030405", Parse_Result::Kind::Not_Dcp, ""},
        {"another EtherType", std::string(Pc_Hex) + Dev_Hex + "0800 4500", Parse_Result::Kind::Not_Dcp, ""},
        {"VLAN tag cut off", std::string(Pc_Hex) + Dev_Hex + "8100 00", Parse_Result::Kind::Not_Dcp, ""},
        {"cut inside the DCP header", eth + "feff 05 01 0000", Parse_Result::Kind::Malformed, "DCP header"},
        {"data length past the frame", eth + "feff 05 01 00000001 0000 0010 | 0202 0004 0000 6162",
         Parse_Result::Kind::Malformed, "DCPDataLength 16"},
        {"block length past the data", eth + "feff 05 01 00000001 0000 0008 | 0202 0010 0000 6162",
         Parse_Result::Kind::Malformed, "runs past the data"},
        {"block header cut", eth + "feff 05 01 00000001 0000 0007 | 0202 0002 0000 02", Parse_Result::Kind::Malformed,
         "block header cut"},
        {"odd Get list", eth + "fefd 03 00 00000001 0000 0003 | 020201", Parse_Result::Kind::Malformed, "odd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An exact-size heap copy, so a read past the end is caught by ASan.
        const auto bytes = Hex(c.hex);
        const auto r = Parse_Frame(bytes);
        EXPECT_EQ(r.What, c.kind) << r.Problem;
        // The Not_Dcp cases give an empty text, and find("") always returns 0, so for them only
        // the kind is checked.
        EXPECT_NE(r.Problem.find(c.problem), std::string::npos) << r.Problem;
        EXPECT_TRUE(r.Frame.Blocks.empty());
    }
}

TEST(DCP_Parser, PaddingAndBlocksTooShortForTheirFields)
{
    const std::string eth = std::string(Pc_Hex) + Dev_Hex + "8892";
    // A last odd block without its pad byte, followed by Ethernet padding
    // beyond the data length: accepted, the padding ignored.
    auto r = Parse_Frame(Padded(Hex(eth + "feff 05 01 00000001 0000 0007 | 0202 0003 0000 61")));
    // The data length 7 is the 4-byte block header plus 3 value bytes. It ends the DCP data before
    // the zero padding, and the last odd block lacks its pad byte.
    ASSERT_EQ(r.What, Parse_Result::Kind::Dcp);
    ASSERT_EQ(r.Frame.Blocks.size(), 1u);
    EXPECT_EQ(Station_From(r.Frame)->Name_Of_Station, "a");

    // Well-formed blocks whose values are too short for what they carry:
    // the frame parses, but it describes no station.
    struct Case {
        const char* what;
        std::string block;
    };
    const std::vector<Case> cases = {
        {"zero-length name block", "0202 0000"},
        {"IP block of 6 bytes", "0102 0006 0001 c0a80001"},
        {"device ID of 4 bytes", "0203 0004 0000 002a"},
        {"role without its byte", "0204 0002 0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto block = Hex(c.block);
        char header[64];
        std::snprintf(header, sizeof header, "feff 05 01 00000001 0000 %04zx", block.size());
        // Each frame is sized to its single block, so it parses cleanly. Station_From must then
        // refuse it and say what length the field needs.
        r = Parse_Frame(Hex(eth + header + c.block));
        ASSERT_EQ(r.What, Parse_Result::Kind::Dcp) << r.Problem;
        std::string problem;
        EXPECT_FALSE(Station_From(r.Frame, &problem));
        EXPECT_NE(problem.find("needs"), std::string::npos) << problem;
    }
    // A Set response block of fewer than three bytes is refused too.
    r = Parse_Frame(Hex(eth + "fefd 04 01 00000001 0000 0006 | 0504 0002 0202"));
    // The block's two bytes name the option but lack the error byte, so no Set response can be
    // built from it.
    ASSERT_EQ(r.What, Parse_Result::Kind::Dcp);
    EXPECT_FALSE(Set_Response_From(r.Frame));
}

TEST(DCP_Texts, AddressesBothWays)
{
    EXPECT_EQ(Mac_Text(Dev), "00:0e:cf:12:34:56");
    // Parse_Mac accepts upper-case digits and dashes, while Mac_Text always writes lower case with
    // colons.
    EXPECT_EQ(Parse_Mac("00:0E:CF:12:34:56"), Dev);
    EXPECT_EQ(Parse_Mac("00-0e-cf-12-34-56"), Dev);
    // The rejected texts have five groups, a non-hex digit, mixed separators and a three-digit
    // group.
    for (const char* bad : {"", "00:0e:cf:12:34", "00:0e:cf:12:34:5g", "00:0e-cf:12:34:56", "00:0e:cf:12:34:567"})
        EXPECT_FALSE(Parse_Mac(bad)) << bad;
    EXPECT_EQ(Parse_Ip("192.168.0.1"), (Ip4{192, 168, 0, 1}));
    // Parse_Ip rejects missing or extra parts, empty parts, values over 255, leading blanks and
    // more than three digits in a part.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.", "1.2.3.256", " 1.2.3.4", "1.2.3.0004", "1..2.3"})
        EXPECT_FALSE(Parse_Ip(bad)) << bad;

    struct Case {
        Ip_Parameter p;
        bool ok;
    };
    // An empty problem text means the parameters are acceptable. An all-zero set and a gateway
    // equal to the device's own address are both allowed.
    const std::vector<Case> cases = {
        {{{192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 0, 1}}, true},
        {{{192, 168, 0, 10}, {255, 255, 255, 0}, {0, 0, 0, 0}}, true},
        {{{192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 0, 10}}, true}, // gateway = own address: none
        {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, true},                  // takes the address away
        {{{192, 168, 0, 10}, {255, 0, 255, 0}, {0, 0, 0, 0}}, false},       // mask with a hole
        {{{192, 168, 0, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}}, false},      // network address
        {{{192, 168, 0, 255}, {255, 255, 255, 0}, {0, 0, 0, 0}}, false},    // broadcast
        {{{192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 1, 1}}, false}, // gateway elsewhere
        {{{224, 0, 0, 1}, {255, 255, 255, 0}, {0, 0, 0, 0}}, false},        // multicast
    };
    // On failure the message shows the address and mask, to identify the case.
    for (const auto& c : cases)
        EXPECT_EQ(Ip_Parameter_Problem(c.p).empty(), c.ok) << Ip_Text(c.p.Ip) << " " << Ip_Text(c.p.Mask);
}
