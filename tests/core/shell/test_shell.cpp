/*
 * Exercises the shell's settings and project handling, each test in a fresh temporary folder.
 * Start_Up fills a TApp_State from Quildor.xml and creates the working folders. Save_Setting
 * writes the state back, and Read_Settings reads the file on its own. Most tests write a settings
 * file, start up, then save and compare the exact bytes with Default_Settings. Project tests go
 * through Create_Project, Open_Project and the project list helpers, and check both the returned
 * codes and the folders left on disk.
 */
#include "common/Errors.h"
#include "common/UComon.h"
#include "lang/ULanguage.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/UQuildoreFirmWare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

// An executable folder of its own for every test.
class ShellTest : public ::testing::Test {
protected:
    // Two random_device draws are joined into the folder name, so tests running at the same time
    // do not share a folder.
    void SetUp() override
    {
        std::random_device rd;
        Dir = fs::temp_directory_path() / ("quildor_shell_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(Dir);
    }
    // Removal goes through an error_code, so a folder that cannot be fully removed does not fail
    // the test in TearDown.
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    // The settings file sits directly in Dir, because every state built through this fixture uses
    // Dir as its only folder.
    void Write_Settings(const std::string& xml) const { Write_File_Atomic(Dir / "Quildor.xml", xml); }
    // Start_Up needs a language table, but this one is thrown away. Tests that check the loaded
    // texts build their own, as MissingLanguageFileFallsBackToEnglish does.
    TApp_State Started()
    {
        TApp_State s(Dir);
        TLang_Table lang;
        Start_Up(s, lang);
        return s;
    }
    fs::path Dir;
};

// These are the exact bytes Save_Setting is expected to write for a state holding only defaults:
// no declaration, no whitespace, an empty project name and every flag written as 0. Several tests
// compare a saved file with it byte for byte.
const char* Default_Settings =
    "<Conf_Settings><lastproj><projectname></projectname></lastproj>"
    "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
    "<lastlang><language>English</language></lastlang>"
    "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
    "<enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

} // namespace

TEST_F(ShellTest, FirstStartInEmptyFolder)
{
    // Dir starts empty, so this checks the defaults used when Quildor.xml is absent.
    TApp_State s = Started();
    for (const char* f : {"MASTER", "PROJECTS", "LANGUAGE", "PROFINET_Catalog"})
        EXPECT_TRUE(fs::is_directory(Dir / f)) << f;
    EXPECT_FALSE(s.Project_Active());
    EXPECT_EQ(s.Project_Name, "");
    EXPECT_EQ(s.Device_IP, "192.168.2.205");
    EXPECT_EQ(s.Language_Name, "English");
    // One EXPECT covers all four flags and fails if any of them is on.
    EXPECT_FALSE(s.Enable_Internet || s.Enable_Update || s.Enable_Jump_Field_Tables ||
                 s.Double_Click_Auto_Size);
    EXPECT_FALSE(fs::exists(Dir / "Quildor.xml")); // created only by the first save
    EXPECT_EQ(s.Main_Title,
              std::string(Maker_Web_Name) + " - Configurator SWK5R21 - PROFINET Master / EtherNet/IP ");
    EXPECT_EQ(s.Software_Desc, "PROFINET Master / EtherNet/IP - Converter");

    // Saving the untouched state must give exactly the default file, so the defaults used at
    // start-up and the defaults written agree.
    Save_Setting(s);
    EXPECT_EQ(Read_File(Dir / "Quildor.xml").value_or(""), std::string(Default_Settings));
}

