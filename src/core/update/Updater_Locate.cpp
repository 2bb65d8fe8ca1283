/*
 * Searches a short list of folders for an updater program and, when the updater is a Windows
 * executable, searches a PATH-style text for wine. Find_Updater records the folders it checks in
 * Looked_In, tries the native name in every folder before trying the .exe name in any of them, and
 * returns at the first usable file. When nothing usable is found, Found stays false.
 */
#include "update/Updater_Locate.h"

#include "update/UBoot.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quildor {

namespace {

bool Executable_File(const std::filesystem::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

bool Regular_File(const std::filesystem::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A Windows executable begins with the DOS header's "MZ".
bool Windows_Program(const std::filesystem::path& p)
{
    // A file shorter than two bytes fails the read and does not count as a Windows program.
    std::ifstream f(p, std::ios::binary);
    char magic[2] = {};
    return f.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

} // namespace

std::filesystem::path Find_On_Path(const std::string& name, const std::string& pathVariable)
{
    size_t start = 0;
    // The `<=` lets the entry after a trailing colon be read: "/usr/bin:" gives "/usr/bin" and
    // then "", after which start passes the end.
    while (start <= pathVariable.size()) {
        size_t end = pathVariable.find(':', start);
        if (end == std::string::npos)
            end = pathVariable.size();
        const std::string dir = pathVariable.substr(start, end - start);
        // An empty entry means the current folder, which is never searched here.
        if (!dir.empty()) {
            const std::filesystem::path p = std::filesystem::path(dir) / name;
            if (Executable_File(p))
                return p;
        }
        start = end + 1;
    }
    return {};
}

TUpdater_Launch Find_Updater(const std::filesystem::path& folderExe,
                             const std::filesystem::path& folderWorkspace, const std::string& pathVariable)
{
    TUpdater_Launch r;
    r.Looked_In.push_back(folderExe);
    // Trailing separators are dropped, so "/opt/q/" and "/opt/q" compare equal and the folder is
    // not searched twice.
    auto normal = [](const std::filesystem::path& p) {
        auto n = p.lexically_normal();
        return n.has_filename() ? n : n.parent_path();
    };
    if (normal(folderWorkspace) != normal(folderExe))
        r.Looked_In.push_back(folderWorkspace);

    for (const auto& folder : r.Looked_In) {
        const auto p = folder / Native_Updater_File_Name;
        if (Executable_File(p)) {
            r.Found = true;
            r.Program = p;
            return r;
        }
    }
    const auto wine = Find_On_Path("wine", pathVariable);
    for (const auto& folder : r.Looked_In) {
        const auto p = folder / Updater_File_Name;
        if (!Regular_File(p))
            continue;
        // A Windows program found while wine is absent is skipped, and the next folder is tried.
        if (Windows_Program(p)) {
            if (!wine.empty()) {
                r.Found = true;
                r.Program = wine;
                r.Arguments = {p.string()};
                return r;
            }
        } else if (Executable_File(p)) {
            r.Found = true;
            r.Program = p;
            return r;
        }
    }
    return r;
}

} // namespace quildor
