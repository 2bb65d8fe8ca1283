// Atomic replacement of one file, or of several files of one folder that
// belong together (the two image files).
//
// Temporary files are created exclusively (O_CREAT|O_EXCL|O_NOFOLLOW) under
// names with 64 random bits, so nothing planted in the folder (a file or a
// symbolic link under a guessed name) is ever written through.
//
// A set of files is replaced under a journal kept beside them:
//   1. every new content goes to its own temporary file, flushed;
//   2. every file about to be replaced gets a second name (a hard link, or a
//      copy where the file system has no links), so its old content survives;
//   3. the journal, written atomically itself, names the three files of each
//      member and says "forward": from here the new set is the outcome;
//   4. the temporaries are renamed over their targets, the folder flushed;
//   5. the journal and the old contents' second names are removed.
// A failure in step 4 rewrites the journal to "back" and restores the old
// contents. A process killed anywhere leaves the journal (or none): the next
// writer of the set completes it in the direction it names before doing
// anything else, and removes the temporaries a killed run left behind. So,
// once the next run has started, the folder never holds a mix of old and new.
//
// Writers of one folder are serialised with an advisory lock on the folder,
// so one run never takes another's temporaries for leftovers.

#include "common/Errors.h"
#include "common/File_Faults.h"
#include "common/Outside_File.h"
#include "common/UComon.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quildor {

namespace fs = std::filesystem;

namespace {

std::mutex Hook_Mutex;
File_Fault_Hook Fault_Hook;
std::chrono::milliseconds Lock_Wait_Limit{Default_Lock_Wait_Limit};
Lock_Wait_Notice Wait_Notice;

// Asks the test hook; sets errno and returns false when the step must fail.
bool Step_Allowed(File_Step step, const fs::path& path)
{
    File_Fault_Hook hook;
    {
        std::lock_guard<std::mutex> lock(Hook_Mutex);
        hook = Fault_Hook;
    }
    if (!hook)
        return true;
    const int e = hook(step, path);
    if (e == 0)
        return true;
    errno = e;
    return false;
}

[[noreturn]] void Fail(const char* what, const fs::path& path, int err)
{
    throw QuildorError(std::string(what) + " \"" + Path_Text(path) + "\": " + std::strerror(err));
}

std::string Seconds_Text(std::chrono::milliseconds ms)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(ms.count()) / 1000.0);
    return buf;
}

fs::path Folder_Of(const fs::path& path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// ---- names ------------------------------------------------------------------

constexpr size_t Random_Digits = 16;
constexpr std::string_view Single_Suffix = ".tmp"; // Write_File_Atomic
constexpr std::string_view Set_Suffix = ".part";   // members of a set, new and old

std::string Random_Hex()
{
    uint64_t v = 0;
    if (::getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v)) {
        std::random_device rd;
        v = (uint64_t{rd()} << 32) ^ rd();
    }
    static const char Digits[] = "0123456789abcdef";
    std::string s(Random_Digits, '0');
    for (size_t i = 0; i < Random_Digits; ++i, v >>= 4)
        s[i] = Digits[v & 0xF];
    return s;
}

std::string Temporary_Name(const std::string& target, std::string_view suffix)
{
    return "." + target + "." + Random_Hex() + std::string(suffix);
}

