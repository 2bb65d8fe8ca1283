// Decoding speed and model memory of the GSDML decoder.
//
// For every corpus file and for one large generated file, two benchmarks
// run on the same bytes in the same run:
//   Bare/<file>    pugixml parse + visit of every element and attribute
//   Decode/<file>  TGSDML::Decode_GSDML (parse + the complete model, released
//                  again in each iteration as the bare document is)
// plus the whole corpus in one run each way, and DecodeKeep, which keeps the
// documents as the catalog does and does not time their release.
// Both read the file from the page cache into a buffer and parse it in
// place, so they differ only by the model. Before the benchmarks, a table
// gives the heap the decoded model holds per byte of input once the XML
// document is released.

#include "common/UComon.h"
#include "gsdml/TGSDML.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

// One file to measure, described once and shared by every benchmark that names it: the folder and
// the name stay apart because Decode_GSDML takes them as two arguments, while the pugixml side
// joins them into one path.
struct Bench_File {
    std::string folder; // with trailing separator
    std::string name;
    // Byte count of the file as read from the listing or, for the generated file, from the
    // generated text; it feeds the bytes-per-second figures and the per-byte memory ratio.
    std::size_t size = 0;
};

// Visits every node and every attribute, touching names and values, so the
// walk cannot be optimised away.
std::size_t Walk(pugi::xml_node n)
{
    // Adds the first byte of each name and value, which keeps the result dependent on every node;
    // an empty name or value from pugixml still has a terminating zero byte, so it adds nothing
    // but is still read.
    std::size_t sum = 0;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        // Text and other non-element children have an empty name, so they add zero here yet are
        // still visited.
        sum += static_cast<unsigned char>(c.name()[0]);
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
            sum += static_cast<unsigned char>(a.name()[0]) + static_cast<unsigned char>(a.value()[0]);
        // The recursion goes as deep as the element nesting of the document.
        sum += Walk(c);
    }
    return sum;
}

