/*
 * Sends DCP requests over a frame link and gathers their answers. Identify_All multicasts one
 * Identify and collects the stations that answer within a wait window. Send_Request sends a
 * unicast Get/Set and waits for the matching answer, retrying once. TPacket_Link is the real link:
 * a raw packet socket bound to one interface and one EtherType, which its constructor opens,
 * checks and binds, and whose Receive waits until a frame arrives or a deadline passes. Answers
 * are matched to requests by Xid, so each request should carry its own number from New_Xid, and
 * every received frame goes through the codec's Parse_Frame before any of its fields is read.
 */
#include "online/DCP_Client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/if_packet.h>
#include <map>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quildor::dcp {

namespace {

// Reads errno at call time, so it must run before anything that could change errno; that is why
// the callers below build the text before they close the socket.
std::string Errno_Text(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Devices answer an Identify within the window; the last answers may
// still be on the wire or in the kernel when it closes.
constexpr int Grace_Ms = 200;

// Enough for hundreds of answers arriving in one burst (the kernel counts
// far more than the frame's bytes per queued frame).
constexpr int Receive_Buffer = 4 << 20;

} // namespace

std::string Interface_Problem(const std::string& name)
{
    // These text checks run before the lookup, so an ill-formed name gets its own message. A name
    // of IFNAMSIZ bytes or more cannot fit the kernel's interface name field.
    if (name.empty() || name.size() >= IFNAMSIZ || name.find('/') != std::string::npos)
        return "\"" + name + "\" is not an interface name";
    if (::if_nametoindex(name.c_str()) == 0)
        return "there is no network interface \"" + name + "\"";
    // The loopback interface exists, so it passes the lookup above and needs this separate check.
    if (name == "lo")
        return "the loopback interface reaches no device";
    return {};
}

TPacket_Link::TPacket_Link(const std::string& interfaceName)
{
    // Protocol 0 until bound: no frame of another interface is queued.
    FFd = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
    // Every failure after the socket is open closes it before throwing, because the destructor
    // never runs for a constructor that throws.
    if (FFd < 0) {
        if (errno == EPERM || errno == EACCES)
            throw No_Permission_Error("raw Ethernet frames need the capability CAP_NET_RAW");
        throw QuildorError(Errno_Text("cannot open a raw socket"));
    }
    FIndex = static_cast<int>(::if_nametoindex(interfaceName.c_str()));
    if (FIndex == 0) {
        ::close(FFd);
        throw QuildorError("there is no network interface \"" + interfaceName + "\"");
    }
    ifreq req{};
    // req is zero-filled, so copying at most IFNAMSIZ-1 bytes leaves the name terminated; the same
    // req, name still set, is reused for the flags query.
    std::strncpy(req.ifr_name, interfaceName.c_str(), IFNAMSIZ - 1);
    if (::ioctl(FFd, SIOCGIFHWADDR, &req) < 0) {
        const std::string text = Errno_Text("cannot read the MAC address of " + interfaceName);
        ::close(FFd);
        throw QuildorError(text);
    }
    std::memcpy(FMac.data(), req.ifr_hwaddr.sa_data, 6);
    // A failing flags query is not treated as an error; only an interface reported as down stops
    // here.
    if (::ioctl(FFd, SIOCGIFFLAGS, &req) == 0 && !(req.ifr_flags & IFF_UP)) {
        ::close(FFd);
        throw QuildorError("the interface " + interfaceName + " is down");
    }
    // Privileged callers may pass the system's limit; others get what it allows.
    if (::setsockopt(FFd, SOL_SOCKET, SO_RCVBUFFORCE, &Receive_Buffer, sizeof Receive_Buffer) != 0)
        ::setsockopt(FFd, SOL_SOCKET, SO_RCVBUF, &Receive_Buffer, sizeof Receive_Buffer);
    sockaddr_ll addr{};
    addr.sll_family = AF_PACKET;
    // Binding with the DCP EtherType and the interface index starts delivery; from here on only
    // frames of that type on that interface are queued.
    addr.sll_protocol = htons(Ether_Type);
    addr.sll_ifindex = FIndex;
    if (::bind(FFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const std::string text = Errno_Text("cannot bind to " + interfaceName);
        ::close(FFd);
        throw QuildorError(text);
    }
}

TPacket_Link::~TPacket_Link()
{
    if (FFd >= 0)
        ::close(FFd);
}

void TPacket_Link::Send(std::span<const uint8_t> frame)
{
    // Fourteen bytes is a full Ethernet header, the least a frame needs to carry its destination.
    if (frame.size() < 14)
        throw QuildorError("frame too short to send");
    sockaddr_ll addr{};
    addr.sll_family = AF_PACKET;
    addr.sll_protocol = htons(Ether_Type);
    addr.sll_ifindex = FIndex;
    addr.sll_halen = 6;
    // The link-layer destination is taken from the frame's own first six bytes, so the frame must
    // already hold its destination address.
    std::memcpy(addr.sll_addr, frame.data(), 6);
    const ssize_t sent = ::sendto(FFd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // A short write counts as a failure, just like an error return.
    if (sent != static_cast<ssize_t>(frame.size()))
        throw QuildorError(Errno_Text("cannot send the frame"));
}

std::optional<std::vector<uint8_t>> TPacket_Link::Receive(Clock::time_point deadline)
{
    std::vector<uint8_t> buf(2048);
    for (;;) {
        // The time left is recomputed on every pass, so a retry after EINTR or a skipped frame
        // never waits past the deadline. Once the deadline has passed, poll gets 0 and returns
        // only a frame that is already queued, so Receive ends at the first empty check.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{FFd, POLLIN, 0};
        const int ready = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        sockaddr_ll from{};
        socklen_t fromLen = sizeof from;
        // MSG_TRUNC makes recvfrom return the frame's real length even when the frame is longer
        // than the 2048-byte buffer, which is why n is clamped below.
        const ssize_t n = ::recvfrom(FFd, buf.data(), buf.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throw QuildorError(Errno_Text("cannot receive"));
        }
        // A packet socket also sees the frames this host sends; skipping them keeps a request from
        // being read as an answer.
        if (from.sll_pkttype == PACKET_OUTGOING)
            continue;
        // A frame longer than the buffer is cut: the parser then finds its
        // lengths past the end and reports it.
        buf.resize(std::min(static_cast<size_t>(n), buf.size()));
        return buf;
    }
}

uint32_t New_Xid()
{
    static std::mt19937 gen{std::random_device{}()};
    // The number is drawn from 1 to 0xFFFFFFFE, so it is never 0 and never all ones.
    return std::uniform_int_distribution<uint32_t>(1, 0xFFFFFFFE)(gen);
}

Identify_Result Identify_All(TFrame_Link& link, int waitMs, uint32_t xid)
{
    // Clamping keeps the response delay factor waitMs/10 between 1 and Max_Response_Delay. For the
    // default 1000 ms, the request asks for factor 100 and answers are taken for 1200 ms.
    waitMs = std::clamp(waitMs, Min_Wait_Ms, Max_Wait_Ms);
    link.Send(Identify_All_Request(link.Own_Mac(), xid, static_cast<uint16_t>(waitMs / 10)));
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs + Grace_Ms);
    Identify_Result result;
    std::map<Mac, Station> byMac;
    while (auto bytes = link.Receive(deadline)) {
        const auto parsed = Parse_Frame(*bytes);
        if (parsed.What == Parse_Result::Kind::Not_Dcp)
            continue;
        const std::string from = bytes->size() >= 12 ? Mac_Text(parsed.Frame.Source) : "?";
        if (parsed.What == Parse_Result::Kind::Malformed) {
            // Only what answers us counts; a broken frame may not carry a
            // readable Xid, so any DCP frame to us is reported.
            if (parsed.Frame.Destination == link.Own_Mac())
                result.Warnings.push_back("malformed answer from " + from + " skipped: " + parsed.Problem);
            continue;
        }
        const Frame& f = parsed.Frame;
        // Well-formed DCP frames that are not Identify responses carrying this Xid, such as
        // answers to another tool's Identify, are dropped without a warning.
        if (f.Frame_Id != Frame_Identify_Response || f.Xid != xid)
            continue;
        std::string problem;
        auto station = Station_From(f, &problem);
        if (!station) {
            result.Warnings.push_back("malformed answer from " + from + " skipped: " + problem);
            continue;
        }
        // try_emplace keeps the first answer from each MAC, so a repeated answer does not replace
        // it; the std::map also orders the stations by MAC for the loop below.
        byMac.try_emplace(station->Address, std::move(*station));
    }
    for (auto& [mac, s] : byMac)
        result.Stations.push_back(std::move(s));
    return result;
}

Set_Outcome Send_Request(TFrame_Link& link, const Mac& device, const std::vector<uint8_t>& frame, uint32_t xid,
                         int timeoutMs)
{
    // Each attempt resends the same frame with the same Xid and waits a full timeoutMs, so a
    // device that never answers costs about twice timeoutMs before No_Answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        link.Send(frame);
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (auto bytes = link.Receive(deadline)) {
            const auto parsed = Parse_Frame(*bytes);
            // Unlike Identify_All, malformed frames are skipped here without any warning.
            if (parsed.What != Parse_Result::Kind::Dcp)
                continue;
            const Frame& f = parsed.Frame;
            // Only a Get/Set frame that is not a request, comes from the addressed device and
            // carries this Xid counts as the answer; other traffic is read past until the
            // deadline.
            if (f.Source != device || f.Frame_Id != Frame_Get_Set || f.Xid != xid || f.Service_Type == Type_Request)
                continue;
            std::string problem;
            const auto response = Set_Response_From(f, &problem);
            // The first matching answer decides: an unreadable answer, or one that refuses a
            // block, ends the call as Refused with no retry.
            if (!response)
                return {Set_Outcome::Kind::Refused, "the device's answer could not be read: " + problem};
            if (std::string why = response->Refusal(); !why.empty())
                return {Set_Outcome::Kind::Refused, why};
            return {Set_Outcome::Kind::Done, {}};
        }
    }
    return {Set_Outcome::Kind::No_Answer, {}};
}

} // namespace quildor::dcp
