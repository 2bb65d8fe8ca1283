/*
 * Reads version texts as four-digit integers and compares the server's reply with the running
 * version; the two URL helpers only join the server base with fixed paths.
 */
#include "shell/UVersion.h"

#include "common/UComon.h"

namespace quildor {

int Conv_Version(std::string_view Ver_str)
{
    const size_t blank = Ver_str.find(' ');
    const std::string_view part =
        Trim_View(blank == std::string_view::npos ? Ver_str : Ver_str.substr(blank + 1));
    if (part.size() < 5)
        return -1;
    // Only the positions count: "10.01" has its point third and is no version.
    const char digits[4] = {part[0], part[2], part[3], part[4]};
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool Reply_Has_Newer_Version(std::string_view reply, std::string_view currentVersion)
{
    const std::string marker = Upper_Ascii(Trim_View(reply));
    // The check runs before parsing because "VER. 0.000" would otherwise read as version 0; the
    // upper-casing makes "ver. 0.000" count too.
    if (marker.empty() || marker == "VER. 0.000")
        return false;
    const int current = Conv_Version(currentVersion);
    const int server = Conv_Version(Trim_View(reply));
    if (current == -1 || server == -1)
        return false;
    // A reply equal to the current version is not newer.
    return server > current;
}

std::string Version_Query_Url(std::string_view serverBase, std::string_view softwareCode)
{
    return std::string(serverBase) + "/home/download/GetversionSW.asp?nomesw=" + std::string(softwareCode);
}

std::string Version_Download_Url(std::string_view serverBase)
{
    return std::string(serverBase) + "/Home/download/download.asp#HDK5R21";
}

} // namespace quildor
