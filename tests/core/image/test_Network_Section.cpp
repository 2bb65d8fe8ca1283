// The network section tables (bank2.bin) built from inline network-file
// fragments: device rules, IOCRs, expected-submodule descriptions, address
// assignment and serialisation, and the rules for incomplete files.

#include "common/Errors.h"
#include "image/Network_Build.h"
#include "image/USaveBincc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quildor;

namespace {

// Every expected address below is this base plus a byte offset into the serialised image, and
// subtracting it, as the empty-layout test does, turns a stored pointer back into an index into
// the image.
constexpr uint32_t A = Network_Base_Address;

// Keeps the parsed document in the same heap object as the view read from it, so the document
// lives at least as long as the view built from its nodes.
struct Parsed {
    pugi::xml_document doc;
    TDevice_View dev;
};

// `number` is the device's index handed to Read_Device_View. A load failure is reported with the
// XML text, but the view is still read from the document's first child.
std::unique_ptr<Parsed> Parse_Device(const std::string& xml, int number = 0)
{
    auto p = std::make_unique<Parsed>();
    EXPECT_TRUE(p->doc.load_string(xml.c_str())) << xml;
    p->dev = Read_Device_View(p->doc.first_child(), number);
    return p;
}

using Attrs = std::vector<std::pair<std::string, std::string>>;

// An element with default attributes, some replaced or added by `over`.
std::string Element(const std::string& name, Attrs attrs, const Attrs& over, const std::string& children)
{
    // An attribute already among the defaults has its value replaced where it stands, and a new
    // one is appended, so the written order is the defaults followed by the additions in the order
    // given.
    for (const auto& [k, v] : over) {
        // Named again: Clang 14 cannot capture a structured binding.
        const std::string& key = k;
        auto it = std::find_if(attrs.begin(), attrs.end(), [&](const auto& a) { return a.first == key; });
        if (it != attrs.end())
            it->second = v;
        else
            attrs.emplace_back(k, v);
    }
    // Values are inserted as they stand with no escaping, so the fragments here keep to text
    // without quotes, ampersands or angle brackets.
    std::string x = "<" + name;
    for (const auto& [k, v] : attrs)
        x += " " + k + "=\"" + v + "\"";
    return x + ">" + children + "</" + name + ">";
}

// A device element with the attributes the compiler needs around `slots`.
std::string Device(const std::string& slots, const Attrs& over = {})
{
    // Default SendClock 32 and ReductionRadio 4 give Time_Poll 4 * 65536 + 32 = 262176 in
    // DeviceRuleFields. With no slots the Slots element is left out entirely rather than written
    // empty.
    return Element("Device",
                   {{"GSDML_FileName", "g.xml"},
                    {"DeviceName", "Dev"},
                    {"IPAddress", "10.0.0.7"},
                    {"NameOfStation", "io-1"},
                    {"SendClock", "32"},
                    {"ReductionRadio", "4"},
                    {"NewSessionSPI", "0"},
                    {"ObjectUUID_LocalIndex", "1"}},
                   over, slots.empty() ? "" : "<Slots>" + slots + "</Slots>");
}

// Submodule_ID and Submodule_IdentNumber are derived from the subslot number, so subslot 1 gets ID
// SM1 and ident 0x101, the 0,0,1,1 bytes expected in the submodule description. Status and
// Word_Pos default to N, which leaves the position rule's Options at 0.
std::string Sub(int number, int lenIn, int lenOut, const Attrs& over = {}, const std::string& params = "")
{
    return Element("Subslot",
                   {{"SubslotNumber", std::to_string(number)},
                    {"Submodule_ID", "SM" + std::to_string(number)},
                    {"Submodule_IdentNumber", std::to_string(0x100 + number)},
                    {"Submodule_LenIN", std::to_string(lenIn)},
                    {"Submodule_LenOUT", std::to_string(lenOut)},
                    {"API", "0"},
                    {"ParameterizationDisallowed", "false"},
                    {"Status", "N"},
                    {"Word_Pos", "N"}},
                   over, params.empty() ? "" : "<Parameters>" + params + "</Parameters>");
}

// ModuleIdentNumber 7 is the ident the tests pass back in TSlot_Identity when they build an
// expected-submodule description.
std::string Slot(int number, const std::string& subslots, const Attrs& over = {})
{
    return Element("Slot",
                   {{"Module_ID", "M"}, {"ModuleIdentNumber", "7"}, {"SlotNumber", std::to_string(number)}},
                   over, subslots.empty() ? "" : "<Subslots>" + subslots + "</Subslots>");
}

// Each int is cast to uint8_t, so an expected byte list can be written as plain numbers, and
// values above 255 would wrap.
std::vector<uint8_t> Be(std::initializer_list<int> bytes)
{
    std::vector<uint8_t> v;
    for (int b : bytes)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}

// A fresh budget is made per call, but `areas` is the caller's, so calling this for several
// devices with the same areas continues their offsets, as AreaOffsetsContinueAcrossDevices checks.
TPROFINET_Master_Rule Rule_Of(const TDevice_View& dev, TArea_Offsets& areas)
{
    TPROFINET_Master_Rule r;
    TSize_Budget budget;
    Build_Device_Rule(r, dev, areas, budget);
    return r;
}

std::vector<TIOCR_API_Description> IOCRs_Of(const TDevice_View& dev)
{
    TDevice_IOCR io;
    TSize_Budget budget;
    Build_IOCR_Descriptions(io, dev, budget);
    return io.Device_IOCR;
}

} // namespace

