// The image compiler on a project made from the input: the golden test
// project (network file, ParGen.xml and GSDML copy) with attribute values,
// element texts and elements changed, copied or removed as the input says.
// The GSDML copy never changes, so it is decoded once per process (the
// decoder has its own target) and the runs go to the compiler itself.

#include "Fuzz_Support.h"
#include "common/Errors.h"
#include "image/Gsdml_Copy_Cache.h"
#include "image/USaveBincc.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <pugixml.hpp>

#include <sstream>
#include <vector>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";

const fs::path& Project()
{
    static const fs::path folder = [] {
        const fs::path p = fuzz::Scratch() / "project";
        fs::create_directories(p / "GSDML");
        fs::create_directories(p / "bin");
        for (const auto& e : fs::directory_iterator(kGolden / "GSDML"))
            fs::copy_file(e.path(), p / "GSDML" / e.path().filename(), fs::copy_options::overwrite_existing);
        return p;
    }();
    return folder;
}

// A value for an attribute or element: mostly numbers near the edges of
// the widths the image holds, sometimes any text.
std::string Value(FuzzedDataProvider& in)
{
    static const long long kEdges[] = {0,
                                       1,
                                       -1,
                                       2,
                                       7,
                                       8,
                                       15,
                                       16,
                                       31,
                                       32,
                                       127,
                                       128,
                                       255,
                                       256,
                                       1440,
                                       1441,
                                       32767,
                                       32768,
                                       65535,
                                       65536,
                                       2147483647,
                                       -2147483648LL,
                                       4294967295LL,
                                       4294967296LL};
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return std::to_string(kEdges[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kEdges) - 1)]);
    case 1:
        return std::to_string(in.ConsumeIntegral<int32_t>());
    case 2:
        return std::to_string(in.ConsumeIntegralInRange<int>(0, 300));
    default:
        return in.ConsumeRandomLengthString(24);
    }
}

void Collect(pugi::xml_node n, std::vector<pugi::xml_node>& all)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) {
            all.push_back(c);
            Collect(c, all);
        }
}

// Every element below the root, in document order.
std::vector<pugi::xml_node> Elements(pugi::xml_node root)
{
    std::vector<pugi::xml_node> all;
    Collect(root, all);
    return all;
}

// Applies up to 16 changes to `doc`.
void Mutate(pugi::xml_document& doc, FuzzedDataProvider& in)
{
    const int changes = in.ConsumeIntegralInRange<int>(0, 16);
    for (int i = 0; i < changes && in.remaining_bytes() > 0; ++i) {
        std::vector<pugi::xml_node> all = Elements(doc.document_element());
        if (all.empty())
            return;
        pugi::xml_node n = all[in.ConsumeIntegralInRange<std::size_t>(0, all.size() - 1)];
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
        case 1:
        case 2: { // an attribute's value (or the text of a leaf element)
            std::vector<pugi::xml_attribute> attrs;
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                attrs.push_back(a);
            if (attrs.empty())
                n.text().set(Value(in).c_str());
            else
                attrs[in.ConsumeIntegralInRange<std::size_t>(0, attrs.size() - 1)].set_value(
                    Value(in).c_str());
            break;
        }
        case 3: // an attribute removed
            if (n.first_attribute())
                n.remove_attribute(n.first_attribute());
            break;
        case 4: // an element copied beside itself
            if (n.parent() && all.size() < 2000)
                n.parent().insert_copy_after(n, n);
            break;
        default: // an element removed
            if (n.parent())
                n.parent().remove_child(n);
            break;
        }
    }
}

std::string Text(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static pugi::xml_document network_template, pargen_template;
    static const bool loaded =
        network_template.load_file((kGolden / "PROFINET_Master_Network.xml").c_str()) &&
        pargen_template.load_file((kGolden / "ParGen.xml").c_str());
    if (!loaded)
        __builtin_trap();

    FuzzedDataProvider in(data, size);
    pugi::xml_document network, pargen;
    network.reset(network_template);
    pargen.reset(pargen_template);
    Mutate(network, in);
    Mutate(pargen, in);
    fuzz::Write(Project() / "PROFINET_Master_Network.xml", Text(network));
    fuzz::Write(Project() / "ParGen.xml", Text(pargen));
    static TGSDML_Copy_Cache cache;
    Compile_Input input = Compile_Input::For_Project(Project());
    input.Gsdml_Cache = &cache;
    try {
        const Compile_Result r = Compile_Bin_Files(input);
        if (r.General_Image.size() != 2048)
            __builtin_trap();
        fuzz::Sink(r.Network_Image.size() + r.Diagnostics.size() + List_Image(r).size());
    } catch (const QuildorError&) {
        // A value the image cannot hold, or a file the compiler cannot read.
    }
    return 0;
}
