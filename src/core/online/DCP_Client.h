#pragma once

// The DCP requests the commissioning tool makes, over any frame link: the
// Identify with its wait window, and the Set with a time-out and one retry.
// The real link is a raw AF_PACKET socket on one interface; it needs
// CAP_NET_RAW, which only quildor-dcp holds, never the windows.

#include "common/Errors.h"
#include "online/DCP_Codec.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quildor::dcp {

using Clock = std::chrono::steady_clock;

class TFrame_Link {
public:
    virtual ~TFrame_Link() = default;
    virtual Mac Own_Mac() const = 0;
    // Throws QuildorError when the frame cannot be sent.
    virtual void Send(std::span<const uint8_t> frame) = 0;
    // The next frame that arrives before `deadline`, or empty.
    virtual std::optional<std::vector<uint8_t>> Receive(Clock::time_point deadline) = 0;
};

// Opening a raw socket was refused: the program lacks CAP_NET_RAW.
class No_Permission_Error : public QuildorError {
public:
    using QuildorError::QuildorError;
};

// Why `name` cannot be used as the interface to send on (no such
// interface, loopback); empty when it can. Needs no privileges.
std::string Interface_Problem(const std::string& name);

// A raw socket for EtherType 0x8892 bound to one interface.
class TPacket_Link : public TFrame_Link {
public:
    // Throws No_Permission_Error without CAP_NET_RAW, QuildorError when the
    // interface cannot be used.
    explicit TPacket_Link(const std::string& interfaceName);
    ~TPacket_Link() override;
    TPacket_Link(const TPacket_Link&) = delete;
    TPacket_Link& operator=(const TPacket_Link&) = delete;

    Mac Own_Mac() const override { return FMac; }
    void Send(std::span<const uint8_t> frame) override;
    std::optional<std::vector<uint8_t>> Receive(Clock::time_point deadline) override;

private:
    int FFd = -1;
    int FIndex = 0;
    Mac FMac{};
};

// A fresh transaction number for each request.
uint32_t New_Xid();

struct Identify_Result {
    std::vector<Station> Stations; // one per MAC, sorted by MAC
    std::vector<std::string> Warnings; // malformed answers, each with the sender's MAC
};

constexpr int Default_Wait_Ms = 1000;
constexpr int Min_Wait_Ms = 10;
constexpr int Max_Wait_Ms = Max_Response_Delay * 10;

// Identify All: the devices spread their answers over `waitMs` (the
// response delay factor is waitMs / 10); answers are taken until that
// window and a short grace for the last frames on the wire have passed.
Identify_Result Identify_All(TFrame_Link& link, int waitMs, uint32_t xid);

struct Set_Outcome {
    enum class Kind { Done, Refused, No_Answer };
    Kind What = Kind::No_Answer;
    std::string Reason; // why it was refused
};

constexpr int Default_Set_Timeout_Ms = 1000;

// Sends a Get/Set request built for `xid` to `device` and waits for its
// answer up to `timeoutMs`; when none comes, sends it once more.
Set_Outcome Send_Request(TFrame_Link& link, const Mac& device, const std::vector<uint8_t>& frame, uint32_t xid,
                         int timeoutMs = Default_Set_Timeout_Ms);

} // namespace quildor::dcp