TEST(NetworkSection, EmptySectionLayout)
{
    TNetwork_Section n;
    Init_Network_Section(n);
    Assign_Network_Addresses(n, A);
    const auto img = Serialise_Network_Section(n);
    // 1176 = 16 bytes of four section pointers + 10 rules of 60 bytes (16..616) + 10 pairs of
    // 16-byte lists (616..936) + 3 pointer tables of 80 bytes (936..1176).
    ASSERT_EQ(img.size(), 1176u);
    EXPECT_EQ(Get_LE32(&img[0]), A + 16);
    EXPECT_EQ(Get_LE32(&img[4]), A + 936);
    EXPECT_EQ(Get_LE32(&img[8]), A + 1016);
    EXPECT_EQ(Get_LE32(&img[12]), A + 1096);
    // Rule r starts at 16 + 60 * r, with the IP address at +0, the input list pointer at +4, the
    // output list pointer at +8 and LocalIndex as a 16-bit value at +56. An unused rule has IP 0
    // and LocalIndex 1.
    for (size_t r = 0; r < 10; ++r) {
        const uint8_t* rule = &img[16 + 60 * r];
        EXPECT_EQ(Get_LE32(rule), 0u) << "IP of rule " << r;
        EXPECT_EQ(Get_LE32(rule + 4), A + 616 + 32 * r) << "input list of rule " << r;
        EXPECT_EQ(Get_LE32(rule + 8), A + 632 + 32 * r) << "output list of rule " << r;
        EXPECT_EQ(Get_LE16(rule + 56), 1) << "LocalIndex of rule " << r;
        // Each list address points at a terminator of 16 bytes 0xFF.
        EXPECT_EQ(std::vector<uint8_t>(&img[616 + 32 * r], &img[648 + 32 * r]),
                  std::vector<uint8_t>(32, 0xFF));
    }
    // Each of the three tables holds ten pointers in its first 40 bytes and ten 32-bit zeros in
    // its last 40. Pointer d of the table at 936 is A + 976 + 4 * d, and reading at that address
    // minus A finds the 0.
    for (size_t dir = 0; dir < 3; ++dir) {
        const size_t at = 936 + 80 * dir;
        for (size_t d = 0; d < 10; ++d) {
            const uint32_t ptr = Get_LE32(&img[at + 4 * d]);
            EXPECT_EQ(ptr, A + at + 40 + 4 * d);
            EXPECT_EQ(Get_LE32(&img[ptr - A]), 0u); // a pointer list of the terminating 0 alone
        }
    }
}