TEST_F(ShellTest, SettingsRoundTrip)
{
    TApp_State a(Dir);
    // The name holds each character that XML needs escaped, so the save must escape it and the
    // read must undo that.
    a.Project_Name = "Line 3 <north> & \"east\"";
    a.Device_IP = "10.0.0.7";
    a.Language_Name = "Deutsch";
    a.Enable_Internet = true;
    // Enable_Update stays false between three true flags, so a flag written to the wrong element
    // would show.
    a.Enable_Update = false;
    a.Enable_Jump_Field_Tables = true;
    a.Double_Click_Auto_Size = true;
    Save_Setting(a);

    TApp_State b(Dir);
    ASSERT_TRUE(Read_Settings(b));
    EXPECT_EQ(b.Project_Name, a.Project_Name);
    EXPECT_EQ(b.Device_IP, a.Device_IP);
    EXPECT_EQ(b.Language_Name, a.Language_Name);
    EXPECT_TRUE(b.Enable_Internet);
    EXPECT_FALSE(b.Enable_Update);
    EXPECT_TRUE(b.Enable_Jump_Field_Tables);
    EXPECT_TRUE(b.Double_Click_Auto_Size);

    // A project may be named with blanks only; its name must come back as
    // written, or the project is no longer active after a restart.
    a.Project_Name = "  ";
    Save_Setting(a);
    TApp_State c(Dir);
    ASSERT_TRUE(Read_Settings(c));
    EXPECT_EQ(c.Project_Name, "  ");
}

// Each file is read into a state whose values all differ from the defaults,
// so a value that is not reset to its default shows.
TEST_F(ShellTest, SettingsReadingRules)
{
    // Each case holds one settings file and the values expected after reading it. The two table
    // flags are not listed, because they are expected on exactly when the file contains flags.
    struct Case {
        const char* what;
        std::string xml;
        std::string project, ip, language;
        bool internet, update;
    };
    // This string is appended only to the two lastinternet cases where both table flags are
    // written as 1.
    const std::string flags = "<enable_jump_field_tables>1</enable_jump_field_tables>"
                              "<Double_Click_Auto_Size>1</Double_Click_Auto_Size>";
    // The cases show these rules. A flag is on only for the text 1, with no spaces. A missing
    // section leaves its values at the defaults while other sections are still read. The root's
    // name is not checked. An empty element gives an empty string, and an element with child
    // elements gives the default. A file that is empty or not well formed gives every default,
    // even for values it holds, such as P4.
    const Case cases[] = {
        {"flags true and ' 1' are off",
         "<Conf_Settings><lastinternet><enable_internet>true</enable_internet><enable_update> "
         "1</enable_update>" +
             flags + "</lastinternet></Conf_Settings>",
         "", "192.168.2.205", "English", false, false},
        {"only exactly 1 is on",
         "<Conf_Settings><lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>" +
             flags + "</lastinternet></Conf_Settings>",
         "", "192.168.2.205", "English", true, true},
        {"no lastinternet",
         "<Conf_Settings><lastproj><projectname>P1</projectname></lastproj>"
         "<lastipadd><ipaddress>1.2.3.4</ipaddress></lastipadd><lastlang><language>Deutsch</language></"
         "lastlang>"
         "</Conf_Settings>",
         "P1", "1.2.3.4", "Deutsch", false, false},
        {"another root name", "<Other><lastproj><projectname>P2</projectname></lastproj></Other>", "P2",
         "192.168.2.205", "English", false, false},
        {"empty element gives an empty value",
         "<Conf_Settings><lastipadd><ipaddress/></lastipadd><lastlang><language></language></lastlang>"
         "</Conf_Settings>",
         "", "", "", false, false},
        {"an element holding elements gives the default",
         "<Conf_Settings><lastipadd><ipaddress><x>1</x></ipaddress></lastipadd></Conf_Settings>", "",
         "192.168.2.205", "English", false, false},
        {"declaration and comment before the root",
         "<?xml version=\"1.0\"?><!-- saved --><Conf_Settings><lastproj><projectname>P3</projectname>"
         "</lastproj></Conf_Settings>",
         "P3", "192.168.2.205", "English", false, false},
        {"not well-formed is treated as missing",
         "<Conf_Settings><lastproj><projectname>P4</projectname></lastproj>", "", "192.168.2.205", "English",
         false, false},
        {"empty file is treated as missing", "", "", "192.168.2.205", "English", false, false},
        {"indented by hand",
         "<Conf_Settings>\n  <lastproj>\n    <projectname>P5</projectname>\n  </lastproj>\n"
         "  <lastinternet>\n    <enable_internet>1</enable_internet>\n  </lastinternet>\n</Conf_Settings>\n",
         "P5", "192.168.2.205", "English", true, false},
    };
    for (const Case& c : cases) {
        Write_Settings(c.xml);
        // Each case gets a fresh state filled with stale values, so every value the file does not
        // set must be reset by Read_Settings itself.
        TApp_State s(Dir);
        s.Project_Name = "stale";
        s.Device_IP = "stale";
        s.Language_Name = "stale";
        s.Enable_Internet = s.Enable_Update = s.Enable_Jump_Field_Tables = s.Double_Click_Auto_Size = true;
        // The result is not checked here; only the values left in the state count.
        Read_Settings(s);
        EXPECT_EQ(s.Project_Name, c.project) << c.what;
        EXPECT_EQ(s.Device_IP, c.ip) << c.what;
        EXPECT_EQ(s.Language_Name, c.language) << c.what;
        EXPECT_EQ(s.Enable_Internet, c.internet) << c.what;
        EXPECT_EQ(s.Enable_Update, c.update) << c.what;
        // The expectation comes from the file text: in the first two cases the flags string is
        // present and both table flags must be true, and in the others they must fall back to
        // false.
        const bool tableFlags = c.xml.find(flags) != std::string::npos;
        EXPECT_EQ(s.Enable_Jump_Field_Tables, tableFlags) << c.what;
        EXPECT_EQ(s.Double_Click_Auto_Size, tableFlags) << c.what;
    }
}

