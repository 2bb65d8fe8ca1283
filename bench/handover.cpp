// Hand-over: the project report of a full network of ten devices (model,
// HTML, and the PDF laid out by Qt), and the checked import of a 20 MB
// project file. The goals: a report of ten devices in under one second, an
// import of a 20 MB archive in under one second.

#include "archive/Project_Archive.h"
#include "common/UComon.h"
#include "common/XmlFile.h"
#include "lang/ULanguage.h"
#include "report/Project_Report.h"

#include "../tests/core/image/Corpus_Network.h"

#ifdef QUILDOR_BENCH_PDF
#include "Report_Render.h"
#include <QGuiApplication>
#endif

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

const fs::path Golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";
const fs::path Corpus = fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
const fs::path Large_Gsdml = Corpus / "gsdml-v2.1-siemens-et200s-20070629.xml";

// Texts joined by appending (GCC 12 warns falsely about "literal" + string
// in optimised builds).
std::string Join(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (const auto p : parts)
        out += p;
    return out;
}

fs::path Temp(const std::string& what)
{
    const fs::path d =
        fs::temp_directory_path() / Join({"quildor_bench_handover_", what, "_", std::to_string(::getpid())});
    fs::remove_all(d);
    return d;
}

// Ten devices, each a copy of the golden project's first one (its changed
// parameters included), with distinct names of station.
fs::path Ten_Device_Project()
{
    static const fs::path dir = [] {
        const fs::path d = Temp("ten");
        fs::create_directories(d / "bin");
        fs::copy(Golden / "GSDML", d / "GSDML");
        fs::copy_file(Golden / "ParGen.xml", d / "ParGen.xml");
        pugi::xml_document doc;
        Load_Xml_File(doc, Golden / "PROFINET_Master_Network.xml");
        pugi::xml_node network = doc.child("PROFINET_Master_Network").child("Network");
        const pugi::xml_node first = network.first_child();
        while (network.last_child() != first)
            network.remove_child(network.last_child());
        for (int i = 1; i < 10; ++i)
            network.append_copy(first).attribute("NameOfStation") =
                Join({"bh-io-100-", std::to_string(i)}).c_str();
        Save_Xml_File_Atomic(doc, d / "PROFINET_Master_Network.xml");
        return d;
    }();
    return dir;
}

// Ten devices of the largest real GSDML file; empty without the corpus.
fs::path Large_Ten_Device_Project()
{
    static const fs::path dir = [] {
        const fs::path d = Temp("large");
        if (!fs::is_regular_file(Large_Gsdml) || !corpus::Write_Corpus_Project(d, Large_Gsdml, 10))
            return fs::path();
        fs::copy_file(Golden / "ParGen.xml", d / "ParGen.xml", fs::copy_options::overwrite_existing);
        return d;
    }();
    return dir;
}

const TLang_Table& English()
{
    static const TLang_Table t = [] {
        TLang_Table l;
        l.Load_Default_Lang();
        return l;
    }();
    return t;
}

enum class Output { Model, Html, Pdf };

