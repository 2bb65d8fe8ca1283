/*
 * Decodes language files in any of the accepted encodings into UTF-8 and overlays their STR
 * entries on a fixed-size text table. Load_Language first resets the table to the built-in English
 * texts. It then reads the requested .lng through Load_Lng_File, which decodes the bytes with
 * Decode_Lng_Text and feeds each line to Apply_Lng_Line. If that fails, it falls back to
 * English.lng. Notes collect refused files, cut texts and rejected names for the caller, and empty
 * entries are skipped so no slot is left empty.
 */
#include "lang/ULanguage.h"

#include "common/Outside_File.h"
#include "common/UComon.h"

#include <cstdint>
#include <stdexcept>

namespace quildor {

namespace {

// The filler for every slot without text and the result of an out-of-range const lookup; that
// lookup returns a reference, so the blank needs storage that outlives the call.
const std::string kBlank = " ";
constexpr std::string_view kPilcrow = "\xC2\xB6"; // U+00B6 in UTF-8
// Starts a trailing comment inside an entry's text; everything from it on is dropped.
constexpr std::string_view kComment = "/#/";

// Encodes one code point as one to four UTF-8 bytes; e.g. U+20AC takes the three-byte branch:
// 0xE0|2, 0x80|2, 0x80|0x2C, giving E2 82 AC. No range check is made; the callers' values stay
// within U+10FFFF.
void Append_Utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool Is_Valid_Utf8(std::string_view s)
{
    // Utf8_Length_At gives the byte length of the sequence at i, zero when it does not decode; one
    // bad sequence anywhere rejects the whole text, and Decode_Lng_Text then reads it as
    // Windows-1252.
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8_Length_At(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// 0x80-0x9F of Windows-1252; the five bytes the code page leaves undefined
// map to the C1 controls of the same value, as the Windows conversion does.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every byte becomes one code point: 0x80-0x9F through the table, every other byte as the same
// number, e.g. 0xE9 gives U+00E9 (bytes C3 A9). Those bytes can grow to two or three, so the
// quarter reserved extra is only a first guess.
std::string From_Cp1252(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (char ch : s) {
        const auto c = static_cast<uint8_t>(ch);
        if (c >= 0x80 && c <= 0x9F)
            Append_Utf8(out, kCp1252High[c - 0x80]);
        else
            Append_Utf8(out, c);
    }
    return out;
}

// A lone surrogate or an odd last byte becomes U+FFFD.
std::string From_Utf16(std::string_view s, bool bigEndian)
{
    std::string out;
    out.reserve(s.size());
    // An odd trailing byte makes no unit; it is turned into U+FFFD after the loop.
    const size_t units = s.size() / 2;
    // Joins two bytes into one unit in the order the BOM named: after FF FE the low byte comes
    // first.
    auto unit = [&](size_t k) -> char16_t {
        const auto a = static_cast<uint8_t>(s[2 * k]);
        const auto b = static_cast<uint8_t>(s[2 * k + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (size_t k = 0; k < units; ++k) {
        const char16_t u = unit(k);
        // A high surrogate pairs only with a low one right after it; e.g. D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = U+1F600, and k skips the low unit.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char16_t v = unit(k + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                Append_Utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(v) - 0xDC00));
                ++k;
                continue;
            }
        }
        // Reached by a high surrogate without a low one after it and by a low surrogate on its
        // own.
        if (u >= 0xD800 && u <= 0xDFFF)
            Append_Utf8(out, 0xFFFD);
        else
            Append_Utf8(out, u);
    }
    if (s.size() % 2 != 0)
        Append_Utf8(out, 0xFFFD);
    return out;
}

} // namespace

// The slot count is set here and kept by Load_Default_Lang, so Size stays Lang_Table_Size.
TLang_Table::TLang_Table() : FTexts(Lang_Table_Size, kBlank) {}

const std::string& TLang_Table::operator[](int i) const
{
    if (i < 0 || i >= Size())
        return kBlank;
    return FTexts[static_cast<size_t>(i)];
}

std::string& TLang_Table::operator[](int i)
{
    if (i < 0 || i >= Size())
        throw std::out_of_range("Lang_Table index " + std::to_string(i));
    return FTexts[static_cast<size_t>(i)];
}

void TLang_Table::Load_Default_Lang()
{
    // Resetting first drops texts a previous language file set, so a later load does not inherit
    // them.
    FTexts.assign(Lang_Table_Size, kBlank);
    // Each Index is used unchecked, so the built-in list must stay within 0 to Lang_Table_Size -
    // 1.
    for (const TLang_Default& d : Lang_Defaults())
        FTexts[static_cast<size_t>(d.Index)] = d.Text;
}

std::string Decode_Lng_Text(std::string_view bytes)
{
    // A BOM decides the encoding outright and is removed; the bytes after a UTF-8 BOM are passed
    // on unchanged.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return From_Utf16(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return From_Utf16(bytes.substr(2), true);
    // Without a BOM, valid UTF-8 is taken as is; plain ASCII passes this test and would decode the
    // same either way.
    if (Is_Valid_Utf8(bytes))
        return std::string(bytes);
    return From_Cp1252(bytes);
}

bool Apply_Lng_Line(TLang_Table& table, std::string_view rawLine, bool* cut)
{
    // Blanks around the whole line go first; any line not starting with STR is ignored.
    const std::string_view line = Trim_View(rawLine);
    if (line.substr(0, 3) != "STR")
        return false;

    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    // The whole number between "STR" and "=" is the index, so "STR12=x" names
    // slot 12; with the usual blank before "=" this is the same reading as
    // dropping the character just before "=".
    const std::optional<int32_t> index = Str_To_Int(Trim_View(line.substr(3, eq - 3)));
    // Indices outside the table are ignored rather than failing the load, since the writing
    // operator[] would throw for them.
    if (!index || *index < 0 || *index >= Lang_Table_Size)
        return false;

    std::string_view text = Trim_View(line.substr(eq + 1));
    // An empty text would leave the slot empty, against the table's rule that every slot holds at
    // least a blank.
    if (text.empty())
        return false;
    if (const size_t c = text.find(kComment); c != std::string_view::npos)
        text = Trim_View(text.substr(0, c));
    // A line holding only a comment changes nothing, like a line without text.
    if (text.empty())
        return false;
    // A leading pilcrow is dropped and a later one ends the text, so blanks around a text survive
    // the trimming: "¶ Open ¶x" gives " Open ".
    if (text.substr(0, kPilcrow.size()) == kPilcrow)
        text.remove_prefix(kPilcrow.size());
    if (const size_t p = text.find(kPilcrow); p != std::string_view::npos)
        text = text.substr(0, p);

    // Cut_Utf8 does the shortening; cut is only ever set, never cleared, so the caller starts it
    // false.
    if (text.size() > Max_Lang_Text_Bytes) {
        text = Cut_Utf8(text, Max_Lang_Text_Bytes);
        if (cut)
            *cut = true;
    }
    table[*index] = std::string(text);
    return true;
}

bool Load_Lng_File(TLang_Table& table, const std::filesystem::path& file, TLng_Load_Notes* notes)
{
    std::string bytes, why;
    // Read_Outside_File caps the size and says why it refused; a missing file is the normal case
    // of no translation and gives no note.
    const Source_Status status = Read_Outside_File(file, kMax_Language_File_Bytes, bytes, why);
    if (status != Source_Status::Ok) {
        if (notes && status != Source_Status::Missing)
            notes->push_back("The language file \"" + Message_Value(Path_Text(file)) +
                             "\" is not used: " + why + ".");
        return false;
    }
    const std::string text = Decode_Lng_Text(bytes);
    // Frees the raw bytes once the decoded copy exists, so both are not held while lines are
    // applied.
    bytes = std::string();

    size_t cut = 0;
    size_t start = 0;
    while (start < text.size()) {
        // CR and LF each end a line; the check below makes a CR LF pair a single end.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        bool lineCut = false;
        // Lines that set nothing are skipped silently; only cuts are counted.
        Apply_Lng_Line(table, std::string_view(text).substr(start, end - start), &lineCut);
        cut += lineCut ? 1 : 0;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    // One note for the whole file; e.g. three cut lines give "... has 3 texts longer than 2000
    // bytes; they are cut to that length."
    if (notes && cut > 0)
        notes->push_back("The language file \"" + Message_Value(Path_Text(file)) + "\" has " +
                         std::to_string(cut) + (cut == 1 ? " text" : " texts") + " longer than " +
                         std::to_string(Max_Lang_Text_Bytes) + " bytes; " +
                         (cut == 1 ? "it is" : "they are") + " cut to that length.");
    return true;
}

bool Load_Language(TLang_Table& table, const std::string& folderLanguage, std::string& languageName,
                   TLng_Load_Notes* notes)
{
    namespace fs = std::filesystem;
    // Built-in texts first, so slots a file omits, and every slot when no file loads, still show
    // English.
    table.Load_Default_Lang();
    std::error_code ec;
    // An empty name passes this check but fails the one below, so it goes straight to the English
    // fallback.
    if (!languageName.empty() && !Is_Plain_Name(languageName)) {
        // "../../x" would load a file from anywhere.
        if (notes)
            notes->push_back("The language \"" + Message_Value(languageName) +
                             "\" is not a plain name inside the language folder; English is used.");
    } else {
        const fs::path file = fs::path(folderLanguage) / (languageName + ".lng");
        // A file that is there but refused (a FIFO, far too large) counts
        // as none, so the program still starts in a language.
        if (!languageName.empty() && fs::exists(file, ec) && !fs::is_directory(file, ec) &&
            Load_Lng_File(table, file, notes))
            return true;
    }

    // English.lng is not read again when it was the requested file and just failed; languageName
    // becomes English in every fallback, including a rejected or missing name.
    const bool triedEnglish = languageName == "English";
    languageName = "English";
    const fs::path english = fs::path(folderLanguage) / "English.lng";
    if (!triedEnglish && fs::exists(english, ec) && !fs::is_directory(english, ec))
        Load_Lng_File(table, english, notes);
    // False even when English.lng was applied: true means only that the requested language was
    // read.
    return false;
}

} // namespace quildor
