/*
 * Tests for the DCP client against a scripted link instead of a network interface. Header and its
 * helpers build raw response frames. Fake_Link holds, for each Send, the group of frames that
 * Receive will hand back afterwards. Identify_All is checked for deduplication, sorting, filtering
 * by transaction and warnings on broken answers. Send_Request is checked for its single retry and
 * for matching answers by MAC and Xid. Interface_Problem is checked to reject unusable interface
 * names.
 */
#include "online/DCP_Client.h"

#include <gtest/gtest.h>

#include <deque>

using namespace quildor::dcp;

namespace {

const Mac Pc{0x02, 0, 0, 0, 0, 0x01};

Mac Device_Mac(uint8_t n)
{
    return {0x00, 0x0e, 0xcf, 0, 0, n};
}

// Layout: destination (this PC), then source, then EtherType 0x8892. After that come frame ID,
// service, type, 4-byte Xid, 2-byte delay field (left 0) and a 2-byte data length. So a byte k
// into the DCP header sits at frame offset 14 + k, which the tests below use to patch and read
// frames.
std::vector<uint8_t> Header(const Mac& from, uint16_t frameId, uint8_t service, uint8_t type, uint32_t xid,
                            const std::vector<uint8_t>& blocks)
{
    // Room for the whole frame first: growing it insert by insert makes
    // GCC 12 at -O3 warn falsely of a copy past the MAC (-Warray-bounds).
    std::vector<uint8_t> f;
    f.reserve(Pc.size() + from.size() + 16 + blocks.size());
    f.insert(f.end(), Pc.begin(), Pc.end());
    f.insert(f.end(), from.begin(), from.end());
    const uint8_t rest[] = {0x88,
                            0x92,
                            static_cast<uint8_t>(frameId >> 8),
                            static_cast<uint8_t>(frameId),
                            service,
                            type,
                            static_cast<uint8_t>(xid >> 24),
                            static_cast<uint8_t>(xid >> 16),
                            static_cast<uint8_t>(xid >> 8),
                            static_cast<uint8_t>(xid),
                            0,
                            0,
                            0,
                            static_cast<uint8_t>(blocks.size())};
    f.insert(f.end(), std::begin(rest), std::end(rest));
    f.insert(f.end(), blocks.begin(), blocks.end());
    // Short frames are zero-padded to Min_Frame, as on a real link. The padding lies past the data
    // length, so the parser must ignore it.
    f.resize(std::max<size_t>(f.size(), Min_Frame));
    return f;
}

std::vector<uint8_t> Identify_Answer(uint8_t n, uint32_t xid, char name)
{
    // Carries one name block with two BlockInfo bytes, a one-character name and a pad byte that
    // makes the length even.
    return Header(Device_Mac(n), Frame_Identify_Response, 5, 1, xid, {0x02, 0x02, 0x00, 0x03, 0x00, 0x00, uint8_t(name), 0});
}

std::vector<uint8_t> Set_Answer(const Mac& from, uint32_t xid, uint8_t error)
{
    // A Set response block for the name option, with the error byte last. 0 means accepted and 6
    // means refused while in operation, as the codec tests show.
    return Header(from, Frame_Get_Set, 4, 1, xid, {0x05, 0x04, 0x00, 0x03, 0x02, 0x02, error, 0});
}

// Plays, after each frame sent, the answers given for that send.
class Fake_Link : public TFrame_Link {
public:
    // Each entry is the group of answers released by one Send. A Send with no entry left releases
    // nothing, which is how a silent device is simulated.
    std::deque<std::vector<std::vector<uint8_t>>> answersPerSend;
    std::vector<std::vector<uint8_t>> sent;
    std::deque<std::vector<uint8_t>> pending;

    Mac Own_Mac() const override { return Pc; }
    void Send(std::span<const uint8_t> frame) override
    {
        sent.emplace_back(frame.begin(), frame.end());
        if (!answersPerSend.empty()) {
            for (auto& a : answersPerSend.front())
                pending.push_back(a);
            answersPerSend.pop_front();
        }
    }
    // The deadline is ignored: an empty queue returns nullopt at once, which the client sees as a
    // timeout.
    std::optional<std::vector<uint8_t>> Receive(Clock::time_point) override
    {
        if (pending.empty())
            return std::nullopt;
        auto f = pending.front();
        pending.pop_front();
        return f;
    }
};

} // namespace

