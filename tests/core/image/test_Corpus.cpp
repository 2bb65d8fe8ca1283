// Every real GSDML file of the shared corpus compiles into a network of ten
// devices, each taking one access point of the file in turn.

#include "Corpus_Network.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "common/XmlFile.h"
#include "gsdml/TGSDML.h"
#include "image/Image_Util.h"
#include "image/Process_Image_Map.h"
#include "image/USaveBincc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace quildor;
using namespace quildor::corpus;
namespace fs = std::filesystem;

namespace {

const fs::path Corpus = fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";

} // namespace

// Each *.xml file of the corpus gets a fresh project holding only that file, and a network of up
// to ten devices built from its access points. A file that fails to parse must make the compile
// throw. Every other file must compile, and its image is checked against the device count, the
// capacity bound, the process image map and the per-rule lengths.
TEST(ImageCorpus, TenDevicesOfEveryFileCompile)
{
    if (!fs::is_directory(Corpus))
        GTEST_SKIP() << "no corpus at " << Corpus;
    // The process id in the directory name keeps concurrent test processes from sharing one
    // project; it is removed once after the loop.
    const fs::path project =
        fs::temp_directory_path() / ("quildor_image_corpus_" + std::to_string(::getpid()));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(Corpus)) {
        const std::string file = entry.path().filename().string();
        // Files that are not *.xml are skipped and do not count towards the files compiled.
        if (!Wildcard_Match("*.xml", file))
            continue;
        SCOPED_TRACE(file);
        // The project is rebuilt for each file, so no GSDML file or network from the previous
        // iteration is left for the compile to see.
        fs::remove_all(project);
        fs::create_directories(project / "bin");
        fs::create_directories(project / "GSDML");
        fs::copy_file(entry.path(), project / "GSDML" / file);

        TGSDML g;
        bool decoded = false;
        bool malformed = false;
        try {
            // Decoding reads from the corpus directory itself, not the copy. A parse error marks
            // the file as malformed; a false result leaves no devices in the network.
            decoded = g.Decode_GSDML(Path_Text(Corpus) + "/", file);
        } catch (const XmlParseError&) {
            malformed = true;
        }
        pugi::xml_document doc;
        pugi::xml_node network = doc.append_child("PROFINET_Master_Network").append_child("Network");
        const auto* daps = decoded ? g.ProfileBody->ApplicationProcess->DeviceAccessPointList.get() : nullptr;
        const size_t dapCount = daps ? daps->DevAccPointItemList.Count() : 0;
        // The modulo cycles through the access points. With 3 of them, devices 0..9 take access
        // points 0,1,2,0,1,2,0,1,2,0.
        for (int d = 0; d < 10 && dapCount > 0; ++d)
            Add_Device(network, g, file, d, *daps->DevAccPointItemList[static_cast<size_t>(d) % dapCount]);
        if (malformed) {
            // A network naming a broken copy must stop the compile.
            pugi::xml_node dev = network.append_child("Device");
            Set(dev, "GSDML_FileName", file);
            Set(dev, "DeviceName", "x");
        }
        Save_Xml_File_Atomic(doc, project / "PROFINET_Master_Network.xml");

        if (malformed) {
            // The broken file is named by a device, so the compile must throw instead of returning
            // an image; such files are not counted.
            EXPECT_THROW(Compile_Bin_Files(Compile_Input::For_Project(project)), XmlParseError);
            continue;
        }
        const auto image = Compile_Bin_Files(Compile_Input::For_Project(project));
        ++files;
        EXPECT_EQ(image.Device_Count, dapCount > 0 ? 10 : 0) << g.Last_Error();
        EXPECT_LE(image.Network_Image.size(), Network_Image_Capacity);
        // The word at offset 640 of the general section holds the device count, as the general
        // section tests also show.
        EXPECT_EQ(Get_LE32(image.General_Image.data() + 640), static_cast<uint32_t>(image.Device_Count));
        // Reading the image back follows every address it holds.
        EXPECT_NO_THROW(List_Image(image));
        // The map lists every entry of every position list as the image holds it.
        const TProcess_Image_Map map = Process_Image_Map(image);
        size_t k = 0;
        for (const auto& rule : image.Network.Rules)
            for (const auto* list : {&rule.Pos_In_Arr, &rule.Pos_Out_Arr})
                for (const TPosition_Rule& p : *list) {
                    ASSERT_LT(k, map.Entries.size());
                    EXPECT_EQ(map.Entries[k].Offset, p.Offset);
                    EXPECT_EQ(map.Entries[k].Length, p.Quantity);
                    EXPECT_FALSE(map.Entries[k++].Submodule.empty());
                }
        EXPECT_EQ(k, map.Entries.size());
        for (const auto& rule : image.Network.Rules) {
            // Only the low 16 bits of each sum are compared, so a sum of 65540 would be matched
            // against a length of 4.
            uint32_t in = 0, out = 0;
            for (const auto& p : rule.Pos_In_Arr)
                in += static_cast<uint32_t>(p.Quantity);
            for (const auto& p : rule.Pos_Out_Arr)
                out += static_cast<uint32_t>(p.Quantity);
            EXPECT_EQ(in & 0xFFFF, rule.PROFINET_Len_In);
            EXPECT_EQ(out & 0xFFFF, rule.PROFINET_Len_Out);
        }
    }
    fs::remove_all(project);
    EXPECT_GT(files, 0);
}
