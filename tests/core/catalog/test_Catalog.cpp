/*
 * Tests how the catalog files decoded GSDML documents and how it turns them into the tree the
 * window shows. Decode builds documents from catalog_fixture text, and Insert_in_Catalog files
 * them under main family, vendor, product family and file name. Filing prints the stored tree and
 * Tree_Text prints the display tree from Build_Catalog_Tree, so both can be compared with literal
 * strings. Other tests cover search folding and matching, dates read from file names, and the text
 * indices for problem kinds and for the problem list heading.
 */
#include "catalog/Catalog_Walk.h"
#include "catalog/UPROFINETCatalog.h"
#include "gsdml/TGSDML.h"

#include "GsdmlFixture.h"

#include <gtest/gtest.h>

using namespace quildor;
using catalog_fixture::Access_Point;
using catalog_fixture::Document;

namespace {

std::unique_ptr<TGSDML> Decode(const Document& d, const std::string& fileName)
{
    auto doc = std::make_unique<TGSDML>();
    // The document is decoded from text with no file on disk, so its file name is set afterwards;
    // the file name is one of the keys filing compares.
    EXPECT_TRUE(doc->Decode_GSDML_Text(catalog_fixture::Xml(d), fileName)) << doc->Last_Error();
    doc->FGSDML_FileName = fileName;
    return doc;
}

// Builds a document that differs from the default only in the three family keys, with the single
// default access point.
std::unique_ptr<TGSDML> Keys(const std::string& file, const std::string& main, const std::string& vendor,
                             const std::string& family)
{
    Document d;
    d.Main_Family = main;
    d.Vendor = vendor;
    d.Product_Family = family;
    return Decode(d, file);
}

// The filing tree as text: one line per level, indented.
std::string Filing(const TPROFINET_Catalog& c)
{
    std::string s;
    for (const auto& m : c.MainFamily_list) {
        s += "[" + m->FMainFamily + "]\n";
        for (const auto& v : m->Vendor_List) {
            s += "  [" + v->FVendor + "]\n";
            for (const auto& f : v->ProductFamily_List) {
                s += "    [" + f->FProductFamily + "]\n";
                for (const auto& e : f->GSDML_List)
                    s += "      " + std::string(e->File_Name()) + "\n";
            }
        }
    }
    return s;
}

// The tree the window shows, as indented text lines ("+" group, "-" leaf).
std::string Tree_Text(const TCat_Tree_Entry& parent, int depth = 0)
{
    std::string s;
    for (const auto& e : parent.Children) {
        // Every child's Row must equal its index in the parent's Children, so a row number taken
        // from an entry leads back to that same entry.
        EXPECT_EQ(&parent.Children[static_cast<std::size_t>(e->Row)], &e);
        // An entry that has a Device is a leaf, marked '-'. Any other entry is a group, marked
        // '+'. Children are indented two spaces per level.
        s += std::string(2 * depth, ' ') + (e->Device ? "-" : "+") + e->Text + "\n";
        s += Tree_Text(*e, depth + 1);
    }
    return s;
}

} // namespace

// Each step files one document; the expected result is the Insert result.
TEST(Catalog, FilingRulesAsATable)
{
    struct Step {
        const char* file;
        const char* main;
        const char* vendor;
        const char* family;
        bool filed;
    };
    // The steps run in order against one catalog, so each expected result depends on earlier
    // steps. The second GSDML-a.xml under IO/Maker/Family is refused because step one filed that
    // exact combination.
    const Step steps[] = {
        {"GSDML-a.xml", "IO", "Maker", "Family", true},
        {"GSDML-a.xml", "IO", "Maker", "Family", false},     // same name, same keys
        {"GSDML-copy.xml", "IO", "Maker", "Family", true},   // same content, other name
        {"GSDML-a.xml", "Gateway", "Maker", "Family", true}, // other main family
        {"GSDML-a.xml", "IO", "Other", "Family", true},      // other vendor
        {"GSDML-a.xml", "IO", "Maker", "Second", true},      // other product family
        {"GSDML-a.xml", "io", "Maker", "Family", true},      // keys are case-sensitive
        {"GSDML-e.xml", "", "", "", true},                   // empty keys are keys
        {"GSDML-e.xml", "", "", "", false},
        {"gsdml-a.xml", "IO", "Maker", "Family", true}, // file names are case-sensitive
    };
    TPROFINET_Catalog catalog;
    for (const Step& s : steps) {
        auto doc = Keys(s.file, s.main, s.vendor, s.family);
        const TGSDML& probe = *doc;
        // Presence is checked before the unique_ptr is moved into Insert_in_Catalog. The two
        // results must agree: a document already present is refused, and one not present is filed.
        const bool wasPresent = catalog.Present_in_Catalog(probe);
        EXPECT_EQ(catalog.Insert_in_Catalog(std::move(doc)), s.filed)
            << s.file << " " << s.main << "/" << s.vendor << "/" << s.family;
        EXPECT_EQ(wasPresent, !s.filed);
    }
    // Order of first insertion everywhere, nothing sorted.
    EXPECT_EQ(Filing(catalog), "[IO]\n"
                               "  [Maker]\n"
                               "    [Family]\n"
                               "      GSDML-a.xml\n"
                               "      GSDML-copy.xml\n"
                               "      gsdml-a.xml\n"
                               "    [Second]\n"
                               "      GSDML-a.xml\n"
                               "  [Other]\n"
                               "    [Family]\n"
                               "      GSDML-a.xml\n"
                               "[Gateway]\n"
                               "  [Maker]\n"
                               "    [Family]\n"
                               "      GSDML-a.xml\n"
                               "[io]\n"
                               "  [Maker]\n"
                               "    [Family]\n"
                               "      GSDML-a.xml\n"
                               "[]\n"
                               "  []\n"
                               "    []\n"
                               "      GSDML-e.xml\n");
    // Ten steps minus the two refused ones leave eight filed documents.
    EXPECT_EQ(catalog.Count(), 8u);
}

