/*
 * Tests the listing of language files, the paging arithmetic over six slots per page, and the
 * lookup of flag pictures. The Lang_Folder fixture gives each test its own empty folder under the
 * temp directory and deletes it afterward, so listing and flag tests see only the files they
 * create. The paging test uses no files and checks the page functions on plain counts.
 */
#include "shell/USoftOptions.h"

#include "common/UComon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

class Lang_Folder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // A random number in the folder name keeps separate runs from sharing one folder.
        dir = fs::temp_directory_path() / ("quildor_langlist_" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner rights on the folder are restored before removal so remove_all can enter and clear
        // it whatever a test changed; the error_code overloads keep teardown from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    void Touch(const std::string& name) { quildor::Write_File_Atomic(dir / name, "STR0 = x\n"); }

    fs::path dir;
};

TEST_F(Lang_Folder, ListsWritableLanguageFilesSortedWithoutCase)
{
    // The expected order ignores case (Deutsch, English, espanol, italiano, Zulu), and notes.txt
    // is left out for its extension.
    for (const char* n :
         {"italiano.lng", "Deutsch.lng", "English.lng", "espanol.lng", "Zulu.lng", "notes.txt"})
        Touch(n);
    Touch("Locked.lng");
    // Without owner write, Locked.lng must be left out of the list, as must the folder named
    // Folder.lng and the upper-case Upper.LNG.
    fs::permissions(dir / "Locked.lng", fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directory(dir / "Folder.lng");
    Touch("Upper.LNG"); // the loader opens "<name>.lng" exactly; this one could not load

    const std::vector<std::string> expected = {"Deutsch.lng", "English.lng", "espanol.lng", "italiano.lng",
                                               "Zulu.lng"};
    EXPECT_EQ(quildor::Create_Lang_List(dir), expected);
}

TEST_F(Lang_Folder, MissingFolderGivesNoLanguages)
{
    EXPECT_TRUE(quildor::Create_Lang_List(dir / "none").empty());
}

TEST(Lang_Pages, PagingOfSixSlots)
{
    // Pages hold six each, rounded up: seven languages take two pages, none take no page.
    EXPECT_EQ(quildor::Lang_Page_Count(0), 0);
    EXPECT_EQ(quildor::Lang_Page_Count(6), 1);
    EXPECT_EQ(quildor::Lang_Page_Count(7), 2);
    EXPECT_EQ(quildor::Lang_Slots_On_Page(7, 1), 6);
    EXPECT_EQ(quildor::Lang_Slots_On_Page(7, 2), 1);
    EXPECT_EQ(quildor::Lang_Slots_On_Page(0, 1), 0);
    // The arguments 2 and 1 give index 6, the first entry after the six on page 1.
    EXPECT_EQ(quildor::Lang_List_Index(2, 1), 6);
    // Previous and Next stop at the first and the last page.
    EXPECT_EQ(quildor::Lang_Turn_Page(1, +1, 2), 2);
    EXPECT_EQ(quildor::Lang_Turn_Page(2, +1, 2), 2);
    EXPECT_EQ(quildor::Lang_Turn_Page(2, -1, 2), 1);
    EXPECT_EQ(quildor::Lang_Turn_Page(1, -1, 2), 1);
    // With zero pages, turning forward from page 1 stays on page 1.
    EXPECT_EQ(quildor::Lang_Turn_Page(1, +1, 0), 1);
}

TEST_F(Lang_Folder, FlagPicturesOwnThenDefaultThenNone)
{
    using Paths = std::vector<fs::path>;
    EXPECT_EQ(quildor::Lang_Flag_Files(dir, "Deutsch"), Paths{});
    Touch("defaultflag.BMP");
    // Paths come back with the file name as it lies on disk, upper-case extension included.
    EXPECT_EQ(quildor::Lang_Flag_Files(dir, "Deutsch"), Paths{dir / "defaultflag.BMP"});
    Touch("Deutsch.bmp");
    EXPECT_EQ(quildor::Lang_Flag_Files(dir, "Deutsch"),
              (Paths{dir / "Deutsch.bmp", dir / "defaultflag.BMP"}));
    // A name with wildcard characters is matched as a name, not as a pattern.
    EXPECT_EQ(quildor::Lang_Flag_Files(dir, "D*"), Paths{dir / "defaultflag.BMP"});
}

} // namespace
