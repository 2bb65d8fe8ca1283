// The language files we ship must keep up with the built-in English texts:
// every text a window shows is translated, no entry is malformed or names a
// slot no window reads, and meaningful outer blanks survive.

#include "common/UComon.h"
#include "lang/ULanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

const fs::path kLanguageDir = fs::path(QUILDOR_FIXTURES_DIR) / ".." / ".." / "resources" / "LANGUAGE";

std::set<int> English_Slots()
{
    std::set<int> slots;
    for (const TLang_Default& d : Lang_Defaults())
        slots.insert(d.Index);
    return slots;
}

// Slots named by the file's entries, with a failure for every line that
// starts like an entry but is not one.
std::set<int> Named_Slots(const fs::path& file)
{
    std::set<int> named;
    const std::string text = Decode_Lng_Text(Read_File(file).value_or(""));
    size_t start = 0;
    int lineNo = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(std::string_view(text).substr(start, end - start));
        ++lineNo;
        if (line.rfind("STR", 0) == 0) {
            TLang_Table probe;
            EXPECT_TRUE(Apply_Lng_Line(probe, line)) << file.filename() << " line " << lineNo << ": " << line;
            for (int i = 0; i < Lang_Table_Size; ++i)
                if (probe[i] != " ")
                    named.insert(i);
        }
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return named;
}

} // namespace

TEST(ShippedLanguages, TranslationsCoverEveryWindowText)
{
    for (const char* name : {"Italiano", "Deutsch"}) {
        SCOPED_TRACE(name);
        const fs::path file = kLanguageDir / (std::string(name) + ".lng");
        ASSERT_TRUE(fs::exists(file)) << Path_Text(file);

        const std::set<int> named = Named_Slots(file), english = English_Slots();
        std::string untranslated, unknown;
        // Appended rather than " " + std::to_string(i): GCC 12 at -O3 warns
        // wrongly (-Wrestrict) on a literal added to a temporary string.
        for (int i : english)
            if (!named.count(i))
                untranslated.append(" ").append(std::to_string(i));
        for (int i : named)
            if (!english.count(i))
                unknown.append(" ").append(std::to_string(i));
        EXPECT_EQ(untranslated, "") << "slots without a translation";
        EXPECT_EQ(unknown, "") << "slots no window reads";

        TLang_Table t = [] {
            TLang_Table d;
            d.Load_Default_Lang();
            return d;
        }();
        ASSERT_TRUE(Load_Lng_File(t, file));
        for (const TLang_Default& d : Lang_Defaults()) {
            const std::string english = d.Text;
            const std::string& text = t[d.Index];
            EXPECT_NE(Trim(text), "") << "slot " << d.Index;
            if (text.empty())
                continue;
            // Texts that are joined with data keep the blanks they are joined by.
            if (english.front() == ' ') {
                EXPECT_EQ(text.front(), ' ') << "slot " << d.Index << ": \"" << text << "\"";
            }
            if (english.back() == ' ') {
                EXPECT_EQ(text.back(), ' ') << "slot " << d.Index << ": \"" << text << "\"";
            }
        }

        // Loading by name through the normal path gives the same table.
        std::string languageName = name;
        TLang_Table byName;
        EXPECT_TRUE(Load_Language(byName, Path_Text(kLanguageDir), languageName));
        EXPECT_EQ(languageName, name);
        for (int i = 0; i < Lang_Table_Size; ++i)
            ASSERT_EQ(byName[i], t[i]) << "slot " << i;
    }
}

TEST(ShippedLanguages, EnglishFileKeepsTheBuiltInTexts)
{
    const fs::path file = kLanguageDir / "English.lng";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(Named_Slots(file).empty());
}

TEST(ShippedLanguages, EveryLanguageHasAFlagPicture)
{
    std::vector<std::string> pictures = {"DefaultFlag.bmp"};
    for (const Listed_File& f : List_Folder(kLanguageDir, "*.lng"))
        pictures.push_back(f.name.substr(0, f.name.size() - 4) + ".bmp");
    EXPECT_GE(pictures.size(), 4u);
    for (const std::string& picture : pictures) {
        const std::string bytes = Read_File(kLanguageDir / picture).value_or("");
        EXPECT_EQ(bytes.substr(0, 2), "BM") << picture;
    }
}
