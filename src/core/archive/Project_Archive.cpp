/*
 * Packs a project folder into one zip file and unpacks such a file into a new project folder,
 * checking every entry before anything is written. Import runs Check_Headers, which walks
 * libarchive's headers and also reads the zip's central directory itself through Check_Raw_Names.
 * It then makes a hidden staging folder, and Unpack reads the archive a second time, comparing
 * each header with the checked list. Finally renameat2 moves the staging folder into place without
 * replacing anything. Export lists files with Project_Archive_Files, writes them to a hidden
 * temporary file beside the target and renames it over the target. Archive_Entry_Problem is the
 * one rule for which names a project may hold, applied on import and when choosing GSDML files on
 * export.
 */
#include "archive/Project_Archive.h"

#include "common/UComon.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quildor {

namespace fs = std::filesystem;

namespace {

// At least one of these two files must be present: Check_Headers refuses an archive holding
// neither, and Project_Archive_Files refuses to export a folder holding neither.
constexpr const char* File_ParGen = "ParGen.xml";
constexpr const char* File_Network = "PROFINET_Master_Network.xml";
// The only two paths under bin/ that Archive_Entry_Problem accepts as files.
constexpr const char* Bin_Files[] = {"bin/bank1.bin", "bin/bank2.bin"};

// Deleters that let unique_ptr free libarchive handles on every exit, thrown exceptions included.
struct Reader_Free {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct Writer_Free {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct Entry_Free {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using Reader = std::unique_ptr<archive, Reader_Free>;

// Quotes a name for messages, writing each byte below 0x20 and 0x7F as \xNN so control bytes never
// reach the message raw; e.g. a, newline, b becomes "a\x0Ab". Bytes from 0x80 up pass unchanged.
std::string Shown_Name(std::string_view name)
{
    std::string out;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            char hex[8];
            // "\x0A" plus its NUL is five bytes, within the 8-byte buffer.
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return "\"" + out + "\"";
}

// libarchive's text for the handle's last error, or a fixed text when it has none.
std::string Error_Of(archive* a)
{
    const char* s = archive_error_string(a);
    return s != nullptr ? s : "unknown error";
}

// The reader accepts only the zip format, so any other format, or a file that cannot be opened, is
// refused with libarchive's reason. Reads go in 64 KiB blocks.
Reader Open_Reader(const fs::path& file)
{
    Reader a(archive_read_new());
    if (!a)
        throw QuildorError("Not enough memory to read the project file.");
    archive_read_support_format_zip(a.get());
    if (archive_read_open_filename(a.get(), file.c_str(), 64 * 1024) != ARCHIVE_OK)
        throw Archive_Refused("not a readable zip file: " + Error_Of(a.get()));
    return a;
}

// Link names are tested before the file type, so a link entry reports as a link whatever type it
// declares; types other than regular, folder and link become Other.
TArchive_Entry_Kind Kind_Of(archive_entry* e)
{
    if (archive_entry_hardlink(e) != nullptr)
        return TArchive_Entry_Kind::Hard_Link;
    if (archive_entry_symlink(e) != nullptr)
        return TArchive_Entry_Kind::Symbolic_Link;
    switch (archive_entry_filetype(e)) {
    case AE_IFREG:
        return TArchive_Entry_Kind::File;
    case AE_IFDIR:
        return TArchive_Entry_Kind::Folder;
    case AE_IFLNK:
        return TArchive_Entry_Kind::Symbolic_Link;
    default:
        return TArchive_Entry_Kind::Other;
    }
}

// The entry's name as libarchive gives it. libarchive ends a name at a NUL
// (Raw_Names_With_Nul finds those names).
std::string Entry_Name(archive_entry* e)
{
    // Prefers the UTF-8 name and falls back to the raw one; an entry with neither yields an empty
    // name, which Archive_Entry_Problem then refuses.
    const char* p = archive_entry_pathname_utf8(e);
    if (p == nullptr)
        p = archive_entry_pathname(e);
    return p != nullptr ? std::string(p) : std::string();
}

// Little-endian reads with no bounds check: callers keep at within the string; e.g. bytes 0x34
// 0x12 give 0x1234.
uint16_t Le16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                         << 8);
}
uint32_t Le32(const std::string& b, size_t at)
{
    return static_cast<uint32_t>(Le16(b, at)) | static_cast<uint32_t>(Le16(b, at + 2)) << 16;
}
uint64_t Le64(const std::string& b, size_t at)
{
    return static_cast<uint64_t>(Le32(b, at)) | static_cast<uint64_t>(Le32(b, at + 4)) << 32;
}

// libarchive cuts an entry's name at a NUL, so "GSDML/a.xml\0x" would come
// through as "GSDML/a.xml". The zip's central directory keeps every name
// with its length; this reads only those names (the content stays
// libarchive's) and refuses the archive when one holds a NUL. A directory
// it cannot find counts as damaged.
void Check_Raw_Names(const fs::path& file)
{
    // Each read clears the stream state first, so an earlier failed read does not block the next
    // seek.
    std::ifstream f(file, std::ios::binary);
    auto read_at = [&](uint64_t pos, uint64_t len) {
        std::string out(static_cast<size_t>(len), '\0');
        f.clear();
        f.seekg(static_cast<std::streamoff>(pos));
        if (!f.read(out.data(), static_cast<std::streamsize>(len)))
            throw Archive_Refused("the zip file is damaged (central directory)");
        return out;
    };
    f.seekg(0, std::ios::end);
    const auto end = f.tellg();
    // 22 bytes is the size of the end-of-central-directory record, the smallest possible zip.
    if (!f || end < 22)
        throw Archive_Refused("not a zip file");
    const uint64_t size = static_cast<uint64_t>(end);
    // That record lies within the last 22 bytes plus at most a 65535-byte comment, so only this
    // tail is searched; e.g. a 100000-byte file is read from 34443 (100000 − 65557).
    const uint64_t tail_at = size > 65535 + 22 ? size - (65535 + 22) : 0;
    const std::string tail = read_at(tail_at, size - tail_at);
    // The last signature in the tail is taken, and the record must fit in the tail so the fields
    // read below exist.
    const size_t eocd = tail.rfind(std::string("PK\x05\x06", 4));
    if (eocd == std::string::npos || eocd + 22 > tail.size())
        throw Archive_Refused("not a zip file (no central directory)");
    // Entry count, directory size and directory offset at their standard offsets 10, 12 and 16 of
    // the record.
    uint64_t count = Le16(tail, eocd + 10);
    uint64_t cd_size = Le32(tail, eocd + 12);
    uint64_t offset = Le32(tail, eocd + 16);
    // A field at its all-ones maximum means the real value sits in the zip64 record; its locator
    // lies 20 bytes before, and the locator's field at +8 says where the 56-byte zip64 record
    // starts.
    if ((count == 0xFFFF || cd_size == 0xFFFFFFFF || offset == 0xFFFFFFFF) && eocd >= 20 &&
        tail.compare(eocd - 20, 4, std::string("PK\x06\x07", 4)) == 0) {
        const uint64_t z64_at = Le64(tail, eocd - 20 + 8);
        if (z64_at + 56 > size)
            throw Archive_Refused("the zip file is damaged (zip64 directory)");
        const std::string z64 = read_at(z64_at, 56);
        if (z64.compare(0, 4, std::string("PK\x06\x06", 4)) != 0)
            throw Archive_Refused("the zip file is damaged (zip64 directory)");
        // The zip64 record's 64-bit count, size and offset at 32, 40 and 48 replace the short
        // values.
        count = Le64(z64, 32);
        cd_size = Le64(z64, 40);
        offset = Le64(z64, 48);
    }
    // The directory must lie inside the file and be at most 64 MiB, so read_at never allocates
    // more. Comparing with size − offset avoids overflowing offset + cd_size.
    if (offset > size || cd_size > size - offset || cd_size > (64U << 20))
        throw Archive_Refused("the zip file is damaged (central directory)");
    const std::string b = read_at(offset, cd_size);
    size_t at = 0;
    // Each central header is 46 fixed bytes followed by name, extra field and comment, whose
    // lengths sit at 28, 30 and 32; e.g. name 10, extra 24, comment 0 moves the cursor by 80. Only
    // names are examined.
    for (uint64_t k = 0; k < count; ++k) {
        if (at + 46 > b.size() || b.compare(at, 4, std::string("PK\x01\x02", 4)) != 0)
            throw Archive_Refused("the zip file is damaged (central directory)");
        const size_t nlen = Le16(b, at + 28), xlen = Le16(b, at + 30), clen = Le16(b, at + 32);
        if (at + 46 + nlen > b.size())
            throw Archive_Refused("the zip file is damaged (central directory)");
        const std::string_view name(b.data() + at + 46, nlen);
        if (name.find('\0') != std::string_view::npos)
            throw Archive_Refused("the entry " + Shown_Name(name) + " has a NUL in its name");
        at += 46 + nlen + xlen + clen;
    }
}

// One entry as the first pass saw it, kept in archive order; Unpack relies on that order and
// treats Size as the exact length.
struct Checked_Entry {
    std::string Name;
    TArchive_Entry_Kind Kind;
    uint64_t Size;
};

// Every header, checked; nothing read beyond the headers.
std::vector<Checked_Entry> Check_Headers(const fs::path& file, const TArchive_Limits& limits)
{
    // Opening first means a file libarchive cannot read is refused with its reason before the raw
    // directory is parsed.
    Reader a = Open_Reader(file);
    Check_Raw_Names(file);
    std::vector<Checked_Entry> out;
    std::set<std::string> seen;
    uint64_t total = 0;
    bool project_file = false;
    for (;;) {
        archive_entry* e = nullptr;
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK)
            throw Archive_Refused("the zip file is damaged: " + Error_Of(a.get()));
        // Tested before the entry is added, so at most Max_Entries entries pass.
        if (out.size() >= limits.Max_Entries)
            throw Archive_Refused("more than " + std::to_string(limits.Max_Entries) + " entries");
        Checked_Entry c{Entry_Name(e), Kind_Of(e), 0};
        if (const auto why = Archive_Entry_Problem(c.Name, c.Kind))
            throw Archive_Refused(*why);
        if (c.Kind == TArchive_Entry_Kind::File) {
            // An entry without a declared size is refused, since Unpack enforces that size.
            if (!archive_entry_size_is_set(e) || archive_entry_size(e) < 0)
                throw Archive_Refused("the entry " + Shown_Name(c.Name) + " does not declare its size");
            c.Size = static_cast<uint64_t>(archive_entry_size(e));
            // The first test catches one oversized entry, the second the running sum; e.g. with a
            // 100 MB limit, entries of 60 and 50 MB fail on the second (110 > 100). The message
            // shows the limit in MiB via >> 20.
            if (c.Size > limits.Max_Unpacked || total + c.Size > limits.Max_Unpacked)
                throw Archive_Refused("it unpacks to more than " + std::to_string(limits.Max_Unpacked >> 20) +
                                      " MB");
            total += c.Size;
            // Only the exact top-level names count, so a ParGen.xml in a subfolder would not do.
            if (c.Name == File_ParGen || c.Name == File_Network)
                project_file = true;
        }
        // Folder entries may be written with or without their "/".
        std::string key = c.Name;
        if (!key.empty() && key.back() == '/')
            key.pop_back();
        // Names are compared ASCII-lowercased and without a trailing slash, so "GSDML/A.xml" and
        // "gsdml/a.xml", or "bin" and "bin/", count as the same entry.
        if (!seen.insert(Lower_Ascii(key)).second)
            throw Archive_Refused("the entry " + Shown_Name(c.Name) + " is there twice");
        out.push_back(std::move(c));
    }
    if (!project_file)
        throw Archive_Refused(std::string("it holds neither ") + File_ParGen + " nor " + File_Network);
    return out;
}

// Errors are ignored: it runs on cleanup paths where another failure is already being reported.
void Remove_Quietly(const fs::path& p)
{
    std::error_code ec;
    fs::remove_all(p, ec);
}

// A new, empty, hidden folder beside the project to be.
fs::path Make_Staging_Folder(const fs::path& folderProjects, const std::string& name)
{
    // The process id plus a per-process counter make names like ".Plant.import-4711-0". A taken
    // name is retried up to 100 times; any other mkdir error is thrown at once.
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < 100; ++tries) {
        const fs::path p = folderProjects / ("." + name + ".import-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(counter.fetch_add(1)));
        // mkdir fails when the path exists, so the folder returned is always one this call
        // created.
        if (::mkdir(p.c_str(), 0755) == 0)
            return p;
        if (errno != EEXIST)
            throw QuildorError("Cannot create a folder in \"" + Path_Text(folderProjects) +
                               "\": " + std::strerror(errno));
    }
    throw QuildorError("Cannot create a folder in \"" + Path_Text(folderProjects) + "\".");
}

void Unpack(const fs::path& file, const fs::path& staging, const std::vector<Checked_Entry>& checked,
            const TArchive_Limits& limits)
{
    // A second, independent pass over the file, expected to yield the headers in the same order as
    // Check_Headers saw them.
    Reader a = Open_Reader(file);
    std::vector<char> buffer(64 * 1024);
    uint64_t total = 0;
    for (const Checked_Entry& c : checked) {
        archive_entry* e = nullptr;
        // An archive yielding fewer headers than the first pass gets EOF here and is refused.
        if (archive_read_next_header(a.get(), &e) != ARCHIVE_OK)
            throw Archive_Refused("the zip file is damaged: " + Error_Of(a.get()));
        // The archive must read the same way twice.
        if (Entry_Name(e) != c.Name || Kind_Of(e) != c.Kind)
            throw Archive_Refused("the zip file changed while it was read");
        std::string rel = c.Name;
        // The trailing slash is dropped; an existing folder is accepted, since Import_Project has
        // already made bin.
        if (c.Kind == TArchive_Entry_Kind::Folder) {
            if (rel.back() == '/')
                rel.pop_back();
            if (::mkdir((staging / rel).c_str(), 0755) != 0 && errno != EEXIST)
                throw QuildorError("Cannot create \"" + rel + "\": " + std::strerror(errno));
            continue;
        }
        // Accepted file names hold at most one slash (bin/… or GSDML/…), so creating the first
        // component is enough for the parent.
        const auto slash = rel.find('/');
        if (slash != std::string::npos && ::mkdir((staging / rel.substr(0, slash)).c_str(), 0755) != 0 &&
            errno != EEXIST)
            throw QuildorError("Cannot create \"" + rel.substr(0, slash) + "\": " + std::strerror(errno));
        const fs::path target = staging / rel;
        // O_EXCL and O_NOFOLLOW mean an existing file or link at the path is never opened or
        // followed; the create fails instead.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            throw QuildorError("Cannot create \"" + rel + "\": " + std::strerror(errno));
        uint64_t written = 0;
        bool ok = true;
        std::string why;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0) {
                ok = false;
                why = "the entry " + Shown_Name(c.Name) + " is damaged: " + Error_Of(a.get());
                break;
            }
            written += static_cast<uint64_t>(n);
            total += static_cast<uint64_t>(n);
            // Checked before the chunk is written, so bytes beyond an entry's declared size or the
            // total limit never reach the disk.
            if (written > c.Size || total > limits.Max_Unpacked) {
                ok = false;
                why = "the entry " + Shown_Name(c.Name) + " unpacks to more than it declares";
                break;
            }
            // write may take only part of a chunk, so this loops until all of it is written,
            // retrying after EINTR.
            for (la_ssize_t off = 0; off < n;) {
                const ssize_t w = ::write(fd, buffer.data() + off, static_cast<size_t>(n - off));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    ::close(fd);
                    throw QuildorError("Cannot write \"" + rel + "\": " + std::strerror(errno));
                }
                off += w;
            }
        }
        // A write error reported only at close still fails the import, unless a refusal is already
        // pending, which is then reported instead.
        if (::close(fd) != 0 && ok)
            throw QuildorError("Cannot write \"" + rel + "\": " + std::strerror(errno));
        if (!ok)
            throw Archive_Refused(why);
        // Fewer bytes than declared is also refused, so every file unpacked has exactly its
        // declared size.
        if (written != c.Size)
            throw Archive_Refused("the entry " + Shown_Name(c.Name) + " is shorter than it declares");
    }
}

} // namespace

