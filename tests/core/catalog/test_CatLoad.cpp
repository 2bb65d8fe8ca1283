/*
 * Tests Load_Catalog_Folder on temporary folders. The tests check which files it files into the
 * main family, vendor and product family tree, which it reports in Problem_List with what kind and
 * detail, and that the result does not change with the worker count. The CatLoad fixture gives
 * each test its own randomly named folder under the system temp directory and writes documents
 * from catalog_fixture with Write_File_Atomic. TearDown makes every file writable again and
 * removes the folder. Files and Problem flatten a loaded catalog into values the assertions can
 * compare.
 */
#include "catalog/UPROFINETCatLoad.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"

#include "GsdmlFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

class CatLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // The random suffix keeps separate runs and tests from writing into the same folder.
        Folder = fs::temp_directory_path() / ("quildor-catload-" + std::to_string(rd()));
        fs::create_directories(Folder);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner permissions are added back first because one test removes write permission from a
        // file. The error_code overloads keep a failed cleanup from throwing out of TearDown.
        for (auto& e : fs::recursive_directory_iterator(Folder, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Folder, ec);
    }
    void Write(const std::string& name, const std::string& content)
    {
        Write_File_Atomic(Folder / name, content);
    }
    void Write_Device(const std::string& name, const std::string& productFamily)
    {
        catalog_fixture::Document d;
        d.Product_Family = productFamily;
        Write(name, catalog_fixture::Xml(d));
    }
    // The filed file names in tree order.
    static std::string Files(const TPROFINET_Catalog& c)
    {
        std::string s;
        for (const auto& m : c.MainFamily_list)
            for (const auto& v : m->Vendor_List)
                for (const auto& f : v->ProductFamily_List)
                    for (const auto& e : f->GSDML_List)
                        s += m->FMainFamily + "/" + v->FVendor + "/" + f->FProductFamily + "/" +
                             std::string(e->File_Name()) + "\n";
        return s;
    }
    // Linear search that returns the first problem recorded under the exact file name, or nullptr
    // when the file has none.
    static const TCat_Problem* Problem(const TPROFINET_Catalog& c, const std::string& file)
    {
        for (const auto& p : c.Problem_List)
            if (p.File_Name == file)
                return &p;
        return nullptr;
    }
    fs::path Folder;
};

} // namespace

// Seven entries are written. Only the two whose names match the GSDML prefix in either case, and
// which decode, are filed. Three are reported as problems, and Device.xml and the directory give
// neither a filing nor a problem.
TEST_F(CatLoad, FolderRulesAndReasonsForFilesNotFiled)
{
    Write_Device("GSDML-good.xml", "A");
    Write_Device("gsdml-lower.xml", "B");  // lower-case name still matches
    Write_Device("Device.xml", "C");       // name does not match: ignored silently
    Write_Device("GSDML-locked.xml", "D"); // read-only: left out
    // Removing the owner write bit is what makes the loader report Read_Only; TearDown adds it
    // back so the folder can be deleted.
    fs::permissions(Folder / "GSDML-locked.xml", fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directory(Folder / "GSDML-folder.xml");             // directory: left out silently
    Write("GSDML-broken.xml", "<ISO15745Profile><ProfileHeader>"); // not well-formed
    Write("GSDML-other.xml", "<Other/>");                          // well-formed, not a GSDML document

    // The same folder is loaded with one and with two workers, and each run must give the same
    // filing and the same three problems.
    for (unsigned workers : {1u, 2u}) {
        SCOPED_TRACE(workers);
        TPROFINET_Catalog catalog;
        TCat_Load_Options options;
        options.Workers = workers;
        Load_Catalog_Folder(catalog, Folder, options);

        EXPECT_EQ(catalog.Count(), 2u);
        EXPECT_NE(Files(catalog).find("General/Maker/A/GSDML-good.xml"), std::string::npos);
        EXPECT_NE(Files(catalog).find("General/Maker/B/gsdml-lower.xml"), std::string::npos);

        // Asserting the count first stops this case before the per-file lookups if an extra or
        // missing problem appears.
        ASSERT_EQ(catalog.Problem_List.size(), 3u);
        const TCat_Problem* locked = Problem(catalog, "GSDML-locked.xml");
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(locked->Kind, TCat_Problem_Kind::Read_Only);
        const TCat_Problem* broken = Problem(catalog, "GSDML-broken.xml");
        ASSERT_NE(broken, nullptr);
        EXPECT_EQ(broken->Kind, TCat_Problem_Kind::Not_Well_Formed);
        EXPECT_FALSE(broken->Detail.empty());
        const TCat_Problem* other = Problem(catalog, "GSDML-other.xml");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->Kind, TCat_Problem_Kind::Not_Valid);
        EXPECT_FALSE(other->Detail.empty()) << "the rule that failed is named";
    }
}

