// The device catalog window: the tree it shows for the ways access points are
// grouped, what a click selects, the search by every shown text, adding by
// double-click or Enter, the details pane, Add Device with its overwrite
// question, dropped files and the problems list.

#include "CatalogModel.h"
#include "Gui_Fixture.h"
#include "TFPROFINETCatalog.h"

#include "catalog/UPROFINETCatLoad.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"

#include "../core/catalog/GsdmlFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using catalog_fixture::Document;

namespace {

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

// A product family with a blank, a category named through a CategoryItem.
Document Switch_Device()
{
    // The category ID_SWITCH8 has no text of its own and is named only through the Categories
    // entry pointing at TOK_SWITCH8. The blanks in "ET 200S" and in the order number let the
    // search test check that blanks are ignored.
    Document d;
    d.Main_Family = "Network Components";
    d.Vendor = "Maker AG";
    d.Product_Family = "ET 200S";
    d.Access_Points = {{"T_Sw", "ID_SWITCH8", "", "6GK5 208-0BA00-2AA3"}};
    d.Texts = {{"T_Sw", "IM151-3 PN"}, {"TOK_SWITCH8", "Interface modules"}, {"T_Info", "Head of a station"}};
    d.Categories = {{"ID_SWITCH8", "TOK_SWITCH8"}};
    return d;
}

// Returns the first item anywhere in the tree whose shown text is exactly `text`, searching
// recursively from the top row. It returns an invalid index when nothing matches, which Click then
// turns into a test failure. With exact matching, "Maker" does not also match "Maker AG".
QModelIndex Find_Index(const QTreeView* tree, const QString& text)
{
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

} // namespace

// Each test builds a new TGui_Fixture in init. The tests read the fixture's recorded Messages,
// Kinds and Dialogs, and they set Picked and Answer before pressing Add Device, to choose the file
// the dialog returns and the reply to the question.
class TestCatalogWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TGui_Fixture> F;

    void Write(const fs::path& file, const std::string& content)
    {
        // Every catalog or incoming file in these tests is written through this helper, the same
        // call the first test file uses.
        quildor::Write_File_Atomic(file, content);
    }
    fs::path Catalog_Folder() const { return F->Catalog_Folder(); }
    // Fills the catalog synchronously before the window exists. The window built by Open therefore
    // starts with the full tree, and any file added later has to come through Add Device or a
    // drop.
    void Load() { quildor::Load_Catalog_Folder(*F->Catalog, Catalog_Folder()); }