TEST(NetworkSection, SubmoduleWithInputsAndOutputs)
{
    const auto p = Parse_Device(Device(Slot(1, Sub(1, 4, 2, {{"Status", "Y"}}))));
    TArea_Offsets areas;
    const auto rule = Rule_Of(p->dev, areas);
    // Quantity is the data length plus 2 in each direction here (4 + 2 = 6 in, 2 + 2 = 4 out), and
    // Options 1 comes from Status Y.
    ASSERT_EQ(rule.Pos_In_Arr.size(), 1u);
    EXPECT_EQ(rule.Pos_In_Arr[0], (TPosition_Rule{0, 6, 0, 1}));
    EXPECT_EQ(rule.Pos_Out_Arr[0], (TPosition_Rule{0, 4, 0, 1}));
    EXPECT_EQ(rule.PROFINET_Len_In, 6);
    EXPECT_EQ(rule.PROFINET_Len_Out, 4);

    TIO_Objects o;
    int32_t in = 0, out = 0;
    // The input frame holds the 4 data bytes from offset 0 and this subslot's IOCS entry at 5. The
    // output frame holds the IOCS entry at 0 and the 2 data bytes from 1.
    Collect_IO_Objects(p->dev, 0, in, out, o);
    EXPECT_EQ(o.In_Data, (std::vector<TSubModDef>{{1, 1, 0}}));
    EXPECT_EQ(o.In_IOCS, (std::vector<TSubModDef>{{1, 1, 5}}));
    EXPECT_EQ(o.Out_IOCS, (std::vector<TSubModDef>{{1, 1, 0}}));
    EXPECT_EQ(o.Out_Data, (std::vector<TSubModDef>{{1, 1, 1}}));

    // io[0] is the input IOCR, because its data object and IOCS entry carry offsets 0 and 5 from
    // In_Data and In_IOCS, while io[1] carries Out_Data's 1 and Out_IOCS's 0. Send clock and
    // reduction come from the device's attributes, 32 and 4.
    const auto io = IOCRs_Of(p->dev);
    ASSERT_EQ(io.size(), 2u);
    EXPECT_EQ(io[0].IOCR, 1);
    EXPECT_EQ(io[0].FrameID, 0x8000);
    EXPECT_EQ(io[1].IOCR, 2);
    EXPECT_EQ(io[1].FrameID, 0xFFFF);
    for (const auto& d : io) {
        EXPECT_EQ(d.SendClockFactor, 32);
        EXPECT_EQ(d.ReductionRate, 4);
        EXPECT_EQ(d.WatchDogRatio, 3);
        EXPECT_EQ(d.DataHoldFactor, 3);
        EXPECT_EQ(d.IOCRTagHeader, 0xC000);
        EXPECT_EQ(d.Num_Api, 1);
        EXPECT_EQ(d.Len, d.Data.size());
    }
    // API, data objects (count, slot, subslot, offset), IOCS entries.
    EXPECT_EQ(io[0].Data, Be({0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 5}));
    EXPECT_EQ(io[1].Data, Be({0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0}));

    // Header: API (4 bytes), slot 1, ident 7 (4 bytes), properties 0 and a submodule count of 1.
    // Then come subslot 1, ident 0x101 and properties 3 for a submodule with both inputs and
    // outputs, then per data description a type word (1 input, 2 output), its length (4, 2) and
    // two bytes of 1.
    const auto esmb = Expected_Submodule_Description(p->dev.Slots[0], TSlot_Identity{{0}, 1, 7});
    EXPECT_EQ(esmb.NumerofApi, 1);
    EXPECT_EQ(esmb.Data, Be({0, 0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 1, // API, slot, ident, props, n
                             0, 1, 0, 0, 1, 1, 0, 3, 0, 1, 0, 4, 1, 1, 0, 2, 0, 2, 1, 1})); // submodule
    EXPECT_EQ(esmb.Len, esmb.Data.size());
}

TEST(NetworkSection, SubmoduleWithoutData)
{
    const auto p = Parse_Device(Device(Slot(1, Sub(2, 0, 0))));
    TArea_Offsets areas;
    const auto rule = Rule_Of(p->dev, areas);
    // A subslot without data still gets quantity 1 in each area, an input data object at 0 and an
    // output IOCS entry at 0, but no input IOCS and no output data.
    EXPECT_EQ(rule.Pos_In_Arr[0].Quantity, 1);
    EXPECT_EQ(rule.Pos_Out_Arr[0].Quantity, 1);
    TIO_Objects o;
    int32_t in = 0, out = 0;
    Collect_IO_Objects(p->dev, 0, in, out, o);
    EXPECT_EQ(o.In_Data, (std::vector<TSubModDef>{{1, 2, 0}}));
    EXPECT_TRUE(o.In_IOCS.empty());
    EXPECT_TRUE(o.Out_Data.empty());
    EXPECT_EQ(o.Out_IOCS, (std::vector<TSubModDef>{{1, 2, 0}}));
    // The 14 header bytes match the ones above, so only the submodule part after them is compared.
    const auto esmb = Expected_Submodule_Description(p->dev.Slots[0], TSlot_Identity{{0}, 1, 7});
    // Properties 0 and one input description of length 0.
    EXPECT_EQ(std::vector<uint8_t>(esmb.Data.begin() + 14, esmb.Data.end()),
              Be({0, 2, 0, 0, 1, 2, 0, 0, 0, 1, 0, 0, 1, 1}));
}

