#pragma once

// ICMP echo: the client interface the reachability check runs on, and the
// real client over a Linux ICMP socket.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quildor {

class TEcho_Client {
public:
    virtual ~TEcho_Client() = default;
    // Sends one echo request to `host` whose data carries the host text and
    // waits for the matching reply up to the receive time-out. Returns the
    // number of bytes the reply carried, 0 when none came in time. Throws
    // QuildorError when the request cannot be sent at all (a host text that
    // is not an address, no ICMP socket).
    virtual int Ping(const std::string& host) = 0;
};

// A host text the echo client accepts: exactly four dot-separated parts of
// one to three decimal digits, each at most 255 ("010" is ten). Names are not
// resolved: the converter is always addressed by number.
std::optional<std::array<uint8_t, 4>> Parse_Echo_Host(std::string_view host);

// Echo over an ICMP datagram socket, which Linux grants to unprivileged users
// in net.ipv4.ping_group_range; when that is refused, over a raw socket
// (root or CAP_NET_RAW). Replies are matched by identifier and sequence.
class TIcmp_Echo_Client : public TEcho_Client {
public:
    static constexpr int Default_Timeout_Ms = 400;
    static constexpr int Packet_Size = 1024;

    explicit TIcmp_Echo_Client(int timeout_ms = Default_Timeout_Ms) : FTimeout_Ms(timeout_ms) {}
    int Ping(const std::string& host) override;

    // Whether the last request went over a raw socket (for diagnostics).
    bool Used_Raw_Socket() const { return FRaw; }

private:
    int FTimeout_Ms;
    uint16_t FSequence = 0;
    bool FRaw = false;
};

} // namespace quildor
