// A commissioning engineer without a mouse: from the main window's Step 3
// through the catalog, the network window and the module window, a
// ten-device network is built, changed, undone, redone and saved with keys
// alone (Alt letters, Tab, arrows, F2, Enter, Escape, Ctrl shortcuts and
// Delete, each sent to the widget that has the focus). Message boxes are
// answered through the test hook; nothing else is called on a window to make
// it act.

#include "AppContext.h"
#include "AppWindows.h"
#include "MessageBoxes.h"
#include "TFPROFINETCatalog.h"
#include "TFPROFINET_Modules_Def.h"
#include "TFPROFINET_Network_Access.h"
#include "TFQuildoreFirmWare.h"
#include "TGrid.h"

#include "catalog/UPROFINETCatalog.h"
#include "common/UComon.h"
#include "lang/ULanguage.h"
#include "network/Module_Def_Rows.h"
#include "network/UPROFINET_Network_Access.h"
#include "shell/AppState.h"
#include "shell/UNew_Project.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

const char* const kFixture = "GSDML-V2.4-Quildor-NetTest-20260101.xml";

QWidget* Focused()
{
    return QApplication::focusWidget();
}

QString Focus_Name()
{
    return Focused() ? Focused()->objectName() : QStringLiteral("<nowhere>");
}

// One key into the widget that has the focus (the active window when none
// has it), as the keyboard would deliver it.
void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* to = Focused() ? Focused() : QApplication::activeWindow();
    QVERIFY2(to, "no window to type into");
    QTest::keyClick(to, static_cast<Qt::Key>(key), mods);
}

void Type(const QString& text)
{
    QVERIFY2(Focused(), "no widget to type into");
    QTest::keyClicks(Focused(), text);
}

// Alt and the letter the button's caption underlines.
void Alt(QWidget* window, const char* button)
{
    auto* b = window->findChild<QPushButton*>(button);
    QVERIFY2(b, button);
    const QKeySequence letter = QKeySequence::mnemonic(b->text());
    QVERIFY2(!letter.isEmpty(), qPrintable(QStringLiteral("%1 has no Alt letter").arg(button)));
    Key(letter[0].key(), Qt::AltModifier);
}

// Tab until the focus is on the widget named `name`.
void Tab_To(const QString& name, bool back = false)
{
    for (int i = 0; i < 60 && Focus_Name() != name; ++i)
        Key(back ? Qt::Key_Backtab : Qt::Key_Tab);
    QVERIFY2(Focus_Name() == name, qPrintable(QStringLiteral("Tab never reached %1").arg(name)));
}

// The first row of `grid` for which `is` holds; fails when none does.
int Row_Where(const TGrid* grid, const std::function<bool(int)>& is)
{
    for (int r = 0; r < grid->Row_Count(); ++r)
        if (is(r))
            return r;
    QTest::qFail("no such row", __FILE__, __LINE__);
    return 0;
}

// Arrow keys until the current cell of the focused `grid` is (`row`, `col`).
void Arrow_To(const TGrid* grid, int row, int col)
{
    for (int i = 0; i < 60 && grid->currentIndex().row() != row; ++i)
        Key(grid->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    for (int i = 0; i < 60 && grid->currentIndex().column() != col; ++i)
        Key(grid->currentIndex().column() < col ? Qt::Key_Right : Qt::Key_Left);
    QVERIFY2(grid->currentIndex().row() == row && grid->currentIndex().column() == col,
             qPrintable(QStringLiteral("arrows never reached cell %1, %2").arg(row).arg(col)));
}

// Runs `f` once the modal `dialog` is up (a button pressed with its Alt
// letter clicks a moment later): active, and the focus inside it, for a
// window without a widget to type into would leave the keyboard nowhere. A
// dialog `f` leaves open (a failed check returns early) is cancelled so
// nothing hangs. The flag turns true when `f` is through.
std::shared_ptr<bool> When_Up(QDialog* dialog, std::function<void()> f)
{
    auto done = std::make_shared<bool>(false);
    auto* poll = new QTimer(dialog);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, done, f, poll, waited = 0]() mutable {
        if (!dialog->isVisible() && ++waited < 500)
            return;
        poll->stop();
        poll->deleteLater();
        const auto inside = [dialog] { return Focused() && Focused()->window() == dialog; };
        if (QTest::qWaitForWindowActive(dialog) && QTest::qWaitFor(inside))
            f();
        else
            QTest::qFail("window never came up with the focus in it", __FILE__, __LINE__);
        if (dialog->isVisible())
            dialog->reject();
        *done = true;
    });
    poll->start();
    return done;
}

