#pragma once

// A project folder for compile tests: the golden GSDML copy, a complete
// ParGen.xml (PROFINET Master 192.168.0.10/24, EtherNet/IP 192.168.0.5 with
// 16 bytes each way) and an empty bin folder; the test writes the network.

#include <filesystem>
#include <fstream>
#include <string>

namespace project_fixture {

namespace fs = std::filesystem;

inline const fs::path Golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";
inline const char* const Gsdml_Name = "GSDML-V2.35-Brennholt-BHIO-20260101.xml";

inline const std::string Complete_ParGen =
    "<Par_Gen><PROFINET_Master_IP1>192</PROFINET_Master_IP1><PROFINET_Master_IP2>168</PROFINET_Master_IP2>"
    "<PROFINET_Master_IP3>0</PROFINET_Master_IP3><PROFINET_Master_IP4>10</PROFINET_Master_IP4>"
    "<PROFINET_Master_SM1>255</PROFINET_Master_SM1><PROFINET_Master_SM2>255</PROFINET_Master_SM2>"
    "<PROFINET_Master_SM3>255</PROFINET_Master_SM3><PROFINET_Master_SM4>0</PROFINET_Master_SM4>"
    "<PROFINET_Master_EN_GAT>0</PROFINET_Master_EN_GAT>"
    "<PROFINET_Master_NAME_STA>plc</PROFINET_Master_NAME_STA>"
    "<EtherNetIP_IP1>192</EtherNetIP_IP1><EtherNetIP_IP2>168</EtherNetIP_IP2><EtherNetIP_IP3>0</EtherNetIP_IP3>"
    "<EtherNetIP_IP4>5</EtherNetIP_IP4><EtherNetIP_SM1>255</EtherNetIP_SM1><EtherNetIP_SM2>255</EtherNetIP_SM2>"
    "<EtherNetIP_SM3>255</EtherNetIP_SM3><EtherNetIP_SM4>0</EtherNetIP_SM4>"
    "<EtherNetIP_EN_GAT>0</EtherNetIP_EN_GAT>"
    "<EtherNetIP_NB_Input>16</EtherNetIP_NB_Input><EtherNetIP_NB_Output>16</EtherNetIP_NB_Output></Par_Gen>";

inline void Write_Text(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// `dir` made anew with bin/, GSDML/ holding the golden copy, and ParGen.xml.
inline void Make_Project_Folder(const fs::path& dir, const std::string& parGen = Complete_ParGen)
{
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "GSDML");
    fs::copy_file(Golden / "GSDML" / Gsdml_Name, dir / "GSDML" / Gsdml_Name);
    Write_Text(dir / "ParGen.xml", parGen);
}

} // namespace project_fixture