// Returns the reason an entry cannot be in a project, or nothing when name and kind fit. The only
// accepted entries are the bin and GSDML folders, the two project files, the two bin files and
// GSDML/<name>.xml; the earlier tests mostly choose a clearer message for a refused name.
std::optional<std::string> Archive_Entry_Problem(std::string_view name, TArchive_Entry_Kind kind)
{
    const std::string shown = Shown_Name(name);
    if (name.empty())
        return std::string("an entry has no name");
    if (name.find('\0') != std::string_view::npos)
        return "the entry " + shown + " has a NUL in its name";
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return "the entry " + shown + " has a control character in its name";
    }
    // A second character ':' marks a drive-style name such as "C:x".
    if (name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':'))
        return "the entry " + shown + " has an absolute path";
    if (name.find('\\') != std::string_view::npos)
        return "the entry " + shown + " has a backslash in its name";
    {
        // Splits the name at each slash and refuses a ".." part, e.g. "GSDML/../x"; "..." passes
        // this step.
        std::string_view rest = name;
        while (!rest.empty()) {
            const auto slash = rest.find('/');
            const std::string_view part = rest.substr(0, slash);
            if (part == "..")
                return "the entry " + shown + " leads out of its folder (\"..\")";
            if (slash == std::string_view::npos)
                break;
            rest.remove_prefix(slash + 1);
        }
    }
    switch (kind) {
    case TArchive_Entry_Kind::Symbolic_Link:
        return "the entry " + shown + " is a symbolic link";
    case TArchive_Entry_Kind::Hard_Link:
        return "the entry " + shown + " is a hard link";
    case TArchive_Entry_Kind::Other:
        return "the entry " + shown + " is a device, FIFO or socket, not a file";
    case TArchive_Entry_Kind::Folder:
        if (name == "bin" || name == "bin/" || name == "GSDML" || name == "GSDML/")
            return std::nullopt;
        return "the folder " + shown + " is not one a project holds";
    case TArchive_Entry_Kind::File:
        break;
    }
    if (name == File_ParGen || name == File_Network || name == Bin_Files[0] || name == Bin_Files[1])
        return std::nullopt;
    // The file part must be non-empty, hold no slash, not start with a dot, be at most 255 bytes
    // and end in ".xml" by Same_Text; e.g. "GSDML/a.xml" passes, while "GSDML/.xml",
    // "GSDML/.a.xml" and "GSDML/sub/a.xml" do not.
    if (name.starts_with("GSDML/")) {
        const std::string_view file = name.substr(6);
        if (!file.empty() && file.find('/') == std::string_view::npos && file.front() != '.' &&
            file.size() <= 255 && file.size() > 4 && Same_Text(file.substr(file.size() - 4), ".xml"))
            return std::nullopt;
    }
    return "the entry " + shown + " is not a file a project holds";
}

