// The PROFINET network window driven through its real widgets: adding from
// the catalog up to the ten-device limit, the property checks, delete, OK and
// Cancel, devices a load leaves out, a load or save that fails, the process
// image of the network as the window holds it, and a project built here
// compiling the same as the command-line compiler does.

#include "AppContext.h"
#include "Gui_Fixture.h"
#include "MessageBoxes.h"
#include "TFPROFINETCatalog.h"
#include "Rule_Marks.h"
#include "comm/UParGen.h"
#include "TFPROFINET_Modules_Def.h"
#include "TFPROFINET_Network_Access.h"
#include "TFProcess_Image.h"
#include "TGrid.h"

#include "catalog/UPROFINETCatLoad.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "image/Process_Image_Map.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "network/Module_Def_Rows.h"
#include "network/UPROFINET_Network_Access.h"
#include "shell/AppState.h"
#include "shell/UNew_Project.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <memory>

namespace fs = std::filesystem;

namespace {

const char* const kFixture = "GSDML-V2.4-Quildor-NetTest-20260101.xml";
const char* const kBig = "gsdml-v2.1-siemens-et200s-20070629.xml";

// The real device files; QUILDOR_SHARED_DIR in the environment points
// elsewhere (a worktree beside the shared folder).
fs::path Corpus()
{
    const QString shared = qEnvironmentVariable("QUILDOR_SHARED_DIR", QUILDOR_SHARED_DIR);
    return fs::path(shared.toStdString()) / "testdata" / "gsdml";
}

} // namespace

