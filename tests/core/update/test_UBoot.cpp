/*
 * Checks the job file that drives the Ethernet updater. Ethernet_Update_Xml turns a TUpdate_Job
 * into XML text with one Operation per file to send. Compile_XML_Parameter writes that text as
 * Ethernet_Update.xml in a given folder, and Update_Job_Title builds the window title. The tests
 * parse the text with pugixml and compare it element by element or byte for byte.
 */
#include "common/Errors.h"
#include "common/UComon.h"
#include "update/UBoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <unistd.h>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

// Builds a job with fixed folders and a fixed address, varying only what to send and whether to
// read back.
TUpdate_Job Job(TUpdate_Choice choice, bool read_back)
{
    // Initialised rather than assigned: GCC 12 at -O3 warns wrongly
    // (-Wrestrict) on assigning a literal to a string here.
    return TUpdate_Job{.Choice = choice,
                       .Read_Back = read_back,
                       .IP_Address = "192.168.002.5",
                       .Title = "T",
                       .Folder_Master = "/opt/q/MASTER",
                       .Folder_Project = "/opt/q/PROJECTS/P1"};
}

// Collects the element names of a node's children in document order, so the exact layout of an
// Operation can be checked.
std::vector<std::string> Child_Names(pugi::xml_node n)
{
    std::vector<std::string> names;
    for (pugi::xml_node c : n.children())
        names.emplace_back(c.name());
    return names;
}

} // namespace

TEST(UpdateJob, FirmwareOnlyExactText)
{
    const std::string xml = Ethernet_Update_Xml(Job(TUpdate_Choice::Firmware, false));
    // Firmware alone gives one Operation whose file is SimK5R21.sim in Folder_Master. The address
    // is copied as given, leading zeros included.
    EXPECT_EQ(xml, "<Ethernet_Update><Version>1000</Version><Title>T</Title>"
                   "<IP_Address_Dev>192.168.002.5</IP_Address_Dev><Application_Port>5000</Application_Port>"
                   "<Boot_Port>2008</Boot_Port><Boot_Port_Sec>2007</Boot_Port_Sec>"
                   "<Address_Protection>0x78000</Address_Protection>"
                   "<Protections><Protection>0x23F</Protection></Protections><Operations><Operation>"
                   "<Ope_Protection_Enabled/><Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>"
                   "<Ope_GoToApp_Before>0</Ope_GoToApp_Before><Ope_IP_Address/><Ope_Port>2008</Ope_Port>"
                   "<Ope_Port_Sec>2007</Ope_Port_Sec><Ope_Erase_Memory>0</Ope_Erase_Memory>"
                   "<Ope_FileName>/opt/q/MASTER/SimK5R21.sim</Ope_FileName>"
                   "<Ope_Start_Address>0x8000</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type>"
                   "<Ope_Bank_Type>1</Ope_Bank_Type><Ope_Read_Back>0</Ope_Read_Back>"
                   "<Ope_Write_CSS>1</Ope_Write_CSS><Ope_Address_CSS>0x78100</Ope_Address_CSS>"
                   "<Ope_Command_CSS>0x0B</Ope_Command_CSS><Ope_GoToApp_After>1</Ope_GoToApp_After>"
                   "</Operation></Operations></Ethernet_Update>");
}