TEST(Catalog, PresenceNeedsAllFourKeys)
{
    // Only an exact match on all four keys counts as present, and letter case matters in each.
    TPROFINET_Catalog catalog;
    ASSERT_TRUE(catalog.Insert_in_Catalog(Keys("GSDML-a.xml", "IO", "Maker", "Family")));
    EXPECT_TRUE(catalog.Present_in_Catalog(*Keys("GSDML-a.xml", "IO", "Maker", "Family")));
    EXPECT_FALSE(catalog.Present_in_Catalog(*Keys("GSDML-b.xml", "IO", "Maker", "Family")));
    EXPECT_FALSE(catalog.Present_in_Catalog(*Keys("GSDML-a.xml", "IO", "Maker", "family")));
    EXPECT_FALSE(catalog.Present_in_Catalog(*Keys("GSDML-a.xml", "IO", "maker", "Family")));
    EXPECT_FALSE(catalog.Present_in_Catalog(*Keys("GSDML-a.xml", "Io", "Maker", "Family")));
    // The chained searches must return the same entry object that the first insertion put at index
    // 0 of each level.
    EXPECT_EQ(
        catalog.SearchMainFamily("IO")->SearchVendor("Maker")->SearchProductFamily("Family")->SearchGSDML(
            "GSDML-a.xml"),
        catalog.MainFamily_list[0]->Vendor_List[0]->ProductFamily_List[0]->GSDML_List[0].get());
    EXPECT_EQ(catalog.SearchMainFamily("io"), nullptr);
}

