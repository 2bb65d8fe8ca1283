// The project report's model of the three-device sample project and its
// HTML form. (The PDF is read back in tests/gui/test_report_pdf.cpp.)

#include "common/UComon.h"
#include "lang/ULanguage.h"
#include "report/Project_Report.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

// The three-device sample project, read in place; tests that change its files work on a
// Project_Copy instead.
const fs::path Golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";

// Each call loads a fresh table, so a test can change its own copy without touching other tests.
TLang_Table English()
{
    TLang_Table t;
    t.Load_Default_Lang();
    return t;
}

class Project_Copy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid and the test name keep processes and tests apart; a leftover copy from an
        // earlier run is removed first so fs::copy starts on an empty place.
        dir = fs::temp_directory_path() / ("quildor_report_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::copy(Golden, dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

bool Well_Formed(const std::string& html, pugi::xml_document& doc)
{
    // parse_doctype also keeps the document type node; the test asks only that the whole HTML text
    // parses as XML, which stray unescaped markup would break.
    return doc.load_string(html.c_str(), pugi::parse_default | pugi::parse_doctype);
}

} // namespace

TEST(Project_Report, ModelOfTheThreeDeviceSample)
{
    // Arguments are the project folder, the project name, a date text and a version text.
    const auto r = Build_Project_Report(Golden, "Line_1", "2026-12-13 10:00", "1.007");
    EXPECT_EQ(r.Project, "Line_1");
    // The map and image checks below need a compiled project, so a failed compile ends the test
    // here and prints its error.
    ASSERT_TRUE(r.Compiled) << r.Compile_Error;

    // Devices in network order with their identity.
    ASSERT_EQ(r.Devices.size(), 3U);
    const std::vector<std::string> names{"bh-io-100-a", "bh-io-200", "bh-io-100-safety-cell-7"};
    for (size_t i = 0; i < 3; ++i) {
        // Numbers are the zero-based positions in network order.
        EXPECT_EQ(r.Devices[i].Number, static_cast<int>(i));
        EXPECT_EQ(r.Devices[i].Name_Of_Station, names[i]);
        EXPECT_EQ(r.Devices[i].GSDML_File, "GSDML-V2.35-Brennholt-BHIO-20260101.xml");
        EXPECT_EQ(r.Devices[i].GSDML_Version, "V2.35 (20260101)");
        EXPECT_FALSE(r.Devices[i].Description.empty());
        EXPECT_FALSE(r.Devices[i].Update_Time.empty());
    }
    EXPECT_EQ(r.Devices[0].IP_Address, "192.168.0.21");
    EXPECT_EQ(r.Devices[0].Access_Point, "BH-IO 100");

    // Only the parameters whose values differ from their defaults, shown as
    // the module definition window shows them (named values by name).
    std::vector<std::string> changed;
    // Each changed parameter becomes "slot.subslot name=value (default)", so one comparison covers
    // order and formatting; T_P_Oct is listed for its extra 0x44, not for its spacing, since a
    // comma list differing only in blanks counts as unchanged below.
    for (const auto& s : r.Devices[0].Slots)
        for (const auto& sub : s.Subslots)
            for (const auto& p : sub.Changed)
                changed.push_back(std::to_string(s.Slot) + "." + std::to_string(sub.Subslot) + " " + p.Name +
                                  "=" + p.Value + " (" + p.Default + ")");
    EXPECT_EQ(changed, (std::vector<std::string>{"1.1 Input filter=0 (1)", "1.1 Input delay=15 ms (3 ms)",
                                                 "1.1 Debounce time=20 (10)", "1.1 Mode=automatic (off)",
                                                 "4.1 T_P_Oct=0x11, 0x22, 0x33, 0x44 (0x11,0x22,0x33)",
                                                 "4.1 T_P_Vis=ABCDE (ABCD)"}));
    // An empty slot is reported as such.
    EXPECT_TRUE(r.Devices[0].Slots[3].Module.empty());

    // The map: the input area, then the output area, each by offset.
    ASSERT_FALSE(r.Map.Entries.empty());
    EXPECT_EQ(r.Map.Entries.front().Area, TImage_Area::In);
    EXPECT_EQ(r.Map.Entries.back().Area, TImage_Area::Out);
    for (size_t i = 1; i < r.Map.Entries.size(); ++i) {
        const auto& a = r.Map.Entries[i - 1];
        const auto& b = r.Map.Entries[i];
        // Offsets must not fall within one area, and where the area changes the earlier entry must
        // be In; In@0, In@4, Out@0 passes, while an Out followed by an In fails.
        EXPECT_TRUE(a.Area == b.Area ? a.Offset <= b.Offset : a.Area == TImage_Area::In) << i;
    }
    // The report must hold exactly as many entries as the map built on its own for the same
    // project.
    EXPECT_EQ(r.Map.Entries.size(), Process_Image_Map_For_Project(Golden).Entries.size());

    // The image files as they lie in bin/.
    for (const auto& f : r.Image_Files) {
        // bytes is dereferenced below, so presence is asserted first.
        ASSERT_TRUE(f.Present) << f.Name;
        const auto bytes = Read_File(Golden / "bin" / f.Name);
        EXPECT_EQ(f.Size, bytes->size());
        EXPECT_EQ(f.Crc32, Crc32(*bytes));
    }
    EXPECT_EQ(r.Image_Files[0].Size, 2048U);
}

