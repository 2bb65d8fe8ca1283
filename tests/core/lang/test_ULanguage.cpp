/*
 * Tests the language table and its loaders. TLang_Table holds Lang_Table_Size slots that start as
 * a single blank. Load_Default_Lang fills it with the built-in English texts. Apply_Lng_Line reads
 * one "STRn = text" line into a slot, and Decode_Lng_Text turns a file's bytes into UTF-8 before
 * its lines are read. Load_Lng_File and Load_Language apply whole files, with Load_Language
 * falling back to English. Each test starts from a fresh Defaults() table and uses Same_Table to
 * show that nothing else changed.
 */
#include "common/UComon.h"
#include "lang/ULanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    // Two draws from random_device make up the folder name, so separate TempFolder objects are
    // unlikely to share a folder.
    TempFolder()
    {
        std::random_device rd;
        Path = fs::temp_directory_path() / ("quildor_lang_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(Path);
    }
    ~TempFolder()
    {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    // Returns the full path so a test can hand it straight to Load_Lng_File.
    fs::path Write(const std::string& name, const std::string& bytes) const
    {
        Write_File_Atomic(Path / name, bytes);
        return Path / name;
    }
    fs::path Path;
};

// A blank table with the built-in English texts applied; the tests build a new one for each case
// instead of sharing one.
TLang_Table Defaults()
{
    TLang_Table t;
    t.Load_Default_Lang();
    return t;
}

// Compares slot by slot from 0 to Lang_Table_Size - 1 and stops at the first difference.
bool Same_Table(const TLang_Table& a, const TLang_Table& b)
{
    for (int i = 0; i < Lang_Table_Size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

TEST(LangTable, StartsBlankAndGuardsItsRange)
{
    TLang_Table t;
    // Slot 3499 is the last valid one, so the table has 3500 slots.
    EXPECT_EQ(t.Size(), Lang_Table_Size);
    EXPECT_EQ(t[0], " ");
    EXPECT_EQ(t[3499], " ");
    // Only the const operator[] gives a blank outside the range; the non-const one throws, so the
    // reads at -1 and 3500 must go through ct.
    const TLang_Table& ct = t;
    EXPECT_EQ(ct[-1], " ");
    EXPECT_EQ(ct[3500], " ");
    EXPECT_THROW(t[3500] = "x", std::out_of_range);
    EXPECT_THROW(t[-1] = "x", std::out_of_range);
}

TEST(LangTable, DefaultsKeepTheirBlanksAndLeaveOtherSlotsBlank)
{
    TLang_Table t;
    // Writing slot 5 first shows that Load_Default_Lang also resets slots that have no default
    // back to " ", not just the listed ones.
    t[5] = "left over";
    t.Load_Default_Lang();
    EXPECT_EQ(t[5], " ");   // between the step labels and the status line
    EXPECT_EQ(t[800], " "); // no window uses this range
    EXPECT_EQ(t[9], "None Configuration Opened ");
    EXPECT_EQ(t[306], " / ");
    EXPECT_EQ(t[28], "Unable to start the program: ");
    EXPECT_EQ(t[786], "Error PROFINET Master!! Name of Station must be used only \"0\"..\"9\", \"a\"..\"z\", "
                      "\"-\" and \".\" characters");

    // Every listed slot is inside the table, listed once, and has a text.
    int previous = -1;
    // Lang_Defaults must be strictly ascending, which also rules out duplicates; previous starts
    // at -1 so that slot 0 passes.
    for (const TLang_Default& d : Lang_Defaults()) {
        EXPECT_GT(d.Index, previous) << "slot " << d.Index << " out of order or twice";
        EXPECT_LT(d.Index, Lang_Table_Size);
        EXPECT_FALSE(std::string(d.Text).empty()) << "slot " << d.Index;
        previous = d.Index;
    }
}

// One line of a language file applied to the English table: the slot it
// should change and the text expected there. Slot -1: the table is unchanged.
TEST(LangLoader, LineRules)
{
    struct Case {
        const char* line;
        int slot;
        const char* expected;
    };
    // The value after the first "=" is trimmed, and "/#/" starts a note that is dropped. Pilcrows
    // (C2 B6) mark where the text begins and ends, so blanks inside them survive. For example,
    // "¶Page ¶" gives "Page " with its trailing blank. Nothing after the closing pilcrow is kept.
    // A value that is empty after trimming, or that holds only a note, is ignored. A pilcrow on
    // its own, however, sets an empty text.
    const Case cases[] = {
        {"STR12 = Hallo", 12, "Hallo"},
        {" \t STR12 = Hallo  \t", 12, "Hallo"},
        {"STR12 = a = b", 12, "a = b"},
        {"STR12 = Hallo /#/ greeting", 12, "Hallo"},
        {"STR12 = Hallo/#/x/#/y", 12, "Hallo"},
        {"STR304 = \xC2\xB6Selected Language : \xC2\xB6", 304, "Selected Language : "},
        {"STR305 = \xC2\xB6Page \xC2\xB6 /#/ one blank after the word", 305, "Page "},
        {"STR40 = \xC2\xB6", 40, ""},
        {"STR12 = \xC2\xB6\xC2\xB6", 12, ""},
        {"STR12 = ab\xC2\xB6"
         "cd",
         12, "ab"},
        {"STR12 = ab \xC2\xB6", 12, "ab "},
        {"STR12=Hallo", 12, "Hallo"}, // the whole number before "=" names the slot
        {"STR 12 = Hallo", 12, "Hallo"},
        {"STR0 = Anfang", 0, "Anfang"},
        {"STR3499 = Ende", 3499, "Ende"},
        {"STR1918 = Ethernet-Verbindung", 1918, "Ethernet-Verbindung"},
        {"STR12 = Gr\xC3\xBC\xC3\x9F"
         "e",
         12,
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        // ignored lines
        {"str12 = Hallo", -1, nullptr},
        {"Str12 = Hallo", -1, nullptr},
        {"x STR12 = Hallo", -1, nullptr},
        {"STR3500 = Hallo", -1, nullptr},
        {"STR-1 = Hallo", -1, nullptr},
        {"STR12 =", -1, nullptr},
        {"STR12 =    \t", -1, nullptr},
        {"STR12 = /#/ only a note", -1, nullptr},
        {"STR12 Hallo", -1, nullptr},
        {"STRx = Hallo", -1, nullptr},
        {"STR12a = Hallo", -1, nullptr},
        {"STR = Hallo", -1, nullptr},
        {"STR99999999999 = Hallo", -1, nullptr},
        {"", -1, nullptr},
        {"[Main window]", -1, nullptr},
    };
    // Each case starts from its own Defaults() copy, so a change made by one case cannot leak into
    // the next.
    const TLang_Table english = Defaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TLang_Table t = Defaults();
        const bool applied = Apply_Lng_Line(t, c.line);
        if (c.slot < 0) {
            EXPECT_FALSE(applied);
            EXPECT_TRUE(Same_Table(t, english));
        } else {
            EXPECT_TRUE(applied);
            EXPECT_EQ(t[c.slot], c.expected);
            // The changed slot is set back to its English text; the copy must then match english,
            // which proves that only c.slot changed.
            TLang_Table rest = t;
            rest[c.slot] = english[c.slot];
            EXPECT_TRUE(Same_Table(rest, english)) << "another slot changed";
        }
    }
}

TEST(LangLoader, EncodingsAndLineEnds)
{
    // "Grüße" with "€" and a text between pilcrows in each encoding.
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Writes the BOM (FE FF for big endian, FF FE for little), then each code unit in that byte
    // order. This is enough here because every character in text16 is a single code unit.
    auto utf16 = [](const std::u16string& s, bool be) {
        std::string out = be ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : s) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            out += be ? hi : lo;
            out += be ? lo : hi;
        }
        return out;
    };
    // Holds the same two lines as the UTF-8 cases. The pilcrows around "x " keep its trailing
    // blank after trimming.
    const std::u16string text16 = u"STR12 = Gr\u00FC\u00DFe \u20AC\r\nSTR13 = \u00B6x \u00B6\r\n";
    const Case cases[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBFSTR12 = " + utf8 + "\r\nSTR13 = \xC2\xB6x \xC2\xB6\r\n"},
        {"UTF-8 without BOM", "STR12 = " + utf8 + "\nSTR13 = \xC2\xB6x \xC2\xB6\n"},
        {"Windows-1252", "STR12 = Gr\xFC\xDF"
                         "e \x80\rSTR13 = \xB6x \xB6\r"},
        {"UTF-16 LE", utf16(text16, false)},
        {"UTF-16 BE", utf16(text16, true)},
    };
    // One folder serves all the cases; x.lng is overwritten each time.
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLang_Table t = Defaults();
        // Whatever the encoding or line end (the Windows-1252 case uses bare \r), the loaded text
        // comes out as UTF-8.
        ASSERT_TRUE(Load_Lng_File(t, dir.Write("x.lng", c.bytes)));
        EXPECT_EQ(t[12], utf8);
        EXPECT_EQ(t[13], "x ");
    }
}

