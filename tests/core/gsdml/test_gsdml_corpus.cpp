// The real device files of the shared corpus: every file named like a
// GSDML file decodes, the model's counts agree with the file, the text
// lookup's index gives what the linear walk gives, and the broken fixture
// raises the not-well-formed error. Skipped when the corpus is absent.

#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

fs::path Corpus()
{
    return fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
}

std::size_t Count(pugi::xml_node parent, const char* name)
{
    std::size_t n = 0;
    for (pugi::xml_node c : parent.children(name))
        (void)c, ++n;
    return n;
}

} // namespace

TEST(GsdmlCorpus, EveryFileDecodesAndCountsAgree)
{
    if (!fs::is_directory(Corpus()))
        GTEST_SKIP() << "corpus folder absent";
    const std::string folder = Path_Text(Corpus()) + "/";
    int files = 0;
    for (const Listed_File& f : List_Folder(Corpus(), "GSDML*.xml")) {
        SCOPED_TRACE(f.name);
        ++files;
        TGSDML doc;
        ASSERT_TRUE(doc.Decode_GSDML(folder, f.name)) << doc.Last_Error();

        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_file((Corpus() / f.name).c_str()));
        pugi::xml_node ap = xml.child("ISO15745Profile").child("ProfileBody").child("ApplicationProcess");
        const TApplicationProcess& m = *doc.ProfileBody->ApplicationProcess;

        const auto& daps = m.DeviceAccessPointList->DevAccPointItemList;
        EXPECT_EQ(daps.Count(), Count(ap.child("DeviceAccessPointList"), "DeviceAccessPointItem"));
        EXPECT_GT(daps.Count(), 0u);
        EXPECT_EQ(m.ModuleList ? m.ModuleList->ModuleItemList.Count() : 0u,
                  Count(ap.child("ModuleList"), "ModuleItem"));
        pugi::xml_node subs = ap.child("SubmoduleList");
        EXPECT_EQ(m.SubmoduleList ? m.SubmoduleList->SubmoduleList.Count() : 0u,
                  Count(subs, "SubmoduleItem") + Count(subs, "PortSubmoduleItem"));
        EXPECT_EQ(m.ValueList ? m.ValueList->ValueItemList.Count() : 0u,
                  Count(ap.child("ValueList"), "ValueItem"));

        // Every access point's name resolves as the linear walk resolves it,
        // and the by-ID lookup finds the first access point with that ID.
        const auto& texts = m.ExternalTextList->PrimaryLanguage->TextList;
        for (const auto& t : texts) {
            std::string_view expected;
            for (const auto& u : texts)
                if (u->FTextId == t->FTextId) {
                    expected = u->FValue;
                    break;
                }
            ASSERT_EQ(doc.GetString_ExternalTextList(t->FTextId), expected) << t->FTextId;
        }
        for (const auto& d : daps) {
            const TDeviceAccessPointItem* byId =
                m.DeviceAccessPointList->Get_DeviceAccessPointItemByID(d->ModuleInfo->FName, "", &doc);
            ASSERT_NE(byId, nullptr);
            EXPECT_EQ(byId->ModuleInfo->FName, d->ModuleInfo->FName);
            EXPECT_GE(m.DeviceAccessPointList->Get_Index_DevAccPointItem(d->FID), 0);
        }
        // Every further language keeps its language code.
        for (const auto& lang : m.ExternalTextList->LanguageList)
            EXPECT_FALSE(lang->FLang.empty());
    }
    EXPECT_EQ(files, 20);
}

TEST(GsdmlCorpus, MalformedFileRaisesTheParseError)
{
    if (!fs::exists(Corpus() / "MalformedGSDML.xml"))
        GTEST_SKIP() << "corpus folder absent";
    TGSDML doc;
    EXPECT_THROW(doc.Decode_GSDML(Path_Text(Corpus()) + "/", "MalformedGSDML.xml"), XmlParseError);
}

// Spot values of one file, checked by hand against its text.
TEST(GsdmlCorpus, SampleAppValues)
{
    const char* name = "GSDML-V2.4-RT-Labs-P-Net-Sample-App-20220324.xml";
    if (!fs::exists(Corpus() / name))
        GTEST_SKIP() << "corpus folder absent";
    TGSDML doc;
    ASSERT_TRUE(doc.Decode_GSDML(Path_Text(Corpus()) + "/", name)) << doc.Last_Error();
    const TProfileBody& b = *doc.ProfileBody;
    EXPECT_EQ(b.DeviceIdentity->FVendorID, 0x0493);
    EXPECT_EQ(b.DeviceIdentity->FVendorName, "RT-Labs");
    const TDeviceAccessPointItem& dap = *b.ApplicationProcess->DeviceAccessPointList->DevAccPointItemList[0];
    EXPECT_EQ(dap.FID, "IDD_1");
    EXPECT_EQ(dap.FPhysicalSlots, "0..4");
    EXPECT_EQ(doc.GetString_ExternalTextList(dap.ModuleInfo->FName), "P-Net multi-module sample app");
    const TInterfaceSubmoduleItem& i = *dap.SystemDefinedSubmoduleList->InterfaceSubmoduleItem;
    EXPECT_EQ(i.FSubslotNumber, 32768);
    ASSERT_TRUE(i.ApplicationRelationsIntSubItem && i.ApplicationRelationsIntSubItem->TimingProperties);
    EXPECT_EQ(i.ApplicationRelationsIntSubItem->TimingProperties->FSendClock, "32");
}