TEST_F(ShellTest, AnotherRootIsWrittenBackAsConfSettings)
{
    // Start_Up reads this file despite its root name Settings. The save then writes Conf_Settings
    // and, since only the default language was stored, gives exactly the default file.
    Write_Settings("<Settings><lastlang><language>English</language></lastlang></Settings>");
    TApp_State s = Started();
    Save_Setting(s);
    EXPECT_EQ(Read_File(Dir / "Quildor.xml").value_or(""), std::string(Default_Settings));
}

TEST_F(ShellTest, DeletedProjectFolderKeepsItsName)
{
    // PROJECTS/Gone is never created, so the stored name points to no folder.
    Write_Settings("<Conf_Settings><lastproj><projectname>Gone</projectname></lastproj></Conf_Settings>");
    TApp_State s = Started();
    // Without its folder the project is not opened. The name is still kept in the state and
    // written back, so it is not lost while the folder is gone.
    EXPECT_FALSE(s.Project_Active());
    EXPECT_EQ(s.Project_Name, "Gone");
    Save_Setting(s);
    TApp_State again(Dir);
    Read_Settings(again);
    EXPECT_EQ(again.Project_Name, "Gone");
}

TEST_F(ShellTest, StoredProjectIsRestored)
{
    // The folder exists before start-up, so the stored name is opened and the project file paths
    // are derived from PROJECTS/Alpha.
    fs::create_directories(Dir / "PROJECTS" / "Alpha");
    Write_Settings("<Conf_Settings><lastproj><projectname>Alpha</projectname></lastproj></Conf_Settings>");
    TApp_State s = Started();
    ASSERT_TRUE(s.Project_Active());
    EXPECT_EQ(fs::path(s.Folder_Project), Dir / "PROJECTS" / "Alpha");
    EXPECT_EQ(fs::path(s.File_ParGen), Dir / "PROJECTS" / "Alpha" / "ParGen.xml");
    EXPECT_EQ(fs::path(s.File_PROFINET_Network), Dir / "PROJECTS" / "Alpha" / "PROFINET_Master_Network.xml");
}

