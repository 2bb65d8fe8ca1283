// Image compiler: a whole Step 4 compile of the golden sample project, of a
// full network of ten devices, and the serialisation alone.

#include "common/UComon.h"
#include "common/XmlFile.h"
#include "image/USaveBincc.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

const fs::path Golden =
    fs::path(__FILE__).parent_path().parent_path() / "tests" / "fixtures" / "image" / "golden";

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

} // namespace

BENCHMARK_MAIN();
