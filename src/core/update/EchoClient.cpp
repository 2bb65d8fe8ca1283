/*
 * Sends one ICMP echo request to a dotted IPv4 address and waits for its reply. Ping parses the
 * host text with Parse_Echo_Host, opens a datagram ICMP socket or else a raw one, builds the
 * request with a random identifier and the next sequence number, and polls until a reply with the
 * same identifier, sequence and source arrives or the time-out ends. The host text itself is the
 * payload, so the reply length includes it. FRaw and FSequence persist between calls on the same
 * client.
 */
#include "update/EchoClient.h"

#include "common/Errors.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace quildor {

namespace {

constexpr uint8_t Icmp_Echo_Reply = 0;
constexpr uint8_t Icmp_Echo_Request = 8;
constexpr size_t Icmp_Header = 8;

// Closes the descriptor when Ping leaves, by return or by a thrown QuildorError; copying is
// deleted so the descriptor is closed once only.
class Socket_Guard {
public:
    explicit Socket_Guard(int fd) : fd_(fd) {}
    ~Socket_Guard()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket_Guard(const Socket_Guard&) = delete;
    Socket_Guard& operator=(const Socket_Guard&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Internet checksum: sums big-endian 16-bit words, pads an odd last byte with a zero low byte,
// folds carries back in and inverts. Ping computes it while bytes 2 and 3 are still zero, since
// the packet vector starts zeroed.
uint16_t Checksum(const uint8_t* data, size_t len)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < len; i += 2)
        sum += static_cast<uint32_t>((data[i] << 8) | data[i + 1]);
    if (len % 2)
        sum += static_cast<uint32_t>(data[len - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

std::string Errno_Text(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// One generator per process, seeded once; the range starts at 1, so the identifier is never 0.
uint16_t Random_Identifier()
{
    static std::mt19937 gen{std::random_device{}()};
    return static_cast<uint16_t>(std::uniform_int_distribution<int>(1, 0xFFFF)(gen));
}

} // namespace

std::optional<std::array<uint8_t, 4>> Parse_Echo_Host(std::string_view host)
{
    std::array<uint8_t, 4> bytes{};
    size_t pos = 0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            if (pos >= host.size() || host[pos] != '.')
                return std::nullopt;
            ++pos;
        }
        int value = 0;
        int digits = 0;
        while (pos < host.size() && host[pos] >= '0' && host[pos] <= '9') {
            if (++digits > 3)
                return std::nullopt;
            value = value * 10 + (host[pos] - '0');
            ++pos;
        }
        if (digits == 0 || value > 255)
            return std::nullopt;
        bytes[k] = static_cast<uint8_t>(value);
    }
    if (pos != host.size())
        return std::nullopt;
    return bytes;
}

int TIcmp_Echo_Client::Ping(const std::string& host)
{
    const auto addr_bytes = Parse_Echo_Host(host);
    if (!addr_bytes)
        throw QuildorError("\"" + host + "\" is not an IPv4 address");

    sockaddr_in dest{};
    dest.sin_family = AF_INET;
    std::memcpy(&dest.sin_addr.s_addr, addr_bytes->data(), 4);

    // The datagram socket needs no privilege where the ping group range allows
    // it; the raw socket is the fallback for root.
    FRaw = false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd < 0)
            throw QuildorError(Errno_Text("ICMP echo is not available"));
        FRaw = true;
    }
    Socket_Guard sock(fd);

    // FSequence is 16 bits, so after 65535 the next request carries 0.
    const uint16_t sequence = ++FSequence;
    uint16_t identifier = Random_Identifier();

    // Bytes 1 to 3 stay zero: code 0, and a zero checksum field until the sum is filled in below.
    std::vector<uint8_t> packet(Icmp_Header + host.size());
    packet[0] = Icmp_Echo_Request;
    packet[4] = static_cast<uint8_t>(identifier >> 8);
    packet[5] = static_cast<uint8_t>(identifier & 0xFF);
    packet[6] = static_cast<uint8_t>(sequence >> 8);
    packet[7] = static_cast<uint8_t>(sequence & 0xFF);
    std::memcpy(packet.data() + Icmp_Header, host.data(), host.size());
    const uint16_t sum = Checksum(packet.data(), packet.size());
    packet[2] = static_cast<uint8_t>(sum >> 8);
    packet[3] = static_cast<uint8_t>(sum & 0xFF);

    if (::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&dest), sizeof dest) <
        0)
        throw QuildorError(Errno_Text(("ICMP echo to " + host + " failed").c_str()));

    // Without this the match below would compare against the random identifier and drop every
    // reply on a datagram socket.
    if (!FRaw) {
        // The kernel puts the socket's port in place of our identifier.
        sockaddr_in local{};
        socklen_t len = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0)
            identifier = ntohs(local.sin_port);
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(FTimeout_Ms);
    std::vector<uint8_t> buf(Packet_Size + 128);
    for (;;) {
        // The time left is recomputed on each pass, so replies to other requests, which loop back
        // here, do not extend the overall wait; a signal restarts poll with what remains.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;

        sockaddr_in from{};
        socklen_t from_len = sizeof from;
        const ssize_t n =
            ::recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &from_len);
        if (n <= 0)
            continue;
        // The low four bits of the first IP byte give the header length in 32-bit words; 5 gives
        // an offset of 20.
        size_t offset = 0;
        if (FRaw) {
            // A raw socket hands over the IP header and every ICMP message.
            offset = static_cast<size_t>(buf[0] & 0x0F) * 4;
        }
        if (static_cast<size_t>(n) < offset + Icmp_Header)
            continue;
        const uint8_t* icmp = buf.data() + offset;
        const uint16_t id = static_cast<uint16_t>((icmp[4] << 8) | icmp[5]);
        const uint16_t seq = static_cast<uint16_t>((icmp[6] << 8) | icmp[7]);
        if (icmp[0] != Icmp_Echo_Reply || id != identifier || seq != sequence ||
            from.sin_addr.s_addr != dest.sin_addr.s_addr)
            continue;
        // The IP header is excluded, so both socket kinds count the ICMP header plus payload: 8
        // plus the host text length when the payload comes back unchanged.
        return static_cast<int>(n - static_cast<ssize_t>(offset));
    }
}

} // namespace quildor