TEST(Project_Report, Crc32IsTheZipOne)
{
    // "123456789" gives 0xCBF43926, the check value of the CRC-32 used by zip; empty input gives
    // 0.
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926U);
    EXPECT_EQ(Crc32(""), 0U);
}

TEST(Project_Report, WhatCountsAsChanged)
{
    struct Case {
        const char* Value;
        const char* Default;
        bool Differs;
    };
    // Blanks are trimmed, an empty value counts as unchanged, 0x10 and 16 compare as one number,
    // comma lists compare without blanks, and any value differs from an empty default.
    const Case cases[] = {
        {"", "5", false},
        {"5", "5", false},
        {" 5 ", "5", false},
        {"0x10", "16", false},
        {"6", "5", true},
        {"-1", "1", true},
        {"0x11, 0x22", "0x11,0x22", false},
        {"ABCDE", "ABCD", true},
        {"1.5", "1.5", false},
        {"abc", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Differs_From_Default(c.Value, c.Default), c.Differs) << c.Value << " / " << c.Default;
}

TEST(Project_Report, GsdmlVersionFromTheFileName)
{
    // The version part and the date part of the name are kept in their case; a name of another
    // shape comes back whole.
    EXPECT_EQ(GSDML_Version_From_Name("GSDML-V2.35-Brennholt-BHIO-20260101.xml"), "V2.35 (20260101)");
    EXPECT_EQ(GSDML_Version_From_Name("gsdml-v2.4-Quildor-NetTest-20260101.XML"), "v2.4 (20260101)");
    EXPECT_EQ(GSDML_Version_From_Name("device.xml"), "device.xml");
    EXPECT_EQ(GSDML_Version_From_Name("GSDML-X-Y.xml"), "GSDML-X-Y.xml");
}

TEST(Project_Report, HtmlIsWellFormedAndHoldsTheProject)
{
    const auto r = Build_Project_Report(Golden, "Line_1", "2026-12-13 10:00", "1.007");
    const std::string html = Project_Report_Html(r, English());
    pugi::xml_document doc;
    ASSERT_TRUE(Well_Formed(html, doc));
    // Self-contained: no script, no outside reference.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos);
    EXPECT_EQ(html.find("href="), std::string::npos);
    // Each station name must appear as element text, between a closing and an opening angle
    // bracket.
    for (const auto& d : r.Devices)
        EXPECT_NE(html.find(">" + d.Name_Of_Station + "<"), std::string::npos) << d.Name_Of_Station;
    // Every table repeats its header rows on a new page.
    size_t tables = 0, heads = 0;
    // Stepping p past each hit keeps find from returning the same position again.
    for (size_t p = 0; (p = html.find("<table", p)) != std::string::npos; ++p)
        ++tables;
    for (size_t p = 0; (p = html.find("<thead>", p)) != std::string::npos; ++p)
        ++heads;
    EXPECT_EQ(tables, heads + 2); // the two pictures of the areas have no header
    EXPECT_NE(html.find(Trim(English()[1650])), std::string::npos);
}

// Texts from project files are the engineer's; they must neither break the
// document nor run in it.
TEST_F(Project_Copy, HostileTextsAreEscaped)
{
    std::string network = *Read_File(dir / "PROFINET_Master_Network.xml");
    const std::string from = "NameOfStation=\"bh-io-200\"";
    // The new name carries escaped markup and a character reference to control character 1, the
    // project name below raw markup and control character 2.
    network.replace(network.find(from), from.size(), "NameOfStation=\"&lt;script&gt;x&amp;y&#x1;&quot;\"");
    Write_File_Atomic(dir / "PROFINET_Master_Network.xml", network);
    const auto r = Build_Project_Report(dir, "a<b>&\"c\"\x02", "d", "v");
    const std::string html = Project_Report_Html(r, English());
    pugi::xml_document doc;
    ASSERT_TRUE(Well_Formed(html, doc));
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    // Both must come back escaped again, each control character replaced by U+FFFD in UTF-8.
    EXPECT_NE(html.find("&lt;script&gt;x&amp;y\xEF\xBF\xBD&quot;"), std::string::npos);
    EXPECT_NE(html.find("a&lt;b&gt;&amp;&quot;c&quot;\xEF\xBF\xBD"), std::string::npos);
}

TEST_F(Project_Copy, ReportInTheChosenLanguage)
{
    TLang_Table lang = English();
    // Replacing texts 1600 and 1624 must change the page title and a section heading, with no
    // English title left.
    lang[1600] = "Rapporto di progetto";
    lang[1624] = "Dispositivi";
    const std::string html = Project_Report_Html(Build_Project_Report(dir, "p", "d", "v"), lang);
    EXPECT_NE(html.find("Rapporto di progetto"), std::string::npos);
    EXPECT_NE(html.find("<h2>Dispositivi</h2>"), std::string::npos);
    EXPECT_EQ(html.find("Project Report"), std::string::npos);
}

// A project that is not compiled yet, or that the compile refuses, still
// gets its report: the map's place says why, the image files are missing.
TEST_F(Project_Copy, ProjectTheCompileRefusesStillHasAReport)
{
    fs::remove_all(dir / "bin");
    std::string pargen = *Read_File(dir / "ParGen.xml");
    const auto at = pargen.find("<PROFINET_Master_IP1>");
    ASSERT_NE(at, std::string::npos);
    // Everything between the opening and closing tag becomes 300, a value the compile refuses; the
    // closing tag stays, so the file still parses.
    pargen.replace(at, pargen.find("</PROFINET_Master_IP1>") - at, "<PROFINET_Master_IP1>300");
    Write_File_Atomic(dir / "ParGen.xml", pargen);

    const auto r = Build_Project_Report(dir, "p", "d", "v");
    EXPECT_FALSE(r.Compiled);
    EXPECT_FALSE(r.Compile_Error.empty());
    EXPECT_EQ(r.Devices.size(), 3U);
    EXPECT_FALSE(r.Image_Files[0].Present);
    EXPECT_FALSE(r.Image_Files[1].Present);
    const TLang_Table lang = English();
    const std::string html = Project_Report_Html(r, lang);
    pugi::xml_document doc;
    EXPECT_TRUE(Well_Formed(html, doc));
    // Texts 1665 and 1664 of the table must stand in the page.
    EXPECT_NE(html.find(Trim(lang[1665])), std::string::npos);
    EXPECT_NE(html.find(Trim(lang[1664])), std::string::npos);
}
