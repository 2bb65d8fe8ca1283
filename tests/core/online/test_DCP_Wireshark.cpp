// Every request the codec builds, written to a capture file and read back by
// Wireshark's PN-DCP dissector (tshark): none may be malformed or carry an
// expert warning, and each must be read as the request it is. Reads a file
// only; nothing goes on a network. Skipped where tshark is not installed.

#include "online/DCP_Codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quildor::dcp;

namespace {

void Put32(std::ofstream& out, uint32_t v)
{
    out.write(reinterpret_cast<const char*>(&v), 4); // pcap headers are in the writer's byte order
}

// A classic pcap file of Ethernet frames.
void Write_Pcap(const std::filesystem::path& file, const std::vector<std::vector<uint8_t>>& frames)
{
    std::ofstream out(file, std::ios::binary);
    Put32(out, 0xa1b2c3d4);
    Put32(out, 0x00040002); // version 2.4
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 65535);
    Put32(out, 1); // Ethernet
    uint32_t second = 1;
    for (const auto& f : frames) {
        Put32(out, second++);
        Put32(out, 0);
        Put32(out, static_cast<uint32_t>(f.size()));
        Put32(out, static_cast<uint32_t>(f.size()));
        out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    }
}

std::string Shell_Output(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

} // namespace

TEST(DCP_Wireshark, ReadsEveryRequestAsWellFormed)
{
    if (std::system("command -v tshark >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tshark is not installed (scripts/setup.sh installs it)";
    const Mac pc{0x02, 0, 0, 0, 0, 0x01};
    const Mac dev{0x00, 0x0e, 0xcf, 0x12, 0x34, 0x56};
    struct Case {
        std::vector<uint8_t> frame;
        const char* info; // part of Wireshark's summary
    };
    const std::vector<Case> cases = {
        {Identify_All_Request(pc, 1, 100), "Ident Req"},
        {Identify_Name_Request(pc, 2, 1, "io-device-1"), "NameOfStation:\"io-device-1\""},
        {Identify_Name_Request(pc, 3, 1, "odd"), "NameOfStation:\"odd\""},
        {Get_Request(dev, pc, 4, {Block_Name_Of_Station, Block_Ip, Block_Device_Id}), "Get Req"},
        {Set_Name_Request(dev, pc, 5, "plc-line-1", true), "NameOfStation:\"plc-line-1\""},
        {Set_Name_Request(dev, pc, 6, "abc", false), "NameOfStation:\"abc\""},
        {Set_Ip_Request(dev, pc, 7, {{192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 0, 1}}, true), "IP"},
        {Signal_Request(dev, pc, 8), "Signal"},
        {Reset_Request(dev, pc, 9), "Reset to Factory"},
    };
    std::vector<std::vector<uint8_t>> frames;
    for (const auto& c : cases)
        frames.push_back(c.frame);
    const auto file = std::filesystem::temp_directory_path() / ("quildor-dcp-" + std::to_string(::getpid()) + ".pcap");
    Write_Pcap(file, frames);
    const std::string out = Shell_Output("tshark -r '" + file.string() +
                                "' -T fields -E separator='|' -e frame.protocols -e _ws.malformed "
                                "-e _ws.expert.severity -e _ws.col.Info 2>/dev/null");
    std::filesystem::remove(file);
    std::vector<std::string> lines;
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), cases.size()) << out;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto f1 = lines[i].find('|'), f2 = lines[i].find('|', f1 + 1), f3 = lines[i].find('|', f2 + 1);
        ASSERT_NE(f3, std::string::npos);
        EXPECT_TRUE(lines[i].substr(0, f1).ends_with("pn_dcp"));
        EXPECT_EQ(lines[i].substr(f1 + 1, f2 - f1 - 1), ""); // not malformed
        // Expert notes of chat level (0x00200000) are fine; warnings and errors are not.
        const std::string severity = lines[i].substr(f2 + 1, f3 - f2 - 1);
        EXPECT_TRUE(severity.empty() || severity.find("0x00200000") == 0 || severity == "2097152") << severity;
        EXPECT_NE(lines[i].find(cases[i].info), std::string::npos);
    }
}
