#pragma once

// The language pages of the Software Options dialog without the window: which
// language files are offered, how they fall on pages of six slots, and which
// flag picture a slot shows.

#include <filesystem>
#include <string>
#include <vector>

namespace quildor {

inline constexpr int Lang_Slots_Per_Page = 6;

// The language files of `folderLanguage` ("<name>.lng"), sorted without regard
// to letter case. Directories and read-only files are left out, and so are
// names whose ending differs in case from ".lng": the loader opens
// "<name>.lng" exactly, so such a file could never be loaded.
std::vector<std::string> Create_Lang_List(const std::filesystem::path& folderLanguage);

// A language file name without its ".lng" (its last four characters).
std::string Lang_Name_Of(const std::string& fileName);

// Number of pages for `count` languages (0 when there are none).
int Lang_Page_Count(int count);

// Number of filled slots on page `page` (from 1): 0 to 6.
int Lang_Slots_On_Page(int count, int page);

// Index into the list of slot `slot` (1 to 6) on page `page` (from 1).
inline int Lang_List_Index(int page, int slot)
{
    return (page - 1) * Lang_Slots_Per_Page + slot - 1;
}

// The page reached from `page` by the Previous (-1) or Next (+1) button;
// the page stays when there is none in that direction.
int Lang_Turn_Page(int page, int step, int pageCount);

// The flag pictures a language may show, best first: "<name>.bmp", then
// "DefaultFlag.bmp", each only when it exists (none: the slot shows only its
// label). Both are looked up without regard to letter case, as the files come
// from systems where case does not matter. The window takes the first one it
// can read, so a broken picture falls back to the default flag.
std::vector<std::filesystem::path> Lang_Flag_Files(const std::filesystem::path& folderLanguage,
                                                   const std::string& languageName);

} // namespace quildor