// Lists files in the order project files, GSDML files sorted, bin files. GSDML files are filtered
// through Archive_Entry_Problem, so export never writes a name import refuses; a missing GSDML
// folder or an iteration error just yields no GSDML files.
std::vector<std::string> Project_Archive_Files(const fs::path& folderProject)
{
    std::error_code ec;
    std::vector<std::string> out;
    for (const char* f : {File_ParGen, File_Network})
        if (fs::is_regular_file(folderProject / f, ec))
            out.emplace_back(f);
    if (out.empty())
        throw QuildorError("\"" + Path_Text(folderProject) + "\" holds neither " + File_ParGen + " nor " +
                           File_Network + ".");
    std::vector<std::string> gsdml;
    for (fs::directory_iterator it(folderProject / "GSDML", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (it->is_regular_file(ec) && !Archive_Entry_Problem("GSDML/" + n, TArchive_Entry_Kind::File))
            gsdml.push_back("GSDML/" + n);
    }
    std::sort(gsdml.begin(), gsdml.end());
    out.insert(out.end(), gsdml.begin(), gsdml.end());
    for (const char* f : Bin_Files)
        if (fs::is_regular_file(folderProject / f, ec))
            out.emplace_back(f);
    return out;
}

void Export_Project(const fs::path& folderProject, const fs::path& file)
{
    const std::vector<std::string> names = Project_Archive_Files(folderProject);
    // The temporary file sits in the target's folder, so the final rename stays within one
    // filesystem.
    const fs::path tmp =
        file.parent_path() / ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()));
    std::unique_ptr<archive, Writer_Free> a(archive_write_new());
    if (!a)
        throw QuildorError("Not enough memory to write the project file.");
    archive_write_set_format_zip(a.get());
    archive_write_zip_set_compression_deflate(a.get());
    // The writer is freed before the file is removed, so the temporary file is closed first.
    auto fail = [&](const std::string& what) {
        const std::string why = what + ": " + Error_Of(a.get());
        a.reset();
        Remove_Quietly(tmp);
        throw QuildorError("Cannot write \"" + Path_Text(file) + "\": " + why);
    };
    if (archive_write_open_filename(a.get(), tmp.c_str()) != ARCHIVE_OK)
        fail("cannot create it");
    for (const std::string& name : names) {
        // Each file is read whole into memory before its entry is written.
        const auto bytes = Read_File(folderProject / name);
        if (!bytes) {
            a.reset();
            Remove_Quietly(tmp);
            throw QuildorError("Cannot read \"" + Path_Text(folderProject / name) + "\".");
        }
        std::unique_ptr<archive_entry, Entry_Free> e(archive_entry_new());
        archive_entry_set_pathname_utf8(e.get(), name.c_str());
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0644);
        archive_entry_set_size(e.get(), static_cast<la_int64_t>(bytes->size()));
        // The file's modification time is copied when stat succeeds; otherwise it stays unset.
        struct stat st {};
        if (::stat((folderProject / name).c_str(), &st) == 0)
            archive_entry_set_mtime(e.get(), st.st_mtime, 0);
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK)
            fail(name);
        // An empty file gets its header only, with no data write.
        if (!bytes->empty() && archive_write_data(a.get(), bytes->data(), bytes->size()) !=
                                   static_cast<la_ssize_t>(bytes->size()))
            fail(name);
    }
    // Checked because closing writes the zip's central directory; a failure there leaves an
    // unusable file.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        fail("cannot finish it");
    a.reset();
    std::error_code ec;
    // The finished file replaces whatever is at the target path.
    fs::rename(tmp, file, ec);
    if (ec) {
        Remove_Quietly(tmp);
        throw QuildorError("Cannot write \"" + Path_Text(file) + "\": " + ec.message());
    }
}

