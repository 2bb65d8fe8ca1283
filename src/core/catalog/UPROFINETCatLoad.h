#pragma once

// The loading pass of the catalog: every "GSDML*.xml" file of the catalog
// folder is decoded and filed. Decoding runs on a pool of workers; filing
// follows the folder's listing order, so the tree is the one a sequential
// pass builds.

#include "catalog/UPROFINETCatalog.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quildor {

struct TCat_Load_Options {
    // Decoding threads; 0 takes std::thread::hardware_concurrency(). One
    // decodes on the calling thread, file by file.
    unsigned Workers = 0;
    // Set from another thread to end the pass early (files not yet filed are
    // dropped without a problem entry).
    const std::atomic<bool>* Cancel = nullptr;
};

// The folder's files in the order they are taken: matching names, no
// directories, no read-only files (those are reported through `skipped`).
std::vector<std::string> Catalog_Files(const std::filesystem::path& folder,
                                       std::vector<TCat_Problem>* skipped = nullptr);

// Decodes one file of `folder`; the document on success, otherwise null and
// `problem` filled.
std::unique_ptr<TGSDML> Decode_Catalog_File(const std::filesystem::path& folder, const std::string& name,
                                            TCat_Problem& problem);

// Add Device of the catalog window: `source` (a GSDML file anywhere) is
// checked by decoding it where it is, copied into `folder` and filed. When a
// file of that name is already in the folder, `confirmOverwrite` is asked
// first; false stops with nothing changed. A filed file is no longer listed
// among the catalog's problems.
enum class TCat_Add_Outcome {
    Added,         // copied and filed
    Already_Filed, // copied; the same file name under the same keys is filed already
    Not_Decoded,   // the decoder refused the file: nothing copied
    Declined,      // the engineer kept the file already in the folder
};
// Throws QuildorError when the file is not well-formed XML (or its decoding
// raises another error), cannot be read, or the copy cannot be written (a
// read-only file of that name, for one): the old content is never filed in
// place of the chosen file.
TCat_Add_Outcome Add_File_To_Catalog(TPROFINET_Catalog& catalog, const std::filesystem::path& folder,
                                     const std::filesystem::path& source,
                                     const std::function<bool()>& confirmOverwrite);

// Runs the pass into `catalog`; every file that is not filed gets an entry in
// catalog.Problem_List. A missing folder leaves the catalog as it is.
void Load_Catalog_Folder(TPROFINET_Catalog& catalog, const std::filesystem::path& folder,
                         const TCat_Load_Options& options = {});

} // namespace quildor
