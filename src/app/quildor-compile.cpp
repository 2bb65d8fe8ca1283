// quildor-compile: compiles a project folder into bin/bank1.bin and
// bin/bank2.bin exactly as Step 4 of the configurator does, for build
// servers and for keeping images under version control. With --list it
// prints the compiled image in readable form and writes nothing; with --map
// it prints the process-image map as CSV and writes nothing.

#include "common/Errors.h"
#include "common/UComon.h"
#include "image/Process_Image_Map.h"
#include "image/USaveBincc.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

int Usage()
{
    std::fputs("usage: quildor-compile PROJECT_FOLDER\n"
               "       quildor-compile --list PROJECT_FOLDER\n"
               "       quildor-compile --map PROJECT_FOLDER\n"
               "Compiles the project's ParGen.xml, PROFINET_Master_Network.xml and GSDML copies into\n"
               "PROJECT_FOLDER/bin/bank1.bin and bank2.bin. --list prints the image instead of writing it;\n"
               "--map prints where each submodule's bytes lie in the converter's areas, as CSV.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool list = false;
    bool map = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--list")
            list = true;
        else if (arg == "--map")
            map = true;
        else if (arg == "-h" || arg == "--help" || !folder.empty() || (arg.size() > 1 && arg[0] == '-'))
            return Usage();
        else
            folder = arg;
    }
    if (folder.empty() || (list && map))
        return Usage();
    try {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec))
            throw quildor::QuildorError("The project folder \"" + folder + "\" does not exist.");
        const auto image = quildor::Compile_Bin_Files(quildor::Compile_Input::For_Project(folder));
        if (list) {
            std::fputs(quildor::List_Image(image).c_str(), stdout);
            return 0;
        }
        if (map) {
            const std::string csv = quildor::Process_Image_Map_Csv(quildor::Process_Image_Map(image));
            if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() || std::fflush(stdout) != 0)
                throw quildor::QuildorError("Cannot write the map to standard output.");
            return 0;
        }
        const auto files = quildor::Save_Bin_Files(image, folder);
        std::printf("Wrote %s (%zu bytes)\n", quildor::Path_Text(files.Bank1).c_str(),
                    image.General_Image.size());
        std::printf("Wrote %s (%zu bytes, %d PROFINET device%s)\n", quildor::Path_Text(files.Bank2).c_str(),
                    image.Network_Image.size(), image.Device_Count, image.Device_Count == 1 ? "" : "s");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quildor-compile: %s\n", e.what());
        return 1;
    }
}
