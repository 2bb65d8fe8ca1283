#pragma once

// The new-version check without the network: reading a version text and the
// rule that decides from the server's reply whether a newer version exists.
// The query itself is sent by the window layer.

#include <string>
#include <string_view>

namespace quildor {

// A version text as an integer: the part after the first blank (the whole
// text when there is none), outer blanks removed, must have at least five
// characters; its first, third, fourth and fifth characters (the second is
// the decimal point) read as a decimal number. "1.007" and "VER. 1.007" give
// 1007; anything that is not read so gives -1.
int Conv_Version(std::string_view Ver_str);

// The server's reply to the version query names a version newer than
// `currentVersion`. An empty reply (every failure of the query counts as one),
// "VER. 0.000" in any letter case (the server knows no version) and replies
// that are not versions never do.
bool Reply_Has_Newer_Version(std::string_view reply, std::string_view currentVersion);

// Address of the version query for `softwareCode` on the server at
// `serverBase` (scheme and host, no trailing separator).
std::string Version_Query_Url(std::string_view serverBase, std::string_view softwareCode);

// Page with the newest version, shown as the link after a check that found one.
std::string Version_Download_Url(std::string_view serverBase);

} // namespace quildor