TEST_F(ShellTest, MissingLanguageFileFallsBackToEnglish)
{
    // No file exists for the stored language, so Start_Up falls back to English in both the state
    // and the loaded table. Entry 18 shows the English texts were loaded.
    Write_Settings("<Conf_Settings><lastlang><language>Klingon</language></lastlang></Conf_Settings>");
    TApp_State s(Dir);
    TLang_Table lang;
    Start_Up(s, lang);
    EXPECT_EQ(s.Language_Name, "English");
    EXPECT_EQ(lang[18], "Error! Project not Valid");
    // The fallback is saved too, so the next start asks for English directly.
    Save_Setting(s);
    EXPECT_NE(Read_File(Dir / "Quildor.xml").value_or("").find("<language>English</language>"),
              std::string::npos);
}

TEST_F(ShellTest, SettingsFileThatCannotBeWrittenThrows)
{
    // The exe folder does not exist, so the settings file cannot be written there, and
    // Save_Setting throws QuildorError instead of returning.
    TApp_State s(Dir / "missing_folder");
    EXPECT_THROW(Save_Setting(s), QuildorError);
}

TEST_F(ShellTest, CreateProject)
{
    TApp_State s = Started();
    // Taken exists before the calls, so the Already_Exists and subfolder cases can be checked
    // against it.
    fs::create_directories(Dir / "PROJECTS" / "Taken");
    struct Case {
        std::string name;
        TCreate_Project_Result result;
        int message;
    };
    // Each failing name comes with its result and the message number Create_Project_Message maps
    // it to. ".." counts as existing because PROJECTS/.. is Dir itself. A name with a slash fails
    // even when its parent exists, and 300 characters is longer than common file systems allow for
    // a name.
    const Case failures[] = {
        {"", TCreate_Project_Result::Name_Empty, 107},
        {"Taken", TCreate_Project_Result::Already_Exists, 106},
        {"..", TCreate_Project_Result::Already_Exists, 106},
        {"NoParent/Child", TCreate_Project_Result::Cannot_Create, 105},
        {"Taken/Child", TCreate_Project_Result::Cannot_Create, 105},
        {"../Outside", TCreate_Project_Result::Cannot_Create, 105},
        {std::string(300, 'n'), TCreate_Project_Result::Cannot_Create, 105},
    };
    // After every failure the state must still have no project, so a failed create never leaves a
    // half-opened one.
    for (const Case& c : failures) {
        EXPECT_EQ(Create_Project(s, c.name), c.result) << c.name;
        EXPECT_EQ(Create_Project_Message(c.result), c.message) << c.name;
        EXPECT_FALSE(s.Project_Active()) << c.name;
        EXPECT_EQ(s.Project_Name, "") << c.name;
    }
    // Neither path-like name created a folder, whether inside Taken or beside PROJECTS.
    EXPECT_FALSE(fs::exists(Dir / "Outside"));
    EXPECT_FALSE(fs::exists(Dir / "PROJECTS" / "Taken" / "Child"));

    // The name is taken as typed: blanks are part of it.
    ASSERT_EQ(Create_Project(s, " Line 1 "), TCreate_Project_Result::Ok);
    const fs::path folder = Dir / "PROJECTS" / " Line 1 ";
    EXPECT_EQ(s.Project_Name, " Line 1 ");
    EXPECT_EQ(fs::path(s.Folder_Project), folder);
    EXPECT_EQ(fs::path(s.File_ParGen), folder / "ParGen.xml");
    // The new project folder holds only an empty bin folder; Create_Project writes no project
    // files.
    EXPECT_TRUE(fs::is_directory(folder / "bin"));
    EXPECT_TRUE(fs::is_empty(folder / "bin"));
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(folder))
        entries.push_back(e.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"bin"}); // the step windows write the rest
    // Creating the same name again is refused now that its folder exists.
    EXPECT_EQ(Create_Project(s, " Line 1 "), TCreate_Project_Result::Already_Exists);
}

