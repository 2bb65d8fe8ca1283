#include "image/USaveBincc.h"

#include "common/Errors.h"
#include "common/UComon.h"
#include "image/Consistency_Check.h"

namespace quildor {

Compile_Input Compile_Input::For_Project(const std::filesystem::path& folderProject)
{
    return {folderProject, folderProject / "ParGen.xml", folderProject / "PROFINET_Master_Network.xml"};
}

Compile_Input Compile_Input::For_State(const std::filesystem::path& folderProject,
                                       const std::filesystem::path& fileParGen,
                                       const std::filesystem::path& fileNetwork)
{
    return {folderProject, fileParGen, fileNetwork};
}

Compile_Result Compile_Bin_Files(const Compile_Input& input)
{
    Compile_Result r;
    Init_General_Section(r.General_Section);
    Init_Network_Section(r.Network);
    Read_General_Parameters(r.General_Section, input.File_ParGen);
    r.Device_Count = Build_Network_Section(r.Network, input.File_PROFINET_Network,
                                           input.Folder_Project / "GSDML", Network_Base_Address);
    Finish_General_Section(r.General_Section, r.Device_Count, Network_Base_Address);
    r.General_Image.assign(r.General_Section.Bytes.begin(), r.General_Section.Bytes.end());
    r.Network_Image = Serialise_Network_Section(r.Network);
    Check_Network_Consistency(Consistency_Input(r), r.Diagnostics);
    return r;
}

Saved_Files Save_Bin_Files(const Compile_Result& image, const std::filesystem::path& folderProject)
{
    Saved_Files files{folderProject / "bin" / "bank1.bin", folderProject / "bin" / "bank2.bin"};
    // The bin folder comes with the project. Checking it first keeps a
    // missing folder from leaving one new file beside one stale one.
    std::error_code ec;
    if (!std::filesystem::is_directory(folderProject / "bin", ec))
        throw QuildorError("Cannot write the configuration image: the folder \"" +
                           Path_Text(folderProject / "bin") + "\" does not exist.");
    auto view = [](const std::vector<uint8_t>& v) {
        return std::string_view(reinterpret_cast<const char*>(v.data()), v.size());
    };
    Write_Files_Atomic({{files.Bank1, view(image.General_Image)}, {files.Bank2, view(image.Network_Image)}});
    return files;
}

} // namespace quildor