    std::unique_ptr<TFPROFINETCatalog> Open()
    {
        // The window is shown at once, so that isVisible checks and the click positions taken from
        // visualRect refer to a laid-out window.
        auto w = std::make_unique<TFPROFINETCatalog>(*F->Ctx);
        w->show();
        return w;
    }
    // Opens the groups above `index` and clicks it, as the user would.
    static void Click(QTreeView* tree, const QModelIndex& index, bool twice = false)
    {
        // An invalid index here means Find_Index found no such text, so the click would hit
        // nothing.
        QVERIFY(index.isValid());
        // Every collapsed ancestor is expanded first, because an item under a collapsed group has
        // no visible rectangle to click.
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            tree->expand(p);
        const QPoint at = tree->visualRect(index).center();
        // A double-click reaches a widget as a click, then the double-click
        // event (which QTest sends alone).
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    // Each test starts from a new fixture built with the current test function's name.
    void init() { F = std::make_unique<TGui_Fixture>(QTest::currentTestFunction()); }
    // The fixture is destroyed after each test; by then the windows, held by local unique_ptrs,
    // are already gone.
    void cleanup() { F.reset(); }

    void windowShape()
    {
        auto w = Open();
        QCOMPARE(w->windowTitle(), QString("PROFINET Devices Catalog"));
        // The window has a fixed starting size of 800 by 500.
        QCOMPARE(w->size(), QSize(800, 500));
        QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(!w->findChild<QLineEdit*>("E_Search")->placeholderText().trimmed().isEmpty());
        QCOMPARE(w->findChild<QWidget*>("P_Title")->height(), 69);
        QCOMPARE(w->findChild<QWidget*>("P_Button")->height(), 40);
        QCOMPARE(w->findChild<QLabel*>("L_SW_Code")->text(), QString("SWK5R21"));
        QCOMPARE(w->findChild<QLabel*>("L_SW_Desc")->text(), QString("PROFINET Devices Catalog"));
        auto* tree = w->findChild<QTreeView*>("TW_Catalog");
        QVERIFY(tree);
        QCOMPARE(tree->indentation(), 19);
        QVERIFY(!tree->rootIsDecorated());
        QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Each row gives a button's object name, its caption and its tooltip. QVERIFY2 reports
        // which button is missing before its text is read.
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
        Load();
        auto w = Open();
        auto* tree = w->findChild<QTreeView*>("TW_Catalog");
        // An access point without a category sits directly under the product family. A category is
        // a level of its own, and a subcategory is nested inside its category. The category with
        // no text is shown by its ID.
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

        Click(tree, Find_Index(tree, "Fast Station (GSDML-grouped.xml)"));
        auto chosen = w->Selection();
        QVERIFY(chosen);
        QCOMPARE(chosen->GSDML().FGSDML_FileName, std::string("GSDML-grouped.xml"));
        // A click on a leaf chooses the device behind it and fills the details pane.
        QCOMPARE(chosen->Module_Name_ID, std::string("T_Sub"));
        QCOMPARE(chosen->Module_Name, std::string("Fast Station"));
        QCOMPARE(chosen->Category_Ref, std::string("Heads"));
        QCOMPARE(w->findChild<QLabel*>("L_Det_Order_Number")->text(), QString("SB-300"));

        // Clicking a group clears the choice and empties the details pane.
        Click(tree, Find_Index(tree, "Maker")); // a group is no choice
        QVERIFY(!w->Selection());
        QVERIFY(w->findChild<QLabel*>("L_Det_Name")->text().isEmpty());

        Click(tree, Find_Index(tree, "Odd Station (GSDML-grouped.xml)"));
        QCOMPARE(w->Selection()->Category_Ref, std::string("C_Nowhere"));
        // OK accepts the dialog and keeps the device that is currently chosen.
        QTest::mouseClick(w->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w->Selection()->Module_Name_ID, std::string("T_Odd"));
    }

    // The search finds an entry by what the tree shows and by its order
    // number, letter case and blanks ignored, and says when nothing matches.
    void searchFindsWhatTheTreeShows()
    {
        Write(Catalog_Folder() / "GSDML-grouped.xml", catalog_fixture::Xml(Grouped_Device()));
        Write(Catalog_Folder() / "GSDML-V2.2-Maker-Switch-20100120.xml",
              catalog_fixture::Xml(Switch_Device()));
        Load();
        auto w = Open();
        auto* tree = w->findChild<QTreeView*>("TW_Catalog");
        auto* search = w->findChild<QLineEdit*>("E_Search");
        auto* noMatch = w->findChild<QLabel*>("L_No_Match");
        // The unfiltered tree is captured here so that clearing the search can be compared against
        // it later.
        const QString full = Tree_Text(tree);
        QVERIFY(!noMatch->isVisible());

        const QString switchOnly("Network Components (open)\n"
                                 "  Maker AG (open)\n"
                                 "    ET 200S (open)\n"
                                 "      Interface modules (open)\n"
                                 "        IM151-3 PN (GSDML-V2.2-Maker-Switch-20100120.xml) * (open)\n");
        // Each entry differs from the shown text in case or blanks, and each must still find the
        // switch. For example, "et200s" matches "ET 200S", and "6gk5208" matches the order number
        // "6GK5 208-0BA00-2AA3" once blanks are dropped.
        for (const char* typed : {"ET 200S", "et200s", "IM 151-3 pn", "interface MODULES", "6gk5208"}) {
            search->setText(typed);
            QCOMPARE(Tree_Text(tree), switchOnly);
            QVERIFY(!noMatch->isVisible());
        }
        // keyClicks appends to the text already typed, giving "6gk5208x". Nothing matches that, so
        // the tree empties and the label appears.
        QTest::keyClicks(search, "x"); // "6gk5208x": nothing
        QCOMPARE(Tree_Text(tree), QString());
        QVERIFY(noMatch->isVisible());
        QCOMPARE(noMatch->text(), QString("No device matches the search"));

        // "sb-3" appears in no shown text, only in T_Sub's order number SB-300. Every level above
        // that device is still shown, subcategory included.
        search->setText("sb-3"); // order number
        QCOMPARE(Tree_Text(tree), QString("I/O (open)\n"
                                          "  Maker (open)\n"
                                          "    Remote IO (open)\n"
                                          "      Heads (open)\n"
                                          "        Fast (open)\n"
                                          "          Fast Station (GSDML-grouped.xml) * (open)\n"));
        // Down goes from the field to the first match.
        search->setFocus();
        // Down moves the focus from the field into the tree and chooses the first match.
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(tree));
        QCOMPARE(w->Selection()->Module_Name_ID, std::string("T_Sub"));

        search->setText("head");
        tree->setCurrentIndex(Find_Index(tree, "Plain Head (GSDML-grouped.xml)"));
        QCOMPARE(w->Selection()->Module_Name_ID, std::string("T_Plain"));
        // "head station" no longer matches Plain Head, so the device that was chosen is filtered
        // out and Selection becomes empty.
        search->setText("head station"); // hides the chosen device: no choice left
        QVERIFY(!w->Selection());
        search->clear(); // back to the full tree, collapsed
        QCOMPARE(Tree_Text(tree), full);
        QVERIFY(!noMatch->isVisible());

        // Enter in the field presses no button: no file dialog, still open.
        search->setFocus();
        QTest::keyClicks(search, "plain");
        // F->Dialogs staying 0 shows that Enter did not press Add Device. The result stays 0
        // because the dialog was neither accepted nor rejected.
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(F->Dialogs, 0);
        QVERIFY(w->isVisible());
        QCOMPARE(w->result(), 0);

        // Hiding and showing the window again empties the search field and restores the full tree.
        w->hide(); // the next opening starts from the whole tree
        w->show();
        QVERIFY(search->text().isEmpty());
        QCOMPARE(Tree_Text(tree), full);
    }

