#pragma once

// The reachability check before an update: echo requests to the converter
// until two replies came or 5 seconds have passed.

#include "update/EchoClient.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quildor {

class TClock {
public:
    virtual ~TClock() = default;
    virtual int64_t Now_Ms() = 0;
    virtual void Sleep_Ms(int ms) = 0;
};

// Monotonic time and a real sleep.
class TSteady_Clock : public TClock {
public:
    int64_t Now_Ms() override;
    void Sleep_Ms(int ms) override;
};

inline constexpr int Ping_Try_Wait_Ms = 400;
inline constexpr int Ping_Total_Ms = 5000;
inline constexpr int Ping_Sleep_Ms = 10;

// ping_res: 0 no answer yet or the client failed, 1 a reply came, 2 no reply.
enum Ping_Res : int { Ping_None = 0, Ping_Reply = 1, Ping_No_Reply = 2 };

struct TPing_Result {
    bool Ok = false; // ping_res was 1 after the last try
    int ping_res = Ping_None;
    int Tries = 0;
    int Replies = 0;
    std::string Error; // what the echo client raised, if it did
};

// Runs the check on `host` (the four typed parts joined with "."). Between
// tries `process_events` runs (pending window events) after each short sleep.
TPing_Result Send_Ping(TEcho_Client& client, TClock& clock, const std::string& host,
                       const std::function<void()>& process_events = {});

} // namespace quildor