// Runs the full header check and discards the entry list.
void Check_Project_Archive(const fs::path& file, const TArchive_Limits& limits)
{
    Check_Headers(file, limits);
}

// A name must be non-empty, start with no dot, hold no slash, backslash or control byte, and be at
// most 200 bytes. Since staging folders always start with a dot, no valid project name can match
// one.
std::optional<std::string> Project_Name_Problem(std::string_view name)
{
    if (name.empty())
        return std::string("the name is empty");
    if (name == "." || name == ".." || name.front() == '.')
        return std::string("the name starts with a dot");
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F)
            return std::string("the name holds a separator or a control character");
    }
    if (name.size() > 200)
        return std::string("the name is too long");
    return std::nullopt;
}

// Strips the first matching suffix, Project_Archive_Suffix tried before ".zip", compared with
// Same_Text. A name no longer than the suffix keeps it; e.g. ".zip" stays ".zip" and is then
// refused for its leading dot.
std::string Project_Name_From_Archive(const fs::path& file)
{
    std::string n = file.filename().string();
    for (const std::string_view suffix :
         {std::string_view(Project_Archive_Suffix), std::string_view(".zip")}) {
        if (n.size() > suffix.size() &&
            Same_Text(std::string_view(n).substr(n.size() - suffix.size()), suffix)) {
            n.resize(n.size() - suffix.size());
            break;
        }
    }
    return n;
}

