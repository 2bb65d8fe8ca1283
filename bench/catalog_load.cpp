// Loading a large device catalog: the real GSDML corpus copied under distinct
// names until the folder holds about 130 MB, loaded with one worker and with
// several. Reports the speed and the memory the filled catalog holds per byte
// of GSDML.
//
//   bench_catalog_load [--catalog_mb=130] [google benchmark flags]
//
// On a shared machine other processes take the cores and the two-worker run
// cannot show its gain; run it as `chrt -f 10 bench_catalog_load` (root) to
// measure what an otherwise idle machine gives.

#include "catalog/UPROFINETCatLoad.h"
#include "common/UComon.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

fs::path Catalog_Folder;
std::size_t Catalog_Bytes = 0;
std::size_t Catalog_Files_Count = 0;

// Copies every well-formed corpus file (and the broken one, under a
// matching name, as a real folder might hold) until `megabytes` are reached.
bool Make_Catalog(std::size_t megabytes)
{
    const fs::path corpus = fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
    if (!fs::is_directory(corpus))
        return false;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::directory_iterator(corpus)) {
        if (e.path().extension() != ".xml")
            continue;
        if (auto content = Read_File(e.path()))
            files.emplace_back(e.path().filename().string(), std::move(*content));
    }
    if (files.empty())
        return false;
    std::random_device rd;
    Catalog_Folder = fs::temp_directory_path() / ("quildor-bench-catalog-" + std::to_string(rd()));
    fs::create_directories(Catalog_Folder);
    for (int copy = 0; Catalog_Bytes < megabytes * 1000 * 1000; ++copy) {
        for (const auto& [name, content] : files) {
            if (copy > 0 && name.find("Malformed") != std::string::npos)
                continue;
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, "GSDML-c%03d-", copy);
            Write_File_Atomic(Catalog_Folder / (prefix + name), content);
            Catalog_Bytes += content.size();
            ++Catalog_Files_Count;
        }
    }
    return true;
}

// CPU seconds of every thread of the process so far: on a shared machine the
// wall time of one run says little, the work done says more.
double Process_Cpu_Seconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return sec(ru.ru_utime) + sec(ru.ru_stime);
}

std::size_t Heap_In_Use()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

void BM_Load_Catalog(benchmark::State& state)
{
    const unsigned workers = static_cast<unsigned>(state.range(0));
    std::size_t heldBytes = 0;
    std::size_t filed = 0;
    std::size_t problems = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const std::size_t before = Heap_In_Use();
        auto catalog = std::make_unique<TPROFINET_Catalog>();
        const double cpuBefore = Process_Cpu_Seconds();
        state.ResumeTiming();

        TCat_Load_Options options;
        options.Workers = workers;
        Load_Catalog_Folder(*catalog, Catalog_Folder, options);

        state.PauseTiming();
        cpu += Process_Cpu_Seconds() - cpuBefore;
        heldBytes = Heap_In_Use() - before;
        filed = catalog->Count();
        problems = catalog->Problem_List.size();
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Catalog_Bytes));
    state.counters["process_cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(Catalog_Files_Count);
    state.counters["filed"] = static_cast<double>(filed);
    state.counters["problems"] = static_cast<double>(problems);
    state.counters["MB"] = static_cast<double>(Catalog_Bytes) / 1e6;
    state.counters["held_MB"] = static_cast<double>(heldBytes) / 1e6;
    state.counters["bytes_per_byte"] = static_cast<double>(heldBytes) / static_cast<double>(Catalog_Bytes);
}

} // namespace

BENCHMARK(BM_Load_Catalog)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    std::size_t megabytes = 130;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--catalog_mb=", 13) == 0)
            megabytes = std::stoul(argv[i] + 13);
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (!Make_Catalog(megabytes)) {
        std::fprintf(stderr, "GSDML corpus not found under %s; nothing to measure\n", QUILDOR_SHARED_DIR);
        return 0;
    }
    std::printf("catalog: %zu files, %.1f MB in %s\n", Catalog_Files_Count, Catalog_Bytes / 1e6,
                Catalog_Folder.c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Catalog_Folder, ec);
    return 0;
}