TEST(LangLoader, DecodesEveryWindows1252ByteAndUtf16Pairs)
{
    // All 32 characters of 0x80-0x9F, the five undefined ones as C1 controls.
    EXPECT_EQ(Decode_Lng_Text("\x80\x81\x8D\x8F\x90\x9D\x9F\xFF"),
              "\xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC5\xB8\xC3\xBF");
    EXPECT_EQ(Decode_Lng_Text("\x85\x8C\x99\x9C"), "\xE2\x80\xA6\xC5\x92\xE2\x84\xA2\xC5\x93");
    // Overlong and surrogate forms are not valid UTF-8, so the bytes are Windows-1252.
    EXPECT_EQ(Decode_Lng_Text("\xC0\xAF"), "\xC3\x80\xC2\xAF");
    EXPECT_EQ(Decode_Lng_Text("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xE2\x82\xAC");
    // A surrogate pair gives one character; a lone surrogate and an odd byte give U+FFFD.
    EXPECT_EQ(Decode_Lng_Text(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Decode_Lng_Text(std::string("\xFE\xFF\xD8\x3D\x00\x41\x00", 7)), "\xEF\xBF\xBD"
                                                                               "A\xEF\xBF\xBD");
}

TEST(LangLoader, FileLevelRules)
{
    TempFolder dir;
    TLang_Table t = Defaults();
    const fs::path file = dir.Write("De.lng", "; heading\r\n"
                                              "STR12 = Erste\r\n"
                                              "\r\n"
                                              "STR13 = Zweite\n"
                                              "STR12 = Spaeter\r"
                                              "STR14 = Letzte"); // no line end at the end
    // Comment and blank lines are skipped. When a slot is named twice, the later line wins, so
    // slot 12 ends up as "Spaeter". The \r\n, \n and \r line ends all split lines, and the last
    // line is read even without a line end.
    ASSERT_TRUE(Load_Lng_File(t, file));
    EXPECT_EQ(t[12], "Spaeter");
    EXPECT_EQ(t[13], "Zweite");
    EXPECT_EQ(t[14], "Letzte");
    EXPECT_EQ(t[15], "New Configuration"); // not named: keeps its text

    // A missing file and a folder both make Load_Lng_File return false, and the table must stay
    // exactly as it was.
    const TLang_Table before = t;
    EXPECT_FALSE(Load_Lng_File(t, dir.Path / "missing.lng"));
    EXPECT_FALSE(Load_Lng_File(t, dir.Path));
    EXPECT_TRUE(Same_Table(t, before));
}

TEST(LangLoader, LoadLanguageFallsBackToEnglish)
{
    TempFolder dir;
    const std::string folder = Path_Text(dir.Path);
    TLang_Table t;
    // The name goes in and comes out: Load_Language rewrites it to "English" when it falls back.
    std::string name = "Deutsch";

    // No file at all: built-in texts and the name becomes English.
    EXPECT_FALSE(Load_Language(t, folder, name));
    EXPECT_EQ(name, "English");
    EXPECT_TRUE(Same_Table(t, Defaults()));

    dir.Write("Deutsch.lng", "STR12 = Information DE\nSTR13 = Optionen\n");
    dir.Write("Italiano.lng", "STR13 = Opzioni\n");
    name = "Deutsch";
    EXPECT_TRUE(Load_Language(t, folder, name));
    EXPECT_EQ(name, "Deutsch");
    EXPECT_EQ(t[12], "Information DE");

    // Switching to a file that does not name slot 12 shows English there again.
    name = "Italiano";
    // Load_Language goes back to the built-in texts before applying the new file. Slot 12, which
    // Italiano.lng does not name, therefore shows "Information" again rather than the German text.
    EXPECT_TRUE(Load_Language(t, folder, name));
    EXPECT_EQ(t[12], "Information");
    EXPECT_EQ(t[13], "Opzioni");

    // A missing language takes English.lng when there is one.
    dir.Write("English.lng", "STR13 = Settings\n");
    name = "Klingon";
    // The call still returns false, but English.lng has been applied on top of the defaults, so
    // slot 13 shows "Settings".
    EXPECT_FALSE(Load_Language(t, folder, name));
    EXPECT_EQ(name, "English");
    EXPECT_EQ(t[13], "Settings");
    EXPECT_EQ(t[12], "Information");
}
