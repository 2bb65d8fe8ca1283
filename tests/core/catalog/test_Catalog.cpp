#include "catalog/UPROFINETCatalog.h"
#include "gsdml/TGSDML.h"

#include "GsdmlFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

using namespace quildor;
using catalog_fixture::Access_Point;
using catalog_fixture::Document;

namespace {

std::unique_ptr<TGSDML> Decode(const Document& d, const std::string& fileName)
{
    auto doc = std::make_unique<TGSDML>();
    EXPECT_TRUE(doc->Decode_GSDML_Text(catalog_fixture::Xml(d), fileName)) << doc->Last_Error();
    doc->FGSDML_FileName = fileName;
    return doc;
}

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

// Records the tree the window would show, as indented text lines.
class Text_Sink : public TCat_Tree_Sink {
public:
    TTree_Node Add_Group(TTree_Node parent, const std::string& text) override
    {
        return Add(parent, "+" + text);
    }
    TTree_Node Add_Device(TTree_Node parent, const std::string& text) override
    {
        return Add(parent, "-" + text);
    }

    std::string Text() const
    {
        std::string s;
        for (const auto& e : FEntries)
            s += std::string(2 * e.depth, ' ') + e.text + "\n";
        return s;
    }
    TTree_Node Find(const std::string& text)
    {
        for (auto& e : FNodes)
            if (e.text == text)
                return &e;
        return nullptr;
    }

private:
    struct Entry {
        int depth;
        std::string text;
    };
    // A real tree: an entry added later under an earlier parent must show
    // under that parent, not at the end.
    TTree_Node Add(TTree_Node parent, std::string text)
    {
        const int depth = parent ? static_cast<Entry*>(parent)->depth + 1 : 0;
        auto& e = FNodes.emplace_back(Entry{depth, std::move(text)});
        Children[parent].push_back(&e);
        Rebuild();
        return &e;
    }
    void Rebuild()
    {
        FEntries.clear();
        Walk(nullptr);
    }
    void Walk(TTree_Node parent)
    {
        for (Entry* e : Children[parent]) {
            FEntries.push_back(*e);
            Walk(e);
        }
    }
    std::deque<Entry> FNodes; // stable addresses
    std::vector<Entry> FEntries;
    std::map<TTree_Node, std::vector<Entry*>> Children;
};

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
    EXPECT_EQ(catalog.Count(), 8u);
}

TEST(Catalog, PresenceNeedsAllFourKeys)
{
    TPROFINET_Catalog catalog;
    ASSERT_TRUE(catalog.Insert_in_Catalog(Keys("GSDML-a.xml", "IO", "Maker", "Family")));
    EXPECT_TRUE(catalog.Present_in_Catalog(*Keys("GSDML-a.xml", "IO", "Maker", "Family")));
    EXPECT_FALSE(catalog.Present_in_Catalog(*Keys("GSDML-b.xml", "IO", "Maker", "Family")));
    EXPECT_FALSE(catalog.Present_in_Catalog(*Keys("GSDML-a.xml", "IO", "Maker", "family")));
    EXPECT_FALSE(catalog.Present_in_Catalog(*Keys("GSDML-a.xml", "IO", "maker", "Family")));
    EXPECT_FALSE(catalog.Present_in_Catalog(*Keys("GSDML-a.xml", "Io", "Maker", "Family")));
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
    ASSERT_TRUE(catalog.Insert_in_Catalog(Decode(d, "GSDML-one.xml")));
    ASSERT_TRUE(catalog.Insert_in_Catalog(Decode(d, "GSDML-two.xml")));

    Text_Sink sink;
    Build_Catalog_Tree(catalog, sink);
    // Categories are grouped per file: the second file has its own "Heads".
    EXPECT_EQ(sink.Text(), "+General\n"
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

    // The leaf leads back to its file and access point; a group to nothing.
    const TCat_Selection sub = Find_Cat_Node(catalog, sink.Find("-Sub (GSDML-two.xml)"));
    ASSERT_NE(sub.Node, nullptr);
    EXPECT_EQ(sub.Entry->File_Name(), "GSDML-two.xml");
    EXPECT_EQ(sub.Node->FModuleNameID, "T_Sub");
    EXPECT_EQ(sub.Node->FModuleName, "Sub");
    EXPECT_EQ(sub.Node->FCategoryRef, "Heads");
    EXPECT_EQ(sub.Node->FSubCategory1Ref, "");
    EXPECT_EQ(Find_Cat_Node(catalog, sink.Find("-Plain (GSDML-one.xml)")).Node->FCategoryRef, "");
    EXPECT_EQ(Find_Cat_Node(catalog, sink.Find("+Heads")).Node, nullptr);
    EXPECT_EQ(Find_Cat_Node(catalog, sink.Find("+Maker")).Entry, nullptr);
    EXPECT_EQ(Find_Cat_Node(catalog, nullptr).Node, nullptr);

    // Building again replaces the display lists instead of adding to them.
    Text_Sink again;
    Build_Catalog_Tree(catalog, again);
    EXPECT_EQ(again.Text(), sink.Text());
    const auto& entry = *catalog.MainFamily_list[0]->Vendor_List[0]->ProductFamily_List[0]->GSDML_List[0];
    EXPECT_EQ(entry.List_Node_Device.size(), 2u);
    EXPECT_EQ(entry.CategoryRefList.size(), 2u);
    EXPECT_EQ(entry.CategoryRefList[0]->SubCategory1RefList.size(), 1u);
    EXPECT_EQ(entry.CategoryRefList[0]->SubCategory1RefList[0]->List_Node_Device.size(), 2u);
}

TEST(CatalogTree, SearchMatchesNameFileOrOrderNumber)
{
    TCat_Node node;
    node.FModuleName = "IO-Link Master";
    node.FOrderNumber = "6ES7 155";
    struct Case {
        const char* filter;
        bool match;
    };
    const Case cases[] = {
        {"", true},         {"   ", true},   {"link", true},     {"MASTER", true},         {"6es7", true},
        {"vendor-x", true}, {" 155 ", true}, {"gateway", false}, {"link master x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cat_Node_Matches(node, "GSDML-Vendor-X.xml", c.filter), c.match) << c.filter;
}

TEST(Catalog, ProblemReasonsAndHeading)
{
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
    EXPECT_EQ(Cat_Problems_Heading_Index({}), 1310);
}
