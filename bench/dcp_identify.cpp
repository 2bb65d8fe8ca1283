// DCP Identify All against 250 simulated devices that spread their answers
// over the wait window, as a full commissioning network with many stations
// would: every one must be found. Runs inside a network namespace the
// benchmark creates for itself (a veth pair); the devices are the tests'
// simulator (tests/online/dcp_sim.py, Debian's python3 with scapy). Skips
// with a message where it cannot run (not root, no scapy, no ip).

#include "online/DCP_Client.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace quildor::dcp;

namespace {

constexpr int Devices = 250;
const std::string Sim = std::string(QUILDOR_FIXTURES_DIR) + "/../online/dcp_sim.py";

struct Wire {
    std::string Problem; // why the benchmark cannot run, empty when it can
    pid_t Sim_Pid = -1;
    int Sim_Out = -1;
    std::string Folder;
    std::unique_ptr<TPacket_Link> Link;

    Wire()
    {
        if (::geteuid() != 0) {
            Problem = "needs root to create a network namespace";
            return;
        }
        if (::access("/usr/bin/python3", X_OK) != 0 || std::system("/usr/bin/python3 -c 'import scapy.contrib.pnio_dcp' 2>/dev/null") != 0) {
            Problem = "python3-scapy is not installed (scripts/setup.sh installs it)";
            return;
        }
        // From here on this process sees only its own namespace's interfaces.
        if (::unshare(CLONE_NEWNET) != 0) {
            Problem = "cannot create a network namespace";
            return;
        }
        if (std::system("ip link add qb0 type veth peer name qb1 && "
                        "echo 1 > /proc/sys/net/ipv6/conf/qb0/disable_ipv6 && "
                        "echo 1 > /proc/sys/net/ipv6/conf/qb1/disable_ipv6 && "
                        "ip link set qb0 up && ip link set qb1 up") != 0) {
            Problem = "cannot create the veth pair (is iproute2 installed?)";
            return;
        }
        char tmpl[] = "/tmp/quildor-dcp-bench-XXXXXX";
        if (!::mkdtemp(tmpl)) {
            Problem = "no temporary folder";
            return;
        }
        Folder = tmpl;
        {
            std::ofstream cfg(Folder + "/devices.json");
            cfg << "[";
            for (int i = 0; i < Devices; ++i) {
                char dev[320];
                std::snprintf(dev, sizeof dev,
                              "%s{\"mac\": \"00:0e:cf:01:%02x:%02x\", \"name\": \"station-%03d\", \"ip\": "
                              "\"10.0.%d.%d\", \"mask\": \"255.255.0.0\", \"gateway\": \"0.0.0.0\", \"vendor_id\": "
                              "%d, \"device_id\": %d, \"type\": \"BH-IO\", \"role\": 1}",
                              i ? ", " : "", i / 256, i % 256, i, i / 200, i % 200 + 1, 0x0FFE, 0x42);
                cfg << dev;
            }
            cfg << "]";
        }
        int out[2];
        if (::pipe(out) != 0) {
            Problem = "no pipe";
            return;
        }
        Sim_Pid = ::fork();
        if (Sim_Pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execl("/usr/bin/python3", "python3", Sim.c_str(), "qb1", (Folder + "/devices.json").c_str(),
                    (Folder + "/state.json").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char ready[16] = {};
        // The pipe stays open while the simulator runs: it must not die of
        // writing to a closed pipe.
        Sim_Out = out[0];
        const ssize_t n = ::read(out[0], ready, 5);
        if (n < 5 || std::string(ready, 5) != "ready") {
            Problem = "the simulated devices did not start";
            return;
        }
        Link = std::make_unique<TPacket_Link>("qb0");
    }
    ~Wire()
    {
        if (Sim_Pid > 0) {
            ::kill(Sim_Pid, SIGKILL);
            ::waitpid(Sim_Pid, nullptr, 0);
        }
        if (Sim_Out >= 0)
            ::close(Sim_Out);
        if (!Folder.empty())
            std::system(("rm -rf " + Folder).c_str());
    }
};

Wire& The_Wire()
{
    static Wire wire;
    return wire;
}

void BM_Identify_All_250_Devices(benchmark::State& state)
{
    Wire& wire = The_Wire();
    if (!wire.Problem.empty()) {
        state.SkipWithError(("skipped: " + wire.Problem).c_str());
        return;
    }
    size_t found = 0, warnings = 0;
    for (auto _ : state) {
        const auto r = Identify_All(*wire.Link, static_cast<int>(state.range(0)), New_Xid());
        found = r.Stations.size();
        warnings = r.Warnings.size();
        if (found != Devices) {
            state.SkipWithError(("only " + std::to_string(found) + " of 250 devices found").c_str());
            break;
        }
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["warnings"] = static_cast<double>(warnings);
}
// Each run lasts the wait window (the default 1 s, and a tight 100 ms in
// which 250 answers come 0.4 ms apart) plus the grace for the last frames.
BENCHMARK(BM_Identify_All_250_Devices)->Arg(1000)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
