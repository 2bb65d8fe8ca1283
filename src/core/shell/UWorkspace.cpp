/*
 * Decides where the workspace lives and gets it ready. Workspace_Facts records whether the
 * executable's folder accepts a new file and whether it is a "bin" folder beside share/quildor;
 * Choose_Workspace turns those facts into a folder; Prepare_Workspace creates it with its LANGUAGE
 * folder and copies the shipped languages in.
 */
#include "shell/UWorkspace.h"

#include "common/Outside_File.h"
#include "common/UComon.h"

#include <cstdio>
#include <optional>
#include <random>

namespace quildor {

namespace fs = std::filesystem;

TWorkspace_Choice Choose_Workspace(const TWorkspace_Facts& facts)
{
    // A writable installed "bin" folder with a user data folder known still goes to User_Data;
    // without a user data folder the executable's folder is used even when not writable.
    const bool beside_exe = (facts.Exe_Writable && !facts.Installed) || facts.Folder_User_Data.empty();
    if (beside_exe)
        return {TWorkspace_Kind::Beside_Exe, facts.Folder_Exe};
    return {TWorkspace_Kind::User_Data, facts.Folder_User_Data};
}

bool Folder_Writable(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    std::random_device rd;
    // The random suffix makes a clash unlikely; should the name exist anyway, "wx" fails and the
    // folder counts as not writable.
    const fs::path probe = folder / (".quildor-write-test-" + std::to_string(rd()));
    bool ok = false;
    {
        // Exclusive creation, so an existing file of that name is never touched.
        std::FILE* f = std::fopen(probe.c_str(), "wx");
        if (f != nullptr) {
            ok = true;
            std::fclose(f);
        }
    }
    if (ok)
        fs::remove(probe, ec);
    return ok;
}

fs::path Installed_Data_Folder(const fs::path& folder_exe)
{
    return folder_exe.parent_path() / "share" / "quildor";
}

TWorkspace_Facts Workspace_Facts(const fs::path& folder_exe, const std::string& folder_user_data)
{
    TWorkspace_Facts f;
    f.Folder_Exe = folder_exe.string();
    f.Exe_Writable = Folder_Writable(folder_exe);
    std::error_code ec;
    f.Installed = folder_exe.filename() == "bin" && fs::is_directory(Installed_Data_Folder(folder_exe), ec);
    f.Folder_User_Data = folder_user_data;
    return f;
}

void Prepare_Workspace(const TApp_State& state, const fs::path& shipped_language)
{
    std::error_code ec;
    fs::create_directories(state.Folder_Workspace, ec);
    fs::create_directory(state.Folder_Language, ec);
    if (shipped_language.empty() || !fs::is_directory(shipped_language, ec) ||
        fs::equivalent(shipped_language, state.Folder_Language, ec))
        return;
    for (const fs::directory_entry& e : fs::directory_iterator(shipped_language, ec)) {
        std::error_code fec;
        if (!e.is_regular_file(fec))
            continue;
        const fs::path target = fs::path(state.Folder_Language) / e.path().filename();
        // A file already in the workspace is kept, so a language the user changed is never
        // overwritten by the shipped one.
        if (fs::exists(target, fec))
            continue;
        std::string content, why;
        if (Read_Outside_File(e.path(), kMax_Language_File_Bytes, content, why) != Source_Status::Ok)
            continue;
        try {
            Write_File_Atomic(target, content);
        } catch (const std::exception&) {
            // A language that could not be copied is simply not offered.
        }
    }
}

fs::path Find_Beside_Exe_Then_Workspace(const TApp_State& state, std::string_view relative)
{
    std::error_code ec;
    const fs::path beside = fs::path(state.Folder_Exe) / relative;
    if (fs::exists(beside, ec))
        return beside;
    return fs::path(state.Folder_Workspace) / relative;
}

} // namespace quildor