TEST(DCP_Client, IdentifyKeepsOneStationPerMacSortedAndWarnsOfBrokenAnswers)
{
    Fake_Link link;
    auto broken = Identify_Answer(4, 77, 'x');
    // Byte 11 of the DCP header is the low byte of the data length. Setting it to 0x40 claims 64
    // bytes while far fewer follow, so the answer cannot be parsed.
    broken[14 + 11] = 0x40; // DCPDataLength past the frame
    link.answersPerSend.push_back({
        Identify_Answer(3, 77, 'c'),
        Identify_Answer(1, 77, 'a'),
        Identify_Answer(1, 77, 'z'), // the same station again: the first answer counts
        Identify_Answer(2, 99, 'b'), // another transaction
        broken,
        Header(Device_Mac(5), Frame_Identify_Response, 5, 1, 77, {0x01, 0x02, 0x00, 0x04, 0x00, 0x01, 10, 0}),
    });
    // 30 is the response delay in milliseconds and 77 the Xid. Only answers carrying Xid 77 are
    // kept.
    const auto r = Identify_All(link, 30, 77);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0][14 + 8], 0); // response delay 30 ms / 10
    EXPECT_EQ(link.sent[0][14 + 9], 3);
    // Stations 1 and 3 remain, sorted by MAC. The second answer from station 1 is dropped, and the
    // Xid 99 answer is dropped without a warning.
    ASSERT_EQ(r.Stations.size(), 2u);
    EXPECT_EQ(r.Stations[0].Name_Of_Station, "a");
    EXPECT_EQ(r.Stations[1].Name_Of_Station, "c");
    // One warning comes from the unparseable frame, named by its source MAC. The other comes from
    // station 5, whose IP block has only four bytes.
    ASSERT_EQ(r.Warnings.size(), 2u);
    EXPECT_NE(r.Warnings[0].find("00:0e:cf:00:00:04"), std::string::npos) << r.Warnings[0];
    EXPECT_NE(r.Warnings[1].find("IP parameter of 4 bytes"), std::string::npos) << r.Warnings[1];
}

TEST(DCP_Client, SetRetriesOnceAndMatchesTheAnswer)
{
    const Mac dev = Device_Mac(7);
    const auto frame = Set_Name_Request(dev, Pc, 5, "abc", true);
    struct Case {
        const char* what;
        std::deque<std::vector<std::vector<uint8_t>>> answers;
        Set_Outcome::Kind outcome;
        size_t sends;
    };
    const std::vector<Case> cases = {
        {"answered at once", {{Set_Answer(dev, 5, 0)}}, Set_Outcome::Kind::Done, 1},
        {"answered the retry", {{}, {Set_Answer(dev, 5, 0)}}, Set_Outcome::Kind::Done, 2},
        {"refused", {{Set_Answer(dev, 5, 6)}}, Set_Outcome::Kind::Refused, 1},
        {"silent", {}, Set_Outcome::Kind::No_Answer, 2},
        {"answers of another transaction or another station do not count",
         {{Set_Answer(dev, 6, 0), Set_Answer(Device_Mac(8), 5, 0)}, {}},
         Set_Outcome::Kind::No_Answer,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fake_Link link;
        link.answersPerSend = c.answers;
        // In every case the link receives the same frame bytes on a retry, and at most two sends
        // happen.
        const auto r = Send_Request(link, dev, frame, 5, 1);
        EXPECT_EQ(r.What, c.outcome);
        EXPECT_EQ(link.sent.size(), c.sends);
        for (const auto& s : link.sent)
            EXPECT_EQ(s, frame); // the retry is the same request, same Xid
        if (c.outcome == Set_Outcome::Kind::Refused) {
            EXPECT_NE(r.Reason.find("in operation"), std::string::npos) << r.Reason;
        }
    }
}

TEST(DCP_Client, InterfaceProblems)
{
    EXPECT_NE(Interface_Problem(""), "");
    EXPECT_NE(Interface_Problem("../etc"), "");
    EXPECT_NE(Interface_Problem("lo"), "");
    EXPECT_NE(Interface_Problem("no-such-if0"), "");
}
