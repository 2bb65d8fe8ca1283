/*
 * Compiles a project into the two configuration images and saves them as bin/bank1.bin and
 * bin/bank2.bin. Compile_Input names the project folder, ParGen.xml and the network file;
 * Compile_Bin_Files fills a Compile_Result in memory, and Save_Bin_Files writes its two images.
 */
#include "image/USaveBincc.h"

#include "common/Errors.h"
#include "common/UComon.h"
#include "common/XmlFile.h"
#include "image/Consistency_Check.h"

#include <new>

namespace quildor {

Compile_Input Compile_Input::For_Project(const std::filesystem::path& folderProject)
{
    // ParGen.xml and the network file sit in the project folder under fixed names; the trailing
    // member stays empty.
    return {folderProject, folderProject / "ParGen.xml", folderProject / "PROFINET_Master_Network.xml", {}};
}

Compile_Input Compile_Input::For_State(const std::filesystem::path& folderProject,
                                       const std::filesystem::path& fileParGen,
                                       const std::filesystem::path& fileNetwork)
{
    return {folderProject, fileParGen, fileNetwork, {}};
}

// The order of steps matters: the network section is built before Finish_General_Section, which
// needs its device count, and the consistency check reads the finished result.
Compile_Result Compile_Bin_Files(const Compile_Input& input)
{
    Compile_Result r;
    try {
        Init_General_Section(r.General_Section);
        Init_Network_Section(r.Network);
        Read_General_Parameters(r.General_Section, input.File_ParGen, &r.Diagnostics);
        // When network text is given it is parsed from memory, with the file path passed along as
        // its name.
        if (input.Network_Text) {
            pugi::xml_document network;
            Load_Xml_Buffer(network, *input.Network_Text, Path_Text(input.File_PROFINET_Network));
            r.Device_Count = Build_Network_Section(r.Network, network, input.Folder_Project / "GSDML",
                                                   Network_Base_Address, &r.Diagnostics, input.Gsdml_Cache);
        } else {
            r.Device_Count =
                Build_Network_Section(r.Network, input.File_PROFINET_Network, input.Folder_Project / "GSDML",
                                      Network_Base_Address, &r.Diagnostics, input.Gsdml_Cache);
        }
        Finish_General_Section(r.General_Section, r.Device_Count, Network_Base_Address);
        r.General_Image.assign(r.General_Section.Bytes.begin(), r.General_Section.Bytes.end());
        r.Network_Image = Serialise_Network_Section(r.Network);
        Check_Network_Consistency(Consistency_Input(r), r.Diagnostics);
    } catch (const std::bad_alloc&) {
        throw QuildorError("Cannot compile the configuration image: the project needs more memory than this "
                           "computer can give (a GSDML copy or the network file may be damaged or far too "
                           "large).");
    }
    return r;
}

Saved_Files Save_Bin_Files(const Compile_Result& image, const std::filesystem::path& folderProject)
{
    Saved_Files files{folderProject / "bin" / "bank1.bin", folderProject / "bin" / "bank2.bin"};
    // The bin folder comes with the project. Checking it first keeps a
    // missing folder from leaving one new file beside one stale one.
    std::error_code ec;
    const auto bin = folderProject / "bin";
    if (!std::filesystem::is_directory(bin, ec))
        throw QuildorError("Cannot write the configuration image: \"" + Path_Text(bin) + "\" " +
                           (std::filesystem::exists(bin, ec) ? "is not a folder." : "does not exist."));
    // A view over the bytes, with no copy of them.
    auto view = [](const std::vector<uint8_t>& v) {
        return std::string_view(reinterpret_cast<const char*>(v.data()), v.size());
    };
    try {
        // Both files are handed to Write_Files_Atomic in one call.
        Write_Files_Atomic(
            {{files.Bank1, view(image.General_Image)}, {files.Bank2, view(image.Network_Image)}});
    } catch (const std::bad_alloc&) {
        throw QuildorError("Cannot write the configuration image: not enough memory.");
    }
    return files;
}

} // namespace quildor