    // A double-click or Enter on a device closes the window with it chosen;
    // on a group they open the group and choose nothing.
    void doubleClickOrEnterAddsTheDevice()
    {
        Write(Catalog_Folder() / "GSDML-grouped.xml", catalog_fixture::Xml(Grouped_Device()));
        Load();
        auto w = Open();
        auto* tree = w->findChild<QTreeView*>("TW_Catalog");

        // A double-click on a group leaves the window open with no result.
        Click(tree, Find_Index(tree, "Maker"), true);
        QVERIFY(w->isVisible());
        QCOMPARE(w->result(), 0);

        // A double-click on a leaf accepts the dialog and closes it with that device chosen.
        Click(tree, Find_Index(tree, "Head Station (GSDML-grouped.xml)"), true);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w->Selection()->Module_Name_ID, std::string("T_Head"));

        // Through Choose, as the network window calls it: Enter on a leaf.
        std::optional<quildor::TCat_Device> chosen;
        // Choose does not return until the window closes, so the key press is queued with a
        // zero-delay timer that runs once Choose is waiting.
        QTimer::singleShot(0, w.get(), [&] {
            auto* t = w->findChild<QTreeView*>("TW_Catalog");
            const QModelIndex leaf = Find_Index(t, "Plain Head (GSDML-grouped.xml)");
            t->setFocus();
            t->setCurrentIndex(leaf);
            QTest::keyClick(t, Qt::Key_Return);
        });
        chosen = w->Choose();
        QVERIFY(chosen);
        QCOMPARE(chosen->Module_Name_ID, std::string("T_Plain"));

