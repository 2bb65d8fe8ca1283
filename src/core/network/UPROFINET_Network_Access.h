#pragma once

// PROFINET_Master_Network.xml: the engineer's choices for every device of
// the network, stored over the structure that each device's GSDML copy
// (in the project's GSDML folder) rebuilds on load.

#include "network/TPROFINET_Device.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

namespace quildor {

using TPROFINET_Device_List = std::vector<std::unique_ptr<TPROFINET_Device>>;

// A device of the file that could not be rebuilt and was left out.
struct TDropped_Device {
    enum class Why {
        Missing_Copy, // no GSDML copy of that name in the project's GSDML folder
        Not_Decoded,  // the copy is well-formed XML but not a usable GSDML file
        Invalid_Name, // the stored file name is empty or names another folder
        Unread_List,  // in a Network element after the first (or under a second root): never read
    };
    int Position = 0;           // position of its Device element in the file
    std::string GSDML_FileName; // as stored
    std::string DeviceName;     // as stored
    std::string NameOfStation;  // as stored
    Why Reason = Why::Missing_Copy;
};

struct TNetwork_Load_Result {
    bool File_Found = false;              // false: no network file, nothing loaded
    std::vector<TDropped_Device> Dropped; // devices left out, in file order
};

// Reads `networkFile` and appends one rebuilt device per Device element to
// `devices`. Devices whose GSDML copy is missing or does not decode are left
// out and listed in the result, so the caller can tell the engineer before
// a save removes them from the file. A file without PROFINET_Master_Network
// or Network loads as a network without devices.
// Throws XmlParseError when the file or a GSDML copy is not well-formed, and
// QuildorError when a Device lacks one of its integer attributes; `devices`
// is then left as it was.
TNetwork_Load_Result Load_PROFINET_Network_Project(TPROFINET_Device_List& devices,
                                                   const std::filesystem::path& folderProject,
                                                   const std::filesystem::path& networkFile);

// Decoded GSDML copies by file name, shared by the devices built from them.
using TGSDML_Documents = std::map<std::string, std::shared_ptr<TGSDML>>;
// The documents `devices` hold, so devices can be rebuilt without decoding
// their copies again.
TGSDML_Documents Documents_Of(const TPROFINET_Device_List& devices);

// As Load_PROFINET_Network_Project, from the file's text (as
// PROFINET_Network_Text gives it). Copies named in `documents` are taken
// from there; those decoded here are added to it. Throws XmlParseError when
// the text is not well-formed.
TNetwork_Load_Result Load_PROFINET_Network_Text(TPROFINET_Device_List& devices, std::string_view text,
                                                const std::filesystem::path& folderProject,
                                                TGSDML_Documents& documents);

// The file's text for `devices`, as the save writes it.
std::string PROFINET_Network_Text(const TPROFINET_Device_List& devices,
                                  const std::string& swVersion = "1.007");

// The file's text of a network holding only `device` (what copying a
// device keeps).
std::string PROFINET_Device_Text(const TPROFINET_Device& device, const std::string& swVersion = "1.007");

// The texts of the devices of a network text, each as PROFINET_Device_Text
// gives it for that device (so a device whose own text is among them is
// unchanged). Throws XmlParseError when the text is not well-formed.
std::vector<std::string> Device_Texts_Of(std::string_view networkText);

// What Restore_PROFINET_Device made of a device.
enum class TDevice_Restore {
    Restored,   // the device now gives the text back
    Other_Kind, // the text names another GSDML copy or access point: untouched
    Spoilt,     // half changed and not what the text says: build it afresh
};

// Sets `device` to what a one-device text (as PROFINET_Device_Text gives it)
// describes, reusing the slots, modules and submodules it already has rather
// than building them again from the document (an undo of a large device
// would otherwise wait for that): every slot's module is selected again and
// its subslots and values set from the text.
TDevice_Restore Restore_PROFINET_Device(TPROFINET_Device& device, std::string_view deviceText,
                                        const std::string& swVersion = "1.007");

// Sets `devices` to the network text `networkText` describes, building as
// little as it can: a device whose own text is unchanged is kept, one of the
// same GSDML copy and access point is restored in place, only the others are
// built from their (already decoded) documents. `spare` holds devices set
// aside earlier (deleted, or left over from an earlier restore); they are
// used like the network's own, and the devices left over now are added to
// it, the oldest dropped beyond `maxSpare`. Throws XmlParseError when the
// text is not well-formed (`devices` and `spare` then untouched), and what
// building a device throws (`devices` then holds every device at hand).
void Restore_PROFINET_Network(TPROFINET_Device_List& devices, TPROFINET_Device_List& spare,
                              std::string_view networkText, const std::filesystem::path& folderProject,
                              const std::string& swVersion = "1.007", size_t maxSpare = 10);

// The slots' part of a device's save text: modules, submodules, mapping
// options and parameter values. Two lists hold the same edits exactly when
// their texts are equal (the module window compares its working copy with
// the device's slots this way).
std::string Slots_Text(const std::vector<std::unique_ptr<TPROFINET_Slot>>& slots);

// Writes the network file atomically. Throws QuildorError when it cannot be
// written; the old file then stays as it was.
void Save_PROFINET_Netword_Project(const TPROFINET_Device_List& devices,
                                   const std::filesystem::path& networkFile,
                                   const std::string& swVersion = "1.007");

// Adding a device chosen in the catalog: copies the catalog document's file
// into the project's GSDML folder (replacing an earlier copy), decodes the
// copy and builds the device for the chosen access point. Null when the copy
// does not decode (`whyNotDecoded`, when given, gets the decoder's reason);
// throws XmlParseError when it is not well-formed, and QuildorError with the
// system's reason when the copy cannot be made (the engineer must not get a
// device built from an older copy that happened to be there).
std::unique_ptr<TPROFINET_Device>
Add_PROFINET_Device(const std::filesystem::path& folderProject, const TGSDML& catalogDocument,
                    const std::string& Selected_Device_ID, const std::string& Selected_Device,
                    const std::string& Selected_CategoryRef, std::string* whyNotDecoded = nullptr);

// The GSDML file name under which the device is stored ("" without document).
std::string Device_GSDML_FileName(const TPROFINET_Device& device);

} // namespace quildor