TEST(UpdateJob, OperationsByChoiceAndReadBack)
{
    struct Case {
        TUpdate_Choice choice;
        std::vector<std::string> files; // Ope_FileName of each operation, in order
    };
    // Firmware comes from Folder_Master, and the two banks come from the project's bin folder.
    const std::string fw = "/opt/q/MASTER/SimK5R21.sim";
    const std::string b1 = "/opt/q/PROJECTS/P1/bin/bank1.bin";
    const std::string b2 = "/opt/q/PROJECTS/P1/bin/bank2.bin";
    // With both firmware and configuration, firmware comes first, then bank 1, then bank 2.
    const Case cases[] = {
        {TUpdate_Choice::Firmware_And_Configuration, {fw, b1, b2}},
        {TUpdate_Choice::Firmware, {fw}},
        {TUpdate_Choice::Configuration, {b1, b2}},
    };
    // A configuration operation has 20 children: the 16 of the firmware layout plus four
    // Write_Internal_Data elements before Ope_GoToApp_After.
    const std::vector<std::string> config_children = {"Ope_Protection_Enabled",
                                                      "Ope_GoToBoot_Before",
                                                      "Ope_GoToApp_Before",
                                                      "Ope_IP_Address",
                                                      "Ope_Port",
                                                      "Ope_Port_Sec",
                                                      "Ope_Erase_Memory",
                                                      "Ope_FileName",
                                                      "Ope_Start_Address",
                                                      "Ope_Memory_Type",
                                                      "Ope_Bank_Type",
                                                      "Ope_Read_Back",
                                                      "Ope_Write_CSS",
                                                      "Ope_Address_CSS",
                                                      "Ope_Command_CSS",
                                                      "Ope_Write_Internal_Data",
                                                      "Ope_WID_Address",
                                                      "Ope_WID_Command",
                                                      "Ope_WID_Data",
                                                      "Ope_GoToApp_After"};

    for (const auto& c : cases) {
        for (const bool read_back : {true, false}) {
            // The trace names the choice by its integer value, so a failing combination can be
            // told apart.
            SCOPED_TRACE(std::to_string(static_cast<int>(c.choice)) + (read_back ? " read back" : ""));
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_string(Ethernet_Update_Xml(Job(c.choice, read_back)).c_str()));
            const pugi::xml_node ops = doc.first_child().child("Operations");
            std::vector<pugi::xml_node> list;
            for (pugi::xml_node op : ops.children("Operation"))
                list.push_back(op);
            ASSERT_EQ(list.size(), c.files.size());
            for (size_t i = 0; i < list.size(); ++i) {
                const pugi::xml_node op = list[i];
                // Only the last operation sends the device back to its application, whatever the
                // choice.
                const bool last = i + 1 == list.size();
                const bool firmware = c.files[i] == fw;
                EXPECT_EQ(op.child_value("Ope_FileName"), c.files[i]);
                EXPECT_STREQ(op.child_value("Ope_Read_Back"), read_back ? "1" : "0");
                EXPECT_STREQ(op.child_value("Ope_GoToApp_After"), last ? "1" : "0");
                // These values are fixed by the kind of file, not by its position in the list.
                EXPECT_STREQ(op.child_value("Ope_Bank_Type"), firmware ? "1" : "2");
                EXPECT_STREQ(op.child_value("Ope_Write_CSS"), firmware ? "1" : "0");
                EXPECT_STREQ(op.child_value("Ope_Address_CSS"), firmware ? "0x78100" : "0x50100");
                if (!firmware) {
                    EXPECT_EQ(Child_Names(op), config_children);
                    // Each bank has its own start address.
                    EXPECT_STREQ(op.child_value("Ope_Start_Address"),
                                 c.files[i] == b1 ? "0x68000" : "0x50000");
                    EXPECT_STREQ(op.child_value("Ope_WID_Data"), "0x00, 0x00, 0x00, 0x01");
                } else {
                    // Firmware operations lack the four Write_Internal_Data elements.
                    EXPECT_EQ(Child_Names(op).size(), 16u);
                }
            }
        }
    }
}

TEST(UpdateJob, WrittenBesideTheExecutable)
{
    // The folder is named by process id and is removed again before the failing call below.
    const fs::path dir = fs::temp_directory_path() / ("job_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const TUpdate_Job job = Job(TUpdate_Choice::Configuration, true);
    // The file name is fixed, and its content equals Ethernet_Update_Xml for the same job.
    const fs::path written = Compile_XML_Parameter(dir, job);
    EXPECT_EQ(written, dir / "Ethernet_Update.xml");
    EXPECT_EQ(Read_File(written), Ethernet_Update_Xml(job));
    // Replaced whole on the next run.
    (void)Compile_XML_Parameter(dir, Job(TUpdate_Choice::Firmware, false));
    EXPECT_EQ(Read_File(written), Ethernet_Update_Xml(Job(TUpdate_Choice::Firmware, false)));
    fs::remove_all(dir);
    // Writing into a folder that does not exist throws QuildorError.
    EXPECT_THROW(Compile_XML_Parameter(dir / "absent", job), QuildorError);
}

TEST(UpdateJob, Title)
{
    // The title joins the two parts with a space and appends Ethernet Update.
    EXPECT_EQ(Update_Job_Title("www.maker.example", "SWK5R21"), "www.maker.example SWK5R21 Ethernet Update");
}
