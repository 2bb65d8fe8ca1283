#pragma once

// The table of every text the user sees, the built-in English texts and the
// loader of .lng language files that overlays them.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

inline constexpr int Lang_Table_Size = 3500;

// 3,500 UTF-8 texts addressed by a fixed index. A slot without a text of its
// own holds a single blank, never an empty text; blanks around a text matter.
class TLang_Table {
public:
    TLang_Table(); // every slot a single blank

    // Out of range gives a single blank, so a wrong index shows nothing odd.
    const std::string& operator[](int i) const;
    // Out of range throws std::out_of_range.
    std::string& operator[](int i);

    int Size() const { return static_cast<int>(FTexts.size()); }

    // Every slot back to the built-in English text (a blank where there is none).
    void Load_Default_Lang();

private:
    std::vector<std::string> FTexts;
};

// One built-in English text.
struct TLang_Default {
    int Index;
    const char* Text;
};
// The built-in English texts in index order; slots not listed hold " ".
std::span<const TLang_Default> Lang_Defaults();

// The whole content of a language file as UTF-8: byte-order marks for UTF-8,
// UTF-16 LE and UTF-16 BE are honoured; without one the bytes are taken as
// UTF-8 when they are valid UTF-8, otherwise as Windows-1252.
std::string Decode_Lng_Text(std::string_view bytes);

// The longest text a language entry gives a slot (the longest real one has
// under 400): the windows lay texts out in fixed places, and a text of
// megabytes brought the text layout down at start-up.
inline constexpr std::size_t Max_Lang_Text_Bytes = 2000;

// Applies one line of a language file to the table; false when the line is
// not an entry that sets a slot (it is then ignored). A text longer than
// Max_Lang_Text_Bytes is cut to it, and `cut` (when given) set.
bool Apply_Lng_Line(TLang_Table& table, std::string_view line, bool* cut = nullptr);

// What a language load could not take as it found it, in English, one line
// each (a file refused and why, texts cut, a name that is no plain name);
// empty when nothing.
using TLng_Load_Notes = std::vector<std::string>;

// Overlays the entries of one language file onto the table; slots the file
// does not name keep their text. False (table unchanged) when the file
// cannot be read; it is read as every outside file is (never blocking, at
// most kMax_Language_File_Bytes).
bool Load_Lng_File(TLang_Table& table, const std::filesystem::path& file, TLng_Load_Notes* notes = nullptr);

// Loads the language `languageName` from `folderLanguage`: the built-in texts
// first, then `<languageName>.lng` over them. When that file does not exist
// (or the name is no plain name, so it would name a file outside the
// folder) the name becomes "English" and English.lng is applied when present
// (else the built-in texts stay). True when the file of the requested
// language was found and read.
bool Load_Language(TLang_Table& table, const std::string& folderLanguage, std::string& languageName,
                   TLng_Load_Notes* notes = nullptr);

} // namespace quildor
