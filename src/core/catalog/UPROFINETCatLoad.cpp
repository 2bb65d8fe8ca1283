#include "catalog/UPROFINETCatLoad.h"

#include "catalog/CatalogGsdml.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/GSDML_Source.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

namespace quildor {

std::vector<std::string> Catalog_Files(const std::filesystem::path& folder,
                                       std::vector<TCat_Problem>* skipped)
{
    std::vector<std::string> names;
    for (auto& entry : List_Folder(folder, "GSDML*.xml")) {
        if (entry.is_directory)
            continue;
        if (entry.read_only) {
            if (skipped)
                skipped->push_back({entry.name, TCat_Problem_Kind::Read_Only, {}});
            continue;
        }
        names.push_back(std::move(entry.name));
    }
    return names;
}

std::unique_ptr<TGSDML> Decode_Catalog_File(const std::filesystem::path& folder, const std::string& name,
                                            TCat_Problem& problem)
{
    problem = {name, TCat_Problem_Kind::Error, {}};
    std::string path = Path_Text(folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(folder / name, ec);
    if (!ec && size > kMax_GSDML_Bytes) {
        // Refused before anything is read or allocated for it.
        problem.Kind = TCat_Problem_Kind::Too_Large;
        problem.Detail = Too_Large_Text(size);
        return nullptr;
    }
    try {
        auto doc = std::make_unique<TGSDML>();
        if (doc->Decode_GSDML(path, name))
            return doc;
        problem.Kind = TCat_Problem_Kind::Not_Valid;
        problem.Detail = std::string(doc->Last_Error());
    } catch (const XmlParseError& e) {
        problem.Kind = TCat_Problem_Kind::Not_Well_Formed;
        problem.Detail = e.parserMessage() + " at byte " + std::to_string(e.offset());
    } catch (const std::bad_alloc&) {
        problem.Detail = "not enough memory to decode the file";
    } catch (const std::exception& e) {
        problem.Detail = e.what();
    } catch (...) {
        problem.Detail = "unknown error";
    }
    return nullptr;
}

std::vector<TCat_Problem> List_Stop_Problems(const TGSDML& doc, const std::string& name)
{
    // A file can stop thousands of lists; the first few say what is wrong
    // without burying the other files' entries.
    constexpr std::size_t kShown = 10;
    const auto& stops = doc.List_Stops();
    std::vector<TCat_Problem> problems;
    for (std::size_t i = 0; i < stops.size() && i < kShown; ++i)
        problems.push_back({name, TCat_Problem_Kind::Loaded_In_Part, List_Stop_Text(stops[i])});
    if (stops.size() > kShown)
        problems.push_back({name, TCat_Problem_Kind::Loaded_In_Part,
                            std::to_string(stops.size() - kShown) + " more lists stopped at a failing item"});
    return problems;
}

TCat_Add_Outcome Add_File_To_Catalog(TPROFINET_Catalog& catalog, const std::filesystem::path& folder,
                                     const std::filesystem::path& source,
                                     const std::function<bool()>& confirmOverwrite)
{
    namespace fs = std::filesystem;
    const std::string name = Path_Text(source.filename());
    {
        TCat_Problem problem;
        if (!Decode_Catalog_File(source.parent_path(), name, problem)) {
            // A file the decoder merely refuses is passed over quietly; one
            // that is not even well-formed XML is an error the user hears of.
            if (problem.Kind == TCat_Problem_Kind::Not_Well_Formed ||
                problem.Kind == TCat_Problem_Kind::Too_Large || problem.Kind == TCat_Problem_Kind::Error)
                throw QuildorError(name + ": " + problem.Detail);
            return TCat_Add_Outcome::Not_Decoded;
        }
    }
    const fs::path target = folder / source.filename();
    std::error_code ec;
    if (fs::exists(target, ec) && confirmOverwrite && !confirmOverwrite())
        return TCat_Add_Outcome::Declined;
    if (Is_Read_Only(target))
        throw QuildorError("Cannot overwrite the read-only file " + Path_Text(target));
    // Read again as the decoder read it: a FIFO swapped in since then must
    // neither block nor be copied.
    std::string content, why;
    if (Read_GSDML_Source(source, content, why) != Source_Status::Ok)
        throw QuildorError("Cannot read " + Path_Text(source) + ": " + why);
    Write_File_Atomic(target, content);

    TCat_Problem problem;
    auto doc = Decode_Catalog_File(folder, name, problem);
    if (!doc)
        return TCat_Add_Outcome::Already_Filed;
    std::vector<TCat_Problem> stops = List_Stop_Problems(*doc, name);
    if (!catalog.Insert_in_Catalog(std::move(doc)))
        return TCat_Add_Outcome::Already_Filed;
    // The file is loaded now; a reason kept from the start-up pass would say
    // otherwise. Lists of it that stopped short are named as at start-up.
    std::erase_if(catalog.Problem_List, [&name](const TCat_Problem& p) { return p.File_Name == name; });
    for (TCat_Problem& p : stops)
        catalog.Problem_List.push_back(std::move(p));
    return TCat_Add_Outcome::Added;
}

namespace {

struct Decoded {
    std::unique_ptr<TGSDML> doc;
    TCat_Problem problem;
};

void File_One(TPROFINET_Catalog& catalog, Decoded& d)
{
    if (!d.doc) {
        catalog.Problem_List.push_back(std::move(d.problem));
        return;
    }
    std::string name(catalog_detail::File_Name(*d.doc));
    // Read before the catalog takes the document (it may release it).
    std::vector<TCat_Problem> stops = List_Stop_Problems(*d.doc, name);
    if (!catalog.Insert_in_Catalog(std::move(d.doc))) {
        catalog.Problem_List.push_back({std::move(name), TCat_Problem_Kind::Already_Filed, {}});
        return;
    }
    for (TCat_Problem& p : stops)
        catalog.Problem_List.push_back(std::move(p));
}

bool Cancelled(const TCat_Load_Options& options)
{
    return options.Cancel && options.Cancel->load(std::memory_order_relaxed);
}

// Workers take the next file index and park the result in its slot; the
// calling thread files slot after slot as they become ready, so filing
// overlaps decoding and keeps the listing order.
void Parallel_Pass(TPROFINET_Catalog& catalog, const std::filesystem::path& folder,
                   const std::vector<std::string>& names, unsigned workers, const TCat_Load_Options& options)
{
    std::vector<std::optional<Decoded>> slots(names.size());
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};

    auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= names.size() || stop.load() || Cancelled(options))
                break;
            Decoded d;
            d.doc = Decode_Catalog_File(folder, names[i], d.problem);
            {
                std::lock_guard lock(mutex);
                slots[i] = std::move(d);
            }
            ready.notify_all();
        }
        // Wake the filer so it can notice a cancel.
        std::lock_guard lock(mutex);
        ready.notify_all();
    };

    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back(work);

    for (std::size_t i = 0; i < names.size(); ++i) {
        Decoded d;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return slots[i].has_value() || Cancelled(options); });
            if (!slots[i]) {
                break;
            }
            d = std::move(*slots[i]);
            slots[i].reset();
        }
        if (Cancelled(options))
            break;
        File_One(catalog, d);
    }
    stop = true;
    pool.clear(); // joins
}

} // namespace

void Load_Catalog_Folder(TPROFINET_Catalog& catalog, const std::filesystem::path& folder,
                         const TCat_Load_Options& options)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return;
    const std::vector<std::string> names = Catalog_Files(folder, &catalog.Problem_List);

    unsigned workers = options.Workers ? options.Workers : std::thread::hardware_concurrency();
    if (workers == 0)
        workers = 1;
    if (workers > names.size())
        workers = static_cast<unsigned>(names.size());

    if (workers <= 1) {
        for (const std::string& name : names) {
            if (Cancelled(options))
                return;
            Decoded d;
            d.doc = Decode_Catalog_File(folder, name, d.problem);
            File_One(catalog, d);
        }
        return;
    }
    Parallel_Pass(catalog, folder, names, workers, options);
}

} // namespace quildor
