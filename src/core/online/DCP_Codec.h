#pragma once

// The Discovery and Configuration Protocol of PROFINET (DCP) as pure
// functions on byte buffers: the requests the commissioning tool sends and
// the parser of what devices answer. No sockets here, so every byte can be
// tested and fuzzed without a network.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quildor::dcp {

using Mac = std::array<uint8_t, 6>;
using Ip4 = std::array<uint8_t, 4>;

constexpr uint16_t Ether_Type = 0x8892;
constexpr uint16_t Vlan_Type = 0x8100;
constexpr Mac Identify_Multicast{0x01, 0x0E, 0xCF, 0x00, 0x00, 0x00};
constexpr size_t Min_Frame = 60; // without the FCS

constexpr uint16_t Frame_Identify_Request = 0xFEFE;
constexpr uint16_t Frame_Identify_Response = 0xFEFF;
constexpr uint16_t Frame_Get_Set = 0xFEFD;

enum class Service : uint8_t { Get = 3, Set = 4, Identify = 5 };
constexpr uint8_t Type_Request = 0;
constexpr uint8_t Type_Response_Success = 1;
constexpr uint8_t Type_Response_Not_Supported = 5;

// Options and suboptions, as (option << 8) | suboption.
enum Block_Type : uint16_t {
    Block_Mac = 0x0101,
    Block_Ip = 0x0102,
    Block_Ip_Suite = 0x0103,
    Block_Type_Of_Station = 0x0201,
    Block_Name_Of_Station = 0x0202,
    Block_Device_Id = 0x0203,
    Block_Device_Role = 0x0204,
    Block_Device_Options = 0x0205,
    Block_Alias_Name = 0x0206,
    Block_Device_Instance = 0x0207,
    Block_Start_Transaction = 0x0501,
    Block_End_Transaction = 0x0502,
    Block_Signal = 0x0503,
    Block_Response = 0x0504,
    Block_Reset_Factory_Settings = 0x0505,
    Block_Reset_To_Factory = 0x0506,
    Block_All_Selector = 0xFFFF,
};

// Reset to factory: what the device resets. The block qualifier carries the
// mode shifted left by one (bit 0 is reserved).
constexpr uint16_t Reset_Communication_Parameters = 2;

// Response delay factor: a device answers an Identify after a random time
// below factor x 10 ms; 1 means at once. Above 6400 the value is reserved.
constexpr uint16_t Max_Response_Delay = 6400;

struct Ip_Parameter {
    Ip4 Ip{};
    Ip4 Mask{};
    Ip4 Gateway{};
    bool operator==(const Ip_Parameter&) const = default;
};

// ---- requests ----------------------------------------------------------------------

std::vector<uint8_t> Identify_All_Request(const Mac& source, uint32_t xid, uint16_t responseDelay);
std::vector<uint8_t> Identify_Name_Request(const Mac& source, uint32_t xid, uint16_t responseDelay,
                                           std::string_view nameOfStation);
// Get of the given blocks, each written as option/suboption.
std::vector<uint8_t> Get_Request(const Mac& device, const Mac& source, uint32_t xid,
                                 const std::vector<Block_Type>& blocks);
std::vector<uint8_t> Set_Name_Request(const Mac& device, const Mac& source, uint32_t xid,
                                      std::string_view nameOfStation, bool permanent);
std::vector<uint8_t> Set_Ip_Request(const Mac& device, const Mac& source, uint32_t xid, const Ip_Parameter& ip,
                                    bool permanent);
std::vector<uint8_t> Signal_Request(const Mac& device, const Mac& source, uint32_t xid);
std::vector<uint8_t> Reset_Request(const Mac& device, const Mac& source, uint32_t xid,
                                   uint16_t mode = Reset_Communication_Parameters);

// ---- the parser --------------------------------------------------------------------

struct Block {
    uint8_t Option = 0;
    uint8_t Suboption = 0;
    std::vector<uint8_t> Value; // without padding
    uint16_t Type() const { return static_cast<uint16_t>((Option << 8) | Suboption); }
};

struct Frame {
    Mac Destination{};
    Mac Source{};
    std::optional<uint16_t> Vlan; // the tag control field when the frame was tagged
    uint16_t Frame_Id = 0;
    uint8_t Service_Id = 0;
    uint8_t Service_Type = 0;
    uint32_t Xid = 0;
    uint16_t Response_Delay = 0;
    std::vector<Block> Blocks;
};

struct Parse_Result {
    enum class Kind {
        Dcp,       // Frame holds the frame
        Not_Dcp,   // another EtherType or a frame too short for an Ethernet header
        Malformed, // a DCP frame that breaks the layout: Problem says how
    };
    Kind What = Kind::Not_Dcp;
    dcp::Frame Frame;
    std::string Problem;
};

// Reads one Ethernet frame (without FCS; trailing padding allowed). Never
// reads outside `bytes`. A block whose length runs past the data, a data
// length past the frame or a frame cut inside its header is Malformed.
Parse_Result Parse_Frame(std::span<const uint8_t> bytes);

// What an Identify response tells about one station.
struct Station {
    Mac Address{};
    std::string Name_Of_Station;
    std::optional<Ip_Parameter> Ip;
    uint16_t Ip_Info = 0; // BlockInfo of the IP block: 0 not set, 1 set, 2 DHCP, +0x80 conflict
    std::string Type_Of_Station;
    std::optional<uint16_t> Vendor_Id;
    std::optional<uint16_t> Device_Id;
    uint8_t Role = 0; // role bits
    std::vector<uint16_t> Options; // supported option/suboption pairs
    std::string Alias_Name;
    std::optional<uint16_t> Device_Instance; // high byte, low byte
    bool operator==(const Station&) const = default;
};

// The station an Identify response describes. Empty, with `problem` set,
// when the frame is not an Identify response or a block is too short for
// its fields. Unknown blocks are skipped.
std::optional<Station> Station_From(const Frame& frame, std::string* problem = nullptr);

// One block's result in a Set or Get response.
struct Block_Result {
    uint8_t Option = 0;
    uint8_t Suboption = 0;
    uint8_t Error = 0;
};

struct Set_Response {
    bool Not_Supported = false; // the device refused the whole service
    std::vector<Block_Result> Results;
    // Empty when every block was accepted, else why the first one was not.
    std::string Refusal() const;
};

// The outcome of a Set (or Get) response. Empty, with `problem`, when the
// frame is not one.
std::optional<Set_Response> Set_Response_From(const Frame& frame, std::string* problem = nullptr);

// A reason a person understands for a BlockError code.
std::string Block_Error_Reason(uint8_t error);
// "name of station", "IP parameter", ... for an option/suboption pair.
std::string Block_Name(uint16_t type);
// The role bits as text: "IO device", "IO controller, supervisor", "" for none.
std::string Role_Text(uint8_t role);

// ---- texts of addresses ------------------------------------------------------------

std::string Mac_Text(const Mac& mac); // lower case, colon-separated
std::optional<Mac> Parse_Mac(std::string_view text); // "00:0e:cf:01:02:03" or with "-"
std::string Ip_Text(const Ip4& ip);
// A dotted address of four decimal parts 0-255 (no blanks).
std::optional<Ip4> Parse_Ip(std::string_view text);
// Why an address, mask and gateway cannot be written to a device; empty when
// they can (a mask must be contiguous ones; the address must not be the
// network or broadcast address of its subnet; the gateway 0.0.0.0 or inside
// the subnet).
std::string Ip_Parameter_Problem(const Ip_Parameter& ip);

} // namespace quildor::dcp
