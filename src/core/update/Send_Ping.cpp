#include "update/Send_Ping.h"

#include "common/Errors.h"

#include <chrono>
#include <thread>

namespace quildor {

int64_t TSteady_Clock::Now_Ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TSteady_Clock::Sleep_Ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TPing_Result Send_Ping(TEcho_Client& client, TClock& clock, const std::string& host,
                       const std::function<void()>& process_events)
{
    TPing_Result r;
    const int64_t start = clock.Now_Ms();
    for (;;) {
        const int64_t try_start = clock.Now_Ms();
        try {
            ++r.Tries;
            const int bytes = client.Ping(host);
            // ping_res is not cleared between tries: each reply overwrites it.
            r.ping_res = bytes > 0 ? Ping_Reply : Ping_No_Reply;
        } catch (const std::exception& e) {
            // The client could not use the address: the check ends failed and
            // ping_res keeps the value of the previous try.
            r.Error = e.what();
            r.Ok = false;
            return r;
        }
        do {
            clock.Sleep_Ms(Ping_Sleep_Ms);
            if (process_events)
                process_events();
        } while (r.ping_res == Ping_None && clock.Now_Ms() - try_start <= Ping_Try_Wait_Ms);

        if (r.ping_res == Ping_Reply && ++r.Replies >= 2)
            break;
        if (clock.Now_Ms() - start > Ping_Total_Ms)
            break;
    }
    r.Ok = r.ping_res == Ping_Reply;
    return r;
}

} // namespace quildor