TEST(NetworkSection, DeviceRuleFields)
{
    // Each case pairs a device fragment with checks on the rule built from it, and the cases share
    // nothing because the loop below gives each one a fresh TArea_Offsets.
    struct Case {
        const char* what;
        std::string xml;
        std::function<void(const TPROFINET_Master_Rule&)> check;
    };
    // 40 characters, so the rule's 32-byte name field is filled completely and holds no
    // terminating zero.
    const std::string name40 = "abcdefghij0123456789ABCDEFGHIJ9876543210";
    const Case cases[] = {
        {"Time_Poll of send clock 32 and reduction ratio 4", Device(""),
         [](const auto& r) {
             EXPECT_EQ(r.Time_Poll, 262176u);
             EXPECT_EQ(r.PROFINET_Len_In, 0);
             EXPECT_TRUE(r.Pos_In_Arr.empty());
         }},
        {"address and name trimmed, blanks around parts ignored",
         Device("", {{"IPAddress", " 192 . 168.1. 20 "}, {"NameOfStation", "  io-x "}}),
         [](const auto& r) {
             EXPECT_EQ(r.IP_Address, (std::array<uint8_t, 4>{192, 168, 1, 20}));
             // Five bytes are compared so the zero after io-x shows that the name ends there, with
             // the blanks around it dropped.
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.PROFINET_Device_Name.data()), 5),
                       std::string("io-x\0", 5));
         }},
        {"a 40-character name keeps its first 32", Device("", {{"NameOfStation", name40}}),
         [&](const auto& r) {
             EXPECT_EQ(std::string(r.PROFINET_Device_Name.begin(), r.PROFINET_Device_Name.end()),
                       name40.substr(0, 32));
         }},
        {"new session and local index",
         Device("", {{"NewSessionSPI", "1"}, {"ObjectUUID_LocalIndex", "0x10"}}),
         [](const auto& r) {
             EXPECT_EQ(r.Options, 1u);
             EXPECT_EQ(r.LocalIndex, 16);
         }},
        {"no local index reads 1, no address reads 0.0.0.0",
         Device("", {{"ObjectUUID_LocalIndex", "one"}, {"IPAddress", ""}, {"NewSessionSPI", "true"}}),
         [](const auto& r) {
             EXPECT_EQ(r.LocalIndex, 1);
             // The text true is not read as the new-session flag, which stays 0; in these cases
             // only 1 sets it.
             EXPECT_EQ(r.Options, 0u);
             EXPECT_EQ(r.IP_Address, (std::array<uint8_t, 4>{0, 0, 0, 0}));
         }},
        {"status and word position flags",
         Device(Slot(1, Sub(1, 1, 0, {{"Status", "Y"}, {"Word_Pos", "Y"}}))),
         [](const auto& r) { EXPECT_EQ(r.Pos_In_Arr.at(0).Options, 3); }},
        {"flags other than Y are clear", Device(Slot(1, Sub(1, 1, 0, {{"Status", "y"}, {"Word_Pos", "1"}}))),
         [](const auto& r) { EXPECT_EQ(r.Pos_In_Arr.at(0).Options, 0); }},
        {"missing data lengths read 0",
         Device(Slot(
             1, Element("Subslot", {{"SubslotNumber", "1"}, {"Submodule_ID", "X"}, {"API", "0"}}, {}, ""))),
         [](const auto& r) {
             // Absent lengths behave as 0, so each area gets the same single byte as in
             // SubmoduleWithoutData.
             EXPECT_EQ(r.Pos_In_Arr.at(0).Quantity, 1);
             EXPECT_EQ(r.Pos_Out_Arr.at(0).Quantity, 1);
         }},
        {"input only and output only", Device(Slot(1, Sub(1, 3, 0) + Sub(2, 0, 5))),
         [](const auto& r) {
             // Input-only subslot 1 takes 3 + 1 = 4 input bytes and 1 output byte. Output-only
             // subslot 2 takes 1 input byte at 4 and 5 + 1 = 6 output bytes at 1, giving lengths 5
             // and 7.
             EXPECT_EQ(r.Pos_In_Arr, (std::vector<TPosition_Rule>{{0, 4, 0, 0}, {0, 1, 4, 0}}));
             EXPECT_EQ(r.Pos_Out_Arr, (std::vector<TPosition_Rule>{{0, 1, 0, 0}, {0, 6, 1, 0}}));
             EXPECT_EQ(r.PROFINET_Len_In, 5);
             EXPECT_EQ(r.PROFINET_Len_Out, 7);
         }},
        {"unused slots and subslots take no room",
         Device(Slot(0, Sub(1, 2, 2), {{"Module_ID", " "}}) +
                Slot(1, Sub(1, 2, 2, {{"Submodule_ID", ""}}) +
                            Sub(2, 2, 2, {{"ParameterizationDisallowed", "true"}}) +
                            Sub(3, 2, 0, {{"ParameterizationDisallowed", "TRUE"}}))),
         [](const auto& r) {
             // Only exactly "true" disallows: subslot 3 stays.
             EXPECT_EQ(r.Pos_In_Arr, (std::vector<TPosition_Rule>{{0, 3, 0, 0}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = Parse_Device(c.xml);
        TArea_Offsets areas;
        c.check(Rule_Of(p->dev, areas));
    }
}

TEST(NetworkSection, AreaOffsetsContinueAcrossDevices)
{
    const auto first = Parse_Device(Device(Slot(1, Sub(1, 4, 2) + Sub(2, 0, 0))), 0);
    const auto second = Parse_Device(Device(Slot(1, Sub(1, 2, 8))), 1);
    TArea_Offsets areas;
    // Device 0 takes 6 + 1 = 7 input and 4 + 1 = 5 output bytes. Device 1's subslot, 2 in and 8
    // out, takes 4 input bytes, so the shared input area ends at 11.
    const auto r0 = Rule_Of(first->dev, areas);
    const auto r1 = Rule_Of(second->dev, areas);
    EXPECT_EQ(r0.Pos_In_Arr[1].Offset, 6);
    // Device 1 starts at 7 in and 5 out because the same TArea_Offsets carried device 0's totals.
    EXPECT_EQ(r1.Pos_In_Arr[0].Offset, r0.PROFINET_Len_In);
    EXPECT_EQ(r1.Pos_Out_Arr[0].Offset, r0.PROFINET_Len_Out);
    EXPECT_EQ(areas.In, 7u + 4u);
}

TEST(NetworkSection, IOCRsPerApi)
{
    // APIs in order of first appearance; frame offsets run on from API to API.
    const auto p = Parse_Device(
        Device(Slot(0, Sub(0x8000, 0, 0)) + Slot(1, Sub(1, 2, 0, {{"API", "0x3A00"}}) + Sub(2, 0, 3))));
    // The input IOCR lists API 0 first, with subslot 0x8000's data object at 0 and subslot 2's
    // IOCS entry at 1. API 0x3A00's subslot 1 follows with its data at 2, after all of API 0.
    const auto io = IOCRs_Of(p->dev);
    ASSERT_EQ(io.size(), 2u);
    EXPECT_EQ(io[0].Num_Api, 2);
    EXPECT_EQ(io[0].Data, Be({0, 0, 0,    0,                   // API 0
                              0, 1, 0,    0, 0x80, 0, 0, 0,    // 1 data object
                              0, 1, 0,    1, 0,    2, 0, 1,    // 1 IOCS entry
                              0, 0, 0x3A, 0,                   // API 0x3A00
                              0, 1, 0,    1, 0,    1, 0, 2,    // 1 data object
                              0, 0}));                         // no IOCS entry
    // In the output IOCR, API 0 has subslot 2's 3 data bytes from 1 and 0x8000's IOCS entry at 0,
    // and API 0x3A00 has subslot 1's IOCS entry at 5.
    EXPECT_EQ(io[1].Data, Be({0, 0, 0,    0,                   // API 0
                              0, 1, 0,    1, 0,    2, 0, 1,    // 1 data object
                              0, 1, 0,    0, 0x80, 0, 0, 0,    // 1 IOCS entry
                              0, 0, 0x3A, 0,                   // API 0x3A00
                              0, 0,                            // no data object
                              0, 1, 0,    1, 0,    1, 0, 5})); // 1 IOCS entry
    // A device without used subslots has no IOCR.
    EXPECT_TRUE(IOCRs_Of(Parse_Device(Device(Slot(1, "")))->dev).empty());
}
