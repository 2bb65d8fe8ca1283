// quildor-compile: compiles a project folder into bin/bank1.bin and
// bin/bank2.bin exactly as Step 4 of the configurator does, for build
// servers and for keeping images under version control. With --list it
// prints the compiled image in readable form and writes nothing; with --map
// it prints the process-image map as CSV and writes nothing.
//
// What the compile did other than the project asks (devices left out,
// defaults for missing files, values not written as given) and the project
// rules it breaks are printed on standard error, each as an error (what the
// converter or a device cannot run) or a warning; with --strict any of it
// is an error.
//
// Exit status: 0 done, 1 error, 2 usage, 3 --strict found diagnostics.

#include "Tool_Output.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "image/Process_Image_Map.h"
#include "image/USaveBincc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr int Exit_Strict = 3;

int Usage()
{
    std::fputs("usage: quildor-compile [--strict] PROJECT_FOLDER\n"
               "       quildor-compile [--strict] --list PROJECT_FOLDER\n"
               "       quildor-compile [--strict] --map PROJECT_FOLDER\n"
               "Compiles the project's ParGen.xml, PROFINET_Master_Network.xml and GSDML copies into\n"
               "PROJECT_FOLDER/bin/bank1.bin and bank2.bin. --list prints the image instead of writing it;\n"
               "--map prints where each submodule's bytes lie in the converter's areas, as CSV.\n"
               "Devices left out, defaults used, values not written as given and broken project rules are\n"
               "printed on standard error as errors or warnings; --strict makes any of them an error\n"
               "(exit status 3, nothing written).\n",
               stderr);
    return 2;
}

// Texts from project files may hold control characters (C0, DEL and C1):
// every one that reaches the terminal is escaped, so a file cannot move the
// cursor, clear the screen or retitle the window.
std::string Printable(std::string_view text)
{
    return quildor::tool::Shown(text);
}

// A multi-line text with each line escaped and the line ends kept.
void Print_Lines(std::string_view text)
{
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        const std::string line = Printable(text.substr(0, nl));
        std::fputs(line.c_str(), stdout);
        if (nl == std::string_view::npos)
            break;
        std::fputc('\n', stdout);
        text.remove_prefix(nl + 1);
    }
}

// Why `folder` cannot be compiled, or an empty text when it is a folder.
std::string Folder_Problem(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return errno == ENOENT ? "does not exist" : std::string("cannot be opened: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return {};
    if (S_ISREG(st.st_mode))
        return "is a file, not a project folder";
    if (S_ISFIFO(st.st_mode))
        return "is a FIFO, not a project folder";
    return "is not a project folder";
}

// Standard output that could not be written (a full disk, a closed pipe)
// must not look like success.
bool Stdout_Ok()
{
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bool list = false, map = false, strict = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--list")
            list = true;
        else if (arg == "--map")
            map = true;
        else if (arg == "--strict")
            strict = true;
        else if (arg == "-h" || arg == "--help" || !folder.empty() || (arg.size() > 1 && arg[0] == '-'))
            return Usage();
        else
            folder = arg;
    }
    if (folder.empty() || (list && map))
        return Usage();
    quildor::Set_Lock_Wait(quildor::Default_Lock_Wait_Limit, [](const std::filesystem::path& where) {
        std::fprintf(stderr, "quildor-compile: waiting for another program writing in %s\n",
                     Printable(quildor::Path_Text(where)).c_str());
    });
    try {
        if (const std::string problem = Folder_Problem(folder); !problem.empty())
            throw quildor::QuildorError("The project folder \"" + folder + "\" " + problem + ".");
        const auto image = quildor::Compile_Bin_Files(quildor::Compile_Input::For_Project(folder));
        for (const auto& d : image.Diagnostics)
            std::fprintf(stderr, "quildor-compile: %s: %s\n",
                         strict || d.Level == quildor::TSeverity::Error ? "error" : "warning",
                         Printable(d.Text).c_str());
        if (strict && !image.Diagnostics.empty()) {
            std::fprintf(stderr, "quildor-compile: --strict: %zu diagnostic%s, nothing written\n",
                         image.Diagnostics.size(), image.Diagnostics.size() == 1 ? "" : "s");
            return Exit_Strict;
        }
        if (list) {
            Print_Lines(quildor::List_Image(image));
        } else if (map) {
            // Names escaped field by field, so the CSV keeps its shape.
            std::fputs(quildor::Process_Image_Map_Csv(quildor::Process_Image_Map(image), &Printable).c_str(),
                       stdout);
        } else {
            const auto files = quildor::Save_Bin_Files(image, folder);
            std::printf("Wrote %s (%zu bytes)\n", Printable(quildor::Path_Text(files.Bank1)).c_str(),
                        image.General_Image.size());
            std::printf("Wrote %s (%zu bytes, %d PROFINET device%s)\n",
                        Printable(quildor::Path_Text(files.Bank2)).c_str(), image.Network_Image.size(),
                        image.Device_Count, image.Device_Count == 1 ? "" : "s");
        }
        if (!Stdout_Ok()) {
            std::fprintf(stderr, "quildor-compile: cannot write to standard output: %s\n",
                         std::strerror(errno));
            return 1;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        std::fputs("quildor-compile: not enough memory to compile the project\n", stderr);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quildor-compile: %s\n", Printable(e.what()).c_str());
        return 1;
    }
}
