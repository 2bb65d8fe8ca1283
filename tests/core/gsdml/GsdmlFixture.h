#pragma once

// Small inline GSDML documents for the decoder tests: a valid skeleton into
// which each test puts the part it is about.

#include "gsdml/TGSDML.h"

#include <memory>
#include <string>
#include <string_view>

namespace gsdml_test {

inline const std::string kModuleInfo =
    R"(<ModuleInfo><Name TextId="T_Name"/><InfoText TextId="T_Info"/></ModuleInfo>)";

// An access point with its mandatory children and whatever `extra` adds.
inline std::string Dap(std::string_view id, std::string_view attributes = "", std::string_view extra = "",
                       std::string_view moduleInfo = kModuleInfo)
{
    return "<DeviceAccessPointItem ID=\"" + std::string(id) + "\" " + std::string(attributes) + ">" +
           std::string(moduleInfo) + "<IOConfigData MaxInputLength=\"10\"/>" + std::string(extra) +
           "</DeviceAccessPointItem>";
}

inline const std::string kTexts = R"(<ExternalTextList><PrimaryLanguage>
    <Text TextId="T_Name" Value="Device"/><Text TextId="T_Info" Value="Info"/>
  </PrimaryLanguage></ExternalTextList>)";

// A whole document around the inner XML of ApplicationProcess.
inline std::string Document(std::string_view applicationProcess)
{
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<ISO15745Profile>
  <ProfileHeader><ProfileIdentification>PROFINET Device Profile</ProfileIdentification></ProfileHeader>
  <ProfileBody>
    <DeviceIdentity VendorID="0x002A" DeviceID="7"><InfoText TextId="T_Info"/><VendorName Value="Maker"/></DeviceIdentity>
    <DeviceFunction><Family MainFamily="I/O" ProductFamily="Blocks"/></DeviceFunction>
    <ApplicationProcess>)") +
           std::string(applicationProcess) + R"(</ApplicationProcess>
  </ProfileBody>
</ISO15745Profile>)";
}

// Application process with one standard access point, the given lists and
// the standard texts.
inline std::string With_Lists(std::string_view lists, std::string_view dapExtra = "")
{
    return Document("<DeviceAccessPointList>" + Dap("DAP1", "", dapExtra) + "</DeviceAccessPointList>" +
                    std::string(lists) + kTexts);
}

struct Decoded {
    std::unique_ptr<quildor::TGSDML> doc = std::make_unique<quildor::TGSDML>();
    bool ok = false;
    const quildor::TApplicationProcess& ap() const { return *doc->ProfileBody->ApplicationProcess; }
};

inline Decoded Decode(const std::string& xml)
{
    Decoded d;
    d.ok = d.doc->Decode_GSDML_Text(xml);
    return d;
}

} // namespace gsdml_test