// Presses `button` of `window` with its Alt letter; `f` drives the modal
// `dialog` it opens. Afterwards the window must have a widget to give the
// focus to (the one it had, or where the dialog's work left it); the test
// activates the window again as a window manager does when a modal dialog
// closes (the offscreen platform does not), and the focus is back there.
void Open_With(QWidget* window, const std::function<void()>& press, QDialog* dialog, std::function<void()> f)
{
    if (QTest::currentTestFailed())
        return; // the first failure says what went wrong; nothing more is opened
    const std::shared_ptr<bool> done = When_Up(dialog, std::move(f));
    press();
    QTRY_VERIFY_WITH_TIMEOUT(*done, 120000); // the network window's whole session
    QTRY_VERIFY(!dialog->isVisible());
    QWidget* back = window->focusWidget();
    QVERIFY2(back && back->isVisible() && back->isEnabled(),
             qPrintable(QStringLiteral("%1 has no focus to give back").arg(window->objectName())));
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(Focused(), back);
}

void Open_With(QWidget* window, const char* button, QDialog* dialog, std::function<void()> f)
{
    const auto press = [=] { Alt(window, button); };
    Open_With(window, press, dialog, std::move(f));
}

// The same with a key pressed where the focus is.
void Open_With(QWidget* window, int key, QDialog* dialog, std::function<void()> f)
{
    const auto press = [=] { Key(key); };
    Open_With(window, press, dialog, std::move(f));
}

} // namespace