        // A rejected window makes Choose return an empty optional.
        QTimer::singleShot(0, w.get(), [&] { w->reject(); }); // Cancel: nothing
        QVERIFY(!w->Choose());
    }

    // Categories show the words of their CategoryItem; the pane shows the
    // chosen entry.
    void detailsPaneShowsTheEntry()
    {
        Write(Catalog_Folder() / "GSDML-V2.2-Maker-Switch-20100120.xml",
              catalog_fixture::Xml(Switch_Device()));
        Load();
        auto w = Open();
        auto* tree = w->findChild<QTreeView*>("TW_Catalog");
        // The category appears under its CategoryItem text, and its ID ID_SWITCH8 appears nowhere
        // in the tree.
        QVERIFY(Find_Index(tree, "Interface modules").isValid());
        QVERIFY(!Find_Index(tree, "ID_SWITCH8").isValid());
        Click(tree, Find_Index(tree, "IM151-3 PN (GSDML-V2.2-Maker-Switch-20100120.xml)"));
        // The expected date matches the digits 20100120 in the file name. The description is the
        // T_Info text from Switch_Device.
        const std::pair<const char*, const char*> rows[] = {
            {"L_Det_Vendor", "Maker AG"},
            {"L_Det_Family", "ET 200S"},
            {"L_Det_Name", "IM151-3 PN"},
            {"L_Det_Order_Number", "6GK5 208-0BA00-2AA3"},
            {"L_Det_Description", "Head of a station"},
            {"L_Det_File", "GSDML-V2.2-Maker-Switch-20100120.xml"},
            {"L_Det_Date", "2010-01-20"},
        };
        for (const auto& [name, text] : rows) {
            auto* label = w->findChild<QLabel*>(name);
            QVERIFY2(label, name);
            QCOMPARE(label->text(), QString(text));
        }
        QCOMPARE(w->findChild<QLabel*>("L_Det_Vendor_Caption")->text(), QString("Vendor:"));
    }

    // GSDML files dropped on the window are added as Add Device adds them.
    void droppedFilesAreImported()
    {
        const fs::path elsewhere = F->Temp() / "dropped";
        fs::create_directories(elsewhere);
        Write(elsewhere / "GSDML-V2.2-Maker-Switch-20100120.xml", catalog_fixture::Xml(Switch_Device()));
        Write(elsewhere / "notes.txt", "not a device");
        auto w = Open();
        auto* tree = w->findChild<QTreeView*>("TW_Catalog");

        // The drop carries one file that is not GSDML and one GSDML file, so the test sees what
        // happens to each.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString((elsewhere / "notes.txt").string())),
                      QUrl::fromLocalFile(QString::fromStdString(
                          (elsewhere / "GSDML-V2.2-Maker-Switch-20100120.xml").string()))});
        // The window must accept the drag entering it, or it would never receive the drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &drop);
        // notes.txt is passed over without any message and is not copied. The GSDML file is copied
        // into the catalog folder, filed in the catalog and shown in the tree.
        QVERIFY(F->Messages.isEmpty());
        QVERIFY(fs::exists(Catalog_Folder() / "GSDML-V2.2-Maker-Switch-20100120.xml"));
        QVERIFY(!fs::exists(Catalog_Folder() / "notes.txt"));
        QCOMPARE(F->Catalog->Count(), std::size_t(1));
        QVERIFY(Find_Index(tree, "IM151-3 PN (GSDML-V2.2-Maker-Switch-20100120.xml)").isValid());
    }

    void problemsListNamesFilesNotLoaded()
    {
        // With nothing loaded and no problems, both the list and its caption stay hidden.
        auto w0 = Open();
        QVERIFY(!w0->findChild<QListWidget*>("LB_Problems")->isVisible());
        QVERIFY(!w0->findChild<QLabel*>("L_Problems")->isVisible());
        w0.reset();

        // A language change reaches the hidden window while the loader may
        // still be filling the catalog: Set_Lang must not read it then.
        {
            TFPROFINETCatalog hidden(*F->Ctx);
            // The problem is added after the window is built, and Set_Lang leaves the list empty
            // while the window is hidden. Only showing the window fills the list.
            F->Catalog->Problem_List.push_back({"GSDML-late.xml", quildor::TCat_Problem_Kind::Error, {}});
            hidden.Set_Lang();
            QCOMPARE(hidden.findChild<QListWidget*>("LB_Problems")->count(), 0);
            hidden.show(); // the load is over once the window can show
            QCOMPARE(hidden.findChild<QListWidget*>("LB_Problems")->count(), 1);
            // The injected entry is removed before the folder load below.
            F->Catalog->Problem_List.clear();
        }

        // Here the good file loads, the broken file is not well-formed XML, and the other file is
        // XML but not GSDML. That leaves two entries in the problems list.
        Write(Catalog_Folder() / "GSDML-good.xml", catalog_fixture::Xml(Document{}));
        Write(Catalog_Folder() / "GSDML-broken.xml", "<ISO15745Profile>");
        Write(Catalog_Folder() / "GSDML-other.xml", "<Other/>");
        Load();
        auto w = Open();
        auto* list = w->findChild<QListWidget*>("LB_Problems");
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 2);
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        // The order of the list is not relied on here, so the lines are sorted before their
        // prefixes are checked.
        lines.sort();
        QVERIFY2(lines[0].startsWith("GSDML-broken.xml: not well-formed XML"), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith("GSDML-other.xml: not a valid GSDML file ("), qPrintable(lines[1]));

        QCOMPARE(w->findChild<QLabel*>("L_Problems")->text(),
                 QString("Files of the catalog folder not loaded:"));

        // The broken file replaced through Add Device is loaded: no longer
        // named as not loaded, but as loaded in part, since its access
        // point's virtual submodules stop at a failing item.
        const fs::path elsewhere = F->Temp() / "mended";
        fs::create_directories(elsewhere);
        Document mended;
        mended.Product_Family = "Mended";
        std::string xml = catalog_fixture::Xml(mended);
        // A virtual submodule list is inserted inside the access point, and its only item is one
        // the decoder stops at. That makes the file load only in part.
        xml.insert(xml.find("</DeviceAccessPointItem>"),
                   "<VirtualSubmoduleList><VirtualSubmoduleItem ID=\"V1\"/></VirtualSubmoduleList>");
        Write(elsewhere / "GSDML-broken.xml", xml);
        // Picked is the file the fixture's file dialog returns. Yes answers the overwrite
        // question, since GSDML-broken.xml already exists in the catalog folder.
        F->Picked = QString::fromStdString((elsewhere / "GSDML-broken.xml").string());
        F->Answer = QMessageBox::Yes;
        QTest::mouseClick(w->findChild<QPushButton*>("Btn_AddDevice"), Qt::LeftButton);
        // The count of 2 is the good file plus the mended one.
        QCOMPARE(F->Catalog->Count(), std::size_t(2));
        QCOMPARE(list->count(), 2);
        // In this list the not-loaded file comes first and the partly loaded file second.
        QVERIFY2(list->item(0)->text().startsWith("GSDML-other.xml: "), qPrintable(list->item(0)->text()));
        QVERIFY2(list->item(1)->text().startsWith("GSDML-broken.xml: loaded, but a list stopped at a failing "
                                                  "item and the items after it are missing (list "
                                                  "DeviceAccessPointList/DeviceAccessPointItem[ID=\"DAP1\"]/"
                                                  "VirtualSubmoduleList stopped at item 1"),
                 qPrintable(list->item(1)->text()));
        // The caption changes wording once any file is only partly loaded.
        QCOMPARE(w->findChild<QLabel*>("L_Problems")->text(),
                 QString("Files of the catalog folder not loaded or loaded in part:"));
    }

    void addDeviceAsksBeforeOverwriting()
    {
        Document original;
        original.Texts = {{"T_DAP", "Original"}};
        Write(Catalog_Folder() / "GSDML-dev.xml", catalog_fixture::Xml(original));
        Load();

        const fs::path elsewhere = F->Temp() / "incoming";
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
        auto* tree = w->findChild<QTreeView*>("TW_Catalog");
        auto* add = w->findChild<QPushButton*>("Btn_AddDevice");
        const QString before = Tree_Text(tree);

        // Same name, answered No: nothing changes, on disk or in the tree.
        F->Picked = QString::fromStdString((elsewhere / "GSDML-dev.xml").string());
        F->Answer = QMessageBox::No;
        QTest::mouseClick(add, Qt::LeftButton);
        // A name already in the folder raises exactly one question, of kind Error_Question.
        // Answering No leaves both the file on disk and the tree unchanged.
        QCOMPARE(F->Messages, QList<QString>{"File already present in Catalog. Do you wanto to overwrite?"});
        QCOMPARE(F->Kinds, QList<MsgKind>{MsgKind::Error_Question});
        QVERIFY(quildor::Read_File(Catalog_Folder() / "GSDML-dev.xml")->find("Original") !=
                std::string::npos);
        QCOMPARE(Tree_Text(tree), before);

        // Yes: the file is overwritten; same keys, so the old entry stays.
        F->Messages.clear();
        F->Answer = QMessageBox::Yes;
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(F->Messages.size(), 1);
        QVERIFY(quildor::Read_File(Catalog_Folder() / "GSDML-dev.xml")->find("Changed") != std::string::npos);
        // The content is replaced but the catalog keys are the same, so the entry in the tree
        // still shows the old text and the count stays 1.
        QCOMPARE(Tree_Text(tree), before);
        QCOMPARE(F->Catalog->Count(), std::size_t(1));

        // A new file: copied without a question and filed.
        F->Messages.clear();
        // Answer is still Yes, but a new name raises no question at all.
        F->Picked = QString::fromStdString((elsewhere / "GSDML-new.xml").string());
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(F->Messages.isEmpty());
        QVERIFY(fs::exists(Catalog_Folder() / "GSDML-new.xml"));
        QVERIFY(Tree_Text(tree).contains("Fresh Device (GSDML-new.xml)"));
        QCOMPARE(F->Catalog->Count(), std::size_t(2));

        // A file the decoder refuses: no message, nothing copied.
        F->Picked = QString::fromStdString((elsewhere / "GSDML-bad.xml").string());
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(F->Messages.isEmpty());
        QVERIFY(!fs::exists(Catalog_Folder() / "GSDML-bad.xml"));

        // Cancelled dialog: nothing.
        F->Picked.clear();
        // An empty Picked stands for a cancelled file dialog: no message, and the catalog is
        // unchanged.
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(F->Messages.isEmpty());
        QCOMPARE(F->Catalog->Count(), std::size_t(2));
    }

    void addDeviceReportsFilesItCannotTake()
    {
        const fs::path elsewhere = F->Temp() / "incoming-bad";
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
        F->Picked = QString::fromStdString((elsewhere / "GSDML-broken.xml").string());
        QTest::mouseClick(add, Qt::LeftButton);
        // The malformed file is refused with one message and is not copied.
        QCOMPARE(F->Messages.size(), 1); // the parser's complaint in the error box
        QVERIFY(!fs::exists(Catalog_Folder() / "GSDML-broken.xml"));

        // The copy over a read-only file fails: reported, and the old
        // content is not filed in place of the chosen file.
        F->Messages.clear();
        F->Answer = QMessageBox::Yes;
        F->Picked = QString::fromStdString((elsewhere / "GSDML-dev.xml").string());
        QTest::mouseClick(add, Qt::LeftButton);
        // The count stays 0 because this folder was never loaded and the failed copy files
        // nothing.
        QCOMPARE(F->Messages.size(), 2); // the overwrite question, then the error
        QCOMPARE(F->Catalog->Count(), std::size_t(0));
        fs::permissions(Catalog_Folder() / "GSDML-dev.xml", fs::perms::owner_write, fs::perm_options::add);
    }
};

// Creates the application and runs each private slot in turn, with init before and cleanup after
// every test.
QTEST_MAIN(TestCatalogWindow)
#include "test_catalog_window.moc"