// True for a name Temporary_Name could have given for `target`.
bool Is_Temporary_Of(std::string_view name, const std::string& target, std::string_view suffix)
{
    const size_t prefix = target.size() + 2;
    if (name.size() != prefix + Random_Digits + suffix.size() || name[0] != '.' ||
        name.substr(1, target.size()) != target || name[prefix - 1] != '.' ||
        name.substr(prefix + Random_Digits) != suffix)
        return false;
    for (char c : name.substr(prefix, Random_Digits))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Earlier versions wrote "<target>.tmp<pid>_<n>" and left it behind when
// killed.
bool Is_Old_Style_Temporary(std::string_view name, const std::string& target)
{
    const std::string prefix = target + ".tmp";
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return false;
    const std::string_view rest = name.substr(prefix.size());
    const size_t sep = rest.find('_');
    auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return sep != std::string_view::npos && digits(rest.substr(0, sep)) && digits(rest.substr(sep + 1));
}

std::string Journal_Name(const std::string& firstTarget)
{
    return "." + firstTarget + ".journal";
}

// ---- steps --------------------------------------------------------------------

// The folder's lock, held while its files are replaced.
class Folder_Lock {
public:
    explicit Folder_Lock(const fs::path& folder)
    {
        FFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (FFd < 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                Fail("Cannot write into the folder", folder, errno);
            return; // a folder we may write but not read: go on unlocked
        }
        // Another writer holds the folder (a second configurator, a build
        // server's compile): wait for it, saying so, but not forever.
        if (::flock(FFd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return; // a file system without locks: go on unlocked, as before
        std::chrono::milliseconds limit;
        Lock_Wait_Notice notice;
        {
            std::lock_guard<std::mutex> lock(Hook_Mutex);
            limit = Lock_Wait_Limit;
            notice = Wait_Notice;
        }
        if (notice)
            notice(folder);
        const auto until = std::chrono::steady_clock::now() + limit;
        while (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() >= until) {
                ::close(FFd);
                FFd = -1;
                throw QuildorError("Cannot write into the folder \"" + Path_Text(folder) +
                                   "\": another program has been writing there for " + Seconds_Text(limit) +
                                   " s; try again when it has finished.");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Folder_Lock()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    Folder_Lock(const Folder_Lock&) = delete;
    Folder_Lock& operator=(const Folder_Lock&) = delete;

    // Makes renames and removals in the folder durable.
    bool Flush(const fs::path& folder) const
    {
        if (!Step_Allowed(File_Step::Flush, folder))
            return false;
        return FFd < 0 || ::fsync(FFd) == 0;
    }

private:
    int FFd = -1;
};

bool Do_Rename(const fs::path& from, const fs::path& to)
{
    return Step_Allowed(File_Step::Rename, to) && ::rename(from.c_str(), to.c_str()) == 0;
}

// Removing a name that is already gone counts as done.
bool Do_Remove(const fs::path& path)
{
    return Step_Allowed(File_Step::Remove, path) && (::unlink(path.c_str()) == 0 || errno == ENOENT);
}

bool Exists_No_Follow(const fs::path& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Creates a new file exclusively under a random name in `folder` and writes
// `content` to it, flushed. Returns its path; throws (leaving nothing) on
// failure, naming `target`.
fs::path Write_Temporary(const fs::path& folder, const fs::path& target, std::string_view suffix,
                         std::string_view content)
{
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = folder / Temporary_Name(target.filename().string(), suffix);
        if (!Step_Allowed(File_Step::Create, tmp))
            Fail("Cannot create file", target, errno);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            Fail("Cannot create file", target, errno);
    }
    if (fd < 0)
        Fail("Cannot create file", target, EEXIST);

    int err = 0;
    if (!Step_Allowed(File_Step::Write, tmp)) {
        err = errno;
    } else {
        size_t done = 0;
        while (done < content.size()) {
            const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                err = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    if (err == 0 && (!Step_Allowed(File_Step::Flush, tmp) || ::fsync(fd) != 0))
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        Fail("Cannot write file", target, err);
    }
    return tmp;
}

// Removes what killed writers of `target` left in `folder`. A leftover that
// cannot be removed is harmless (no journal names it) and stays.
void Remove_Leftovers(const fs::path& folder, const std::string& target, std::string_view suffix)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (const std::string name = it->path().filename().string();
            Is_Temporary_Of(name, target, suffix) || Is_Old_Style_Temporary(name, target))
            Do_Remove(it->path());
}
// ---- journal ------------------------------------------------------------------

struct Member {
    std::string Target, New, Old; // file names in the folder; Old empty: no old file
};

struct Journal {
    bool Forward = true;
    std::vector<Member> Members;
};

constexpr std::string_view Journal_Magic = "quildor-file-set 1";

std::string Journal_Text(const Journal& j)
{
    std::string t = std::string(Journal_Magic) + "\n" + (j.Forward ? "forward" : "back") + "\n";
    for (const Member& m : j.Members)
        t += m.Target + "\t" + m.New + "\t" + m.Old + "\n";
    return t + "end\n";
}

// A journal is only followed when every name in it is one this writer
// could have made for the targets it is given.
std::optional<Journal> Parse_Journal(const std::string& text, const std::vector<std::string>& targets)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            return std::nullopt;
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    if (lines.size() != targets.size() + 3 || lines[0] != Journal_Magic || lines.back() != "end" ||
        (lines[1] != "forward" && lines[1] != "back"))
        return std::nullopt;
    Journal j;
    j.Forward = lines[1] == "forward";
    for (size_t i = 0; i < targets.size(); ++i) {
        const std::string& l = lines[i + 2];
        const size_t t1 = l.find('\t'), t2 = t1 == std::string::npos ? t1 : l.find('\t', t1 + 1);
        if (t2 == std::string::npos)
            return std::nullopt;
        Member m{l.substr(0, t1), l.substr(t1 + 1, t2 - t1 - 1), l.substr(t2 + 1)};
        if (m.Target != targets[i] || !Is_Temporary_Of(m.New, m.Target, Set_Suffix) ||
            (!m.Old.empty() && !Is_Temporary_Of(m.Old, m.Target, Set_Suffix)))
            return std::nullopt;
        j.Members.push_back(std::move(m));
    }
    return j;
}

void Write_Journal(const Folder_Lock& lock, const fs::path& folder, const std::string& name, const Journal& j)
{
    const fs::path path = folder / name;
    const fs::path tmp = Write_Temporary(folder, path, Single_Suffix, Journal_Text(j));
    if (!Do_Rename(tmp, path)) {
        const int e = errno;
        ::unlink(tmp.c_str());
        Fail("Cannot write file", path, e);
    }
    if (!lock.Flush(folder))
        Fail("Cannot write file", path, errno);
}

// Completes in the direction it names a replacement that the journal shows
// unfinished, then removes the temporaries of every target.
void Recover(const Folder_Lock& lock, const fs::path& folder, const std::vector<std::string>& targets)
{
    const fs::path journalPath = folder / Journal_Name(targets.front());
    if (Exists_No_Follow(journalPath)) {
        struct stat st {};
        std::optional<Journal> j;
        // A real journal is a few lines; anything bigger (or not a plain
        // file) is no journal of ours and is not read whole.
        std::string text, why;
        if (::lstat(journalPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            Read_Outside_File(journalPath, kMax_Journal_Bytes, text, why) == Source_Status::Ok)
            j = Parse_Journal(text, targets);
        for (const Member& m : j ? j->Members : std::vector<Member>{}) {
            const fs::path target = folder / m.Target, fresh = folder / m.New, old = folder / m.Old;
            bool ok = true;
            if (j->Forward) {
                if (Exists_No_Follow(fresh))
                    ok = Do_Rename(fresh, target);
            } else if (!m.Old.empty()) {
                if (Exists_No_Follow(old))
                    ok = Do_Rename(old, target);
            } else if (!Exists_No_Follow(fresh)) {
                ok = Do_Remove(target); // there was no old file: the new one goes
            }
            if (!ok)
                Fail("Cannot complete the interrupted replacement of", target, errno);
        }
        if (j && !lock.Flush(folder))
            Fail("Cannot complete the interrupted replacement of", folder / targets.front(), errno);
        if (!Do_Remove(journalPath))
            Fail("Cannot remove the leftover file", journalPath, errno);
    }
    Remove_Leftovers(folder, Journal_Name(targets.front()), Single_Suffix);
    for (const std::string& t : targets)
        Remove_Leftovers(folder, t, Set_Suffix);
}

// A second name for the content of `target` (a hard link; a copy where the
// file system has none); empty when there is no file to keep.
std::string Keep_Old(const fs::path& folder, const fs::path& target)
{
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        Fail("Cannot write file", target, errno);
    }
    // A symbolic link in the target's place is kept as a link (link() does
    // not follow it) and replaced, never written through.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        Fail("Cannot write file", target, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = Temporary_Name(target.filename().string(), Set_Suffix);
        if (!Step_Allowed(File_Step::Link, folder / name))
            Fail("Cannot write file", target, errno);
        if (::link(target.c_str(), (folder / name).c_str()) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        if ((errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) || S_ISLNK(st.st_mode))
            Fail("Cannot write file", target, errno);
        const auto content = Read_File(target);
        if (!content)
            Fail("Cannot read file", target, errno);
        return Write_Temporary(folder, target, Set_Suffix, *content).filename().string();
    }
    Fail("Cannot write file", target, EEXIST);
}

} // namespace

void Set_File_Fault_Hook(File_Fault_Hook hook)
{
    std::lock_guard<std::mutex> lock(Hook_Mutex);
    Fault_Hook = std::move(hook);
}

void Set_Lock_Wait(std::chrono::milliseconds limit, Lock_Wait_Notice notice)
{
    std::lock_guard<std::mutex> lock(Hook_Mutex);
    Lock_Wait_Limit = limit;
    Wait_Notice = std::move(notice);
}

void Write_File_Atomic(const fs::path& path, std::string_view content)
{
    const fs::path folder = Folder_Of(path);
    const Folder_Lock lock(folder);
    const std::string name = path.filename().string();
    Remove_Leftovers(folder, name, Single_Suffix);
    const fs::path tmp = Write_Temporary(folder, path, Single_Suffix, content);
    if (!Do_Rename(tmp, path)) {
        const int e = errno;
        ::unlink(tmp.c_str());
        Fail("Cannot write file", path, e);
    }
    (void)lock.Flush(folder); // the file is replaced; its name reaches the disk with the next flush
}

void Recover_Files(const std::vector<fs::path>& files)
{
    if (files.empty())
        return;
    const fs::path folder = Folder_Of(files.front());
    std::vector<std::string> names;
    for (const auto& f : files)
        names.push_back(f.filename().string());
    const Folder_Lock lock(folder);
    Recover(lock, folder, names);
}

void Write_Files_Atomic(const std::vector<std::pair<fs::path, std::string_view>>& files)
{
    if (files.empty())
        return;
    const fs::path folder = Folder_Of(files.front().first);
    std::vector<std::string> names;
    for (const auto& [path, content] : files) {
        if (Folder_Of(path) != folder)
            throw QuildorError("Files replaced together must share a folder: \"" + Path_Text(path) + "\"");
        names.push_back(path.filename().string());
    }
    const Folder_Lock lock(folder);
    Recover(lock, folder, names);

    // Steps 1 and 2: new contents and second names of the old ones. A
    // failure here removes what was made; the old files are untouched.
    Journal j;
    try {
        for (const auto& [path, content] : files) {
            Member m{path.filename().string(), {}, {}};
            m.New = Write_Temporary(folder, path, Set_Suffix, content).filename().string();
            j.Members.push_back(m);
            j.Members.back().Old = Keep_Old(folder, path);
        }
    } catch (...) {
        for (const Member& m : j.Members)
            for (const std::string& n : {m.New, m.Old})
                if (!n.empty())
                    ::unlink((folder / n).c_str());
        throw;
    }
    const std::string journal = Journal_Name(names.front());
    try {
        Write_Journal(lock, folder, journal, j); // step 3: the new set is decided
    } catch (...) {
        // Undecided: a journal that did reach the folder goes again, so the
        // next writer does not complete what this one reports as failed.
        if (Do_Remove(folder / journal))
            for (const Member& m : j.Members)
                for (const std::string& n : {m.New, m.Old})
                    if (!n.empty())
                        ::unlink((folder / n).c_str());
        throw;
    }

    // Step 4. On a failure the old set comes back, under a journal saying
    // so, in case this process does not get to finish that either.
    int err = 0;
    fs::path failed;
    for (const Member& m : j.Members) {
        if (!Do_Rename(folder / m.New, folder / m.Target)) {
            err = errno;
            failed = folder / m.Target;
            break;
        }
    }
    if (err == 0 && !lock.Flush(folder)) {
        err = errno;
        failed = folder / j.Members.front().Target;
    }
    if (err != 0) {
        j.Forward = false;
        try {
            Write_Journal(lock, folder, journal, j);
            Recover(lock, folder, names);
        } catch (...) {
            // The journal stays as it is; the next writer completes it.
        }
        Fail("Cannot write file", failed, err);
    }

    // Step 5: done. What cannot be removed now the next writer removes.
    if (Do_Remove(folder / journal)) {
        for (const Member& m : j.Members)
            if (!m.Old.empty())
                Do_Remove(folder / m.Old);
    }
    (void)lock.Flush(folder);
}

} // namespace quildor