class TestKeyboardOnly : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Set_Message_Hook(nullptr); }

    void tenDeviceNetworkFromTheKeyboard()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        quildor::TApp_State state(fs::path(tmp.path().toStdString()));
        fs::create_directories(state.Folder_Catalog);
        fs::create_directories(state.Folder_Projects);
        const fs::path copy = fs::path(state.Folder_Catalog) / kFixture;
        fs::copy_file(fs::path(QUILDOR_FIXTURES_DIR) / "network" / kFixture, copy);
        fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
        QCOMPARE(quildor::Create_Project(state, "Line1"), quildor::TCreate_Project_Result::Ok);
        // The main window starts with the project its settings name.
        quildor::Write_File_Atomic(fs::path(tmp.path().toStdString()) / "Quildor.xml",
                                   "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj>"
                                   "</Conf_Settings>");
        quildor::TLang_Table lang;
        lang.Load_Default_Lang();
        quildor::TPROFINET_Catalog catalog;
        TApp_Context ctx{state, lang, &catalog, {}};
        auto main = std::make_unique<TFQuildoreFirmWare>(ctx);
        Create_Windows(ctx, *main);
        QStringList Messages, Delete_Questions;
        Set_Message_Hook([&](MsgKind kind, const QString& text) {
            if (kind == MsgKind::Confirmation &&
                text.startsWith(QString::fromStdString(lang[1176]).section('%', 0, 0))) {
                Delete_Questions << text;
                return QMessageBox::Yes;
            }
            Messages << text;
            // A window the test leaves open after a failure closes unsaved.
            return kind == MsgKind::Save_Question ? QMessageBox::Discard : QMessageBox::Ok;
        });

        main->show();
        QTRY_VERIFY(ctx.Catalog_Ready); // the loader has read the catalog folder
        QApplication::setActiveWindow(main.get());
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QVERIFY(state.Project_Active());

        TFPROFINET_Network_Access* net = ctx.Windows.Network_Access;
        TFPROFINETCatalog* cat = ctx.Windows.Catalog;
        TFPROFINET_Modules_Def* mods = ctx.Windows.Modules_Def;
        const auto text = [&] { return quildor::PROFINET_Network_Text(net->List_PROFINET_Device); };
        const auto count = [&] { return net->List_PROFINET_Device.size(); };

        std::string loaded, edited;
        Open_With(main.get(), "Btn_PROFINET_Master_Access", net, [&] {
            loaded = text();
            const auto shown = [&] { return net->Selected_Device(); };

            // --- 1. ten devices: three from the catalog, the rest pasted ---
            // The catalog opens with the keys in its search field; Down goes
            // to the first device the search leaves, Enter adds the current one.
            auto fromCatalog = [&](const QString& search, int downs, const char* access) {
                const size_t before = count();
                Open_With(net, "Btn_Add_Catalog", cat, [&] {
                    QCOMPARE(Focus_Name(), QString("E_Search"));
                    Type(search);
                    for (int i = 0; i < downs; ++i)
                        Key(Qt::Key_Down);
                    QCOMPARE(Focus_Name(), QString("TW_Catalog"));
                    Key(Qt::Key_Return);
                    QVERIFY(!cat->isVisible());
                });
                QCOMPARE(count(), before + 1);
                // The new device is shown and selected, the focus on the list.
                QCOMPARE(shown(), net->List_PROFINET_Device.back().get());
                QCOMPARE(shown()->FDeviceNameID, std::string(access));
                QCOMPARE(Focus_Name(), QString("ACG_ListDevice"));
            };
            // Escape shuts the catalog, adding nothing.
            Open_With(net, "Btn_Add_Catalog", cat, [&] {
                Type("NetTest");
                Key(Qt::Key_Down);
                Key(Qt::Key_Escape);
                QVERIFY(!cat->isVisible());
            });
            QCOMPARE(count(), size_t(0));
            fromCatalog("DAP-1", 1, "T_DAP1");
            fromCatalog("NetTest", 2, "T_DAP2");
            fromCatalog("NetTest", 1, "T_DAP1");
            // The first device (with modules and parameters) copied and pasted
            // up to the limit.
            Key(Qt::Key_Up);
            Key(Qt::Key_Up);
            QCOMPARE(shown(), net->List_PROFINET_Device[0].get());
            Key(Qt::Key_C, Qt::ControlModifier);
            for (int i = 0; i < 7; ++i)
                Key(Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(count(), size_t(10));
            QCOMPARE(shown(), net->List_PROFINET_Device[9].get());
            QVERIFY(Messages.isEmpty());
            Key(Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(count(), size_t(10));
            QCOMPARE(Messages, QStringList{QString::fromStdString(lang[1129])});
            Alt(net, "Btn_Add_Catalog"); // refused the same way, the catalog stays shut
            QTRY_COMPARE(Messages.size(), 2);
            QCOMPARE(Messages[1], Messages[0]);
            QVERIFY(!cat->isVisible());
            Messages.clear();

            // --- 2. the last device's name, address and update time ---
            quildor::TPROFINET_Device* dev = shown();
            Tab_To("E_Dev_DevProp_NameStation");
            Type("kb-station");
            Key(Qt::Key_Return);
            QCOMPARE(dev->FNameOfStation, std::string("kb-station"));
            Tab_To("E_Dev_DevProp_IPAddress");
            // Tab into an edit selects its text: typing replaces it; leaving
            // the edit takes the address.
            Type("192.168.0.99");
            Tab_To("CB_Dev_CycTime_Update");
            QCOMPARE(dev->FIPAddress, std::string("192.168.0.99"));
            const int sendClock = dev->FSendClock, ratio = dev->FReductionRadio;
            Key(Qt::Key_Down);
            QVERIFY(dev->FSendClock * dev->FReductionRadio > sendClock * ratio);
            QVERIFY(Messages.isEmpty());

            // --- 3. its modules: one module and one parameter changed, one undone ---
            // Enter on the device's row opens them, as a double-click does.
            Tab_To("ACG_ListDevice", true);
            QCOMPARE(shown(), dev);
            const std::string slotsBefore = quildor::Slots_Text(dev->SlotList);
            std::string moduleChanged;
            Open_With(net, Qt::Key_Return, mods, [&] {
                auto* slotsGrid = mods->findChild<TGrid*>("ASG_SlotModule");
                auto* params = mods->findChild<TGrid*>("ASG_ModProp");
                QCOMPARE(Focused(), slotsGrid);
                // Slot 2 is empty: F2 on its module cell, Down takes the first module.
                const int empty =
                    Row_Where(slotsGrid, [&](int r) { return slotsGrid->Text(r, quildor::Col_Slot) == "2"; });
                Arrow_To(slotsGrid, empty, quildor::Col_Module);
                QCOMPARE(slotsGrid->Text(empty, quildor::Col_Module), QString());
                Key(Qt::Key_F2);
                QVERIFY(slotsGrid->Editing());
                Key(Qt::Key_Down);
                QTRY_VERIFY(!slotsGrid->Editing());
                QTRY_VERIFY(!slotsGrid->Text(empty, quildor::Col_Module).isEmpty());
                moduleChanged = slotsGrid->Text(empty, quildor::Col_Module).toStdString();
                QCOMPARE(Focused(), slotsGrid);
                // Slot 1's first subslot: its parameters below; Tab goes there.
                const int channel = Row_Where(slotsGrid, [&](int r) {
                    return slotsGrid->Text(r, quildor::Col_Slot) == "1" &&
                           slotsGrid->Text(r, quildor::Col_Subslot).startsWith("1 ");
                });
                Arrow_To(slotsGrid, channel, quildor::Col_Module);
                Key(Qt::Key_Tab);
                QCOMPARE(Focused(), params);
                // Limit: F2, a new value, Enter takes it (no editable cell
                // follows, so no next editor opens).
                const int limit = Row_Where(params, [&](int r) { return params->Text(r, 0) == "Limit"; });
                Arrow_To(params, limit, quildor::Col_Param_Value);
                Key(Qt::Key_F2);
                Type("250");
                Key(Qt::Key_Return);
                QVERIFY(!params->Editing());
                QCOMPARE(params->Text(limit, quildor::Col_Param_Value), QString("250"));
                // Ctrl+Z undoes the value, Ctrl+Shift+Z does it again, and
                // Enter on the focused Undo button undoes it for good; the
                // module stays chosen.
                Key(Qt::Key_Z, Qt::ControlModifier);
                QCOMPARE(params->Text(limit, quildor::Col_Param_Value), QString("100"));
                Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                QCOMPARE(params->Text(limit, quildor::Col_Param_Value), QString("250"));
                Tab_To("Btn_Undo");
                Key(Qt::Key_Return);
                QCOMPARE(params->Text(limit, quildor::Col_Param_Value), QString("100"));
                QCOMPARE(slotsGrid->Text(empty, quildor::Col_Module).toStdString(), moduleChanged);
                Alt(mods, "Btn_OK");
                QTRY_VERIFY(!mods->isVisible());
            });
            QVERIFY(Messages.isEmpty());
            const auto slotOf = [&](int number) -> const quildor::TPROFINET_Slot* {
                for (const auto& slot : dev->SlotList)
                    if (slot->FSlotNum == number)
                        return slot.get();
                return nullptr;
            };
            QVERIFY(slotOf(2) && slotOf(2)->Selected_Module);
            QCOMPARE(slotOf(2)->Selected_Module->Display_Name(), moduleChanged);
            QVERIFY(quildor::Slots_Text(dev->SlotList) != slotsBefore);
            QVERIFY(quildor::Slots_Text(dev->SlotList).find("250") == std::string::npos);

            // --- 4. move, delete, undo all, redo all, OK ---
            QCOMPARE(Focus_Name(), QString("ACG_ListDevice"));
            Key(Qt::Key_Up, Qt::ControlModifier); // the edited device one place up
            QCOMPARE(net->List_PROFINET_Device[8].get(), dev);
            QCOMPARE(shown(), dev);
            Key(Qt::Key_Up); // the device now before it goes
            quildor::TPROFINET_Device* gone = shown();
            QCOMPARE(gone, net->List_PROFINET_Device[7].get());
            Key(Qt::Key_Delete);
            QCOMPARE(Delete_Questions.size(), 1);
            QCOMPARE(count(), size_t(9));
            QVERIFY(std::none_of(net->List_PROFINET_Device.begin(), net->List_PROFINET_Device.end(),
                                 [&](const auto& d) { return d.get() == gone; }));
            QCOMPARE(Focus_Name(), QString("ACG_ListDevice"));
            edited = text();
            auto* undo = net->findChild<QPushButton*>("Btn_Undo");
            auto* redo = net->findChild<QPushButton*>("Btn_Redo");
            int steps = 0;
            for (; steps < 60 && undo->isEnabled(); ++steps)
                Key(Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(!undo->isEnabled());
            QCOMPARE(text(), loaded);
            QVERIFY(!net->isWindowModified());
            QCOMPARE(Focus_Name(), QString("ACG_ListDevice")); // the keys still reach the list
            for (int i = 0; i < steps; ++i)
                Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(!redo->isEnabled());
            QCOMPARE(text(), edited);
            QVERIFY(Messages.isEmpty());
            Alt(net, "Btn_OK");
            QTRY_VERIFY(!net->isVisible());
            QVERIFY(Messages.isEmpty());
        });
        QCOMPARE(quildor::Read_File(state.File_PROFINET_Network).value_or(""), edited);
        QCOMPARE(net->result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestKeyboardOnly)
#include "test_keyboard_only.moc"