// Folder / "absent" is never created, so a missing folder must give no filing and no problem
// entry.
TEST_F(CatLoad, MissingFolderGivesAnEmptyCatalog)
{
    TPROFINET_Catalog catalog;
    Load_Catalog_Folder(catalog, Folder / "absent");
    EXPECT_EQ(catalog.Count(), 0u);
    EXPECT_TRUE(catalog.MainFamily_list.empty());
    EXPECT_TRUE(catalog.Problem_List.empty());
}

// The second load finds both documents already filed under the same keys and file names. It
// reports each as Already_Filed and files no copy, so Count stays at 2.
TEST_F(CatLoad, SecondPassOverTheSameFolderFilesNothingAgain)
{
    Write_Device("GSDML-one.xml", "A");
    Write_Device("GSDML-two.xml", "A");
    TPROFINET_Catalog catalog;
    Load_Catalog_Folder(catalog, Folder);
    Load_Catalog_Folder(catalog, Folder);
    EXPECT_EQ(catalog.Count(), 2u);
    ASSERT_EQ(catalog.Problem_List.size(), 2u);
    for (const auto& p : catalog.Problem_List)
        EXPECT_EQ(p.Kind, TCat_Problem_Kind::Already_Filed) << p.File_Name;
}

// The cancel flag is already set when loading starts, so with one worker or two no file may be
// filed.
TEST_F(CatLoad, CancelledPassFilesNothing)
{
    Write_Device("GSDML-one.xml", "A");
    Write_Device("GSDML-two.xml", "A");
    std::atomic<bool> cancel{true};
    for (unsigned workers : {1u, 2u}) {
        TPROFINET_Catalog catalog;
        TCat_Load_Options options;
        options.Workers = workers;
        options.Cancel = &cancel;
        Load_Catalog_Folder(catalog, Folder, options);
        EXPECT_EQ(catalog.Count(), 0u) << workers;
    }
}

// The real corpus, several copies under other names, plus files that fail:
// every worker count builds exactly the tree of the one-by-one pass.
TEST_F(CatLoad, ParallelPassBuildsTheSequentialTree)
{
    // When the corpus folder does not exist, the test is skipped, not failed.
    const fs::path corpus = fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "corpus absent";
    int n = 0;
    for (const auto& e : fs::directory_iterator(corpus)) {
        if (e.path().extension() != ".xml")
            continue;
        const auto content = Read_File(e.path());
        ASSERT_TRUE(content);
        // Each corpus .xml file is written three times. n increases on every write, so all names
        // differ and the copies are filed separately instead of being reported as Already_Filed.
        // Example: the first file foo.xml gives GSDML-0-1-foo.xml, GSDML-1-2-foo.xml and
        // GSDML-2-3-foo.xml.
        for (int copy = 0; copy < 3; ++copy)
            Write("GSDML-" + std::to_string(copy) + "-" + std::to_string(++n) + "-" +
                      e.path().filename().string(),
                  *content);
    }
    Write_Device("GSDML-fixture.xml", "Fixture");
    Write("GSDML-other.xml", "<Other/>");

    std::string sequentialFiles;
    std::vector<std::string> sequentialProblems;
    // The one-worker run is the reference: its tree text and problem order are recorded. Each
    // larger worker count must reproduce both exactly, so the order of problems must not depend on
    // which worker finished first.
    for (unsigned workers : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        TPROFINET_Catalog catalog;
        TCat_Load_Options options;
        options.Workers = workers;
        Load_Catalog_Folder(catalog, Folder, options);
        std::vector<std::string> problems;
        for (const auto& p : catalog.Problem_List)
            problems.push_back(p.File_Name);
        if (workers == 1) {
            sequentialFiles = Files(catalog);
            sequentialProblems = problems;
            // Every well-formed corpus file is filed; the malformed one is named.
            EXPECT_GE(catalog.Count(), 3u * 20u);
            // Three copies of the failing corpus file plus GSDML-other.xml give the minimum of
            // four problems.
            EXPECT_GE(problems.size(), 3u + 1u);
            continue;
        }
        EXPECT_EQ(Files(catalog), sequentialFiles);
        EXPECT_EQ(problems, sequentialProblems);
    }
}