TEST(CatalogTree, AccessPointsByCategoryAndSubCategory)
{
    Document d;
    d.Access_Points = {
        {"T_Plain", "", "", "ON-1"},             // no category: directly under the product family
        {"T_Head", "C_Heads", "", "ON-2"},       // category, no sub-category
        {"T_Sub", "C_Heads", "S_Fast", "ON-3"},  // category and sub-category
        {"T_Sub2", "C_Heads", "S_Fast", "ON-4"}, // same sub-category again: no second entry
        {"T_Odd", "C_Unknown", "", ""},          // a reference that names no text shows itself
        {"T_NoText", "", "", ""},                // a name without text shows its ID
    };
    d.Texts = {{"T_Plain", "Plain"}, {"T_Head", "Head"},   {"T_Sub", "Sub"},
               {"T_Sub2", "Sub2"},   {"C_Heads", "Heads"}, {"S_Fast", "Fast"}};
    TPROFINET_Catalog catalog;
    // The same document is filed twice under different names, so the display tree repeats every
    // entry once per file.
    ASSERT_TRUE(catalog.Insert_in_Catalog(Decode(d, "GSDML-one.xml")));
    ASSERT_TRUE(catalog.Insert_in_Catalog(Decode(d, "GSDML-two.xml")));

    const auto tree = Build_Catalog_Tree(catalog);
    // Categories are grouped per file: the second file has its own "Heads".
    EXPECT_EQ(Tree_Text(tree->Root), "+General\n"
                                     "  +Maker\n"
                                     "    +Family\n"
                                     "      -Plain (GSDML-one.xml)\n"
                                     "      +Heads\n"
                                     "        -Head (GSDML-one.xml)\n"
                                     "        +Fast\n"
                                     "          -Sub (GSDML-one.xml)\n"
                                     "          -Sub2 (GSDML-one.xml)\n"
                                     "      +C_Unknown\n"
                                     "        -T_Odd (GSDML-one.xml)\n"
                                     "      -T_NoText (GSDML-one.xml)\n"
                                     "      -Plain (GSDML-two.xml)\n"
                                     "      +Heads\n"
                                     "        -Head (GSDML-two.xml)\n"
                                     "        +Fast\n"
                                     "          -Sub (GSDML-two.xml)\n"
                                     "          -Sub2 (GSDML-two.xml)\n"
                                     "      +C_Unknown\n"
                                     "        -T_Odd (GSDML-two.xml)\n"
                                     "      -T_NoText (GSDML-two.xml)\n");
    // Six access points in each of two files give 12 leaves, listed in tree order.
    ASSERT_EQ(tree->Leaves.size(), 12u);
    // Top-level entries have a null Parent even though they sit in Root's Children.
    EXPECT_EQ(tree->Root.Children[0]->Parent, nullptr);

    // A leaf carries its file and access point; the parents lead back up.
    const TCat_Tree_Entry& leaf = *tree->Leaves[8];
    ASSERT_NE(leaf.Device, nullptr);
    const TCat_Device& sub = *leaf.Device;
    EXPECT_EQ(sub.Entry->File_Name(), "GSDML-two.xml");
    EXPECT_EQ(&sub.GSDML(), sub.Entry->GSDML.get());
    EXPECT_EQ(sub.Module_Name_ID, "T_Sub");
    EXPECT_EQ(sub.Module_Name, "Sub");
    // This document has no CategoryList, and Category_Ref is expected to hold the text Heads, not
    // the reference C_Heads; CategoriesShowTheirItemText shows the case with a CategoryList.
    EXPECT_EQ(sub.Category_Ref, "Heads");
    EXPECT_EQ(sub.Sub_Category, "Fast");
    EXPECT_EQ(sub.Order_Number, "ON-3");
    EXPECT_EQ(leaf.Parent->Text, "Fast");
    // Going up three steps passes Fast and Heads and reaches the product family.
    EXPECT_EQ(leaf.Parent->Parent->Parent->Text, "Family");
    EXPECT_EQ(tree->Leaves[0]->Device->Category_Ref, "");
}

// A category reference names a CategoryItem whose TextId gives the words
// shown; the reference kept for the network file stays what it was.
TEST(CatalogTree, CategoriesShowTheirItemText)
{
    Document d;
    // ID_SWITCH8 and ID_PRO are CategoryItem IDs, not TextIds, so the shown words must be found
    // through each item's TextId.
    d.Access_Points = {{"T_Sw", "ID_SWITCH8", "ID_PRO", "6GK5"}};
    d.Texts = {{"T_Sw", "Switch 8"}, {"TOK_SWITCH8", "Eight-port switch"}, {"TOK_PRO", "Rugged"}};
    d.Categories = {{"ID_SWITCH8", "TOK_SWITCH8"}, {"ID_PRO", "TOK_PRO"}};
    TPROFINET_Catalog catalog;
    ASSERT_TRUE(catalog.Insert_in_Catalog(Decode(d, "GSDML-V2.2-Maker-Switch-20100120.xml")));
    const auto tree = Build_Catalog_Tree(catalog);
    EXPECT_EQ(Tree_Text(tree->Root), "+General\n"
                                     "  +Maker\n"
                                     "    +Family\n"
                                     "      +Eight-port switch\n"
                                     "        +Rugged\n"
                                     "          -Switch 8 (GSDML-V2.2-Maker-Switch-20100120.xml)\n");
    const TCat_Device& dev = *tree->Leaves.at(0)->Device;
    EXPECT_EQ(dev.Category_Ref, "ID_SWITCH8");
    EXPECT_EQ(dev.Category, "Eight-port switch");
    // The date comes from the eight digits 20100120 at the end of the file name.
    EXPECT_EQ(dev.File_Date, "2010-01-20");
}