class TestNetworkWindow : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> Tmp;
    std::unique_ptr<quildor::TApp_State> State;
    quildor::TLang_Table Lang;
    std::unique_ptr<quildor::TPROFINET_Catalog> Catalog;
    std::unique_ptr<TApp_Context> Ctx;
    std::unique_ptr<TFPROFINETCatalog> CatalogWindow;
    std::unique_ptr<TFProcess_Image> MapWindow;
    std::unique_ptr<TFPROFINET_Network_Access> W;
    QList<QPair<MsgKind, QString>> Messages;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    // "Delete device ...?" is answered apart from the other boxes.
    QStringList Delete_Questions;
    QMessageBox::StandardButton Delete_Answer = QMessageBox::Yes;
    int Catalog_Openings = 0;
    int Pick = 0; // the device leaf the catalog picks next

    QString Lng(int i) const { return QString::fromStdString(Lang[i]); }
    fs::path Project() const { return fs::path(State->Folder_Project); }
    fs::path Network_File() const { return fs::path(State->File_PROFINET_Network); }
    template <class T> T* Get(const char* name) const { return W->findChild<T*>(name); }
    TGrid* Grid() const { return Get<TGrid>("ACG_ListDevice"); }
    void Click(const char* button) const { QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton); }

    // Fills the catalog from `files` (names in the fixture folder or the corpus).
    void Load_Catalog(const std::vector<fs::path>& files)
    {
        for (const fs::path& f : files) {
            const fs::path target = fs::path(State->Folder_Catalog) / f.filename();
            fs::copy_file(f, target, fs::copy_options::overwrite_existing);
            fs::permissions(target, fs::perms::owner_write,
                            fs::perm_options::add); // read-only files are skipped
        }
        quildor::Load_Catalog_Folder(*Catalog, State->Folder_Catalog);
    }
    // Presses Add From Catalog; the catalog picks device leaf `Pick` and OK.
    void Add_From_Catalog()
    {
        QTimer::singleShot(0, CatalogWindow.get(), [this] {
            ++Catalog_Openings;
            auto* tree = CatalogWindow->findChild<QTreeView*>("TW_Catalog");
            const auto leaves = Device_Leaves(tree);
            QVERIFY(Pick < leaves.size());
            tree->setCurrentIndex(leaves[Pick]);
            QTest::mouseClick(CatalogWindow->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        });
        Click("Btn_Add_Catalog");
        if (CatalogWindow->isVisible())
            CatalogWindow->reject();
    }
    // Types `text` into `edit` and leaves it with Enter.
    void Type(const char* edit, const QString& text)
    {
        auto* e = Get<QLineEdit>(edit);
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    void Open()
    {
        W->hide();
        Messages.clear();
        W->show();
    }
    // A network file of `n` fixture devices named io-0, io-1, ... (the
    // second access point has no data; the first has).
    void Write_Network(int n, const std::string& missingCopyAt = {}, bool withData = false)
    {
        quildor::TGSDML doc;
        QVERIFY(doc.Decode_GSDML(std::string(QUILDOR_FIXTURES_DIR) + "/network/", kFixture));
        quildor::TPROFINET_Device_List list;
        for (int i = 0; i < n; ++i) {
            list.push_back(withData
                               ? quildor::Add_PROFINET_Device(Project(), doc, "T_DAP1", "Test DAP One", "")
                               : quildor::Add_PROFINET_Device(Project(), doc, "T_DAP2", "Test DAP Two", ""));
            list.back()->FNameOfStation = "io-" + std::to_string(i);
            // Inside the default master's subnet: the network keeps every rule.
            list.back()->FIPAddress = "192.168.0." + std::to_string(20 + i);
        }
        std::string text = quildor::PROFINET_Network_Text(list);
        if (!missingCopyAt.empty()) {
            const size_t at = text.find("io-" + missingCopyAt);
            const size_t attr = text.rfind(kFixture, at);
            text.replace(attr, std::string(kFixture).size(), "GSDML-Gone.xml");
        }
        quildor::Write_File_Atomic(Network_File(), text);
    }
    std::string File_Text() const { return quildor::Read_File(Network_File()).value_or(""); }

private slots:
    void init()
    {
        QVERIFY(Tmp.emplace().isValid());
        State = std::make_unique<quildor::TApp_State>(fs::path(Tmp->path().toStdString()));
        fs::create_directories(State->Folder_Catalog);
        fs::create_directories(State->Folder_Projects);
        QCOMPARE(quildor::Create_Project(*State, "Line1"), quildor::TCreate_Project_Result::Ok);
        Lang.Load_Default_Lang();
        Catalog = std::make_unique<quildor::TPROFINET_Catalog>();
        Ctx = std::make_unique<TApp_Context>(TApp_Context{*State, Lang, Catalog.get(), {}});
        Ctx->Catalog_Ready = true;
        CatalogWindow = std::make_unique<TFPROFINETCatalog>(*Ctx);
        Ctx->Windows.Catalog = CatalogWindow.get();
        MapWindow = std::make_unique<TFProcess_Image>(*Ctx);
        Ctx->Windows.Process_Image = MapWindow.get();
        W = std::make_unique<TFPROFINET_Network_Access>(*Ctx);
        Ctx->Windows.Network_Access = W.get();
        Messages.clear();
        Answer = QMessageBox::Ok;
        Catalog_Openings = 0;
        Pick = 0;
        Delete_Questions.clear();
        Delete_Answer = QMessageBox::Yes;
        Set_Message_Hook([this](MsgKind kind, const QString& text) {
            if (kind == MsgKind::Confirmation && text.startsWith(Lng(1176).section('%', 0, 0))) {
                Delete_Questions << text;
                return Delete_Answer;
            }
            Messages.append({kind, text});
            return Answer;
        });
    }
    void cleanup()
    {
        Set_Message_Hook(nullptr);
        W.reset();
        MapWindow.reset();
        CatalogWindow.reset();
        Ctx.reset();
        Catalog.reset();
        State.reset();
        Tmp.reset();
    }

    void windowShape()
    {
        W->show();
        QCOMPARE(W->windowTitle(), Lng(1100) + "[*]"); // Qt's place of the edited mark
        QVERIFY(!W->isWindowModified());
        QCOMPARE(W->size(), QSize(1150, 583));
        QVERIFY(W->windowFlags() & Qt::WindowMaximizeButtonHint);
        auto* grid = Grid();
        QCOMPARE(grid->Row_Count(), 1); // no device: one empty row
        const QStringList headers = {"Device #", "Name of Station", "IP Address", "Update Time [ms]",
                                     "Vendor",   "Product Family",  "Name",       "Access Point",
                                     "Name of GSDML", "Mnemonic"};
        QCOMPARE(grid->Col_Count(), int(headers.size()));
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
        // The list takes what a larger window gives.
        const int listHeight = grid->height();
        W->resize(1400, 900);
        QTRY_VERIFY(grid->height() > listHeight + 200);
        QCOMPARE(Get<QComboBox>("CB_Dev_CycTime_Answer")->count(), 253);
        QVERIFY(Get<QWidget>("ScrollBox1") && Get<QWidget>("P_Device_Properties") &&
                Get<QWidget>("Splitter1"));
        QVERIFY(Messages.isEmpty());
    }

    void addUpToTenDevicesThenOkWritesThem()
    {
        Load_Catalog({fs::path(QUILDOR_FIXTURES_DIR) / "network" / kFixture});
        W->show();
        Add_From_Catalog();
        QCOMPARE(Catalog_Openings, 1);
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(1));
        QVERIFY(fs::is_regular_file(Project() / "GSDML" / kFixture));
        QCOMPARE(Grid()->Text(0, 0), QString("0"));
        const auto& dev = *W->List_PROFINET_Device[0];
        // What the engineer checks at a glance, and the access point chosen
        // beside its family.
        const QStringList row = {"0", QString::fromStdString(dev.FNameOfStation),
                                 QString::fromStdString(dev.FIPAddress), "2", "Test Vendor", "I/O", "NetTest",
                                 QString::fromStdString(dev.FDeviceName), kFixture, ""};
        for (int c = 0; c < row.size(); ++c)
            QCOMPARE(Grid()->Text(0, c), row[c]);
        QCOMPARE(dev.FSendClock, 32);
        QCOMPARE(dev.FReductionRadio, 2);
        QCOMPARE(Get<QLineEdit>("E_Dev_DevProp_NameStation")->text(),
                 QString::fromStdString(dev.FNameOfStation));
        QCOMPARE(Get<QComboBox>("CB_Dev_CycTime_Answer")->currentText(), QString("3"));

        for (int i = 1; i < 10; ++i)
            Add_From_Catalog();
        QCOMPARE(Catalog_Openings, 10); // with nine devices the catalog still opens
        QCOMPARE(Grid()->Row_Count(), 10);
        Add_From_Catalog();
        QCOMPARE(Catalog_Openings, 10); // with ten it does not
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].second, Lng(1129));

        // Two clicks on the IP Address header: the highest address first (by
        // value: .10 above .9), and the panel shows the device of the row.
        QHeaderView* header = Grid()->horizontalHeader();
        for (int click = 0; click < 2; ++click)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
        QStringList shown, expectedOrder;
        for (int r = 0; r < 10; ++r)
            shown << Grid()->Text(r, 2);
        expectedOrder = shown;
        std::sort(expectedOrder.begin(), expectedOrder.end(), [](const QString& a, const QString& b) {
            return a.section('.', 3).toInt() > b.section('.', 3).toInt();
        });
        QCOMPARE(shown, expectedOrder);
        QVERIFY(shown.first() != shown.last());
        Grid()->Select_Row(0);
        QCOMPARE(Get<QLineEdit>("E_Dev_DevProp_IPAddress")->text(), shown.first());
        QCOMPARE(Get<QLineEdit>("E_Dev_DevProp_NameStation")->text(), Grid()->Text(0, 1));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));

        const std::string expected = quildor::PROFINET_Network_Text(W->List_PROFINET_Device);
        Click("Btn_OK");
        QVERIFY(!W->isVisible());
        QCOMPARE(File_Text(), expected);

        // Reopening shows exactly what was saved.
        W->show();
        QCOMPARE(Grid()->Row_Count(), 10);
        QCOMPARE(quildor::PROFINET_Network_Text(W->List_PROFINET_Device), expected);
        QCOMPARE(Grid()->Text(9, 0), QString("9"));
    }

    // The window from the keyboard alone: Tab leaves the list and reaches
    // every button, Shift+Tab leaves it backwards, the buttons have distinct
    // Alt letters, Delete in the list and Enter on a button act (asking).
    void keyboardReachesEveryButtonAndDeletes()
    {
        Write_Network(3);
        W->show();
        QApplication::setActiveWindow(W.get());
        QVERIFY(QTest::qWaitForWindowActive(W.get()));
        Click("Btn_Copy"); // so Paste is enabled too
        TGrid* grid = Grid();
        grid->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));

        std::set<QWidget*> reached;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == grid)
                break;
            reached.insert(QApplication::focusWidget());
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid)); // round the window and back
        std::set<QString> letters;
        for (QPushButton* b : W->findChildren<QPushButton*>()) {
            // Undo and Redo are off until there is something to undo.
            QVERIFY2(reached.count(b) || (!b->isEnabled() && b->objectName().startsWith("Btn_")),
                     qPrintable(b->objectName()));
            QVERIFY(b->isEnabled() || b == Get<QPushButton>("Btn_Undo") || b == Get<QPushButton>("Btn_Redo"));
            // A button with a caption has its own Alt letter; one with an
            // icon alone (Move Up, Move Down) names its key in its name.
            if (b->text().isEmpty()) {
                QVERIFY2(b->accessibleName().contains("Ctrl+"), qPrintable(b->objectName()));
                continue;
            }
            const QKeySequence alt = QKeySequence::mnemonic(b->text());
            QVERIFY2(!alt.isEmpty() && letters.insert(alt.toString()).second, qPrintable(b->text()));
        }
        QTest::keyClick(grid, Qt::Key_Backtab);
        QVERIFY(QApplication::focusWidget() != grid);

        grid->setFocus();
        grid->Select_Row(1);
        Delete_Answer = QMessageBox::No;
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(Delete_Questions, QStringList{"Delete device 1 \"io-1\" from the network?"});
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(3));
        Delete_Answer = QMessageBox::Yes;
        auto* del = Get<QPushButton>("Btn_Delete_Device");
        del->setFocus();
        QTest::keyClick(del, Qt::Key_Return);
        QCOMPARE(Delete_Questions.size(), 2);
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(2));
        QCOMPARE(W->List_PROFINET_Device[1]->FNameOfStation, std::string("io-2"));
        // Enter in an edit takes the value and closes nothing.
        Type("E_Dev_DevProp_NameStation", "io-x");
        QVERIFY(W->isVisible());
        QVERIFY(Messages.isEmpty());
    }

    // Ctrl+C, Ctrl+V: the copy keeps description, modules, parameters,
    // timing and option, and gets a valid name and address of its own; the
    // buttons do the same, up to the ten-device limit.
    void pasteGivesAValidDistinctNameAndAddress()
    {
        Write_Network(2, {}, true);
        Write_Own_ParGen();
        W->show();
        QApplication::setActiveWindow(W.get());
        QVERIFY(QTest::qWaitForWindowActive(W.get()));
        quildor::TPROFINET_Device& original = *W->List_PROFINET_Device[1];
        original.FAnswerTime = 7;
        original.FNewSessionSPI = true;
        const std::string heldSlots = quildor::Slots_Text(original.SlotList);
        QVERIFY(heldSlots.find("<Param") != std::string::npos); // a device with parameters

        Grid()->setFocus();
        Grid()->Select_Row(1);
        QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(3));
        const quildor::TPROFINET_Device& copy = *W->List_PROFINET_Device[2];
        QCOMPARE(quildor::Slots_Text(copy.SlotList), heldSlots);
        QCOMPARE(copy.FDeviceName, original.FDeviceName);
        QCOMPARE(copy.FDeviceNameID, original.FDeviceNameID);
        QCOMPARE(copy.FSendClock, original.FSendClock);
        QCOMPARE(copy.FReductionRadio, original.FReductionRadio);
        QCOMPARE(copy.FAnswerTime, 7);
        QVERIFY(copy.FNewSessionSPI);
        // The panel shows the copy, whose fields break no rule.
        QCOMPARE(Get<QLineEdit>("E_Dev_DevProp_NameStation")->text(), QString::fromStdString(copy.FNameOfStation));
        QVERIFY(W->Shown_Findings().empty());
        QVERIFY(W->isWindowModified());

        for (int i = 3; i < 10; ++i)
            Click("Btn_Paste");
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(10));
        std::set<std::string> names, addresses;
        for (const auto& d : W->List_PROFINET_Device) {
            names.insert(d->FNameOfStation);
            addresses.insert(d->FIPAddress);
        }
        QCOMPARE(names.size(), size_t(10));
        QCOMPARE(addresses.size(), size_t(10));
        QVERIFY(Messages.isEmpty());
        Click("Btn_Paste");
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(10));
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].second, Lng(1129));
        // Saved and read back, every device keeps every rule.
        Messages.clear();
        Click("Btn_OK");
        QVERIFY(!W->isVisible());
        QVERIFY(Messages.isEmpty()); // no rule broken, nothing asked
    }

    // Undo and redo across add, property, module, parameter and option edits:
    // each undo gives back the exact text before the edit, undoing all of
    // them the loaded network (nothing left unsaved), redoing all of them the
    // edited one, which OK saves byte for byte.
    void undoRedoSequenceReturnsTheExactSavedFile()
    {
        Load_Catalog({fs::path(QUILDOR_FIXTURES_DIR) / "network" / kFixture});
        Write_Network(1, {}, true);
        TFPROFINET_Modules_Def modules(*Ctx);
        Ctx->Windows.Modules_Def = &modules;
        W->show();
        QApplication::setActiveWindow(W.get());
        QVERIFY(QTest::qWaitForWindowActive(W.get()));
        auto text = [this] { return quildor::PROFINET_Network_Text(W->List_PROFINET_Device); };
        // An edit in the module window, taken with its OK.
        auto in_modules = [&](const std::function<bool(quildor::TWorking_Slots&)>& edit) {
            QTimer::singleShot(0, &modules, [&] {
                QVERIFY(edit(modules.SlotList));
                Answer = QMessageBox::Yes;
                QTest::mouseClick(modules.findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
                Answer = QMessageBox::Ok;
            });
            Grid()->Select_Row(0);
            Click("Btn_Modules");
        };
        std::vector<std::string> states{text()};
        Add_From_Catalog();
        states.push_back(text());
        Grid()->Select_Row(1);
        Type("E_Dev_DevProp_NameStation", "io-new");
        states.push_back(text());
        in_modules([](quildor::TWorking_Slots& working) {
            for (auto& slot : working)
                for (const std::string& name : slot->ModNameList) {
                    const std::string before = quildor::Slots_Text(working);
                    quildor::Choose_Module(*slot, name);
                    if (quildor::Slots_Text(working) != before)
                        return true;
                }
            return false;
        });
        states.push_back(text());
        in_modules([](quildor::TWorking_Slots& working) {
            for (auto& slot : working)
                for (auto& ss : slot->SubSlotList)
                    for (auto& group : ss->ParametersList)
                        for (auto& p : group->Parameters_List)
                            if (p->FDataType == "Unsigned8" && p->DiscreteSL.empty()) {
                                quildor::Set_Param_Text(*p, quildor::Col_Param_Value, p->FValue == "6" ? "7" : "6");
                                return true;
                            }
            return false;
        });
        states.push_back(text());
        Grid()->Select_Row(0);
        auto* spi = Get<QCheckBox>("CB_Dev_DevProp_New_Session_SPI");
        QTest::mouseClick(spi, Qt::LeftButton, {}, QPoint(8, spi->height() / 2));
        states.push_back(text());
        // The added device moved to the front: it takes number 0.
        QApplication::setActiveWindow(W.get()); // the module window had it
        QVERIFY(QTest::qWaitForWindowActive(W.get()));
        Grid()->setFocus();
        Grid()->Select_Row(W->Row_Of_Device(1));
        QTest::keyClick(Grid(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(W->List_PROFINET_Device[0]->FNameOfStation, std::string("io-new"));
        QCOMPARE(W->Selected_Device(), W->List_PROFINET_Device[0].get());
        states.push_back(text());
        for (size_t i = 1; i < states.size(); ++i)
            QVERIFY2(states[i] != states[i - 1], qPrintable(QString("edit %1 changed nothing").arg(i)));

        for (size_t i = states.size() - 1; i > 0; --i) {
            Click("Btn_Undo");
            QCOMPARE(text(), states[i - 1]);
            if (i == states.size() - 1) // the moved device shown at its place again
                QCOMPARE(Get<QLineEdit>("E_Dev_DevProp_NameStation")->text(), QString("io-new"));
        }
        QVERIFY(!Get<QPushButton>("Btn_Undo")->isEnabled());
        QVERIFY(!W->isWindowModified());
        QApplication::setActiveWindow(W.get()); // the module window had it
        QVERIFY(QTest::qWaitForWindowActive(W.get()));
        Grid()->setFocus(); // an edit with the focus keeps Ctrl+Z for its text
        for (size_t i = 1; i < states.size(); ++i) {
            QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(text(), states[i]);
        }
        QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), states[states.size() - 2]);
        Click("Btn_Redo");
        QVERIFY(Messages.isEmpty());
        Click("Btn_OK");
        QVERIFY(!W->isVisible());
        QCOMPARE(File_Text(), states.back());
        Ctx->Windows.Modules_Def = nullptr;
    }

    // The network's only device deleted, and an undo back to no device at
    // all: each is a step of its own, and the edited mark follows the text.
    void undoToAndFromAnEmptyNetwork()
    {
        Load_Catalog({fs::path(QUILDOR_FIXTURES_DIR) / "network" / kFixture});
        Write_Network(1);
        W->show();
        QApplication::setActiveWindow(W.get());
        QVERIFY(QTest::qWaitForWindowActive(W.get()));
        auto text = [this] { return quildor::PROFINET_Network_Text(W->List_PROFINET_Device); };
        const std::string one = text();
        auto* undo = Get<QPushButton>("Btn_Undo");
        Grid()->setFocus();
        QTest::keyClick(Grid(), Qt::Key_Delete);
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(0));
        QVERIFY(W->isWindowModified());
        QVERIFY(undo->isEnabled());
        QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), one);
        QVERIFY(!W->isWindowModified());
        QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(0));
        QVERIFY(W->isWindowModified());
        Click("Btn_OK");
        QVERIFY(!W->isVisible());
        const std::string none = File_Text();
        QCOMPARE(none, text());

        // From no device: one added, undone, the mark gone again.
        W->show();
        QApplication::setActiveWindow(W.get());
        QVERIFY(QTest::qWaitForWindowActive(W.get()));
        Add_From_Catalog();
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(1));
        QVERIFY(W->isWindowModified());
        Click("Btn_Undo");
        QCOMPARE(text(), none);
        QVERIFY(!W->isWindowModified());
        QVERIFY(!undo->isEnabled());
        QVERIFY(Messages.isEmpty());
    }

    void propertyEditsAreCheckedWhenLeft()
    {
        Write_Network(1);
        W->show();
        const auto& dev = *W->List_PROFINET_Device[0];
        Type("E_Dev_DevProp_NameStation", QString(31, 'n'));
        QCOMPARE(dev.FNameOfStation, std::string(31, 'n'));
        Type("E_Dev_DevProp_NameStation", QString(32, 'x'));
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].second, Lng(1131));
        QCOMPARE(dev.FNameOfStation, std::string(31, 'n'));

        Messages.clear();
        Type("E_Dev_DevProp_IPAddress", "192.168.0.256");
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].second, Lng(1132));
        QCOMPARE(dev.FIPAddress, std::string("192.168.0.20"));
        Messages.clear();
        Type("E_Dev_DevProp_IPAddress", " 192 . 168 . 0 . 1 ");
        QVERIFY(Messages.isEmpty());
        QCOMPARE(dev.FIPAddress, std::string(" 192 . 168 . 0 . 1 "));

        // What the project rules refuse is shown as it is typed: the field
        // red, the reason in its tool tip and in the status line; the value
        // is kept, and OK asks before saving it.
        auto* name = Get<QLineEdit>("E_Dev_DevProp_NameStation");
        auto* status = Get<QLabel>("L_Rule_Status");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "Drive_1");
        QCOMPARE(Field_Mark(name), std::optional(quildor::TSeverity::Error));
        QCOMPARE(name->toolTip(), Lng(1116) + "\n\n" + Lng(1151));
        QCOMPARE(status->text(), Lng(1151));
        name->selectAll();
        QTest::keyClicks(name, "drive-1");
        QCOMPARE(Field_Mark(name), std::nullopt);
        QCOMPARE(name->toolTip(), Lng(1116));
        // The status line follows the field: the master's own address.
        auto* ip = Get<QLineEdit>("E_Dev_DevProp_IPAddress");
        ip->setFocus();
        ip->selectAll();
        QTest::keyClicks(ip, "192.168.0.10");
        QCOMPARE(status->text(), "The IP address 192.168.0.10 is the PROFINET Master's own.");
        QTest::keyClick(ip, Qt::Key_Return);
        Messages.clear();
        Answer = QMessageBox::No;
        Click("Btn_OK");
        QVERIFY(W->isVisible());
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].first, MsgKind::Confirmation);
        QVERIFY(Messages[0].second.contains("Device 0 \"drive-1\": The IP address 192.168.0.10 is the PROFINET "
                                            "Master's own."));
        Answer = QMessageBox::Ok;
        Type("E_Dev_DevProp_IPAddress", " 192 . 168 . 0 . 1 ");

        // OK with a refused name still in the edit: the window stays open.
        Type("E_Dev_DevProp_NameStation", QString(32, 'x'));
        Messages.clear();
        const std::string before = File_Text();
        Click("Btn_OK");
        QVERIFY(W->isVisible());
        QCOMPARE(File_Text(), before);

        auto* spi = Get<QCheckBox>("CB_Dev_DevProp_New_Session_SPI");
        QTest::mouseClick(spi, Qt::LeftButton, {}, QPoint(8, spi->height() / 2));
        QVERIFY2(dev.FNewSessionSPI,
                 qPrintable(QString("checked %1 enabled %2").arg(spi->isChecked()).arg(spi->isEnabled())));
    }

    void deleteRenumbersAndCancelWritesNothing()
    {
        Write_Network(3);
        W->show();
        Grid()->Select_Row(-1);
        Click("Btn_Delete_Device");
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].second, Lng(1128));
        Click("Btn_Modules");
        QCOMPARE(Messages[1].second, Lng(1130));

        // Delete asks first; No keeps the device.
        Grid()->Select_Row(0);
        Delete_Answer = QMessageBox::No;
        Click("Btn_Delete_Device");
        QCOMPARE(Delete_Questions, QStringList{"Delete device 0 \"io-0\" from the network?"});
        QCOMPARE(Grid()->Row_Count(), 3);
        QVERIFY(!W->isWindowModified());
        Delete_Answer = QMessageBox::Yes;
        Click("Btn_Delete_Device");
        QCOMPARE(Grid()->Row_Count(), 2);
        QVERIFY(W->isWindowModified());
        QCOMPARE(Grid()->Text(1, 0), QString("1"));
        QCOMPARE(W->List_PROFINET_Device[0]->FNameOfStation, std::string("io-1"));
        // The panel never goes on showing the deleted device.
        QCOMPARE(Get<QLineEdit>("E_Dev_DevProp_NameStation")->text(), QString("io-1"));

        // Closing with the edit asks, whichever way it is closed: Keep
        // editing (the box's Cancel) leaves the window and its edit as they
        // are; Discard closes and leaves the file as it was.
        const std::string before = File_Text();
        Messages.clear();
        Answer = QMessageBox::Cancel;
        Click("Btn_Cancel");
        QTest::keyClick(W.get(), Qt::Key_Escape);
        W->close(); // the title bar's close box
        QCOMPARE(Messages.size(), 3);
        for (const auto& m : Messages)
            QCOMPARE(m, qMakePair(MsgKind::Save_Question, Lng(1172)));
        QVERIFY(W->isVisible());
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(2));
        Answer = QMessageBox::Discard;
        Click("Btn_Cancel");
        QVERIFY(!W->isVisible());
        QCOMPARE(File_Text(), before);
        Answer = QMessageBox::Ok;

        Open();
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(3));
        Grid()->Select_Row(0);
        Click("Btn_Delete_Device");
        Click("Btn_OK");
        quildor::TPROFINET_Device_List saved;
        quildor::Load_PROFINET_Network_Project(saved, Project(), Network_File());
        QCOMPARE(saved.size(), size_t(2));
        QCOMPARE(saved[0]->FNameOfStation, std::string("io-1"));
        QCOMPARE(saved[1]->FNameOfStation, std::string("io-2"));
    }

    void devicesLeftOutAreNamedAndOkAsks()
    {
        Write_Network(2, "1");
        const std::string before = File_Text();
        W->show();
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(1));
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].first, MsgKind::Warning);
        QVERIFY(Messages[0].second.contains("#1 \"io-1\" (GSDML-Gone.xml): " + Lng(1139)));

        Messages.clear();
        Answer = QMessageBox::No;
        Click("Btn_OK");
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].first, MsgKind::Confirmation);
        QVERIFY(W->isVisible());
        QCOMPARE(File_Text(), before);

        Answer = QMessageBox::Yes;
        Click("Btn_OK");
        QVERIFY(!W->isVisible());
        QVERIFY(File_Text().find("GSDML-Gone.xml") == std::string::npos);
    }

    void failedLoadRefusesOk()
    {
        quildor::Write_File_Atomic(Network_File(), "<PROFINET_Master_Network><Network>");
        W->show();
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].first, MsgKind::Error);
        QVERIFY(!Get<QPushButton>("Btn_Add_Catalog")->isEnabled());
        Click("Btn_OK");
        QCOMPARE(Messages.size(), 2);
        QCOMPARE(Messages[1].second, Lng(1145));
        QVERIFY(W->isVisible());
        QCOMPARE(File_Text(), std::string("<PROFINET_Master_Network><Network>"));
    }

    void refusedTimingLeavesTheKeptValuesShown()
    {
        Write_Network(1);
        W->show();
        auto& dev = *W->List_PROFINET_Device[0];
        dev.Values_SendClock = {32, 4096};
        dev.Values_ReductionRadio = {1};
        dev.UpdateTimeVal = {"1", "128"};
        dev.FAnswerTime = 2;
        W->Show_Data_Device(0);
        auto* update = Get<QComboBox>("CB_Dev_CycTime_Update");
        auto* answer = Get<QComboBox>("CB_Dev_CycTime_Answer");
        update->setFocus();
        QTest::keyClick(update, Qt::Key_Down); // 128 ms, factor 5: 640 ms
        QVERIFY(Messages.isEmpty());
        QCOMPARE(dev.FUpdateTime, 1);
        QCOMPARE(dev.FSendClock, 4096);
        QTest::keyClick(answer, Qt::Key_End); // factor 255: far above 1920 ms
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].second, Lng(1135));
        QCOMPARE(dev.FAnswerTime, 2);
        QCOMPARE(answer->currentIndex(), 2);
        QCOMPARE(Get<QLabel>("L_Dev_CycTime_Answer_Real")->text(), QString("32640 ms"));
    }

    void failedSaveKeepsTheWindowOpen()
    {
        Write_Network(1);
        W->show();
        Type("E_Dev_DevProp_NameStation", "kept");
        fs::remove_all(Project()); // the project folder vanished
        Click("Btn_OK");
        QCOMPARE(Messages.size(), 1);
        QCOMPARE(Messages[0].first, MsgKind::Error);
        QVERIFY2(Messages[0].second.contains("No such file or directory"), qPrintable(Messages[0].second));
        QVERIFY(W->isVisible());
        QCOMPARE(W->List_PROFINET_Device[0]->FNameOfStation, std::string("kept"));
    }

    // The map shows the network as the window holds it (a name typed and
    // not yet taken included) and writes nothing; after OK the saved
    // project maps the same.
    void processImageShowsTheNetworkAsHeld()
    {
        Write_Network(2, {}, true);
        W->show();
        const std::string before = File_Text();
        auto* button = Get<QPushButton>("Btn_Process_Image");
        QCOMPARE(button->text().remove(QLatin1Char('&')), Lng(1170)); // its Alt letter aside
        QCOMPARE(button->toolTip(), Lng(1171));
        Get<QLineEdit>("E_Dev_DevProp_NameStation")->setText("io-typed");
        // What the map window shows, read while it is open.
        quildor::TProcess_Image_Map map;
        QString totalIn, networkIn, networkOut;
        int openings = 0;
        QTimer::singleShot(0, MapWindow.get(), [&] {
            ++openings;
            map = MapWindow->Map();
            auto* totals = MapWindow->findChild<QTableWidget*>("ACG_Totals");
            networkIn = totals->item(totals->rowCount() - 1, 2)->text();
            networkOut = totals->item(totals->rowCount() - 1, 3)->text();
            totalIn = MapWindow->findChild<QLabel*>("L_Total_In")->text();
            MapWindow->findChild<QPushButton*>("Btn_Close")->click();
        });
        Click("Btn_Process_Image");
        if (MapWindow->isVisible())
            MapWindow->reject();
        QCOMPARE(openings, 1);
        QCOMPARE(map.Devices.size(), size_t(2));
        QCOMPARE(map.Devices[0].Name_Of_Station, std::string("io-typed"));
        QVERIFY(map.Total_In > 0 && map.Total_Out > 0);
        QCOMPARE(networkIn, QString::number(map.Total_In));
        QCOMPARE(networkOut, QString::number(map.Total_Out));
        QCOMPARE(totalIn, Lng(1413).arg(map.Total_In).arg(map.EIP_Output));
        QVERIFY(Messages.isEmpty());
        QCOMPARE(File_Text(), before);
        QVERIFY(!fs::exists(Project() / "bin" / "bank2.bin"));
        QCOMPARE(W->List_PROFINET_Device[0]->FNameOfStation, std::string("io-typed"));

        Click("Btn_OK");
        QCOMPARE(quildor::Process_Image_Map_Csv(quildor::Process_Image_Map_For_Project(Project())),
                 quildor::Process_Image_Map_Csv(map));
    }

    void addingAnUndecodableCopyTellsWhy()
    {
        Load_Catalog({fs::path(QUILDOR_FIXTURES_DIR) / "network" / kFixture});
        W->show();
        // The catalog's file is replaced by one the decoder refuses after
        // the catalog was loaded.
        quildor::Write_File_Atomic(fs::path(State->Folder_Catalog) / kFixture, "<Other/>");
        Add_From_Catalog();
        QCOMPARE(Messages.size(), 1);
        QVERIFY(Messages[0].second.startsWith(Lng(1143) + kFixture));
        QVERIFY(W->List_PROFINET_Device.empty());
    }

    // The converter on its own address (the defaults share one with the
    // EtherNet/IP side, which is only a warning).
    void Write_Own_ParGen()
    {
        quildor::TParGen p;
        p.EtherNetIP_IP3 = "1";
        quildor::Write_ParGen(State->File_ParGen, p);
    }
    std::string Diagnostics_Text(const quildor::Compile_Result& image)
    {
        std::string all;
        for (const auto& d : image.Diagnostics)
            all += d.Text + "\n";
        return all;
    }

    // OK saves without a question, and the saved project compiles `devices`
    // devices without a finding.
    void Ok_Then_Compiles_Clean(int devices)
    {
        Click("Btn_OK");
        QVERIFY(!W->isVisible());
        QVERIFY(Messages.isEmpty());
        const auto image = quildor::Compile_Bin_Files(quildor::Compile_Input::For_Project(Project()));
        QCOMPARE(image.Device_Count, devices);
        QVERIFY2(image.Diagnostics.empty(), Diagnostics_Text(image).c_str());
    }

    // Three devices of one description, added and left as added: valid,
    // distinct names and addresses, and Step 4 finds nothing.
    void threeDevicesAsAddedCompileWithoutAFinding()
    {
        Write_Own_ParGen();
        Load_Catalog({fs::path(QUILDOR_FIXTURES_DIR) / "network" / kFixture});
        W->show();
        for (int i = 0; i < 3; ++i)
            Add_From_Catalog();
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(3));
        const char* names[] = {"test-dev", "test-dev-2", "test-dev-3"};
        const char* addresses[] = {"192.168.0.1", "192.168.0.2", "192.168.0.3"}; // the master is .10
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(W->List_PROFINET_Device[i]->FNameOfStation, std::string(names[i]));
            QCOMPARE(W->List_PROFINET_Device[i]->FIPAddress, std::string(addresses[i]));
        }
        // The shown device: its fields unmarked, the status line empty, and
        // the update list the times it can run, once each, ascending.
        QCOMPARE(Get<QLineEdit>("E_Dev_DevProp_NameStation")->text(), QString("test-dev-3"));
        QCOMPARE(Field_Mark(Get<QLineEdit>("E_Dev_DevProp_NameStation")), std::nullopt);
        QVERIFY(Get<QLabel>("L_Rule_Status")->text().isEmpty());
        auto* update = Get<QComboBox>("CB_Dev_CycTime_Update");
        QStringList times;
        for (int k = 0; k < update->count(); ++k)
            times << update->itemText(k);
        QCOMPARE(times, (QStringList{"1", "2", "4"}));
        QCOMPARE(update->currentText(), QString("2"));
        Ok_Then_Compiles_Clean(3);
    }

    // The update list of real descriptions: sorted, each time once, each at
    // or above the device's minimum, and moving through it with the arrow
    // keys gives no message and sets what the list shows.
    void updateListOfRealDescriptions()
    {
        const char* files[] = {kBig, "GSDML-V2.4-RT-Labs-P-Net-Sample-App-20220324.xml",
                               "GSDML-V2.34-SEW-MOVI-C-Decentralized-Electronics-20200731-071447.xml"};
        if (!fs::exists(Corpus() / kBig))
            QSKIP("corpus not present");
        std::vector<fs::path> paths;
        for (const char* f : files)
            paths.push_back(Corpus() / f);
        Load_Catalog(paths);
        W->show();
        CatalogWindow->Show_Catalog();
        const int leaves =
            static_cast<int>(Device_Leaves(CatalogWindow->findChild<QTreeView*>("TW_Catalog")).size());
        auto* update = Get<QComboBox>("CB_Dev_CycTime_Update");
        for (Pick = 0; Pick < leaves; Pick += std::max(1, leaves / 6)) {
            Add_From_Catalog();
            const auto& dev = *W->List_PROFINET_Device.back();
            QVERIFY(update->count() > 0);
            double last = 0;
            for (int k = 0; k < update->count(); ++k) {
                const double ms = update->itemText(k).toDouble();
                QVERIFY2(ms > last, qPrintable(update->itemText(k)));
                QVERIFY(ms >= dev.FMinDevInterval * 0.03125);
                last = ms;
            }
            update->setFocus();
            QTest::keyClick(update, Qt::Key_Home);
            for (int k = 0; k < update->count(); ++k) {
                if (k > 0)
                    QTest::keyClick(update, Qt::Key_Down);
                QCOMPARE(update->currentIndex(), k);
                QCOMPARE(quildor::Milliseconds_Text(int64_t{dev.FSendClock} * dev.FReductionRadio),
                         update->currentText().toStdString());
                QVERIFY(quildor::Check_Update_Time(dev.FSendClock, dev.FReductionRadio, dev.Values_SendClock,
                                                   dev.Values_ReductionRadio, dev.FMinDevInterval)
                            .empty());
            }
            QVERIFY(Messages.isEmpty());
            Click("Btn_Delete_Device");
        }
    }

    // Five devices of different makers, added and left as added: OK saves
    // without a question and Step 4 finds nothing.
    void fiveDevicesOfDifferentMakersCompileWithoutAFinding()
    {
        const char* files[] = {kBig, "GSDML-V2.4-RT-Labs-P-Net-Sample-App-20220324.xml",
                               "GSDML-V2.31-LEUZE-BCL348i-20150923.xml",
                               "GSDML-V2.34-SEW-MOVI-C-Decentralized-Electronics-20200731-071447.xml",
                               "GSDML-V2.33-HILSCHER-NETX 51-RE PNS-20170216.xml"};
        if (!fs::exists(Corpus() / kBig))
            QSKIP("corpus not present");
        Write_Own_ParGen();
        std::vector<fs::path> paths;
        for (const char* f : files)
            paths.push_back(Corpus() / f);
        Load_Catalog(paths);
        W->show();
        CatalogWindow->Show_Catalog();
        const int leaves =
            static_cast<int>(Device_Leaves(CatalogWindow->findChild<QTreeView*>("TW_Catalog")).size());
        // One device of each file: a leaf of a file already in the network is
        // deleted again.
        std::set<std::string> used;
        for (Pick = 0; Pick < leaves && used.size() < 5; ++Pick) {
            Add_From_Catalog();
            const std::string file = quildor::Device_GSDML_FileName(*W->List_PROFINET_Device.back());
            if (!used.insert(file).second) {
                Grid()->Select_Row(static_cast<int>(W->List_PROFINET_Device.size()) - 1);
                Click("Btn_Delete_Device");
            }
        }
        QCOMPARE(used.size(), size_t(5));
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(5));
        Ok_Then_Compiles_Clean(5);
    }

    // Two real devices added through the windows, OK, then Step 4's compile
    // and the command-line compiler give the same bytes.
    void projectBuiltHereCompilesLikeTheCommandLine()
    {
        if (!fs::exists(Corpus() / kBig))
            QSKIP("corpus not present");
        Load_Catalog({Corpus() / kBig, Corpus() / "GSDML-V2.4-RT-Labs-P-Net-Sample-App-20220324.xml"});
        W->show();
        auto* tree = CatalogWindow->findChild<QTreeView*>("TW_Catalog");
        CatalogWindow->Show_Catalog();
        const int leaves = static_cast<int>(Device_Leaves(tree).size());
        QVERIFY(leaves >= 2);
        Pick = 0;
        Add_From_Catalog();
        Pick = leaves - 1;
        Add_From_Catalog();
        QCOMPARE(W->List_PROFINET_Device.size(), size_t(2));
        QVERIFY(Messages.isEmpty());
        Click("Btn_OK");
        QVERIFY(fs::exists(Network_File()));

        const auto image = quildor::Compile_Bin_Files(
            quildor::Compile_Input::For_State(Project(), State->File_ParGen, Network_File()));
        quildor::Save_Bin_Files(image, Project());
        const auto bank1 = quildor::Read_File(Project() / "bin" / "bank1.bin");
        const auto bank2 = quildor::Read_File(Project() / "bin" / "bank2.bin");
        QVERIFY(bank1 && bank2 && bank2->size() > 0);
        fs::remove(Project() / "bin" / "bank1.bin");
        fs::remove(Project() / "bin" / "bank2.bin");
        const QString tool = QString(QUILDOR_BIN_DIR) + "/quildor-compile";
        if (!QFile::exists(tool))
            QSKIP("quildor-compile not built");
        QProcess p;
        p.start(tool, {QString::fromStdString(Project().string())});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(quildor::Read_File(Project() / "bin" / "bank1.bin") == bank1);
        QVERIFY(quildor::Read_File(Project() / "bin" / "bank2.bin") == bank2);
    }
};

QTEST_MAIN(TestNetworkWindow)
#include "test_network_window.moc"