void Report(benchmark::State& state, const fs::path& project, Output out)
{
    if (project.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const auto report = Build_Project_Report(project, "Ten", "2026-12-13 12:00", "1.007");
        if (out == Output::Model) {
            benchmark::DoNotOptimize(report);
            continue;
        }
        const std::string html = Project_Report_Html(report, English());
        bytes = html.size();
#ifdef QUILDOR_BENCH_PDF
        if (out == Output::Pdf)
            bytes = static_cast<size_t>(Report_Pdf(html, QPageSize(QPageSize::A4), "Ten").size());
#endif
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["output_bytes"] = static_cast<double>(bytes);
}

void BM_Report_Ten_Devices_Model(benchmark::State& s)
{
    Report(s, Ten_Device_Project(), Output::Model);
}
void BM_Report_Ten_Devices_Html(benchmark::State& s)
{
    Report(s, Ten_Device_Project(), Output::Html);
}
void BM_Report_Ten_Large_Devices_Model(benchmark::State& s)
{
    Report(s, Large_Ten_Device_Project(), Output::Model);
}
void BM_Report_Ten_Large_Devices_Html(benchmark::State& s)
{
    Report(s, Large_Ten_Device_Project(), Output::Html);
}
BENCHMARK(BM_Report_Ten_Devices_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report_Ten_Devices_Html)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report_Ten_Large_Devices_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report_Ten_Large_Devices_Html)->Unit(benchmark::kMillisecond);
#ifdef QUILDOR_BENCH_PDF
void BM_Report_Ten_Devices_Pdf(benchmark::State& s)
{
    Report(s, Ten_Device_Project(), Output::Pdf);
}
void BM_Report_Ten_Large_Devices_Pdf(benchmark::State& s)
{
    Report(s, Large_Ten_Device_Project(), Output::Pdf);
}
// The first run also loads the fonts (as the tool does once per report).
BENCHMARK(BM_Report_Ten_Devices_Pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Report_Ten_Large_Devices_Pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
#endif

// A project file of about `megabytes` MB: the golden project with GSDML
// copies made from the real files (each copy told apart by a comment), as
// many as it takes. Without the corpus the golden copy stands in.
fs::path Archive_Of(int megabytes)
{
    const fs::path d = Temp("archive" + std::to_string(megabytes));
    fs::create_directories(d);
    fs::copy(Golden, d / "Big", fs::copy_options::recursive);
    fs::remove(d / "Big" / "bin" / "listing.txt");
    std::vector<std::string> texts;
    for (const auto& e : fs::directory_iterator(fs::is_directory(Corpus) ? Corpus : Golden / "GSDML"))
        if (e.path().extension() == ".xml")
            texts.push_back(*Read_File(e.path()));
    const fs::path zip = d / "Big.quildor.zip";
    const uint64_t target = static_cast<uint64_t>(megabytes) << 20;
    uint64_t unpacked = 0;
    for (int round = 0;; ++round) {
        // Grow by a few copies per export; stop at the size.
        for (int k = 0; k < 8; ++k) {
            const std::string& t = texts[static_cast<size_t>(round * 8 + k) % texts.size()];
            const std::string name = "GSDML-V2.3-Copy-" + std::to_string(round * 8 + k) + "-20260101.xml";
            Write_File_Atomic(d / "Big" / "GSDML" / name,
                              Join({"<!-- copy ", std::to_string(round * 8 + k), " -->", t}));
            unpacked += t.size();
        }
        Export_Project(d / "Big", zip);
        // The import's limits: 256 MB unpacked, 1000 entries.
        if (fs::file_size(zip) >= target || unpacked > (200ULL << 20) || round > 110)
            break;
    }
    return zip;
}

void BM_Import_20MB_Archive(benchmark::State& state)
{
    static const fs::path zip = Archive_Of(20);
    const fs::path projects = zip.parent_path() / "PROJECTS";
    fs::create_directories(projects);
    uint64_t unpacked = 0;
    int n = 0;
    for (auto _ : state) {
        const fs::path p = Import_Project(zip, projects, Join({"P", std::to_string(n++)}));
        state.PauseTiming();
        unpacked = 0;
        for (const auto& e : fs::recursive_directory_iterator(p))
            if (e.is_regular_file())
                unpacked += e.file_size();
        fs::remove_all(p);
        state.ResumeTiming();
    }
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(zip)) / (1 << 20);
    state.counters["unpacked_MB"] = static_cast<double>(unpacked) / (1 << 20);
}
BENCHMARK(BM_Import_20MB_Archive)->Unit(benchmark::kMillisecond)->UseRealTime();

// A project of 20 MB of files (not of archive): the import of what an
// engineer sends with large device files.
void BM_Import_20MB_Project(benchmark::State& state)
{
    static const fs::path zip = [] {
        const fs::path d = Temp("project20");
        fs::create_directories(d);
        fs::copy(Golden, d / "P20", fs::copy_options::recursive);
        fs::remove(d / "P20" / "bin" / "listing.txt");
        std::vector<std::string> texts;
        for (const auto& e : fs::directory_iterator(fs::is_directory(Corpus) ? Corpus : Golden / "GSDML"))
            if (e.path().extension() == ".xml")
                texts.push_back(*Read_File(e.path()));
        uint64_t total = 0;
        for (int k = 0; total < (20ULL << 20); ++k) {
            const std::string& t = texts[static_cast<size_t>(k) % texts.size()];
            Write_File_Atomic(
                d / "P20" / "GSDML" / ("GSDML-V2.3-Copy-" + std::to_string(k) + "-20260101.xml"), t);
            total += t.size();
        }
        Export_Project(d / "P20", d / "P20.quildor.zip");
        return d / "P20.quildor.zip";
    }();
    const fs::path projects = zip.parent_path() / "PROJECTS";
    fs::create_directories(projects);
    int n = 0;
    for (auto _ : state) {
        const fs::path p = Import_Project(zip, projects, Join({"P", std::to_string(n++)}));
        state.PauseTiming();
        fs::remove_all(p);
        state.ResumeTiming();
    }
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(zip)) / (1 << 20);
}
BENCHMARK(BM_Import_20MB_Project)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Export_Ten_Devices(benchmark::State& state)
{
    const fs::path out = Temp("export");
    fs::create_directories(out);
    for (auto _ : state)
        Export_Project(Ten_Device_Project(), out / "Ten.quildor.zip");
    fs::remove_all(out);
}
BENCHMARK(BM_Export_Ten_Devices)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
#ifdef QUILDOR_BENCH_PDF
    // The PDF needs Qt's fonts, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* what : {"ten", "large", "archive20", "project20"})
        fs::remove_all(Temp(what));
    return 0;
}