TEST_F(ShellTest, ProjectListAndPreselection)
{
    TApp_State s = Started();
    // An empty PROJECTS folder and a folder that does not exist both give an empty list rather
    // than an error.
    EXPECT_TRUE(Load_Existing_Configuration(s.Folder_Projects).empty());
    EXPECT_TRUE(Load_Existing_Configuration((Dir / "none").string()).empty());

    for (const char* d : {"ALPHA", "Beta", ".hidden", "Gamma"})
        fs::create_directories(Dir / "PROJECTS" / d);
    // This plain file among the folders must not be listed.
    std::ofstream(Dir / "PROJECTS" / "notes.txt") << "x";
    const std::vector<std::string> list = Load_Existing_Configuration(s.Folder_Projects);

    // File-system order, not sorted: compare with what the folder lists.
    std::vector<std::string> expected;
    for (const auto& e : fs::directory_iterator(Dir / "PROJECTS")) {
        const std::string n = e.path().filename().string();
        // The expected list is every directory except .hidden, in the order the file system
        // returns them.
        if (e.is_directory() && n != ".hidden")
            expected.push_back(n);
    }
    EXPECT_EQ(list, expected);
    ASSERT_EQ(list.size(), 3u);

    const int alpha = static_cast<int>(std::find(list.begin(), list.end(), "ALPHA") - list.begin());
    // The match ignores case: Alpha finds ALPHA and beta finds Beta, each by its index in the
    // list.
    EXPECT_EQ(Search_Open_Conf(list, "Alpha"), alpha);
    EXPECT_EQ(Search_Open_Conf(list, "beta"),
              static_cast<int>(std::find(list.begin(), list.end(), "Beta") - list.begin()));
    // No match and an empty name both give 0, the first entry. An empty list gives -1, since there
    // is no entry to preselect.
    EXPECT_EQ(Search_Open_Conf(list, "Delta"), 0);
    EXPECT_EQ(Search_Open_Conf(list, ""), 0);
    EXPECT_EQ(Search_Open_Conf({}, "Alpha"), -1);
}

TEST_F(ShellTest, OpenProjectAndActiveName)
{
    TApp_State s = Started();
    EXPECT_EQ(Active_Project_Name(s), "");
    // No PROJECTS/Alpha folder is made here, yet Open_Project marks the project active and sets
    // its paths from the name alone.
    Open_Project(s, "Alpha");
    EXPECT_TRUE(s.Project_Active());
    EXPECT_EQ(Active_Project_Name(s), "Alpha");
    EXPECT_EQ(fs::path(s.File_PROFINET_Network), Dir / "PROJECTS" / "Alpha" / "PROFINET_Master_Network.xml");
    // An empty name closes the project and clears the name.
    Open_Project(s, "");
    EXPECT_FALSE(s.Project_Active());
    EXPECT_EQ(s.Project_Name, "");
    EXPECT_EQ(Active_Project_Name(s), "");
}

// The Online window's interface: an optional key, read with a default, so
// files written before it stay readable and unchanged.
TEST_F(ShellTest, OnlineInterfaceIsOptionalAndRoundTrips)
{
    Write_Settings(Default_Settings);
    TApp_State s = Started();
    // A file without the key gives an empty interface, and an empty interface is not written, so
    // the saved file stays identical to the default.
    EXPECT_EQ(s.Online_Interface, "");
    Save_Setting(s);
    EXPECT_EQ(Read_File(Dir / "Quildor.xml").value_or(""), std::string(Default_Settings));

    s.Online_Interface = "enp3s0";
    Save_Setting(s);
    // Started builds a new state from the file, so this checks that the key was both written and
    // read back.
    EXPECT_EQ(Started().Online_Interface, "enp3s0");
}
