// The Software Options dialog offscreen: language pages, flags, picking a
// language with OK and Cancel, and the connection check boxes.

#include "AppContext.h"
#include "MessageBoxes.h"
#include "TFQuildoreFirmWare.h"
#include "TFSoftOptions.h"

#include "lang/ULanguage.h"
#include "shell/AppState.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The program as its entry builds it, as far as this dialog needs: state,
// texts, the main window (whose creation reads the settings and loads the
// language) and the options dialog.
struct Configurator {
    // Main is created in the body because it needs Ctx, which is built from State and Lang, both
    // declared before it. The options dialog gets Main as parent, so Qt deletes it together with
    // Main.
    explicit Configurator(const QString& folder) : State(folder.toStdString())
    {
        Main = std::make_unique<TFQuildoreFirmWare>(Ctx);
        Ctx.Windows.Main = Main.get();
        Ctx.Windows.SoftOptions = new TFSoftOptions(Ctx, Main.get());
    }
    // The dialog made in the constructor, reachable only through the context.
    TFSoftOptions* Options() const { return Ctx.Windows.SoftOptions; }
    // Opens the options dialog from the main window's button and runs `f` in it.
    void With_Options(std::function<void(TFSoftOptions*)> f)
    {
        TFSoftOptions* dialog = Options();
        QTimer::singleShot(0, dialog, [dialog, f] {
            QVERIFY(dialog->isVisible());
            f(dialog);
        });
        Main->findChild<QPushButton*>("Btn_Opz")->click();
    }

    // Declaration order is build order: Ctx refers to State and Lang, and Main, built last from
    // Ctx, is destroyed first.
    quildor::TApp_State State;
    quildor::TLang_Table Lang;
    TApp_Context Ctx{State, Lang, nullptr, {}};
    std::unique_ptr<TFQuildoreFirmWare> Main;
};

} // namespace