fs::path Import_Project(const fs::path& file, const fs::path& folderProjects, const std::string& name,
                        const TArchive_Limits& limits)
{
    // The name is checked before any filesystem work.
    if (const auto why = Project_Name_Problem(name))
        throw QuildorError("\"" + name + "\" cannot name a project: " + *why + ".");
    const fs::path target = folderProjects / name;
    std::error_code ec;
    // symlink_status makes even a dangling link at the target count as taken; the rename below
    // checks again.
    if (fs::exists(fs::symlink_status(target, ec)))
        throw Project_Exists("A project \"" + name + "\" exists already.");

    // All checks finish before the staging folder exists, so a refused archive leaves nothing
    // behind.
    const std::vector<Checked_Entry> checked = Check_Headers(file, limits);

    const fs::path staging = Make_Staging_Folder(folderProjects, name);
    try {
        // bin is created even when the archive has no bin entries.
        if (::mkdir((staging / "bin").c_str(), 0755) != 0 && errno != EEXIST)
            throw QuildorError("Cannot create the bin folder: " + std::string(std::strerror(errno)));
        Unpack(file, staging, checked, limits);
        // Into place only when nothing is there: never over another project.
        if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            const int err = errno;
            if (err == EEXIST || err == ENOTEMPTY)
                throw Project_Exists("A project \"" + name + "\" exists already.");
            throw QuildorError("Cannot create \"" + Path_Text(target) + "\": " + std::strerror(err));
        }
    } catch (...) {
        // Any failure removes the staging folder and rethrows the same exception.
        Remove_Quietly(staging);
        throw;
    }
    return target;
}

} // namespace quildor
