// The project-file import: the bytes as a NAME.quildor.zip imported into a
// projects folder. Whatever the bytes, the import either makes exactly the
// one new project folder or refuses and leaves the folder as it was; a file
// anywhere else is a finding.

#include "Fuzz_Support.h"
#include "archive/Project_Archive.h"
#include "common/Errors.h"

#include <cstdio>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

// Everything under `root` but the project the import may make.
size_t Entries_Outside(const fs::path& root, const fs::path& project)
{
    size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path() == project) {
            it.disable_recursion_pending();
            continue;
        }
        ++n;
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path base = fuzz::Scratch();
    const fs::path file = base / "in.quildor.zip";
    const fs::path projects = base / "PROJECTS";
    const fs::path project = projects / "P";
    std::error_code ec;
    fs::remove_all(projects, ec);
    fs::create_directories(projects);
    fuzz::Write(file, fuzz::View(data, size));
    // Small limits keep each run short; the checks are the same.
    TArchive_Limits limits;
    limits.Max_Unpacked = 1 << 20;
    limits.Max_Entries = 64;
    bool imported = false;
    try {
        imported = Import_Project(file, projects, "P", limits) == project;
    } catch (const QuildorError&) {
        // Refused, or a file that could not be written: nothing may remain.
    }
    if (Entries_Outside(projects, project) != 0 || (!imported && fs::exists(project))) {
        std::fputs("the import left something behind\n", stderr);
        std::abort();
    }
    return 0;
}
