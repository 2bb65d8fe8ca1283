/*
 * Encodes and decodes DCP frames. The request builders gather blocks with Put_Block and hand them
 * to Build, which adds the Ethernet header and the 12-byte DCP header and pads the frame to the
 * minimum size. Parse_Frame turns received bytes into a Frame of raw blocks, or marks it as not
 * DCP or as malformed. Station_From and Set_Response_From then read the block values of an
 * Identify response or a Get/Set response. The remaining functions turn block types, error codes
 * and roles into text, and parse, print and check MAC addresses, IPv4 addresses and IP parameters.
 */
#include "online/DCP_Codec.h"

#include <algorithm>
#include <cstdio>

namespace quildor::dcp {

namespace {

constexpr size_t Ethernet_Header = 14;
constexpr size_t Dcp_Header = 12;

// Writes the high byte first, the byte order of every DCP field built here.
void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v >> 16));
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
}

// Does no bounds check; each caller first makes sure that at+1 lies inside b.
uint16_t Get16(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

// One block: type, length of the value, the value, and a zero byte after
// an odd value so the next block starts at an even offset.
void Put_Block(std::vector<uint8_t>& out, uint16_t type, std::span<const uint8_t> value)
{
    Put16(out, type);
    Put16(out, static_cast<uint16_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
    // A 3-byte value takes 4+3+1 = 8 bytes in all, while its length field still says 3.
    if (value.size() % 2)
        out.push_back(0);
}

struct Request {
    Mac Destination;
    Mac Source;
    uint16_t Frame_Id;
    Service Service_Id;
    uint32_t Xid;
    uint16_t Response_Delay;
};

// Lays out destination, source, EtherType, then the DCP header: FrameID, ServiceID, ServiceType
// (always a request here), Xid, response delay and the data length. The data length counts only
// the blocks, not the padding.
std::vector<uint8_t> Build(const Request& r, const std::vector<uint8_t>& blocks)
{
    std::vector<uint8_t> out;
    out.reserve(Ethernet_Header + Dcp_Header + blocks.size() + Min_Frame);
    out.insert(out.end(), r.Destination.begin(), r.Destination.end());
    out.insert(out.end(), r.Source.begin(), r.Source.end());
    Put16(out, Ether_Type);
    Put16(out, r.Frame_Id);
    out.push_back(static_cast<uint8_t>(r.Service_Id));
    out.push_back(Type_Request);
    Put32(out, r.Xid);
    Put16(out, r.Response_Delay);
    Put16(out, static_cast<uint16_t>(blocks.size()));
    out.insert(out.end(), blocks.begin(), blocks.end());
    // A short frame is zero-padded up to Min_Frame while its data length stays as written, so a
    // parser stops at the real end of the blocks. An Identify All is 14+12+4 = 30 bytes before
    // padding.
    if (out.size() < Min_Frame)
        out.resize(Min_Frame, 0);
    return out;
}

// Prefixes the value with a 2-byte qualifier, high byte first.
std::vector<uint8_t> With_Qualifier(uint16_t qualifier, std::span<const uint8_t> value)
{
    std::vector<uint8_t> v;
    Put16(v, qualifier);
    v.insert(v.end(), value.begin(), value.end());
    return v;
}

// Views the string's bytes without copying them; this is enough because Put_Block copies them at
// once.
std::span<const uint8_t> Bytes_Of(std::string_view s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Keeps the delay within 1..Max_Response_Delay: 0 becomes 1, and anything above the maximum
// becomes the maximum.
uint16_t Clamp_Delay(uint16_t delay)
{
    return delay == 0 ? 1 : (delay > Max_Response_Delay ? Max_Response_Delay : delay);
}

// Copies the bytes as they stand, zero bytes included, with no decoding.
std::string Text_Of(std::span<const uint8_t> v)
{
    return {reinterpret_cast<const char*>(v.data()), v.size()};
}

} // namespace

// ---- requests ----------------------------------------------------------------------

std::vector<uint8_t> Identify_All_Request(const Mac& source, uint32_t xid, uint16_t responseDelay)
{
    std::vector<uint8_t> blocks;
    // The All Selector block has an empty value, so the whole block list is its 4-byte header.
    Put_Block(blocks, Block_All_Selector, {});
    return Build({Identify_Multicast, source, Frame_Identify_Request, Service::Identify, xid, Clamp_Delay(responseDelay)},
                 blocks);
}

std::vector<uint8_t> Identify_Name_Request(const Mac& source, uint32_t xid, uint16_t responseDelay,
                                           std::string_view nameOfStation)
{
    std::vector<uint8_t> blocks;
    // The name goes in as the Identify filter with no qualifier, unlike the Set request below.
    Put_Block(blocks, Block_Name_Of_Station, Bytes_Of(nameOfStation));
    return Build({Identify_Multicast, source, Frame_Identify_Request, Service::Identify, xid, Clamp_Delay(responseDelay)},
                 blocks);
}

std::vector<uint8_t> Get_Request(const Mac& device, const Mac& source, uint32_t xid,
                                 const std::vector<Block_Type>& types)
{
    // A Get names the blocks it wants as a list of option/suboption pairs,
    // not as blocks.
    std::vector<uint8_t> blocks;
    for (const auto t : types)
        Put16(blocks, t);
    // Unicast requests carry a response delay of 0; only the multicast Identify builders set one.
    return Build({device, source, Frame_Get_Set, Service::Get, xid, 0}, blocks);
}

std::vector<uint8_t> Set_Name_Request(const Mac& device, const Mac& source, uint32_t xid,
                                      std::string_view nameOfStation, bool permanent)
{
    std::vector<uint8_t> blocks;
    // Qualifier 1 asks for a permanent change and 0 for a temporary one; the value is the
    // qualifier followed by the name bytes.
    Put_Block(blocks, Block_Name_Of_Station, With_Qualifier(permanent ? 1 : 0, Bytes_Of(nameOfStation)));
    return Build({device, source, Frame_Get_Set, Service::Set, xid, 0}, blocks);
}

std::vector<uint8_t> Set_Ip_Request(const Mac& device, const Mac& source, uint32_t xid, const Ip_Parameter& ip,
                                    bool permanent)
{
    // Address, mask and gateway take 12 bytes; with the qualifier the value is 14 bytes, and the
    // whole block is 18.
    std::vector<uint8_t> value;
    value.insert(value.end(), ip.Ip.begin(), ip.Ip.end());
    value.insert(value.end(), ip.Mask.begin(), ip.Mask.end());
    value.insert(value.end(), ip.Gateway.begin(), ip.Gateway.end());
    std::vector<uint8_t> blocks;
    Put_Block(blocks, Block_Ip, With_Qualifier(permanent ? 1 : 0, value));
    return Build({device, source, Frame_Get_Set, Service::Set, xid, 0}, blocks);
}

std::vector<uint8_t> Signal_Request(const Mac& device, const Mac& source, uint32_t xid)
{
    // Qualifier 0 (the signal is never stored), then the signal value
    // 0x0100: flash once.
    const uint8_t flash[] = {0x01, 0x00};
    std::vector<uint8_t> blocks;
    Put_Block(blocks, Block_Signal, With_Qualifier(0, flash));
    return Build({device, source, Frame_Get_Set, Service::Set, xid, 0}, blocks);
}

std::vector<uint8_t> Reset_Request(const Mac& device, const Mac& source, uint32_t xid, uint16_t mode)
{
    std::vector<uint8_t> blocks;
    // The mode is shifted left one bit into the qualifier, leaving bit 0 clear: mode 2 gives
    // qualifier 4.
    Put_Block(blocks, Block_Reset_To_Factory, With_Qualifier(static_cast<uint16_t>(mode << 1), {}));
    return Build({device, source, Frame_Get_Set, Service::Set, xid, 0}, blocks);
}

// ---- the parser --------------------------------------------------------------------

Parse_Result Parse_Frame(std::span<const uint8_t> bytes)
{
    // A frame shorter than an Ethernet header, or one of another EtherType further down, is
    // returned as r was built, with no kind set here.
    Parse_Result r;
    if (bytes.size() < Ethernet_Header)
        return r;
    Frame& f = r.Frame;
    std::copy_n(bytes.begin(), 6, f.Destination.begin());
    std::copy_n(bytes.begin() + 6, 6, f.Source.begin());
    size_t at = 12;
    uint16_t type = Get16(bytes, at);
    at += 2;
    // A VLAN tag adds 4 bytes: its TCI is kept in Vlan, and the real EtherType follows it.
    if (type == Vlan_Type) {
        if (bytes.size() < at + 4)
            return r;
        f.Vlan = Get16(bytes, at);
        type = Get16(bytes, at + 2);
        at += 4;
    }
    if (type != Ether_Type)
        return r;
    // Each malformed return clears the blocks gathered so far, so a caller never sees a partial
    // list; Problem says why.
    auto malformed = [&](std::string why) {
        r.What = Parse_Result::Kind::Malformed;
        r.Problem = std::move(why);
        r.Frame.Blocks.clear();
        return r;
    };
    if (bytes.size() < at + Dcp_Header)
        return malformed("frame ends inside the DCP header");
    f.Frame_Id = Get16(bytes, at);
    f.Service_Id = bytes[at + 2];
    f.Service_Type = bytes[at + 3];
    f.Xid = static_cast<uint32_t>(Get16(bytes, at + 4)) << 16 | Get16(bytes, at + 6);
    f.Response_Delay = Get16(bytes, at + 8);
    const size_t dataLength = Get16(bytes, at + 10);
    at += Dcp_Header;
    // Comparing with the bytes left, rather than adding to at, cannot overflow. With 20 bytes
    // left, a length of 30 is malformed. Bytes after the DCP data, such as Ethernet padding, are
    // never read.
    if (dataLength > bytes.size() - at)
        return malformed("DCPDataLength " + std::to_string(dataLength) + " runs past the frame (" +
                         std::to_string(bytes.size() - at) + " bytes left)");
    const size_t end = at + dataLength;
    // A Get request carries a bare list of option/suboption pairs.
    if (f.Frame_Id == Frame_Get_Set && f.Service_Id == static_cast<uint8_t>(Service::Get) &&
        f.Service_Type == Type_Request) {
        // An odd length cannot hold whole option/suboption pairs.
        if (dataLength % 2)
            return malformed("Get request with an odd length");
        for (; at < end; at += 2)
            f.Blocks.push_back({bytes[at], bytes[at + 1], {}});
        r.What = Parse_Result::Kind::Dcp;
        return r;
    }
    while (at < end) {
        // Fewer than 4 bytes cannot hold the option, suboption and 2-byte length of a block
        // header.
        if (end - at < 4)
            return malformed("block header cut off at byte " + std::to_string(at));
        Block b;
        b.Option = bytes[at];
        b.Suboption = bytes[at + 1];
        const size_t length = Get16(bytes, at + 2);
        at += 4;
        // A block that claims 10 bytes when only 6 are left is reported instead of read.
        if (length > end - at)
            return malformed("block " + std::to_string(b.Option) + "/" + std::to_string(b.Suboption) +
                             " of length " + std::to_string(length) + " runs past the data (" +
                             std::to_string(end - at) + " bytes left)");
        b.Value.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        // The pad byte after an odd block; a last block may leave it out.
        if (length % 2 && at < end)
            ++at;
        f.Blocks.push_back(std::move(b));
    }
    r.What = Parse_Result::Kind::Dcp;
    return r;
}

std::optional<Station> Station_From(const Frame& frame, std::string* problem)
{
    // Stores the reason when the caller asked for one and yields an empty result.
    auto fail = [&](std::string why) -> std::optional<Station> {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    };
    // Only successful Identify responses are read; any other frame is refused with a reason.
    if (frame.Frame_Id != Frame_Identify_Response || frame.Service_Id != static_cast<uint8_t>(Service::Identify) ||
        frame.Service_Type != Type_Response_Success)
        return fail("not an Identify response");
    Station s;
    s.Address = frame.Source;
    for (const Block& b : frame.Blocks) {
        const auto& v = b.Value;
        // need records a reason when the value is too short, but the caller still has to return on
        // false.
        auto need = [&](size_t n) {
            if (v.size() >= n)
                return true;
            fail("block " + Block_Name(b.Type()) + " of " + std::to_string(v.size()) + " bytes, needs " +
                 std::to_string(n));
            return false;
        };
        // Every block of a response starts with its BlockInfo.
        if (!need(2))
            return std::nullopt;
        // The span skips the 2-byte BlockInfo; need(2) above guarantees that it is there.
        const std::span<const uint8_t> data(v.data() + 2, v.size() - 2);
        switch (b.Type()) {
        case Block_Name_Of_Station:
            // A later block of the same type overwrites an earlier one.
            s.Name_Of_Station = Text_Of(data);
            break;
        case Block_Type_Of_Station:
            s.Type_Of_Station = Text_Of(data);
            break;
        case Block_Alias_Name:
            s.Alias_Name = Text_Of(data);
            break;
        case Block_Ip:
        case Block_Ip_Suite: {
            // Fourteen bytes is the 2-byte BlockInfo plus 4 bytes each of address, mask and
            // gateway.
            if (!need(14))
                return std::nullopt;
            Ip_Parameter ip;
            std::copy_n(data.begin(), 4, ip.Ip.begin());
            std::copy_n(data.begin() + 4, 4, ip.Mask.begin());
            std::copy_n(data.begin() + 8, 4, ip.Gateway.begin());
            // The IP parameter block wins over the suite when both came.
            if (!s.Ip || b.Type() == Block_Ip) {
                s.Ip = ip;
                // Ip_Info is the BlockInfo of whichever block was kept.
                s.Ip_Info = static_cast<uint16_t>((v[0] << 8) | v[1]);
            }
            break;
        }
        case Block_Device_Id:
            // Six bytes is the BlockInfo plus vendor ID and device ID, each 2 bytes and high byte
            // first.
            if (!need(6))
                return std::nullopt;
            s.Vendor_Id = static_cast<uint16_t>((data[0] << 8) | data[1]);
            s.Device_Id = static_cast<uint16_t>((data[2] << 8) | data[3]);
            break;
        case Block_Device_Role:
            // The role is the first byte after the BlockInfo.
            if (!need(3))
                return std::nullopt;
            s.Role = data[0];
            break;
        case Block_Device_Options:
            // Options are read as 2-byte pairs; an odd trailing byte is dropped.
            for (size_t i = 0; i + 1 < data.size(); i += 2)
                s.Options.push_back(static_cast<uint16_t>((data[i] << 8) | data[i + 1]));
            break;
        case Block_Device_Instance:
            if (!need(4))
                return std::nullopt;
            s.Device_Instance = static_cast<uint16_t>((data[0] << 8) | data[1]);
            break;
        // Unknown blocks are ignored, so an extra block never makes a station unreadable.
        default:
            break;
        }
    }
    return s;
}

std::optional<Set_Response> Set_Response_From(const Frame& frame, std::string* problem)
{
    // Get responses are accepted as well, and a not-supported response is still read so that
    // Refusal can report it.
    if (frame.Frame_Id != Frame_Get_Set ||
        (frame.Service_Id != static_cast<uint8_t>(Service::Set) &&
         frame.Service_Id != static_cast<uint8_t>(Service::Get)) ||
        (frame.Service_Type != Type_Response_Success && frame.Service_Type != Type_Response_Not_Supported)) {
        if (problem)
            *problem = "not a Set or Get response";
        return std::nullopt;
    }
    Set_Response r;
    r.Not_Supported = frame.Service_Type == Type_Response_Not_Supported;
    for (const Block& b : frame.Blocks) {
        // Only response blocks carry a result; any other block is skipped.
        if (b.Type() != Block_Response)
            continue;
        if (b.Value.size() < 3) {
            if (problem)
                *problem = "response block of " + std::to_string(b.Value.size()) + " bytes, needs 3";
            return std::nullopt;
        }
        // The value's first three bytes are option, suboption and error code; any further bytes
        // are not read.
        r.Results.push_back({b.Value[0], b.Value[1], b.Value[2]});
    }
    return r;
}

std::string Set_Response::Refusal() const
{
    // Not-supported outranks block errors. Otherwise the first block with a non-zero error is
    // reported: error 6 on the IP block gives "IP parameter: the device cannot set it while it is
    // in operation …". An empty text means accepted.
    if (Not_Supported)
        return "the device does not support this request";
    for (const auto& b : Results)
        if (b.Error != 0)
            return Block_Name(static_cast<uint16_t>((b.Option << 8) | b.Suboption)) + ": " +
                   Block_Error_Reason(b.Error);
    return {};
}

std::string Block_Error_Reason(uint8_t error)
{
    // Codes above 6 are shown by number.
    switch (error) {
    case 0:
        return "accepted";
    case 1:
        return "the device does not support this option";
    case 2:
        return "the device does not support this suboption, or holds no value for it";
    case 3:
        return "the value was not set";
    case 4:
        return "the device has no resources free to set it now";
    case 5:
        return "the device cannot set it for reasons of its own (it may be protected or set locally)";
    case 6:
        return "the device cannot set it while it is in operation (stop its connection to the controller first)";
    default:
        return "error code " + std::to_string(error);
    }
}

std::string Block_Name(uint16_t type)
{
    switch (type) {
    case Block_Mac:
        return "MAC address";
    case Block_Ip:
        return "IP parameter";
    case Block_Ip_Suite:
        return "full IP suite";
    case Block_Type_Of_Station:
        return "type of station";
    case Block_Name_Of_Station:
        return "name of station";
    case Block_Device_Id:
        return "device ID";
    case Block_Device_Role:
        return "device role";
    case Block_Device_Options:
        return "device options";
    case Block_Alias_Name:
        return "alias name";
    case Block_Device_Instance:
        return "device instance";
    case Block_Start_Transaction:
        return "start transaction";
    case Block_End_Transaction:
        return "end transaction";
    case Block_Signal:
        return "signal";
    case Block_Response:
        return "response";
    case Block_Reset_Factory_Settings:
        return "reset factory settings";
    case Block_Reset_To_Factory:
        return "reset to factory";
    case Block_All_Selector:
        return "all selector";
    default:
        // Unknown types show option and suboption in decimal: type 0x0203 gives "option 2/3".
        return "option " + std::to_string(type >> 8) + "/" + std::to_string(type & 0xFF);
    }
}

std::string Role_Text(uint8_t role)
{
    // Bit i of role selects names[i], so role 0x03 gives "IO device, IO controller". Higher bits
    // are ignored, and 0 gives an empty text.
    static constexpr const char* names[] = {"IO device", "IO controller", "multi-device", "supervisor"};
    std::string out;
    for (int i = 0; i < 4; ++i)
        if (role & (1 << i)) {
            if (!out.empty())
                out += ", ";
            out += names[i];
        }
    return out;
}

// ---- texts of addresses ------------------------------------------------------------

std::string Mac_Text(const Mac& mac)
{
    // Seventeen characters plus the terminating zero, in lowercase hex.
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return buf;
}

std::optional<Mac> Parse_Mac(std::string_view text)
{
    // Exactly six hex pairs and five separators.
    if (text.size() != 17)
        return std::nullopt;
    // The separator is taken from the third character and every other one must match it, so a text
    // mixing ':' and '-' is refused.
    const char sep = text[2];
    if (sep != ':' && sep != '-')
        return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    Mac mac{};
    for (size_t i = 0; i < 6; ++i) {
        const size_t at = i * 3;
        // text[at - 1] is the separator just before pair i.
        if (i > 0 && text[at - 1] != sep)
            return std::nullopt;
        const int hi = hex(text[at]), lo = hex(text[at + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        mac[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return mac;
}

std::string Ip_Text(const Ip4& ip)
{
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

std::optional<Ip4> Parse_Ip(std::string_view text)
{
    Ip4 ip{};
    size_t at = 0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            if (at >= text.size() || text[at] != '.')
                return std::nullopt;
            ++at;
        }
        int value = 0, digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // The digit cap keeps value at most 999, so it cannot overflow.
            if (++digits > 3)
                return std::nullopt;
            value = value * 10 + (text[at++] - '0');
        }
        if (digits == 0 || value > 255)
            return std::nullopt;
        ip[static_cast<size_t>(k)] = static_cast<uint8_t>(value);
    }
    if (at != text.size())
        return std::nullopt;
    return ip;
}

std::string Ip_Parameter_Problem(const Ip_Parameter& p)
{
    auto u32 = [](const Ip4& a) {
        return static_cast<uint32_t>(a[0]) << 24 | static_cast<uint32_t>(a[1]) << 16 |
               static_cast<uint32_t>(a[2]) << 8 | a[3];
    };
    const uint32_t ip = u32(p.Ip), mask = u32(p.Mask), gw = u32(p.Gateway);
    // All zero takes the address away, which a device accepts.
    if (ip == 0 && mask == 0 && gw == 0)
        return {};
    if (mask == 0 || (~mask & (~mask + 1)) != 0)
        return "the subnet mask " + Ip_Text(p.Mask) + " is not a run of ones followed by zeros";
    if (ip == 0 || p.Ip[0] == 127 || p.Ip[0] >= 224)
        return "the address " + Ip_Text(p.Ip) + " cannot belong to a station";
    if (mask != 0xFFFFFFFF && mask != 0xFFFFFFFE && ((ip & ~mask) == 0 || (ip & ~mask) == ~mask))
        return "the address " + Ip_Text(p.Ip) + " is the network or broadcast address of its subnet";
    // A gateway of 0 means none; any other gateway must share the address's network part under the
    // mask.
    if (gw != 0 && (gw & mask) != (ip & mask))
        return "the gateway " + Ip_Text(p.Gateway) + " lies outside the subnet of " + Ip_Text(p.Ip);
    return {};
}

} // namespace quildor::dcp