TEST_F(CatLoad, OversizedFilesAreRefusedUnreadAndListStopsAreNamed)
{
    // Sparse: the size is there without the disk space.
    Write("GSDML-huge.xml", "");
    // One byte over kMax_GSDML_Bytes. The expected detail below shows both numbers: 268435457
    // bytes found against a limit of 268435456.
    fs::resize_file(Folder / "GSDML-huge.xml", kMax_GSDML_Bytes + 1);
    // Filed, but the access point's virtual submodules stop at their second item.
    catalog_fixture::Document d;
    std::string xml = catalog_fixture::Xml(d);
    // The list is spliced in just before the first closing access point tag, so it belongs to the
    // single default access point. The second item has no IOData child, unlike the first, and the
    // expected detail names it as item 2.
    const std::size_t end = xml.find("</DeviceAccessPointItem>");
    ASSERT_NE(end, std::string::npos);
    xml.insert(end, R"(<VirtualSubmoduleList><VirtualSubmoduleItem ID="V1"><IOData/></VirtualSubmoduleItem>
        <VirtualSubmoduleItem ID="V2"/></VirtualSubmoduleList>)");
    Write("GSDML-part.xml", xml);

    TPROFINET_Catalog catalog;
    Load_Catalog_Folder(catalog, Folder);
    // The partly loaded file is still filed, so Count is 1. It also appears in Problem_List as
    // Loaded_In_Part, which Is_Filed_Problem counts as filed.
    EXPECT_EQ(catalog.Count(), 1u);
    ASSERT_EQ(catalog.Problem_List.size(), 2u);
    const TCat_Problem* huge = Problem(catalog, "GSDML-huge.xml");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->Kind, TCat_Problem_Kind::Too_Large);
    EXPECT_EQ(huge->Detail, "the file is too large (268435457 bytes; at most 268435456 bytes are read)");
    const TCat_Problem* part = Problem(catalog, "GSDML-part.xml");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Kind, TCat_Problem_Kind::Loaded_In_Part);
    EXPECT_TRUE(Is_Filed_Problem(part->Kind));
    EXPECT_NE(part->Detail.find("VirtualSubmoduleList stopped at item 2 (VirtualSubmoduleItem[ID=\"V2\"])"),
              std::string::npos)
        << part->Detail;
}

TEST_F(CatLoad, ManyListStopsOfOneFileAreSummed)
{
    // Twelve submodules, each with a measurement list that stops.
    std::string ports;
    // Each of the 12 submodules gets a measurement list whose single item has Number="x". The
    // assert below confirms that these give exactly 12 list stops.
    for (int i = 0; i < 12; ++i)
        ports += "<SubmoduleItem ID=\"S" + std::to_string(i) +
                 "\"><IOData/><PROFIenergy><MeasurementList><MeasurementItem Number=\"x\"/></MeasurementList>"
                 "</PROFIenergy></SubmoduleItem>";
    std::string xml = catalog_fixture::Xml(catalog_fixture::Document{});
    // Inserting before ExternalTextList places the SubmoduleList inside ApplicationProcess, after
    // the access point and category lists.
    xml.insert(xml.find("<ExternalTextList>"), "<SubmoduleList>" + ports + "</SubmoduleList>");
    Write("GSDML-many.xml", xml);
    TGSDML doc;
    // Decode_GSDML takes the folder, with a trailing slash, and the file name as separate
    // arguments. Last_Error explains a failed decode.
    ASSERT_TRUE(doc.Decode_GSDML(Path_Text(Folder) + "/", "GSDML-many.xml")) << doc.Last_Error();
    ASSERT_EQ(doc.List_Stops().size(), 12u);

    // The first ten stops become one problem each, and the rest are summed into one last entry. 12
    // stops give 10 detailed problems plus "2 more lists stopped at a failing item", 11 in all,
    // and index 9 is still the detailed S9.
    const std::vector<TCat_Problem> problems = List_Stop_Problems(doc, "GSDML-many.xml");
    ASSERT_EQ(problems.size(), 11u);
    EXPECT_NE(problems[9].Detail.find("SubmoduleItem[ID=\"S9\"]"), std::string::npos) << problems[9].Detail;
    EXPECT_EQ(problems[10].Detail, "2 more lists stopped at a failing item");
}
