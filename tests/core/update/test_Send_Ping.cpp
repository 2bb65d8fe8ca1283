/*
 * Tests Send_Ping's retry loop with a fake clock and a scripted echo client, then the address
 * parser and the real ICMP client. The fake clock moves only when a scripted answer costs time or
 * Send_Ping sleeps, so elapsed times and try counts are exact.
 */
#include "common/Errors.h"
#include "update/EchoClient.h"
#include "update/Send_Ping.h"

#include <gtest/gtest.h>

#include <deque>

using namespace quildor;

namespace {

class Fake_Clock : public TClock {
public:
    int64_t Now_Ms() override { return now; }
    // Sleeping only moves the time on, so Send_Ping never waits in real time.
    void Sleep_Ms(int ms) override { now += ms; }
    int64_t now = 1000;
};

// Plays a script of answers; each costs the time it would take on the wire.
class Scripted_Client : public TEcho_Client {
public:
    enum Answer { Reply, Silence, Fail };
    Scripted_Client(Fake_Clock& clock, std::deque<Answer> script, Answer then, int reply_ms = 1)
        : clock_(clock), script_(std::move(script)), then_(then), reply_ms_(reply_ms)
    {
    }

    // Records each host and plays the next scripted answer, or then_ once the script is used up.
    // The clock advances by reply_ms for a reply or by the client's default timeout for silence,
    // while Fail throws instead.
    int Ping(const std::string& host) override
    {
        hosts.push_back(host);
        Answer a = then_;
        if (!script_.empty()) {
            a = script_.front();
            script_.pop_front();
        }
        switch (a) {
        case Reply:
            clock_.now += reply_ms_;
            return 32;
        case Silence:
            clock_.now += TIcmp_Echo_Client::Default_Timeout_Ms;
            return 0;
        case Fail:
            break;
        }
        throw QuildorError("not an address");
    }
    std::vector<std::string> hosts;

private:
    Fake_Clock& clock_;
    std::deque<Answer> script_;
    Answer then_;
    int reply_ms_;
};

using A = Scripted_Client::Answer;

} // namespace

TEST(SendPing, Outcomes)
{
    struct Case {
        const char* what;
        std::deque<A> script;
        A then;
        int reply_ms;
        bool ok;
        int ping_res;
        int tries;
    };
    // Two replies pass even with silence between them, and silent tries go on until the time is
    // past 5,000 ms. ping_res is 1 for a pass, 2 after silence and 0 when the client fails at
    // once.
    const Case cases[] = {
        {"answers every request: passes after the second reply", {}, A::Reply, 1, true, 1, 2},
        // 410 ms per silent try: the 13th ends past 5,000 ms.
        {"never answers", {}, A::Silence, 1, false, 2, 13},
        {"one reply then silence", {A::Reply}, A::Silence, 1, false, 2, 14},
        {"reply, silence, reply", {A::Reply, A::Silence}, A::Reply, 1, true, 1, 3},
        // A slow reply to a try started before the 5 s ends past them: it counts.
        {"reply to the last try", std::deque<A>(12, A::Silence), A::Reply, 390, true, 1, 13},
        {"client error at once", {}, A::Fail, 1, false, 0, 1},
        {"client error after silence keeps ping_res", {A::Silence}, A::Fail, 1, false, 2, 2},
    };
    for (const auto& c : cases) {
        Fake_Clock clock;
        Scripted_Client client(clock, c.script, c.then, c.reply_ms);
        int events = 0;
        const TPing_Result r = Send_Ping(client, clock, "10.0.0.1", [&] { ++events; });
        EXPECT_EQ(r.Ok, c.ok) << c.what;
        EXPECT_EQ(r.ping_res, c.ping_res) << c.what;
        EXPECT_EQ(r.Tries, c.tries) << c.what;
        EXPECT_EQ(static_cast<int>(client.hosts.size()), c.tries) << c.what;
        // Window events are processed after every completed try.
        EXPECT_EQ(events, c.then == A::Fail ? c.tries - 1 : c.tries) << c.what;
        // Error text is set only when the client threw.
        EXPECT_EQ(r.Error.empty(), c.then != A::Fail) << c.what;
    }
}

TEST(EchoHost, OnlyNumericAddresses)
{
    struct Case {
        const char* host;
        bool ok;
    };
    // Each address needs exactly four parts of one to three decimal digits, each up to 255, with
    // no spaces or signs. Leading zeros are allowed within three digits.
    const Case cases[] = {
        {"127.0.0.1", true},   {"127.000.000.001", true},
        {"0.0.0.0", true},     {"255.255.255.255", true},
        {"300.1.1.1", false},  {"1.2.3", false},
        {"1.2.3.4.5", false},  {"1..3.4", false},
        {"a.b.c.d", false},    {"localhost", false},
        {" 1.2.3.4", false},   {"1.2.3.4 ", false},
        {"0001.2.3.4", false}, {"", false},
        {"...", false},        {"-1.2.3.4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse_Echo_Host(c.host).has_value(), c.ok) << c.host;
    // Parts are read as decimal, so 010 gives 10, not an octal 8.
    EXPECT_EQ(*Parse_Echo_Host("127.000.010.001"), (std::array<uint8_t, 4>{127, 0, 10, 1}));
}

TEST(IcmpEcho, RefusesBadHostWithoutSending)
{
    TIcmp_Echo_Client client;
    // Neither a part above 255 nor a host name is accepted, and both calls throw QuildorError.
    EXPECT_THROW(client.Ping("127.0.0.300"), QuildorError);
    EXPECT_THROW(client.Ping("converter"), QuildorError);
}

TEST(IcmpEcho, LoopbackAnswers)
{
    TIcmp_Echo_Client client;
    int bytes = 0;
    try {
        bytes = client.Ping("127.0.0.1");
    } catch (const QuildorError& e) {
        // ICMP sockets may be denied to the user running the tests, so a throw here skips the test
        // instead of failing it.
        GTEST_SKIP() << "no ICMP socket here: " << e.what();
    }
    EXPECT_GT(bytes, 0);

    TSteady_Clock clock;
    const TPing_Result r = Send_Ping(client, clock, "127.0.0.1");
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.ping_res, Ping_Reply);
    // On loopback both tries are answered, so Send_Ping passes after exactly two.
    EXPECT_EQ(r.Tries, 2);
}
