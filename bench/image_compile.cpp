// Image compiler: a whole Step 4 compile of the golden sample project, of a
// full network of ten devices, and the serialisation alone; and ten devices
// of one large real GSDML file against one decoding of that file, the
// measure of the compile decoding each distinct copy once.

#include "common/UComon.h"
#include "common/XmlFile.h"
#include "gsdml/TGSDML.h"
#include "image/Gsdml_Copy_Cache.h"
#include "image/USaveBincc.h"
#include "network/UPROFINET_Network_Access.h"

#include "../tests/core/image/Corpus_Network.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

// Absolute, so the benchmark runs from any folder.
const fs::path Golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";

// A project of ten devices, each a copy of the golden project's first one.
fs::path Ten_Device_Project()
{
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("quildor_bench_image_" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "bin");
        fs::copy(Golden / "GSDML", d / "GSDML");
        pugi::xml_document doc;
        Load_Xml_File(doc, Golden / "PROFINET_Master_Network.xml");
        pugi::xml_node network = doc.child("PROFINET_Master_Network").child("Network");
        const pugi::xml_node first = network.first_child();
        while (network.last_child() != first)
            network.remove_child(network.last_child());
        for (int i = 1; i < 10; ++i)
            network.append_copy(first);
        Save_Xml_File_Atomic(doc, d / "PROFINET_Master_Network.xml");
        return d;
    }();
    return dir;
}

void BM_Compile_Golden(benchmark::State& state)
{
    const auto input = Compile_Input::For_Project(Golden);
    for (auto _ : state)
        benchmark::DoNotOptimize(Compile_Bin_Files(input));
}
BENCHMARK(BM_Compile_Golden)->Unit(benchmark::kMicrosecond);

void BM_Compile_Ten_Devices(benchmark::State& state)
{
    const auto input = Compile_Input::For_Project(Ten_Device_Project());
    size_t bytes = 0;
    for (auto _ : state) {
        const auto image = Compile_Bin_Files(input);
        bytes = image.Network_Image.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bank2_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Compile_Ten_Devices)->Unit(benchmark::kMicrosecond);

void BM_Serialise_Ten_Devices(benchmark::State& state)
{
    const auto image = Compile_Bin_Files(Compile_Input::For_Project(Ten_Device_Project()));
    for (auto _ : state)
        benchmark::DoNotOptimize(Serialise_Network_Section(image.Network));
}
BENCHMARK(BM_Serialise_Ten_Devices)->Unit(benchmark::kMicrosecond);

const fs::path Large_Gsdml =
    fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml" / "gsdml-v2.1-siemens-et200s-20070629.xml";

// Ten devices of the large file; empty when the corpus is absent. The
// folder stays for whole-process measurements of quildor-compile.
fs::path Large_Ten_Device_Project()
{
    static const fs::path dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("quildor_bench_image_large_" + std::to_string(::getpid()));
        if (!fs::is_regular_file(Large_Gsdml) || !corpus::Write_Corpus_Project(d, Large_Gsdml, 10))
            return fs::path();
        std::fprintf(stderr, "ten-device project of the large file: %s\n", Path_Text(d).c_str());
        return d;
    }();
    return dir;
}

void BM_Decode_Large_Gsdml(benchmark::State& state)
{
    if (!fs::is_regular_file(Large_Gsdml)) {
        state.SkipWithError("no corpus");
        return;
    }
    for (auto _ : state) {
        TGSDML g;
        benchmark::DoNotOptimize(
            g.Decode_GSDML(Path_Text(Large_Gsdml.parent_path()) + "/", Large_Gsdml.filename().string()));
    }
}
BENCHMARK(BM_Decode_Large_Gsdml)->Unit(benchmark::kMillisecond);

void BM_Compile_Ten_Devices_Large_Gsdml(benchmark::State& state)
{
    const fs::path project = Large_Ten_Device_Project();
    if (project.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    const auto input = Compile_Input::For_Project(project);
    for (auto _ : state)
        benchmark::DoNotOptimize(Compile_Bin_Files(input));
}
BENCHMARK(BM_Compile_Ten_Devices_Large_Gsdml)->Unit(benchmark::kMillisecond);

// The same compile again with the copies kept from the first: what the
// process-image window pays for each look at unsaved edits.
void BM_Compile_Again_Ten_Devices_Large_Gsdml(benchmark::State& state)
{
    const fs::path project = Large_Ten_Device_Project();
    if (project.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    TGSDML_Copy_Cache cache;
    auto input = Compile_Input::For_Project(project);
    input.Gsdml_Cache = &cache;
    benchmark::DoNotOptimize(Compile_Bin_Files(input));
    for (auto _ : state)
        benchmark::DoNotOptimize(Compile_Bin_Files(input));
}
BENCHMARK(BM_Compile_Again_Ten_Devices_Large_Gsdml)->Unit(benchmark::kMillisecond);

// What the network window does when it opens on that project.
void BM_Load_Network_Ten_Devices_Large_Gsdml(benchmark::State& state)
{
    const fs::path project = Large_Ten_Device_Project();
    if (project.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    size_t devices = 0;
    for (auto _ : state) {
        TPROFINET_Device_List list;
        Load_PROFINET_Network_Project(list, project, project / "PROFINET_Master_Network.xml");
        devices = list.size();
        benchmark::DoNotOptimize(devices);
        // Freeing the devices happens when the window closes, not while the
        // engineer waits for it to open.
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
    state.counters["devices"] = static_cast<double>(devices);
}
BENCHMARK(BM_Load_Network_Ten_Devices_Large_Gsdml)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