// The search sees what the tree shows, letter case and blanks ignored.
TEST(CatalogTree, SearchMatchesEveryShownText)
{
    Document d;
    d.Main_Family = "I/O";
    d.Vendor = "Maker AG";
    d.Product_Family = "ET 200S";
    d.Access_Points = {{"T_IM", "C_Heads", "", "6ES7 151-1AA05-0AB0"}};
    d.Texts = {{"T_IM", "IM151-1 Standard"}, {"C_Heads", "Interface modules"}};
    TPROFINET_Catalog catalog;
    ASSERT_TRUE(catalog.Insert_in_Catalog(Decode(d, "GSDML-Vendor-X.xml")));
    const auto tree = Build_Catalog_Tree(catalog);
    const TCat_Device& dev = *tree->Leaves.at(0)->Device;
    struct Case {
        const char* filter;
        bool match;
    };
    // The expected results show that case and blanks are ignored on both sides. The filter is
    // matched inside each shown text on its own, including the leaf's whole line with the file
    // name in parentheses, but never across the boundary between two texts.
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"ET 200S", true},
        {"et200s", true},
        {"e t 2 0 0 s", true},
        {"im151-1 standard", true},
        {"6es7151-1", true},
        {"vendor-x.xml", true},
        {"maker ag", true},
        {"i/o", true},
        {"interface", true},
        {"gateway", false},
        {"standard (gsdml", true}, // the leaf's whole text
        {"x.xml6es7", false},      // no two texts run together
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cat_Device_Matches(dev, c.filter), c.match) << c.filter;
}

TEST(CatalogTree, SearchFoldsLettersAndBlanks)
{
    // Blanks, tabs, newlines and the no-break space are removed, and letters are lowered. Bytes
    // the fold does not handle, including an incomplete multibyte sequence at the end, are kept as
    // they are.
    const std::pair<const char*, const char*> cases[] = {
        {"ET 200S", "et200s"},
        {" \tIM\n151 ", "im151"},
        {"GER\xC3\x84T \xC3\x96"
         "FFNEN",
         "ger\xC3\xA4t\xC3\xB6"
         "ffnen"}, // GERÄT ÖFFNEN
        {"Ma\xC3\x9F 2\xC3\x97", "ma\xC3\x9F"
                                 "2\xC3\x97"}, // sharp s and the times sign stay
        {"A\xC2\xA0"
         "B",
         "ab"},                                    // no-break space
        {"\xE2\x82\xAC \xC3", "\xE2\x82\xAC\xC3"}, // other bytes, a cut sequence
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(Cat_Search_Fold(text), folded) << text;
}

TEST(CatalogTree, FileDateFromTheName)
{
    // The date is read from an eight-digit run that forms a valid year, month and day. A following
    // six-digit time is ignored, a bare 20240514 works without prefix or extension, and 12345678
    // fails because its month would be 56.
    const std::pair<const char*, const char*> cases[] = {
        {"GSDML-V2.35-HILSCHER-NIOT-E-NPI3-51-EN-RE-20201005.xml", "2020-10-05"},
        {"GSDML-V2.34-SEW-MOVI-C-Decentralized-Electronics-20200731-071447.xml", "2020-07-31"},
        {"gsdml-v2.1-siemens-et200s-20070629.xml", "2007-06-29"},
        {"GSDML-test.xml", ""},
        {"GSDML-V2.3-Maker-12345678.xml", ""}, // month 56: no date
        {"20240514", "2024-05-14"},
        {"", ""},
    };
    for (const auto& [name, date] : cases)
        EXPECT_EQ(Gsdml_File_Date(name), date) << name;
}

TEST(Catalog, ProblemReasonsAndHeading)
{
    // Each kind maps to its own text index, and only Loaded_In_Part counts as filed. Every list
    // starts with a Not_Valid entry, so the heading index depends only on whether the second
    // entry's kind is a filed one.
    const struct {
        TCat_Problem_Kind kind;
        int text;
        bool filed;
    } cases[] = {
        {TCat_Problem_Kind::Read_Only, 1311, false},       {TCat_Problem_Kind::Not_Valid, 1312, false},
        {TCat_Problem_Kind::Not_Well_Formed, 1313, false}, {TCat_Problem_Kind::Already_Filed, 1314, false},
        {TCat_Problem_Kind::Error, 1315, false},           {TCat_Problem_Kind::Too_Large, 1316, false},
        {TCat_Problem_Kind::Loaded_In_Part, 1317, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Cat_Problem_Text_Index(c.kind), c.text);
        EXPECT_EQ(Is_Filed_Problem(c.kind), c.filed);
        // The heading says "loaded in part" only when such a file is listed.
        std::vector<TCat_Problem> list{{"GSDML-a.xml", TCat_Problem_Kind::Not_Valid, {}},
                                       {"GSDML-b.xml", c.kind, {}}};
        EXPECT_EQ(Cat_Problems_Heading_Index(list), c.filed ? 1318 : 1310);
    }
    // An empty list gives the same heading index as a list with no filed problem.
    EXPECT_EQ(Cat_Problems_Heading_Index({}), 1310);
}