void BM_Bare(benchmark::State& state, const Bench_File& f)
{
    // The path is built once, outside the timed loop, so only reading, parsing and walking are
    // timed.
    const fs::path path = fs::path(f.folder) / f.name;
    for (auto _ : state) {
        // The file is read again in every iteration, so the read cost is timed on this side just
        // as Decode_GSDML reads the file itself.
        std::optional<std::string> data = Read_File(path);
        pugi::xml_document doc;
        // The in-place parse keeps pointers into data's buffer; doc is declared after data, so it
        // is destroyed first at the end of each iteration and never outlives the bytes.
        doc.load_buffer_inplace(data->data(), data->size(), pugi::parse_default, pugi::encoding_auto);
        benchmark::DoNotOptimize(Walk(doc));
    }
    // Example: a 2 MB file run for 50 iterations reports 100 MB processed, from which the
    // framework derives the rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}

void BM_Decode(benchmark::State& state, const Bench_File& f)
{
    for (auto _ : state) {
        // The document lives only inside one iteration, so building the model and releasing it are
        // both timed, as the bare side releases its pugixml document.
        TGSDML doc;
        bool ok = doc.Decode_GSDML(f.folder, f.name);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}

// The whole corpus in one run, as the catalog loader decodes it.
void BM_Bare_All(benchmark::State& state, const std::vector<Bench_File>& files)
{
    // Counts bytes as files are processed instead of multiplying by iterations, since one
    // iteration covers the whole list; 3 files of 5 MB in total over 10 iterations give 50 MB.
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const Bench_File& f : files) {
            std::optional<std::string> data = Read_File(fs::path(f.folder) / f.name);
            pugi::xml_document doc;
            doc.load_buffer_inplace(data->data(), data->size(), pugi::parse_default, pugi::encoding_auto);
            benchmark::DoNotOptimize(Walk(doc));
            bytes += f.size;
        }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_Decode_All(benchmark::State& state, const std::vector<Bench_File>& files)
{
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const Bench_File& f : files) {
            TGSDML doc;
            benchmark::DoNotOptimize(doc.Decode_GSDML(f.folder, f.name));
            bytes += f.size;
        }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// As the catalog loader works: every document is kept; releasing them is
// not timed (the catalog keeps its documents for the life of the program).
void BM_Decode_Keep_All(benchmark::State& state, const std::vector<Bench_File>& files)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A fresh vector each iteration, reserved to the file count, so growing it does not add
        // reallocation to the timed part.
        std::vector<std::unique_ptr<TGSDML>> docs;
        docs.reserve(files.size());
        for (const Bench_File& f : files) {
            docs.push_back(std::make_unique<TGSDML>());
            benchmark::DoNotOptimize(docs.back()->Decode_GSDML(f.folder, f.name));
            bytes += f.size;
        }
        // Only the release of all kept documents is paused out of the timing; building them stays
        // timed.
        state.PauseTiming();
        docs.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Heap bytes held by the program: uordblks counts in-use chunks in the malloc arenas and hblkhd
// counts blocks served directly by mmap, so large allocations are included too.
std::size_t Heap_In_Use()
{
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// ---- a large GSDML-shaped file -----------------------------------------------

std::string Generate_Large(int modules)
{
    // The reservation is an estimate per module; if the text grows past it the string simply
    // reallocates.
    std::string x;
    x.reserve(static_cast<std::size_t>(modules) * 9000);
    // The declared single-byte encoding matters: a module info text further down holds one
    // non-ASCII byte, so the parser has a conversion to make as in corpus files with this
    // declaration.
    x += "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
         "<ISO15745Profile xmlns=\"http://www.profibus.com/GSDML/2003/11/DeviceProfile\">\n"
         "  <ProfileHeader><ProfileIdentification>PROFINET Device Profile</ProfileIdentification>"
         "<ProfileRevision>1.00</ProfileRevision><ProfileName>Device Profile for PROFINET "
         "Devices</ProfileName>"
         "<ProfileSource>Generated</ProfileSource><ProfileClassID>Device</ProfileClassID>"
         "<ISO15745Reference><ISO15745Part>4</ISO15745Part><ISO15745Edition>1</ISO15745Edition>"
         "<ProfileTechnology>GSDML</ProfileTechnology></ISO15745Reference></ProfileHeader>\n"
         "  <ProfileBody>\n"
         "    <DeviceIdentity VendorID=\"0x002A\" DeviceID=\"0x0101\"><InfoText TextId=\"T_Info\"/>"
         "<VendorName Value=\"Bench Vendor\"/></DeviceIdentity>\n"
         "    <DeviceFunction><Family MainFamily=\"I/O\" ProductFamily=\"Bench\"/></DeviceFunction>\n"
         "    <ApplicationProcess>\n      <DeviceAccessPointList>\n";
    // Four access points, each with its own ID, ident number, interface and port submodule.
    for (int d = 0; d < 4; ++d) {
        std::string id = std::to_string(d);
        x +=
            "        <DeviceAccessPointItem ID=\"DAP" + id +
            "\" PhysicalSlots=\"0..64\" ModuleIdentNumber=\"0x0000100" + id +
            "\" MinDeviceInterval=\"32\" ImplementationType=\"ERTEC200P\" DNS_CompatibleName=\"bench-dev\" "
            "FixedInSlots=\"0\" ObjectUUID_LocalIndex=\"1\" MultipleWriteSupported=\"true\" "
            "NameOfStationNotTransferable=\"false\">\n"
            "          <ModuleInfo CategoryRef=\"CAT_Head\"><Name TextId=\"T_DAP" +
            id + "\"/><InfoText TextId=\"T_DAPI" + id +
            "\"/><VendorName Value=\"Bench Vendor\"/><OrderNumber Value=\"BV-100-" + id +
            "\"/></ModuleInfo>\n"
            "          <CertificationInfo ConformanceClass=\"B\" ApplicationClass=\"\" NetloadClass=\"I\"/>\n"
            "          <IOConfigData MaxInputLength=\"1440\" MaxOutputLength=\"1440\"/>\n"
            "          <UseableModules>\n";
        // Every seventh module is made usable: with 6000 modules, m runs 0, 7, ... 5999, giving
        // 858 references in each access point.
        for (int m = 0; m < modules; m += 7)
            x += "            <ModuleItemRef ModuleItemTarget=\"IDM_" + std::to_string(m) +
                 "\" AllowedInSlots=\"1..64\"/>\n";
        x +=
            "          </UseableModules>\n"
            "          <VirtualSubmoduleList><VirtualSubmoduleItem ID=\"DAPS" +
            id +
            "\" SubmoduleIdentNumber=\"0x0001\"><IOData/><ModuleInfo><Name TextId=\"T_DAP0\"/>"
            "<InfoText TextId=\"T_DAPI0\"/></ModuleInfo></VirtualSubmoduleItem></VirtualSubmoduleList>\n"
            "          <SystemDefinedSubmoduleList>\n"
            "            <InterfaceSubmoduleItem ID=\"IF" +
            id +
            "\" SubslotNumber=\"32768\" TextId=\"T_IF\" SupportedRT_Classes=\"RT_CLASS_1\" "
            "SupportedProtocols=\"SNMP;LLDP\" SubmoduleIdentNumber=\"0x8000\">\n"
            "              <ApplicationRelations StartupMode=\"Advanced\"><TimingProperties SendClock=\"32\" "
            "ReductionRatio=\"1 2 4 8 16 32 64 128 256 512\"/></ApplicationRelations>\n"
            "            </InterfaceSubmoduleItem>\n"
            "            <PortSubmoduleItem ID=\"P1" +
            id +
            "\" SubslotNumber=\"32769\" TextId=\"T_P1\" SubmoduleIdentNumber=\"0x8001\" "
            "MaxPortRxDelay=\"350\" MaxPortTxDelay=\"160\"><MAUTypeList><MAUTypeItem Value=\"16\"/>"
            "</MAUTypeList></PortSubmoduleItem>\n"
            "          </SystemDefinedSubmoduleList>\n"
            "        </DeviceAccessPointItem>\n";
    }
    x += "      </DeviceAccessPointList>\n      <ModuleList>\n";
    // Each module holds one virtual submodule with input and output data and one 12-byte parameter
    // record carrying six value references.
    for (int m = 0; m < modules; ++m) {
        std::string id = std::to_string(m);
        x += "        <ModuleItem ID=\"IDM_" + id + "\" ModuleIdentNumber=\"0x" + std::to_string(10000 + m) +
             "\">\n          <ModuleInfo CategoryRef=\"CAT_IO\"><Name TextId=\"T_M" + id +
             "\"/><InfoText TextId=\"T_MI" + id + "\"/><OrderNumber Value=\"BV-200-" + id +
             "\"/></ModuleInfo>\n          <VirtualSubmoduleList>\n            <VirtualSubmoduleItem "
             "ID=\"IDS_" +
             id + "\" SubmoduleIdentNumber=\"0x" + std::to_string(20000 + m) +
             "\" MayIssueProcessAlarm=\"true\" API=\"0\">\n"
             "              <IOData><Input Consistency=\"All items consistency\"><DataItem "
             "DataType=\"Unsigned8\" "
             "TextId=\"T_In\"/><DataItem DataType=\"Float32+Status8\" TextId=\"T_In\"/></Input>\n"
             "              <Output Consistency=\"All items consistency\"><DataItem DataType=\"Unsigned16\" "
             "TextId=\"T_Out\" UseAsBits=\"true\"><BitDataItem BitOffset=\"0\" TextId=\"T_Bit\"/>"
             "</DataItem></Output></IOData>\n"
             "              <RecordDataList>\n"
             "                <ParameterRecordDataItem Index=\"1\" Length=\"12\" TransferSequence=\"1\">"
             "<Name TextId=\"T_Rec\"/>\n"
             "                  <Const "
             "Data=\"0x01,0x00,0x10,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00\"/>\n";
        // r % 3 cycles the targets VI_0, VI_1, VI_2, VI_0 ... and ByteOffset runs 2 to 7, inside
        // the 12-byte record.
        for (int r = 0; r < 6; ++r)
            x += "                  <Ref ValueItemTarget=\"VI_" + std::to_string(r % 3) + "\" ByteOffset=\"" +
                 std::to_string(2 + r) +
                 "\" BitOffset=\"0\" BitLength=\"8\" DataType=\"Unsigned8\" "
                 "DefaultValue=\"1\" AllowedValues=\"0..3\" Changeable=\"true\" Visible=\"true\" "
                 "TextId=\"T_P" +
                 id + "_" + std::to_string(r) + "\"/>\n";
        x += "                </ParameterRecordDataItem>\n              </RecordDataList>\n"
             "              <ModuleInfo><Name TextId=\"T_M" +
             id + "\"/><InfoText TextId=\"T_MI" + id +
             "\"/></ModuleInfo>\n            </VirtualSubmoduleItem>\n          </VirtualSubmoduleList>\n"
             "        </ModuleItem>\n";
    }
    x += "      </ModuleList>\n      <ValueList>\n";
    // The three value items that the references above point at, so every ValueItemTarget in the
    // file resolves.
    for (int v = 0; v < 3; ++v)
        x += "        <ValueItem ID=\"VI_" + std::to_string(v) +
             "\"><Assignments><Assign Content=\"0\" TextId=\"T_Off\"/><Assign Content=\"1\" TextId=\"T_On\"/>"
             "<Assign Content=\"2\" TextId=\"T_Auto\"/></Assignments></ValueItem>\n";
    x += "      </ValueList>\n      <ChannelDiagList>\n"
         "        <ChannelDiagItem ErrorType=\"1\"><Name TextId=\"T_Short\"/><Help TextId=\"T_ShortH\"/>"
         "</ChannelDiagItem>\n      </ChannelDiagList>\n      <ExternalTextList>\n";
    // Five languages, each giving every module 8 texts (name, info and six parameters): with 6000
    // modules that is 48,000 Text elements per language and 240,000 in all.
    const char* langs[] = {"PrimaryLanguage", "de", "fr", "it", "es"};
    for (const char* lang : langs) {
        // The primary language has its own element; the others are Language elements told apart by
        // xml:lang.
        bool primary = std::string(lang) == "PrimaryLanguage";
        x += primary ? "        <PrimaryLanguage>\n"
                     : std::string("        <Language xml:lang=\"") + lang + "\">\n";
        for (int m = 0; m < modules; ++m) {
            std::string id = std::to_string(m);
            x += "          <Text TextId=\"T_M" + id + "\" Value=\"Digital module " + id + " (" + lang +
                 ") 8 x DC 24V\"/>\n";
            x += "          <Text TextId=\"T_MI" + id + "\" Value=\"Module " + id +
                 " with eight digital inputs, diagnosis per channel, M\xFC"
                 "nchen edition\"/>\n";
            for (int r = 0; r < 6; ++r)
                x += "          <Text TextId=\"T_P" + id + "_" + std::to_string(r) + "\" Value=\"Parameter " +
                     std::to_string(r) + " of module " + id + "\"/>\n";
        }
        x += primary ? "        </PrimaryLanguage>\n" : "        </Language>\n";
    }
    x += "      </ExternalTextList>\n    </ApplicationProcess>\n  </ProfileBody>\n</ISO15745Profile>\n";
    return x;
}

// Prints one row per file and a total row, each giving input bytes, model heap and their ratio.
void Report_Memory(const std::vector<Bench_File>& files)
{
    std::printf("%-72s %10s %12s %10s\n", "file (model heap after the XML document is released)", "bytes",
                "model bytes", "per byte");
    std::size_t total_in = 0, total_model = 0;
    for (const Bench_File& f : files) {
        std::size_t before = Heap_In_Use();
        std::size_t model = 0;
        {
            auto doc = std::make_unique<TGSDML>();
            bool ok = doc->Decode_GSDML(f.folder, f.name);
            // The difference is taken while the document is still alive; leaving the block then
            // destroys it, so the next file starts from about the same baseline.
            model = Heap_In_Use() - before;
            // A failed decode still gets its row, holding whatever heap the partial model kept.
            if (!ok)
                std::printf("  (decoding failed: %s)\n", doc->Last_Error().c_str());
        }
        total_in += f.size;
        total_model += model;
        // Names longer than 72 characters are cut so the columns stay aligned.
        std::printf("%-72.72s %10zu %12zu %10.2f\n", f.name.c_str(), f.size, model,
                    static_cast<double>(model) / static_cast<double>(f.size));
    }
    // The total ratio is weighted by size: all model bytes over all input bytes, not the mean of
    // the per-file ratios.
    std::printf("%-72s %10zu %12zu %10.2f\n\n", "all", total_in, total_model,
                static_cast<double>(total_model) / static_cast<double>(total_in));
}

} // namespace

int main(int argc, char** argv)
{
    // Keep freed pugixml pages in the process instead of returning them to
    // the kernel after every file (page faults dominate otherwise). Both
    // sides of every comparison run under the same setting.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    // Freed memory at the top of the heap is kept up to 512 MB before being trimmed, which
    // together with the mmap threshold keeps the pages in the process between files.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);

    std::vector<Bench_File> files;
    const fs::path corpus = fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
    std::error_code ec;
    // The error_code form reports a missing or unreadable folder through ec instead of throwing.
    if (fs::is_directory(corpus, ec)) {
        // Only regular files whose names match GSDML*.xml are taken; the trailing slash is added
        // so the folder string ends with a separator.
        for (const auto& e : fs::directory_iterator(corpus))
            if (e.is_regular_file() && Wildcard_Match("GSDML*.xml", e.path().filename().string()))
                files.push_back({Path_Text(corpus) + "/", e.path().filename().string(),
                                 static_cast<std::size_t>(e.file_size())});
        // Sorting by name fixes the table and benchmark order, since the directory iteration order
        // is unspecified.
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    } else {
        std::printf("corpus folder %s absent: only the generated file is measured\n",
                    Path_Text(corpus).c_str());
    }
    // A fixed name in the temporary folder; the file is removed after the benchmarks.
    const fs::path large = fs::temp_directory_path() / "quildor_bench_GSDML_large.xml";
    {
        std::string text = Generate_Large(6000);
        // Written in binary so the bytes on disk equal the generated text; the temporary stream is
        // closed at the end of this statement, before any decode reads the file.
        std::ofstream(large, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        files.push_back({Path_Text(large.parent_path()) + "/", large.filename().string(), text.size()});
    }

    // The memory table runs before any benchmark and after the mallopt settings, so it sees the
    // same allocator behaviour.
    Report_Memory(files);

    // The generated file is always appended last, so dropping the last entry leaves only corpus
    // files; without a corpus this is empty and the whole-corpus benchmarks are not registered.
    const std::vector<Bench_File> corpusFiles(files.begin(), files.end() - 1);
    if (!corpusFiles.empty()) {
        benchmark::RegisterBenchmark("Bare/all-corpus-files", BM_Bare_All, corpusFiles)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Decode/all-corpus-files", BM_Decode_All, corpusFiles)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DecodeKeep/all-corpus-files", BM_Decode_Keep_All, corpusFiles)
            ->Unit(benchmark::kMillisecond);
    }

    // Bare and Decode are registered next to each other for every file, generated one included, so
    // each pair runs on the same bytes one after the other.
    for (const Bench_File& f : files) {
        benchmark::RegisterBenchmark(("Bare/" + f.name).c_str(), BM_Bare, f)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Decode/" + f.name).c_str(), BM_Decode, f)
            ->Unit(benchmark::kMillisecond);
    }
    // Flags such as a benchmark filter are parsed only here, after registration, and apply to
    // every benchmark registered above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removal failure is only recorded in ec and does not change the exit status.
    fs::remove(large, ec);
    return 0;
}