// init gives each test a new temporary folder and state, the default texts and a dialog without
// parent. The hook records every question in Questions and answers confirmations with Answer.
class Test_Options : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        Dir = std::make_unique<QTemporaryDir>();
        State = std::make_unique<quildor::TApp_State>(Dir->path().toStdString());
        // The language folder named by the state starts empty; each test writes the .lng and .bmp
        // files it needs.
        QDir().mkpath(Lang_Folder());
        Lang = std::make_unique<quildor::TLang_Table>();
        Lang->Load_Default_Lang();
        Ctx = std::make_unique<TApp_Context>(TApp_Context{*State, *Lang, nullptr, {}});
        Questions.clear();
        Answer = QMessageBox::Yes;
        // Set before the dialog is built, so every question from it is recorded.
        Set_Message_Hook([this](MsgKind kind, const QString& text) {
            Questions << text;
            return kind == MsgKind::Confirmation ? Answer : QMessageBox::Ok;
        });
        Dialog = std::make_unique<TFSoftOptions>(*Ctx);
    }
    void cleanup()
    {
        // The dialog goes before the hook is removed.
        Dialog.reset();
        Set_Message_Hook(nullptr);
    }

    // Slot_Names reads six slots per page, so the seven listed languages give two pages, six on
    // the first and Zulu on the second. Locked.lng and the folder named Folder.lng appear in no
    // slot.
    void seven_languages_make_two_pages()
    {
        for (const char* n : {"Deutsch", "english", "Espanol", "francais", "Italiano", "nederlands", "Zulu"})
            Write_Lng(n, "");
        Write_Lng("Locked", "");
        QFile::setPermissions(Lang_Folder() + "/Locked.lng", QFile::ReadOwner | QFile::ReadGroup);
        QDir().mkpath(Lang_Folder() + "/Folder.lng");
        Dialog->show();

        // The expected order ignores case, with english between Deutsch and Espanol.
        QCOMPARE(Label("L_Page_Lang")->text(), QStringLiteral("Page 1 / 2"));
        QCOMPARE(Slot_Names(),
                 (QStringList{"Deutsch", "english", "Espanol", "francais", "Italiano", "nederlands"}));
        // Prev is hidden on the first page and Next on the last.
        QVERIFY(Button("Btn_Prev")->isHidden());
        QVERIFY(!Button("Btn_Next")->isHidden());

        QTest::mouseClick(Button("Btn_Next"), Qt::LeftButton);
        QCOMPARE(Label("L_Page_Lang")->text(), QStringLiteral("Page 2 / 2"));
        QCOMPARE(Slot_Names(), QStringList{"Zulu"});
        QVERIFY(!Button("Btn_Prev")->isHidden());
        QVERIFY(Button("Btn_Next")->isHidden());

        QTest::mouseClick(Button("Btn_Prev"), Qt::LeftButton);
        // Page_Shown counts from 1, like the label.
        QCOMPARE(Dialog->Page_Shown(), 1);
        QCOMPARE(Slot_Names().size(), 6);
    }

    void no_language_files_show_no_slot()
    {
        Dialog->show();
        // With no file there are zero pages, yet the label still shows page 1; both arrows stay
        // hidden.
        QCOMPARE(Label("L_Page_Lang")->text(), QStringLiteral("Page 1 / 0"));
        QCOMPARE(Slot_Names(), QStringList{});
        QVERIFY(Button("Btn_Prev")->isHidden());
        QVERIFY(Button("Btn_Next")->isHidden()); // nothing to page to
    }

    // Slot 1 is Deutsch and slot 2 Italiano, in sort order. The two pictures differ in size, so
    // Flag_Size tells which one was loaded.
    void flags_own_then_default_then_none()
    {
        Write_Lng("Deutsch", "");
        Write_Lng("Italiano", "");
        Write_Bmp("Italiano.bmp", QSize(20, 14));
        Write_Bmp("DefaultFlag.bmp", QSize(30, 20));
        Dialog->show();
        QCOMPARE(Flag_Size(1), QSize(30, 20)); // Deutsch: no picture of its own
        QCOMPARE(Flag_Size(2), QSize(20, 14));

        // With no default flag, a language without its own picture hides the picture but keeps its
        // name. Create_Lang_List reads the folder again.
        QFile::remove(Lang_Folder() + "/DefaultFlag.bmp");
        Dialog->Create_Lang_List();
        QVERIFY(Label("I_L1")->isHidden());
        QVERIFY(!Label("L_L1")->isHidden());
        QCOMPARE(Flag_Size(2), QSize(20, 14));

        // A picture that cannot be read falls back to the default flag.
        Write_Bmp("DefaultFlag.bmp", QSize(30, 20));
        QFile broken(Lang_Folder() + "/Deutsch.bmp");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a bitmap");
        broken.close();
        Dialog->Create_Lang_List();
        QCOMPARE(Flag_Size(1), QSize(30, 20));
    }

    // The .lng lines map STR numbers to texts; the checks below use 302 as the tab title and 313
    // as the Cancel button.
    void pick_then_cancel_keeps_texts_not_the_setting()
    {
        Write_Lng("Deutsch", "STR302 = Sprache\nSTR304 = \xC2\xB6Sprache: \xC2\xB6\nSTR313 = Abbrechen\n");
        Dialog->show();
        // L_L1 is the only language. With the hook's Yes the texts change at once, while the
        // stored language stays English until OK.
        QTest::mouseClick(Label("L_L1"), Qt::LeftButton);

        QCOMPARE(Questions, QStringList{"Do you want to change the Language from English to Deutsch?"});
        auto* tabs = Dialog->findChild<QTabWidget*>("PC_Options");
        QCOMPARE(tabs->tabText(0), QStringLiteral("Sprache"));
        QCOMPARE(Button("Btn_Cancel")->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(Label("L_Sel_Lang")->text(), QStringLiteral("Sprache: Deutsch"));
        QCOMPARE(Label("L_Page_Lang")->text(), QStringLiteral("Page 1 / 1"));
        QCOMPARE(State->Language_Name, std::string("English"));

        // Cancel keeps the loaded texts but not the setting; when the dialog is opened again it
        // shows the stored English as selected.
        QTest::mouseClick(Button("Btn_Cancel"), Qt::LeftButton);
        QCOMPARE(Dialog->result(), int(QDialog::Rejected));
        QCOMPARE(State->Language_Name, std::string("English"));
        QCOMPARE((*Lang)[302], std::string("Sprache"));

        Dialog->show();
        QCOMPARE(Label("L_Sel_Lang")->text(), QStringLiteral("Sprache: English"));
    }

    void pick_then_ok_stores_the_language()
    {
        Write_Lng("Deutsch", "STR302 = Sprache\n");
        Dialog->show();
        QTest::mouseClick(Label("I_L1"), Qt::LeftButton); // the picture picks as well as the label
        QTest::mouseClick(Button("Btn_OK"), Qt::LeftButton);
        QCOMPARE(Dialog->result(), int(QDialog::Accepted));
        QCOMPARE(State->Language_Name, std::string("Deutsch"));
    }

    void answering_no_changes_nothing()
    {
        Write_Lng("Deutsch", "STR302 = Sprache\n");
        // With No, both the loaded texts and the selected label stay English.
        Answer = QMessageBox::No;
        Dialog->show();
        QTest::mouseClick(Label("L_L1"), Qt::LeftButton);
        QCOMPARE(Questions.size(), 1);
        QCOMPARE((*Lang)[302], std::string("Language"));
        QCOMPARE(Label("L_Sel_Lang")->text(), QStringLiteral("Selected Language : English"));
        QTest::mouseClick(Button("Btn_OK"), Qt::LeftButton);
        QCOMPARE(State->Language_Name, std::string("English"));
    }

    void language_file_gone_before_picking_names_english()
    {
        Write_Lng("Deutsch", "STR302 = Sprache\n");
        Dialog->show();
        // The file is deleted after the list was built, so the slot still shows Deutsch; picking
        // it loads nothing and selects English.
        QFile::remove(Lang_Folder() + "/Deutsch.lng");
        QTest::mouseClick(Label("L_L1"), Qt::LeftButton);
        QCOMPARE((*Lang)[302], std::string("Language"));
        QCOMPARE(Dialog->Selected_Language(), std::string("English"));
        QTest::mouseClick(Button("Btn_OK"), Qt::LeftButton);
        QCOMPARE(State->Language_Name, std::string("English"));
    }

    // Trace: internet off with update on greys CB_Update but keeps its tick. Checking CB_En_Con
    // enables both. Unticking CB_Update disables the check button. Ticking it again and then
    // unticking CB_En_Con greys CB_Update again.
    void update_box_follows_internet_box()
    {
        State->Enable_Internet = false;
        State->Enable_Update = true;
        State->Enable_Jump_Field_Tables = true;
        Dialog->show();
        auto* enCon = Dialog->findChild<QCheckBox*>("CB_En_Con");
        auto* update = Dialog->findChild<QCheckBox*>("CB_Update");
        auto* check = Button("Btn_Check_Update");
        QVERIFY(!update->isEnabled());
        QVERIFY(update->isChecked()); // greyed, tick kept
        QVERIFY(!check->isEnabled());

        QTest::mouseClick(enCon, Qt::LeftButton);
        QVERIFY(update->isEnabled());
        QVERIFY(check->isEnabled());
        QTest::mouseClick(update, Qt::LeftButton);
        QVERIFY(!check->isEnabled());
        QTest::mouseClick(update, Qt::LeftButton);
        QTest::mouseClick(enCon, Qt::LeftButton);
        QVERIFY(!update->isEnabled());

        // On OK all four options are stored, including the update tick while its box is grey.
        auto* autoSize = Dialog->findChild<QCheckBox*>("CB_DoubleClick_Auto_Size");
        autoSize->setChecked(true);
        QTest::mouseClick(Button("Btn_OK"), Qt::LeftButton);
        QCOMPARE(State->Enable_Internet, false);
        QCOMPARE(State->Enable_Update, true);
        QCOMPARE(State->Enable_Jump_Field_Tables, true);
        QCOMPARE(State->Double_Click_Auto_Size, true);
    }

    void cancel_stores_no_option()
    {
        Dialog->show();
        // The boxes are set directly, so Cancel has changed values it must not store.
        Dialog->findChild<QCheckBox*>("CB_En_Con")->setChecked(true);
        Dialog->findChild<QCheckBox*>("CB_Soft_Set_Jump_Table")->setChecked(true);
        QTest::mouseClick(Button("Btn_Cancel"), Qt::LeftButton);
        QCOMPARE(State->Enable_Internet, false);
        QCOMPARE(State->Enable_Jump_Field_Tables, false);
    }

    // Every combination of the two options; only "both" should start the update timer.
    void timer_runs_only_with_both_options_data()
    {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        QTest::newRow("both") << true << true;
        QTest::newRow("update without internet") << false << true;
        QTest::newRow("internet only") << true << false;
        QTest::newRow("neither") << false << false;
    }
    void timer_runs_only_with_both_options()
    {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        // Each row gets its own folder, so the settings start fresh and the timer is off before
        // the dialog opens.
        Configurator app(Dir->path() + "/timer");
        QVERIFY(!app.Main->Timer_Update_Enabled());
        app.With_Options([&](TFSoftOptions* d) {
            d->findChild<QCheckBox*>("CB_En_Con")->setChecked(internet);
            d->findChild<QCheckBox*>("CB_Update")->setChecked(update);
            d->findChild<QPushButton*>("Btn_OK")->click();
        });
        // E.g. "update without internet" gives false here, while Enable_Update is still stored as
        // true.
        QCOMPARE(app.Main->Timer_Update_Enabled(), internet && update);
        QCOMPARE(app.State.Enable_Update, update); // stored even while greyed out

        // Turning an option off again stops the timer at once.
        app.With_Options([](TFSoftOptions* d) {
            d->findChild<QCheckBox*>("CB_En_Con")->setChecked(false);
            d->findChild<QPushButton*>("Btn_OK")->click();
        });
        QVERIFY(!app.Main->Timer_Update_Enabled());
    }

    void switching_language_changes_every_window_and_survives_restart()
    {
        const QString folder = Dir->path() + "/restart";
        // The Italiano file is written before the program is built, so it is the only language and
        // fills L_L1. The checks below show STR15 as the main window's New Configuration button
        // and STR312 as the OK button.
        QDir().mkpath(folder + "/LANGUAGE");
        QFile lng(folder + "/LANGUAGE/Italiano.lng");
        QVERIFY(lng.open(QIODevice::WriteOnly));
        lng.write("STR15 = Nuova configurazione\nSTR312 = Conferma\n");
        lng.close();
        {
            Configurator app(folder);
            auto* btnNew = app.Main->findChild<QPushButton*>("Btn_New");
            QCOMPARE(btnNew->text(), QStringLiteral("&New Configuration"));
            app.With_Options([&](TFSoftOptions* d) {
                QTest::mouseClick(d->findChild<QLabel*>("L_L1"), Qt::LeftButton);
                // The main window and this dialog changed at once.
                QCOMPARE(btnNew->text(), QStringLiteral("&Nuova configurazione"));
                QCOMPARE(d->findChild<QPushButton*>("Btn_OK")->text(), QStringLiteral("Conferma"));
                d->findChild<QPushButton*>("Btn_OK")->click();
            });
            // Leaving the block destroys the program; the second Configurator on the same folder
            // must read Italiano back from what the first one left there.
            QCOMPARE(app.State.Language_Name, std::string("Italiano"));
        }
        Configurator again(folder);
        QCOMPARE(again.State.Language_Name, std::string("Italiano"));
        QCOMPARE(again.Main->findChild<QPushButton*>("Btn_New")->text(),
                 QStringLiteral("&Nuova configurazione"));
    }

private:
    QString Lang_Folder() const { return QString::fromStdString(State->Folder_Language); }
    // Overwrites any earlier file of the same name; a failed open ends only this helper and is
    // recorded as a failure.
    void Write_Lng(const QString& name, const QByteArray& content)
    {
        QFile f(Lang_Folder() + "/" + name + ".lng");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A solid red BMP whose size is the only thing Flag_Size compares.
    void Write_Bmp(const QString& file, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(Lang_Folder() + "/" + file, "BMP"));
    }
    // A missing label ends the whole run with qFatal instead of handing null to the test.
    QLabel* Label(const char* name) const
    {
        auto* w = Dialog->findChild<QLabel*>(name);
        if (!w)
            qFatal("no label %s", name);
        return w;
    }
    QPushButton* Button(const char* name) const
    {
        auto* w = Dialog->findChild<QPushButton*>(name);
        if (!w)
            qFatal("no button %s", name);
        return w;
    }
    // The visible names of the slots L_L1 to L_L6, in slot order. Hidden slots are left out, so a
    // short last page gives a short list.
    QStringList Slot_Names() const
    {
        QStringList names;
        for (int i = 1; i <= 6; ++i) {
            QLabel* l = Label(QStringLiteral("L_L%1").arg(i).toLatin1().constData());
            if (!l->isHidden())
                names << l->text();
        }
        return names;
    }
    // A hidden picture gives the invalid QSize(), which no loaded image size equals.
    QSize Flag_Size(int slot) const
    {
        QLabel* l = Label(QStringLiteral("I_L%1").arg(slot).toLatin1().constData());
        return l->isHidden() ? QSize() : l->pixmap().size();
    }

    // Declared in build order, so Dialog is destroyed before the context, texts, state and folder
    // it uses.
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<quildor::TApp_State> State;
    std::unique_ptr<quildor::TLang_Table> Lang;
    std::unique_ptr<TApp_Context> Ctx;
    std::unique_ptr<TFSoftOptions> Dialog;
    QStringList Questions;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
};

QTEST_MAIN(Test_Options)
#include "test_options.moc"
