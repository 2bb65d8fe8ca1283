/*
 * Turns the language folder into a sorted list of loadable .lng files and lays that list over
 * pages of Lang_Slots_Per_Page slots, each slot with a flag picture found by case-blind name. The
 * page helpers only do arithmetic on a count and a page number from 1; the caller keeps the list
 * and the current page and combines Lang_List_Index with Lang_Slots_On_Page to fill a page.
 */
#include "shell/USoftOptions.h"

#include "common/UComon.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace quildor {

namespace {

// Lowercased ASCII text decides first, so "b.lng" sorts before "C.lng" although 'C' is below 'b'
// in plain byte order.
bool Less_Without_Case(const std::string& a, const std::string& b)
{
    const std::string la = Lower_Ascii(a);
    const std::string lb = Lower_Ascii(b);
    if (la != lb)
        return la < lb;
    return a < b; // names differing only in case keep a fixed order
}

bool Ends_With(const std::string& s, std::string_view tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::vector<std::string> Create_Lang_List(const std::filesystem::path& folderLanguage)
{
    std::vector<std::string> list;
    for (const Listed_File& f : List_Folder(folderLanguage, "*.lng")) {
        // Ends_With compares case-sensitively, so "x.LNG" is dropped here whatever the pattern
        // matched.
        if (f.is_directory || f.read_only || !Ends_With(f.name, ".lng"))
            continue;
        list.push_back(f.name);
    }
    std::sort(list.begin(), list.end(), Less_Without_Case);
    return list;
}

std::string Lang_Name_Of(const std::string& fileName)
{
    return fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
}

int Lang_Page_Count(int count)
{
    // Rounds up: 7 languages give (7 + 5) / 6 = 2 pages.
    return count <= 0 ? 0 : (count + Lang_Slots_Per_Page - 1) / Lang_Slots_Per_Page;
}

int Lang_Slots_On_Page(int count, int page)
{
    // The languages left from this page on, clamped: with 7 languages page 2 gives 7 - 6 = 1 slot,
    // and page 3 gives -5, clamped to 0.
    const int k = count - (page - 1) * Lang_Slots_Per_Page;
    return std::clamp(k, 0, Lang_Slots_Per_Page);
}

int Lang_Turn_Page(int page, int step, int pageCount)
{
    const int target = page + step;
    // Next moves only while the target page exists and Previous only down to page 1; a step of 0
    // leaves the page as it is.
    if (step > 0 && pageCount >= target)
        return target;
    if (step < 0 && target >= 1)
        return target;
    return page;
}

std::vector<std::filesystem::path> Lang_Flag_Files(const std::filesystem::path& folderLanguage,
                                                   const std::string& languageName)
{
    namespace fs = std::filesystem;
    auto find = [&](const std::string& fileName) -> std::optional<fs::path> {
        std::error_code ec;
        const fs::path exact = folderLanguage / fileName;
        // The exact name is tried first, so the folder is scanned only when that file is missing.
        if (fs::is_regular_file(exact, ec))
            return exact;
        // Compared by name, not as a pattern: a language name may hold '*' or '?'.
        fs::directory_iterator it(folderLanguage, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (Same_Text(it->path().filename().string(), fileName) && it->is_regular_file(ec))
                return it->path();
        }
        return std::nullopt;
    };
    std::vector<fs::path> files;
    if (auto own = find(languageName + ".bmp"))
        files.push_back(*own);
    if (auto fallback = find("DefaultFlag.bmp"))
        files.push_back(*fallback);
    return files;
}

} // namespace quildor
