// The device catalog window: the tree it shows for the ways access points are
// grouped, what a click selects, Add Device with its overwrite question, the
// search field and the problems list.

#include "AppContext.h"
#include "MessageBoxes.h"
#include "TFPROFINETCatalog.h"

#include "catalog/UPROFINETCatLoad.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "lang/ULanguage.h"
#include "shell/AppState.h"

#include "../core/catalog/GsdmlFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using catalog_fixture::Document;

namespace {

constexpr int Image_Role = Qt::UserRole;

Document Grouped_Device()
{
    Document d;
    d.Main_Family = "I/O";
    d.Vendor = "Maker";
    d.Product_Family = "Remote IO";
    d.Access_Points = {
        {"T_Plain", "", "", "PL-100"},
        {"T_Head", "C_Heads", "", "HD-200"},
        {"T_Sub", "C_Heads", "S_Fast", "SB-300"},
        {"T_Odd", "C_Nowhere", "", ""},
    };
    d.Texts = {{"T_Plain", "Plain Head"}, {"T_Head", "Head Station"}, {"T_Sub", "Fast Station"},
               {"T_Odd", "Odd Station"},  {"C_Heads", "Heads"},       {"S_Fast", "Fast"}};
    return d;
}

// The tree as indented text, with "*" after a device (image 1) and "(open)"
// after an expanded entry, hidden entries left out.
QString Tree_Text(QTreeWidget* tree)
{
    QString s;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        if (item->isHidden())
            return;
        s += QString(depth * 2, ' ') + item->text(0);
        if (item->data(0, Image_Role).toInt() == 1)
            s += " *";
        if (item->isExpanded())
            s += " (open)";
        s += "\n";
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return s;
}

QTreeWidgetItem* Find_Item(QTreeWidget* tree, const QString& text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class TestCatalogWindow : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    std::unique_ptr<quildor::TApp_State> State;
    quildor::TLang_Table Lang;
    std::unique_ptr<quildor::TPROFINET_Catalog> Catalog;
    std::unique_ptr<TApp_Context> Ctx;
    QList<QString> Messages;
    QList<MsgKind> Kinds;
    QMessageBox::StandardButton Answer = QMessageBox::No;
    QString Picked;
    int Dialogs = 0; // file dialogs opened

    void Write(const fs::path& file, const std::string& content)
    {
        quildor::Write_File_Atomic(file, content);
    }
    fs::path Catalog_Folder() const { return fs::path(State->Folder_Catalog); }

    std::unique_ptr<TFPROFINETCatalog> Open()
    {
        auto w = std::make_unique<TFPROFINETCatalog>(*Ctx);
        w->show();
        return w;
    }

private slots:
    void init()
    {
        QVERIFY(Dir.isValid());
        State = std::make_unique<quildor::TApp_State>(fs::path(Dir.path().toStdString()) /
                                                      QTest::currentTestFunction());
        fs::create_directories(State->Folder_Catalog);
        Lang.Load_Default_Lang();
        Catalog = std::make_unique<quildor::TPROFINET_Catalog>();
        Ctx = std::make_unique<TApp_Context>(TApp_Context{*State, Lang, Catalog.get(), {}});
        Messages.clear();
        Kinds.clear();
        Dialogs = 0;
        Set_Message_Hook([this](MsgKind kind, const QString& text) {
            Messages << text;
            Kinds << kind;
            return Answer;
        });
        Set_File_Dialog_Hook([this](const QString&, const QString&) {
            ++Dialogs;
            return Picked;
        });
    }
    void cleanup()
    {
        Set_Message_Hook(nullptr);
        Set_File_Dialog_Hook(nullptr);
    }

    void windowShape()
    {
        auto w = Open();
        QCOMPARE(w->windowTitle(), QString("PROFINET Devices Catalog"));
        QCOMPARE(w->size(), QSize(800, 500));
        QVERIFY(w->findChild<QTreeWidget*>("TW_Catalog"));
        QVERIFY(!w->findChild<QLineEdit*>("E_Search")->placeholderText().trimmed().isEmpty());
        QCOMPARE(w->findChild<QWidget*>("P_Title")->height(), 69);
        QCOMPARE(w->findChild<QWidget*>("P_Button")->height(), 40);
        QCOMPARE(w->findChild<QLabel*>("L_SW_Code")->text(), QString("SWK5R21"));
        QCOMPARE(w->findChild<QLabel*>("L_SW_Desc")->text(), QString("PROFINET Devices Catalog"));
        auto* tree = w->findChild<QTreeWidget*>("TW_Catalog");
        QCOMPARE(tree->indentation(), 19);
        QVERIFY(!tree->rootIsDecorated());
        QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
        const struct {
            const char* button;
            const char* caption;
            const char* hint;
        } buttons[] = {
            {"Btn_OK", "OK", "Insert the current PROFINET Device in the Network"},
            {"Btn_Cancel", "Cancel", "Exit without insert PROFINET Device"},
            {"Btn_AddDevice", "Add Device", "Insert a PROFINET Device in Catalog"},
        };
        for (const auto& b : buttons) {
            auto* button = w->findChild<QPushButton*>(b.button);
            QVERIFY2(button, b.button);
            QCOMPARE(button->text(), QString(b.caption));
            QCOMPARE(button->toolTip(), QString(b.hint));
        }
    }

    void treeGroupsAccessPointsAndClickSelects()
    {
        Write(Catalog_Folder() / "GSDML-grouped.xml", catalog_fixture::Xml(Grouped_Device()));
        quildor::Load_Catalog_Folder(*Catalog, Catalog_Folder());
        auto w = Open();
        auto* tree = w->findChild<QTreeWidget*>("TW_Catalog");
        QCOMPARE(Tree_Text(tree), QString("I/O\n"
                                          "  Maker\n"
                                          "    Remote IO\n"
                                          "      Plain Head (GSDML-grouped.xml) *\n"
                                          "      Heads\n"
                                          "        Head Station (GSDML-grouped.xml) *\n"
                                          "        Fast\n"
                                          "          Fast Station (GSDML-grouped.xml) *\n"
                                          "      C_Nowhere\n"
                                          "        Odd Station (GSDML-grouped.xml) *\n"));

        auto click = [&](const QString& text) {
            QTreeWidgetItem* item = Find_Item(tree, text);
            QVERIFY(item);
            for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
                p->setExpanded(true);
            const QRect r = tree->visualItemRect(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
            QCOMPARE(tree->currentItem(), item);
        };
        click("Fast Station (GSDML-grouped.xml)");
        QVERIFY(w->Selected_GSDML);
        QCOMPARE(w->Selected_GSDML->FGSDML_FileName, std::string("GSDML-grouped.xml"));
        QCOMPARE(w->Selected_Device_ID, std::string("T_Sub"));
        QCOMPARE(w->Selected_Device, std::string("Fast Station"));
        QCOMPARE(w->Selected_CategoryRef, std::string("Heads"));

        click("Maker"); // a group clears the selection
        QVERIFY(!w->Selected_GSDML);
        QVERIFY(w->Selected_Device.empty());
        QVERIFY(w->Selected_Device_ID.empty());
        QVERIFY(w->Selected_CategoryRef.empty());

        click("Odd Station (GSDML-grouped.xml)");
        QCOMPARE(w->Selected_CategoryRef, std::string("C_Nowhere"));
        QTest::mouseClick(w->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w->Selected_Device_ID, std::string("T_Odd"));
    }

    void searchFieldFiltersLeaves()
    {
        Write(Catalog_Folder() / "GSDML-grouped.xml", catalog_fixture::Xml(Grouped_Device()));
        Document other;
        other.Main_Family = "Gateway";
        other.Access_Points = {{"T_GW", "", "", "GW-9"}};
        other.Texts = {{"T_GW", "Link Gateway"}};
        Write(Catalog_Folder() / "GSDML-gateway.xml", catalog_fixture::Xml(other));
        quildor::Load_Catalog_Folder(*Catalog, Catalog_Folder());
        auto w = Open();
        auto* tree = w->findChild<QTreeWidget*>("TW_Catalog");
        auto* search = w->findChild<QLineEdit*>("E_Search");
        const QString full = Tree_Text(tree);

        QTest::keyClicks(search, "sb-3"); // order number, any letter case
        QCOMPARE(Tree_Text(tree), QString("I/O (open)\n"
                                          "  Maker (open)\n"
                                          "    Remote IO (open)\n"
                                          "      Heads (open)\n"
                                          "        Fast (open)\n"
                                          "          Fast Station (GSDML-grouped.xml) *\n"));
        search->setText("gateway.xml"); // file name
        QCOMPARE(Tree_Text(tree), QString("Gateway (open)\n"
                                          "  Maker (open)\n"
                                          "    Family (open)\n"
                                          "      Link Gateway (GSDML-gateway.xml) *\n"));
        search->setText("head");
        QVERIFY(Tree_Text(tree).contains("Plain Head"));
        QVERIFY(Tree_Text(tree).contains("Head Station"));
        QVERIFY(!Tree_Text(tree).contains("Fast Station"));
        tree->setCurrentItem(Find_Item(tree, "Plain Head (GSDML-grouped.xml)"));
        QCOMPARE(w->Selected_Device_ID, std::string("T_Plain"));
        search->setText("no such device"); // hides the chosen device: no choice left
        QCOMPARE(Tree_Text(tree), QString());
        QVERIFY(!w->Selected_GSDML);
        search->clear(); // back to the full tree, collapsed
        QCOMPARE(Tree_Text(tree), full);

        // Enter in the field or on a leaf presses no button: no file dialog,
        // the window stays open.
        search->setFocus();
        QTest::keyClicks(search, "plain");
        QTest::keyClick(search, Qt::Key_Return);
        tree->setCurrentItem(Find_Item(tree, "Plain Head (GSDML-grouped.xml)"));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(Dialogs, 0);
        QVERIFY(w->isVisible());
        QCOMPARE(w->result(), 0);
        search->clear();

        search->setText("head"); // the next opening starts from the whole tree
        w->hide();
        w->show();
        QVERIFY(search->text().isEmpty());
        QCOMPARE(Tree_Text(tree), full);
    }

    void problemsListNamesFilesNotLoaded()
    {
        auto w0 = Open();
        QVERIFY(!w0->findChild<QListWidget*>("LB_Problems")->isVisible());
        QVERIFY(!w0->findChild<QLabel*>("L_Problems")->isVisible());
        w0.reset();

        // A language change reaches the hidden window while the loader may
        // still be filling the catalog: Set_Lang must not read it then.
        {
            TFPROFINETCatalog hidden(*Ctx);
            Catalog->Problem_List.push_back({"GSDML-late.xml", quildor::TCat_Problem_Kind::Error, {}});
            hidden.Set_Lang();
            QCOMPARE(hidden.findChild<QListWidget*>("LB_Problems")->count(), 0);
            hidden.show(); // the load is over once the window can show
            QCOMPARE(hidden.findChild<QListWidget*>("LB_Problems")->count(), 1);
            Catalog->Problem_List.clear();
        }

        Write(Catalog_Folder() / "GSDML-good.xml", catalog_fixture::Xml(Document{}));
        Write(Catalog_Folder() / "GSDML-broken.xml", "<ISO15745Profile>");
        Write(Catalog_Folder() / "GSDML-other.xml", "<Other/>");
        quildor::Load_Catalog_Folder(*Catalog, Catalog_Folder());
        auto w = Open();
        auto* list = w->findChild<QListWidget*>("LB_Problems");
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 2);
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        lines.sort();
        QVERIFY2(lines[0].startsWith("GSDML-broken.xml: not well-formed XML"), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith("GSDML-other.xml: not a valid GSDML file ("), qPrintable(lines[1]));

        QCOMPARE(w->findChild<QLabel*>("L_Problems")->text(),
                 QString("Files of the catalog folder not loaded:"));

        // The broken file replaced through Add Device is loaded: no longer
        // named as not loaded, but as loaded in part, since its access
        // point's virtual submodules stop at a failing item.
        const fs::path elsewhere = fs::path(Dir.path().toStdString()) / "mended";
        fs::create_directories(elsewhere);
        Document mended;
        mended.Product_Family = "Mended";
        std::string xml = catalog_fixture::Xml(mended);
        xml.insert(xml.find("</DeviceAccessPointItem>"),
                   "<VirtualSubmoduleList><VirtualSubmoduleItem ID=\"V1\"/></VirtualSubmoduleList>");
        Write(elsewhere / "GSDML-broken.xml", xml);
        Picked = QString::fromStdString((elsewhere / "GSDML-broken.xml").string());
        Answer = QMessageBox::Yes;
        QTest::mouseClick(w->findChild<QPushButton*>("Btn_AddDevice"), Qt::LeftButton);
        QCOMPARE(Catalog->Count(), std::size_t(2));
        QCOMPARE(list->count(), 2);
        QVERIFY2(list->item(0)->text().startsWith("GSDML-other.xml: "), qPrintable(list->item(0)->text()));
        QVERIFY2(list->item(1)->text().startsWith("GSDML-broken.xml: loaded, but a list stopped at a failing "
                                                  "item and the items after it are missing (list "
                                                  "DeviceAccessPointList/DeviceAccessPointItem[ID=\"DAP1\"]/"
                                                  "VirtualSubmoduleList stopped at item 1"),
                 qPrintable(list->item(1)->text()));
        QCOMPARE(w->findChild<QLabel*>("L_Problems")->text(),
                 QString("Files of the catalog folder not loaded or loaded in part:"));
    }

    void addDeviceAsksBeforeOverwriting()
    {
        Document original;
        original.Texts = {{"T_DAP", "Original"}};
        Write(Catalog_Folder() / "GSDML-dev.xml", catalog_fixture::Xml(original));
        quildor::Load_Catalog_Folder(*Catalog, Catalog_Folder());

        const fs::path elsewhere = fs::path(Dir.path().toStdString()) / "incoming";
        fs::create_directories(elsewhere);
        Document changed = original;
        changed.Texts = {{"T_DAP", "Changed"}};
        Write(elsewhere / "GSDML-dev.xml", catalog_fixture::Xml(changed));
        Document fresh;
        fresh.Product_Family = "Fresh";
        fresh.Texts = {{"T_DAP", "Fresh Device"}};
        Write(elsewhere / "GSDML-new.xml", catalog_fixture::Xml(fresh));
        Write(elsewhere / "GSDML-bad.xml", "<Other/>");

        auto w = Open();
        auto* tree = w->findChild<QTreeWidget*>("TW_Catalog");
        auto* add = w->findChild<QPushButton*>("Btn_AddDevice");
        const QString before = Tree_Text(tree);

        // Same name, answered No: nothing changes, on disk or in the tree.
        Picked = QString::fromStdString((elsewhere / "GSDML-dev.xml").string());
        Answer = QMessageBox::No;
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(Messages, QList<QString>{"File already present in Catalog. Do you wanto to overwrite?"});
        QCOMPARE(Kinds, QList<MsgKind>{MsgKind::Error_Question});
        QVERIFY(quildor::Read_File(Catalog_Folder() / "GSDML-dev.xml")->find("Original") !=
                std::string::npos);
        QCOMPARE(Tree_Text(tree), before);

        // Yes: the file is overwritten; same keys, so the old entry stays.
        Messages.clear();
        Answer = QMessageBox::Yes;
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(Messages.size(), 1);
        QVERIFY(quildor::Read_File(Catalog_Folder() / "GSDML-dev.xml")->find("Changed") != std::string::npos);
        QCOMPARE(Tree_Text(tree), before);
        QCOMPARE(Catalog->Count(), std::size_t(1));

        // A new file: copied without a question and filed.
        Messages.clear();
        Picked = QString::fromStdString((elsewhere / "GSDML-new.xml").string());
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(Messages.isEmpty());
        QVERIFY(fs::exists(Catalog_Folder() / "GSDML-new.xml"));
        QVERIFY(Tree_Text(tree).contains("Fresh Device (GSDML-new.xml)"));
        QCOMPARE(Catalog->Count(), std::size_t(2));

        // A file the decoder refuses: no message, nothing copied.
        Picked = QString::fromStdString((elsewhere / "GSDML-bad.xml").string());
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(Messages.isEmpty());
        QVERIFY(!fs::exists(Catalog_Folder() / "GSDML-bad.xml"));

        // Cancelled dialog: nothing.
        Picked.clear();
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(Messages.isEmpty());
        QCOMPARE(Catalog->Count(), std::size_t(2));
    }

    void addDeviceReportsFilesItCannotTake()
    {
        const fs::path elsewhere = fs::path(Dir.path().toStdString()) / "incoming-bad";
        fs::create_directories(elsewhere);
        Write(elsewhere / "GSDML-broken.xml", "<ISO15745Profile><ProfileHeader>");
        Write(elsewhere / "GSDML-dev.xml", catalog_fixture::Xml(Document{}));
        // A read-only file of the same name in the catalog folder (not loaded).
        Document old;
        old.Product_Family = "Old";
        Write(Catalog_Folder() / "GSDML-dev.xml", catalog_fixture::Xml(old));
        fs::permissions(Catalog_Folder() / "GSDML-dev.xml", fs::perms::owner_write, fs::perm_options::remove);

        auto w = Open();
        auto* add = w->findChild<QPushButton*>("Btn_AddDevice");
        Picked = QString::fromStdString((elsewhere / "GSDML-broken.xml").string());
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(Messages.size(), 1); // the parser's complaint in the error box
        QVERIFY(!fs::exists(Catalog_Folder() / "GSDML-broken.xml"));

        // The copy over a read-only file fails: reported, and the old
        // content is not filed in place of the chosen file.
        Messages.clear();
        Answer = QMessageBox::Yes;
        Picked = QString::fromStdString((elsewhere / "GSDML-dev.xml").string());
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(Messages.size(), 2); // the overwrite question, then the error
        QCOMPARE(Catalog->Count(), std::size_t(0));
        fs::permissions(Catalog_Folder() / "GSDML-dev.xml", fs::perms::owner_write, fs::perm_options::add);
    }
};

QTEST_MAIN(TestCatalogWindow)
#include "test_catalog_window.moc"
