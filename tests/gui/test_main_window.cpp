// The main window and its Step 1 dialogs, driven as a user would, on a
// workspace in a temporary folder.

#include "AppContext.h"
#include "AppStart.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "ProgramStarter.h"
#include "TFAbout.h"
#include "TFBoot.h"
#include "TFCompile_Diagnostics.h"
#include "TFNew_Project.h"
#include "TFOpenConf.h"
#include "TFPROFINET_Network_Access.h"
#include "TFProcess_Image.h"
#include "TFQuildoreFirmWare.h"
#include "TGrid.h"

#include "catalog/UPROFINETCatalog.h"

#include "common/Errors.h"
#include "common/UComon.h"
#include "lang/ULanguage.h"
#include "shell/AppState.h"
#include "shell/Workspace_Lock.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// One captured message-box call, as recorded by the hook installed in init: its kind and its text.
struct Message {
    MsgKind kind;
    QString text;
};

// One configurator on a fresh executable folder: state, texts, main window
// and the Step 1 dialogs, created as the program entry creates them.
struct Configurator {
    // Dir is declared before State and State before Ctx, so each is built before the member that
    // uses it. Settings are written after State is built but before the main window and dialogs
    // exist. The tests that expect an active project right after construction depend on this
    // ordering. Empty settings leave no Quildor.xml, as on a first run.
    explicit Configurator(const QString& folder, const std::string& settings = {})
        : Dir(folder.toStdString()), State(Dir)
    {
        if (!settings.empty())
            quildor::Write_File_Atomic(Dir / "Quildor.xml", settings);
        // The main window is owned here. Every dialog below takes it as parent, so Qt deletes them
        // with it. They are also listed in Ctx.Windows, which is how the window's buttons reach
        // them.
        Main = std::make_unique<TFQuildoreFirmWare>(Ctx);
        Ctx.Windows.Main = Main.get();
        Ctx.Windows.New_Project = new TFNew_Project(Ctx, Main.get());
        Ctx.Windows.OpenConf = new TFOpenConf(Ctx, Main.get());
        Ctx.Windows.About = new TFAbout(Ctx, Main.get());
    }
    // findChild searches the whole tree under the main window by object name. Click and Text use
    // the result directly, so the name must exist there.
    template <class T> T* Get(const char* name) const
    {
        return Main->findChild<T*>(QString::fromLatin1(name));
    }
    void Click(const char* button) const { Get<QPushButton>(button)->click(); }
    QString Text(const char* label) const { return Get<QLabel>(label)->text(); }
    // Tests compare window texts with entries of the loaded table rather than with fixed English.
    // The checks therefore hold for whatever language file was loaded.
    QString Lang(int i) const { return QString::fromStdString(Lang_Table[i]); }

    fs::path Dir;
    quildor::TApp_State State;
    quildor::TLang_Table Lang_Table;
    // Ctx keeps State and Lang_Table and so must be declared after them. Main comes last, so it is
    // destroyed first, while the context it was given still exists.
    TApp_Context Ctx{State, Lang_Table, nullptr, {}};
    std::unique_ptr<TFQuildoreFirmWare> Main;
};

// Runs `f` on the modal dialog once its event loop is running. A dialog that
// `f` leaves open (a failed check returns early) is cancelled, so a failure
// never hangs the test.
void When_Shown(QDialog* dialog, std::function<void()> f)
{
    // The zero-delay call runs on the next pass of an event loop. When the click opens the dialog
    // with its own modal loop, that pass happens inside it. Callers therefore register this before
    // the click, which does not return until the dialog closes. With the dialog as context object,
    // the call is dropped if the dialog is deleted first.
    QTimer::singleShot(0, dialog, [dialog, f] {
        if (dialog->isVisible())
            f();
        else
            QTest::qFail("dialog not shown", __FILE__, __LINE__);
        // If f returned early or simply left the dialog up, rejecting it ends its modal loop so
        // the click under test returns.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Answers Step 4's modal windows as they come up: the diagnostics question
// with Continue or Go Back (noting its lines), the process-image window and
// the update window by closing them (noting the order and the map shown).
struct Step4_Answers {
    // Step 4 opens its windows one after another inside a single click, so the test has no point
    // of its own between them. A 5 ms poll therefore looks at whichever modal widget is on top.
    // The diagnostics and process-image windows are recognised by type; qobject_cast gives null on
    // a mismatch or on null. The update window is recognised by identity. The connection belongs
    // to the member timer and ends with this object.
    Step4_Answers(TFBoot* boot, bool goOn)
    {
        QObject::connect(&Poll, &QTimer::timeout, [this, boot, goOn] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<TFCompile_Diagnostics*>(w)) {
                ++Asked;
                Order.push_back("diagnostics");
                // The lines and the map figures are copied before the button click that closes the
                // window.
                Lines = d->Lines();
                d->findChild<QPushButton*>(goOn ? "Btn_Continue" : "Btn_Back")->click();
            } else if (auto* m = qobject_cast<TFProcess_Image*>(w)) {
                Order.push_back("map");
                Map_Totals = m->findChild<QLabel*>("L_Total_In")->text();
                Map_Devices = m->Map().Devices.size();
                m->findChild<QPushButton*>("Btn_Close")->click();
            } else if (w != nullptr && w == boot) {
                ++Boot_Shown;
                Order.push_back("update");
                // Rejecting ends the update window's modal loop, so the Step 4 click can return.
                boot->reject();
            }
        });
        // The timer fires only while some event loop spins, which during the click means inside
        // the modal windows' own loops.
        Poll.start(5);
    }
    QTimer Poll;
    // Asked counts diagnostics questions and Boot_Shown counts update windows. Order names each
    // window in the sequence it came up: "diagnostics", "map" or "update".
    int Asked = 0;
    int Boot_Shown = 0;
    QStringList Lines;
    std::vector<std::string> Order;
    QString Map_Totals;
    size_t Map_Devices = 0;
};

} // namespace

// QTest runs each private slot as one test, with init before and cleanup after each. Message boxes
// and opened links go through hooks into the fields below instead of onto the screen.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Each test starts with no recorded messages or links and with confirmations answered Ok. The
    // hook returns Answer only for the Confirmation kind and Ok for every other kind. A test sets
    // Answer to steer a yes/no question.
    void init()
    {
        Messages.clear();
        Links.clear();
        Answer = QMessageBox::Ok;
        Set_Message_Hook([this](MsgKind kind, const QString& text) {
            Messages.push_back({kind, text});
            return kind == MsgKind::Confirmation ? Answer : QMessageBox::Ok;
        });
        Set_Link_Hook([this](const QUrl& url) { Links.push_back(url); });
        // Each test gets a new temporary folder. If it cannot be made, the test fails here before
        // it runs.
        QVERIFY(Tmp.emplace().isValid());
    }
    void cleanup()
    {
        // Empty hooks stop later message boxes from being recorded into this object. Resetting Tmp
        // deletes the folder and everything the test wrote in it.
        Set_Message_Hook({});
        Set_Link_Hook({});
        Tmp.reset();
    }

    void firstStartInEmptyFolder()
    {
        {
            // The inner block destroys the configurator before the settings file is read below.
            // Quildor.xml is still absent while the window is open, so it is written on close or
            // on destruction.
            Configurator c(Tmp->path());
            for (const char* f : {"MASTER", "PROJECTS", "LANGUAGE", "PROFINET_Catalog"})
                QVERIFY2(fs::is_directory(c.Dir / f), f);
            QVERIFY(!c.State.Project_Active());
            QCOMPARE(c.Text("L_Name_Conf"), c.Lang(9));
            QCOMPARE(c.Text("L_Name_Conf_L2"), c.Lang(10));
            QCOMPARE(c.Main->windowTitle(), QString::fromStdString(c.State.Main_Title));
            QCOMPARE(c.Main->size(), QSize(694, 396));
            QCOMPARE(c.Text("L_SW_Code"), QStringLiteral("SWK5R21"));
            QVERIFY(!c.Main->Timer_Update_Enabled());
            // The indicator shows from creation on.
            QVERIFY(c.Main->Loading_Visible());
            c.Main->show();
            // QTRY_VERIFY keeps processing events until the condition holds or its timeout passes,
            // so the indicator may be hidden by queued work after show.
            QTRY_VERIFY(!c.Main->Loading_Visible());
            QVERIFY(!fs::exists(c.Dir / "Quildor.xml"));
            c.Click("Btn_Close");
            QVERIFY(!c.Main->isVisible());
        }
        // A missing file reads as an empty string, so the checks below fail instead of throwing.
        const std::string saved =
            quildor::Read_File(fs::path(Tmp->path().toStdString()) / "Quildor.xml").value_or("");
        // Any of the three spellings of an empty element is accepted, since an XML writer may
        // produce any of them.
        QVERIFY(saved.find("<projectname></projectname>") != std::string::npos ||
                saved.find("<projectname />") != std::string::npos ||
                saved.find("<projectname/>") != std::string::npos);
        for (const char* part : {"<ipaddress>192.168.2.205</ipaddress>", "<language>English</language>",
                                 "<enable_internet>0</enable_internet>", "<enable_update>0</enable_update>",
                                 "<enable_jump_field_tables>0</enable_jump_field_tables>",
                                 "<Double_Click_Auto_Size>0</Double_Click_Auto_Size>"})
            QVERIFY2(saved.find(part) != std::string::npos, part);
        QVERIFY(Messages.empty());
    }

    void stepsWithoutProjectGiveText18()
    {
        Configurator c(Tmp->path());
        int compiled = 0;
        // The counter staying at zero shows that Step 4 refuses before compiling when no project
        // is active.
        c.Main->Compile_Hook = [&] {
            ++compiled;
            return true;
        };
        // The loading indicator is hidden first, because while it shows Step 3 answers with text
        // 27 instead.
        c.Main->Hide_Loading();
        for (const char* step : {"Btn_Prm_Gen", "Btn_PROFINET_Master_Access", "Btn_CreateBin"}) {
            Messages.clear();
            c.Click(step);
            QCOMPARE(Messages.size(), size_t(1));
            QCOMPARE(Messages[0].kind, MsgKind::Error);
            QCOMPARE(Messages[0].text, c.Lang(18));
        }
        QCOMPARE(compiled, 0);
        QVERIFY(!c.State.Project_Active());
    }

    void step3WhileCatalogLoadsGivesText27()
    {
        // The project folder must exist before the configurator is built for the saved project
        // name to make a project active.
        fs::create_directories(fs::path(Tmp->path().toStdString()) / "PROJECTS" / "Line1");
        Configurator c(
            Tmp->path(),
            "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj></Conf_Settings>");
        QVERIFY(c.State.Project_Active());
        QCOMPARE(c.Text("L_Name_Conf"), c.Lang(11));
        QCOMPARE(c.Text("L_Name_Conf_L2"), QStringLiteral("Line1"));

        // While the indicator shows, Step 3 only informs. Once it is hidden, the same click gives
        // no message.
        c.Main->Show_Loading();
        c.Click("Btn_PROFINET_Master_Access");
        QCOMPARE(Messages.size(), size_t(1));
        QCOMPARE(Messages[0].kind, MsgKind::Information);
        QCOMPARE(Messages[0].text, c.Lang(27));

        Messages.clear();
        c.Main->Hide_Loading();
        QVERIFY(!c.Main->Loading_Visible());
        c.Click("Btn_PROFINET_Master_Access");
        QVERIFY(Messages.empty());

        // With the catalog loaded, Step 3 opens the network window modally.
        auto* network = new TFPROFINET_Network_Access(c.Ctx, c.Main.get());
        // The network window is registered in the context only now. The earlier clicks therefore
        // ran without one, and the click below opens this one.
        c.Ctx.Windows.Network_Access = network;
        int shown = 0;
        When_Shown(network, [&] {
            ++shown;
            QVERIFY(network->isModal());
            network->findChild<QPushButton*>("Btn_Cancel")->click();
        });
        c.Click("Btn_PROFINET_Master_Access");
        // shown equal to 1 proves the window opened exactly once, and modally, from the click.
        QCOMPARE(shown, 1);
        QVERIFY(Messages.empty());
    }

    void newProjectWithEnterShowsItsName()
    {
        Configurator c(Tmp->path());
        // An existing folder makes "Taken" a name the dialog must refuse.
        fs::create_directories(c.Dir / "PROJECTS" / "Taken");
        auto* dlg = c.Ctx.Windows.New_Project;
        auto* edit = dlg->findChild<QLineEdit*>("E_New_Proj");
        // The leftover text proves the edit is cleared each time the dialog is shown.
        edit->setText("left over");
        When_Shown(dlg, [&] {
            // Emptied and focused on show.
            QCOMPARE(edit->text(), QString());
            QCOMPARE(dlg->focusWidget(), edit);
            QTest::keyClicks(edit, "Taken");
            QTest::keyClick(edit, Qt::Key_Return);
            QVERIFY(dlg->isVisible()); // stays open after message 106
            // setText replaces the refused name rather than appending to it. The accepted name
            // contains a space, and its project gets a bin subfolder.
            edit->setText("Line 2");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        c.Click("Btn_New");
        QCOMPARE(Messages.size(), size_t(1));
        QCOMPARE(Messages[0].text, c.Lang(106));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(c.State.Project_Name, std::string("Line 2"));
        QVERIFY(fs::is_directory(c.Dir / "PROJECTS" / "Line 2" / "bin"));
        QCOMPARE(c.Text("L_Name_Conf"), c.Lang(11));
        QCOMPARE(c.Text("L_Name_Conf_L2"), QStringLiteral("Line 2"));
    }

    void newProjectCancelChangesNothing()
    {
        Configurator c(Tmp->path());
        auto* dlg = c.Ctx.Windows.New_Project;
        When_Shown(dlg, [&] {
            // The name is typed but cancelled, so no folder may appear and the no-project text
            // stays.
            QTest::keyClicks(dlg->findChild<QLineEdit*>("E_New_Proj"), "Never");
            dlg->findChild<QPushButton*>("Btn_Cancel")->click();
        });
        c.Click("Btn_New");
        QVERIFY(!c.State.Project_Active());
        QVERIFY(!fs::exists(c.Dir / "PROJECTS" / "Never"));
        QCOMPARE(c.Text("L_Name_Conf"), c.Lang(9));
    }

    void openPreselectsIgnoringCase()
    {
        Configurator c(Tmp->path());
        for (const char* d : {"Beta", "ALPHA", "Gamma"})
            fs::create_directories(c.Dir / "PROJECTS" / d);
        // Active "Alpha" while the folder is listed as ALPHA, as on a file
        // system that ignores case.
        c.State.Project_Name = "Alpha";
        // The active folder path is built by plain string joining with '/', in the same form as
        // Folder_Projects.
        c.State.Folder_Project = c.State.Folder_Projects + "/Alpha";
        auto* dlg = c.Ctx.Windows.OpenConf;
        When_Shown(dlg, [&] {
            auto* list = dlg->findChild<QListWidget*>("ListBox1");
            QCOMPARE(list->count(), 3);
            // The list preselects the folder whose name matches the active one apart from case.
            // Name_Conf takes the folder's own spelling.
            QCOMPARE(list->currentItem()->text(), QStringLiteral("ALPHA"));
            QCOMPARE(dlg->Name_Conf, std::string("ALPHA"));
            // The list grows with the window.
            const QSize before = list->size();
            // Growing the dialog by 100 by 80 must grow the list by at least as much. QTRY waits
            // for the layout, which applies resizes through events.
            dlg->resize(dlg->width() + 100, dlg->height() + 80);
            QTRY_VERIFY(list->width() >= before.width() + 100 && list->height() >= before.height() + 80);
            dlg->findChild<QPushButton*>("Btn_OK")->click();
        });
        c.Click("Btn_Open");
        // After OK the project name, its folder and its ParGen.xml path all use the folder's
        // spelling.
        QCOMPARE(c.State.Project_Name, std::string("ALPHA"));
        QCOMPARE(fs::path(c.State.Folder_Project), c.Dir / "PROJECTS" / "ALPHA");
        QCOMPARE(fs::path(c.State.File_ParGen), c.Dir / "PROJECTS" / "ALPHA" / "ParGen.xml");
        QCOMPARE(c.Text("L_Name_Conf_L2"), QStringLiteral("ALPHA"));
    }

    void openWithEmptyListLeavesNoProject()
    {
        fs::create_directories(fs::path(Tmp->path().toStdString()) / "PROJECTS" / "Old");
        Configurator c(Tmp->path(),
                       "<Conf_Settings><lastproj><projectname>Old</projectname></lastproj></Conf_Settings>");
        // Old was active at start and is removed now, so the open dialog lists nothing.
        fs::remove_all(c.Dir / "PROJECTS" / "Old");
        auto* dlg = c.Ctx.Windows.OpenConf;
        When_Shown(dlg, [&] {
            QCOMPARE(dlg->findChild<QListWidget*>("ListBox1")->count(), 0);
            dlg->findChild<QPushButton*>("Btn_OK")->click();
        });
        c.Click("Btn_Open");
        // Pressing OK with nothing selected clears the active project, and both name labels return
        // to the no-project texts 9 and 10.
        QVERIFY(!c.State.Project_Active());
        QCOMPARE(c.State.Project_Name, std::string());
        QCOMPARE(c.Text("L_Name_Conf"), c.Lang(9));
        QCOMPARE(c.Text("L_Name_Conf_L2"), c.Lang(10));
    }

    void languageChangeRewritesTextsAndKeepsProject()
    {
        fs::create_directories(fs::path(Tmp->path().toStdString()) / "PROJECTS" / "Line1");
        Configurator c(
            Tmp->path(),
            "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj></Conf_Settings>");
        // The file supplies only five entries, and STRn lands at index n of the table. The escaped
        // bytes that wrap STR11's value do not reach the label, but the space inside them does.
        quildor::Write_File_Atomic(c.Dir / "LANGUAGE" / "Testish.lng",
                                   "STR11 = \xC2\xB6Offen : \xC2\xB6\nSTR15 = Neu\nSTR3 = Schritt 3\n"
                                   "STR100 = Neue Konfiguration\nSTR203 = Jawohl\n");
        const QString englishOpen = c.Get<QPushButton>("Btn_Open")->text();
        c.State.Language_Name = "Testish";
        // Loading into the same table the window reads from is what Change_Language then applies.
        QVERIFY(quildor::Load_Language(c.Lang_Table, c.State.Folder_Language, c.State.Language_Name));
        c.Main->Change_Language();
        // The loaded text gains an ampersand, giving the button a mnemonic.
        QCOMPARE(c.Get<QPushButton>("Btn_New")->text(), QStringLiteral("&Neu")); // Alt+N
        QCOMPARE(c.Text("L_Step_3"), QStringLiteral("Schritt 3"));
        // Btn_Open has no entry in the file and keeps its earlier English text.
        QCOMPARE(c.Get<QPushButton>("Btn_Open")->text(), englishOpen);
        QCOMPARE(c.Text("L_Name_Conf"), QStringLiteral("Offen : "));
        QCOMPARE(c.Text("L_Name_Conf_L2"), QStringLiteral("Line1"));
        // The dialogs built in the configurator follow the change as well.
        QCOMPARE(c.Ctx.Windows.New_Project->windowTitle(), QStringLiteral("Neue Konfiguration"));
        QCOMPARE(c.Ctx.Windows.OpenConf->findChild<QPushButton*>("Btn_OK")->text(), QStringLiteral("Jawohl"));
    }

    // A language file with one line of 300 MB stopped the program at start
    // in the text layout; Quildor.xml could name a project outside the
    // projects folder. The program now starts, in English, and says what it
    // did not take.
    void startsWithAHugeLanguageFileAndSaysWhatItIgnored()
    {
        const fs::path dir = Tmp->path().toStdString();
        fs::create_directories(dir / "LANGUAGE");
        fs::create_directories(dir / "outside");
        // The temporary stream is closed at the end of this statement, before the resize.
        std::ofstream(dir / "LANGUAGE" / "English.lng", std::ios::binary) << "STR15 = ";
        // 300 << 20 is 314,572,800 bytes. resize_file pads with zero bytes after "STR15 = ", so
        // the single line is that long.
        fs::resize_file(dir / "LANGUAGE" / "English.lng", std::uintmax_t{300} << 20);
        // The folder named by "../outside" really exists, so the project is refused for the form
        // of its name, not for being missing.
        Configurator c(Tmp->path(),
                       "<Conf_Settings><lastproj><projectname>../outside</projectname></lastproj>"
                       "</Conf_Settings>");
        QVERIFY(!c.State.Project_Active());
        // The default English text shows the table fell back rather than loading the file.
        QCOMPARE(c.Get<QPushButton>("Btn_New")->text(), QStringLiteral("&New Configuration"));
        c.Main->show();
        // The warning comes only once the window is shown, so QTRY waits for it. One message
        // carries both refusals and starts with text 90.
        QTRY_COMPARE(Messages.size(), size_t{1});
        QCOMPARE(Messages[0].kind, MsgKind::Warning);
        QVERIFY(Messages[0].text.startsWith(c.Lang(90)));
        QVERIFY2(Messages[0].text.contains(QStringLiteral("too large")), qPrintable(Messages[0].text));
        QVERIFY2(Messages[0].text.contains(QStringLiteral("\"../outside\" is not a plain name")),
                 qPrintable(Messages[0].text));
    }

    // Texts from a language file are shown as plain text: markup in them
    // (a link, an image) is shown as written, never followed.
    void languageTextsAreShownAsPlainText()
    {
        const fs::path dir = Tmp->path().toStdString();
        fs::create_directories(dir / "LANGUAGE");
        // CRLF line endings are used. The label must equal the markup exactly, so the carriage
        // return is not kept as part of the value.
        const std::string markup = "<a href=\"file:///etc/passwd\">click</a><img src=\"x.png\">";
        quildor::Write_File_Atomic(dir / "LANGUAGE" / "English.lng",
                                   "STR9 = " + markup + "\r\nSTR22 = <b>bold</b>\r\n");
        Configurator c(Tmp->path());
        c.Main->show();
        QLabel* label = c.Get<QLabel>("L_Name_Conf");
        QCOMPARE(label->text(), QString::fromStdString(markup));
        // A plain-text label neither follows the link nor loads the image.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        const QString hint = c.Get<QPushButton>("Btn_New")->toolTip();
        // The tooltip is rich text, so the tags must arrive escaped to be shown as written.
        QVERIFY2(hint.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")), qPrintable(hint));
        QVERIFY(Messages.empty());
    }

    void startProgramWaitsForTheProgram()
    {
        Configurator c(Tmp->path());
        const QString script = Tmp->filePath("job.sh");
        const QString out = Tmp->filePath("out.txt");
        // The script takes 0.3 s, writes its first argument to out.txt and exits with code 3.
        Write_Script(script, "#!/bin/sh\nsleep 0.3\necho \"$1\" > \"" + out + "\"\nexit 3\n");
        // Timers and painting go on during the wait.
        bool served = false;
        // The timer fires after 50 ms, inside the wait. It can only run if the wait processes
        // events.
        QTimer::singleShot(50, c.Main.get(), [&] { served = true; });
        QElapsedTimer t;
        t.start();
        TProgram_Starter starter(c.Ctx, c.Main.get());
        // Start reports success even though the program exits with 3, so the exit code is not read
        // as a failure.
        QVERIFY(starter.Start(script, "hello", c.Main.get()));
        QVERIFY(served);
        QVERIFY(t.elapsed() >= 300);
        QVERIFY(t.elapsed() < 10000);
        QCOMPARE(QString::fromStdString(quildor::Read_File(out.toStdString()).value_or("")), "hello\n");
        QVERIFY(Messages.empty());
        // No QProcess child is left once the program has ended.
        QVERIFY(starter.findChildren<QProcess*>().isEmpty());
    }

    void startProgramStopsWaitingAtTheLimit()
    {
        Configurator c(Tmp->path());
        const QString script = Tmp->filePath("slow.sh");
        // exec: killing the shell must end the sleep, which holds our output.
        Write_Script(script, "#!/bin/sh\nexec sleep 20\n");
        TProgram_Starter starter(c.Ctx, c.Main.get());
        // Waiting stops after 300 ms, although the program would take 20 s.
        starter.Limit_Ms = 300;
        QElapsedTimer t;
        t.start();
        // Start still returns true when it stops waiting at the limit.
        QVERIFY(starter.Start(script, QString(), c.Main.get()));
        QVERIFY(t.elapsed() >= 300);
        QVERIFY(t.elapsed() < 5000);
        // The program keeps running after the wait.
        const auto running = starter.findChildren<QProcess*>();
        QCOMPARE(running.size(), 1);
        QCOMPARE(running[0]->state(), QProcess::Running);
        // The test ends the program itself and waits for it, so no sleep outlives the test and its
        // folder.
        running[0]->kill();
        running[0]->waitForFinished();
    }

    void startProgramNamesAMissingProgram()
    {
        Configurator c(Tmp->path());
        const QString missing = Tmp->filePath("Ethernet_Update.exe");
        TProgram_Starter starter(c.Ctx, c.Main.get());
        QVERIFY(!starter.Start(missing, QString(), c.Main.get()));
        QCOMPARE(Messages.size(), size_t(1));
        QCOMPARE(Messages[0].kind, MsgKind::Error);
        // The message is text 28 followed by the full path. The prefix check confirms the default
        // English text.
        QCOMPARE(Messages[0].text, c.Lang(28) + missing);
        QVERIFY(Messages[0].text.startsWith(QStringLiteral("Unable to start the program: ")));
    }

    // Enter presses the focused button; Alt and a step's letter press that
    // step's button. Both reach Step 2, which without a project says text 18.
    void keyboardPressesStepButtons()
    {
        Configurator c(Tmp->path());
        c.Main->show();
        QApplication::setActiveWindow(c.Main.get());
        // The window must be active for key events to go to it.
        QVERIFY(QTest::qWaitForWindowActive(c.Main.get()));
        auto* step2 = c.Get<QPushButton>("Btn_Prm_Gen");
        QCOMPARE(step2->text(), QStringLiteral("&Set Communication"));
        QCOMPARE(step2->accessibleName(), QStringLiteral("Set Communication"));
        step2->setFocus();
        QTest::keyClick(step2, Qt::Key_Return);
        QCOMPARE(Messages.size(), size_t(1));
        QCOMPARE(Messages[0].text, c.Lang(18));

        Messages.clear();
        c.Get<QPushButton>("Btn_New")->setFocus();
        // Focus sits on Btn_New, so Alt+S can only work through Step 2's mnemonic from "&Set
        // Communication".
        QTest::keyClick(c.Main.get(), Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(Messages.size(), size_t(1)); // a mnemonic clicks after a short flash
        QCOMPARE(Messages[0].text, c.Lang(18));

        // Every step button has a letter of its own.
        QSet<QKeySequence> keys;
        for (const char* step :
             {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_PROFINET_Master_Access", "Btn_CreateBin"})
            keys << QKeySequence::mnemonic(c.Get<QPushButton>(step)->text());
        QCOMPARE(keys.size(), 5);
        QVERIFY(!keys.contains(QKeySequence()));
    }

    // A second copy on a workspace that a running copy holds is told so and
    // must stop; once the first lets go, the workspace can be taken.
    void secondInstanceOnLockedWorkspaceRefuses()
    {
        Configurator c(Tmp->path());
        quildor::TWorkspace_Lock first;
        // Both locks live in this process, so the message must name this process's own id.
        QCOMPARE(first.Acquire(c.State.Folder_Workspace), quildor::TWorkspace_Lock::TResult::Taken);

        quildor::TWorkspace_Lock second;
        // Claim_Workspace reports the refusal itself, with one Error message starting with text
        // 85.
        QVERIFY(!Claim_Workspace(c.Ctx, second, c.Main.get()));
        QVERIFY(!second.Held_By_Us());
        QCOMPARE(Messages.size(), size_t(1));
        QCOMPARE(Messages[0].kind, MsgKind::Error);
        QVERIFY(Messages[0].text.startsWith(c.Lang(85)));
        QVERIFY(Messages[0].text.contains(QString::number(QCoreApplication::applicationPid())));

        first.Release();
        Messages.clear();
        // Once released, the same lock object takes the workspace without any message.
        QVERIFY(Claim_Workspace(c.Ctx, second, c.Main.get()));
        QVERIFY(second.Held_By_Us());
        QVERIFY(Messages.empty());
    }

    // Qt's own buttons speak the chosen language (Debian's Qt translations).
    void qtTextsFollowTheLanguage()
    {
        Configurator c(Tmp->path());
        // The translations object lives for the whole test, and Change_Language makes it reload.
        TQt_Translations qt(c.Ctx);
        // A new button box is built on each call so it picks up the current translation. The
        // ampersand is removed because a translation may place one.
        auto cancelText = [] {
            QDialogButtonBox box(QDialogButtonBox::Cancel);
            return box.button(QDialogButtonBox::Cancel)->text().remove('&');
        };
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
        // Entry 86 of the table holds the language code used to choose Qt's translations.
        c.Lang_Table[86] = "it";
        c.Main->Change_Language();
        // If Italian still reads Cancel, the translation files are missing and the test is skipped
        // rather than failed.
        if (cancelText() == QStringLiteral("Cancel"))
            QSKIP("Qt's translations (qt6-translations-l10n) are not installed");
        QCOMPARE(cancelText(), QStringLiteral("Annulla"));
        c.Lang_Table[86] = "de";
        c.Main->Change_Language();
        QCOMPARE(cancelText(), QStringLiteral("Abbrechen"));
        c.Lang_Table[86] = "en";
        c.Main->Change_Language();
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }

    void updateDeviceStopsOnACompileError()
    {
        fs::create_directories(fs::path(Tmp->path().toStdString()) / "PROJECTS" / "Line1");
        Configurator c(
            Tmp->path(),
            "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj></Conf_Settings>");
        int compiled = 0;
        // An exception thrown by the compile is caught and shown as one Error message with its
        // text unchanged.
        c.Main->Compile_Hook = [&]() -> bool {
            ++compiled;
            throw quildor::QuildorError("ParGen.xml is not well-formed");
        };
        c.Click("Btn_CreateBin");
        QCOMPARE(compiled, 1);
        QCOMPARE(Messages.size(), size_t(1));
        QCOMPARE(Messages[0].kind, MsgKind::Error);
        QCOMPARE(Messages[0].text, QStringLiteral("ParGen.xml is not well-formed"));
    }

    void updateDeviceCompilesThenOpensTheUpdateWindow()
    {
        fs::create_directories(fs::path(Tmp->path().toStdString()) / "PROJECTS" / "Line1");
        Configurator c(
            Tmp->path(),
            "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj></Conf_Settings>");
        auto* boot = new TFBoot(c.Ctx, c.Main.get());
        c.Ctx.Windows.Boot = boot;
        std::vector<std::string> order;
        // The compile step is replaced, so only the order of compiling and opening the update
        // window is checked, together with Form_Type at the moment the window shows.
        c.Main->Compile_Hook = [&] {
            order.push_back("compile");
            return true;
        };
        When_Shown(boot, [&] {
            order.push_back("update window, Form_Type " + std::to_string(boot->Form_Type));
            boot->reject();
        });
        c.Click("Btn_CreateBin");
        QCOMPARE(order, (std::vector<std::string>{"compile", "update window, Form_Type 1"}));
        QVERIFY(Messages.empty());
    }

    // The real Step 4 on the sample project: the files written are the
    // reviewed golden image; a malformed ParGen.xml stops before anything is
    // written and before the update window opens.
    void updateDeviceWritesTheImageOfTheProject()
    {
        const fs::path projects = fs::path(Tmp->path().toStdString()) / "PROJECTS";
        const fs::path golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";
        fs::create_directories(projects);
        fs::copy(golden, projects / "Line1", fs::copy_options::recursive);
        // The banks are removed so that their reappearance proves Step 4 wrote them.
        fs::remove(projects / "Line1" / "bin" / "bank1.bin");
        fs::remove(projects / "Line1" / "bin" / "bank2.bin");
        Configurator c(
            Tmp->path(),
            "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj></Conf_Settings>");
        auto* boot = new TFBoot(c.Ctx, c.Main.get());
        c.Ctx.Windows.Boot = boot;
        // The sample has a slot whose module its GSDML file lacks: Step 4
        // asks first, and goes on when told.
        Step4_Answers answers(boot, true);
        c.Click("Btn_CreateBin");
        QCOMPARE(answers.Asked, 1);
        QVERIFY(answers.Lines.join('\n').contains("MOD_GONE"));
        QCOMPARE(answers.Boot_Shown, 1);
        QVERIFY(Messages.empty());
        for (const char* bank : {"bank1.bin", "bank2.bin"})
            QVERIFY2(quildor::Read_File(projects / "Line1" / "bin" / bank) ==
                         quildor::Read_File(golden / "bin" / bank),
                     bank);

        fs::remove(projects / "Line1" / "bin" / "bank1.bin");
        fs::remove(projects / "Line1" / "bin" / "bank2.bin");
        // A truncated ParGen.xml makes the compile fail. The answers object stays polling, and
        // Boot_Shown staying at 1 shows no second update window opened.
        quildor::Write_File_Atomic(projects / "Line1" / "ParGen.xml", "<Par_Gen><PROFINET_Master_IP1>1");
        c.Click("Btn_CreateBin");
        QCOMPARE(answers.Boot_Shown, 1);
        QCOMPARE(Messages.size(), size_t(1));
        QCOMPARE(Messages[0].kind, MsgKind::Error);
        QVERIFY(Messages[0].text.contains("ParGen.xml"));
        QVERIFY(!fs::exists(projects / "Line1" / "bin" / "bank1.bin"));
        QVERIFY(!fs::exists(projects / "Line1" / "bin" / "bank2.bin"));
    }

    // A compile with diagnostics asks before anything is written: going
    // back writes nothing and opens nothing; going on writes the pair and
    // opens the update window.
    void updateDeviceAsksAboutDiagnosticsFirst()
    {
        const fs::path project = fs::path(Tmp->path().toStdString()) / "PROJECTS" / "Line1";
        // A missing ParGen.xml and a missing network file each give one finding, so exactly two
        // lines are expected.
        fs::create_directories(project / "bin"); // no ParGen.xml, no network file
        Configurator c(
            Tmp->path(),
            "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj></Conf_Settings>");
        auto* boot = new TFBoot(c.Ctx, c.Main.get());
        c.Ctx.Windows.Boot = boot;
        // Going back runs first, so no banks exist from an earlier run. A new answers object each
        // round starts its counts at zero, and the previous one stops polling when destroyed.
        for (const bool goOn : {false, true}) {
            Step4_Answers answers(boot, goOn);
            c.Click("Btn_CreateBin");
            QCOMPARE(answers.Asked, 1);
            QCOMPARE(answers.Lines.size(), 2);
            QVERIFY(answers.Lines[0].startsWith(c.Lang(46) + ", " + c.Lang(35) + ": "));
            QVERIFY(answers.Lines.join('\n').contains("ParGen.xml"));
            QCOMPARE(answers.Boot_Shown, goOn ? 1 : 0);
            QCOMPARE(fs::exists(project / "bin" / "bank1.bin"), goOn);
            QCOMPARE(fs::exists(project / "bin" / "bank2.bin"), goOn);
            QVERIFY(!boot->isVisible());
            QVERIFY(Messages.empty());
        }
    }

    // Two devices with one name of station: Step 4 lists it, Continue
    // writes the image; then it offers the process image, which Yes shows
    // before the update window and No skips.
    void updateDeviceWarnsOfADuplicateNameThenOffersTheMap()
    {
        const fs::path projects = fs::path(Tmp->path().toStdString()) / "PROJECTS";
        const fs::path golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";
        fs::create_directories(projects);
        fs::copy(golden, projects / "Line1", fs::copy_options::recursive);
        const fs::path network = projects / "Line1" / "PROFINET_Master_Network.xml";
        std::string text = quildor::Read_File(network).value_or("");
        const std::string second = "NameOfStation=\"bh-io-200\"";
        // Device 1 is given device 0's name of station. The check below expects exactly this
        // pairing in the finding.
        text.replace(text.find(second), second.size(), "NameOfStation=\"bh-io-100-a\"");
        quildor::Write_File_Atomic(network, text);
        Configurator c(
            Tmp->path(),
            "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj></Conf_Settings>");
        auto* boot = new TFBoot(c.Ctx, c.Main.get());
        c.Ctx.Windows.Boot = boot;
        c.Ctx.Windows.Process_Image = new TFProcess_Image(c.Ctx, c.Main.get());
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            // bank2 is removed each round, so its presence proves this round wrote it.
            fs::remove(projects / "Line1" / "bin" / "bank2.bin");
            Messages.clear();
            // Answer is what the hook returns to the confirmation with text 40: No skips the
            // process-image window and Yes shows it before the update window.
            Answer = answer;
            Step4_Answers answers(boot, true);
            c.Click("Btn_CreateBin");
            QCOMPARE(answers.Asked, 1);
            QVERIFY2(answers.Lines.join('\n').contains(c.Lang(45) + ", " + c.Lang(37) +
                                                       ": Device 1 \"bh-io-100-a\": The name of station "
                                                       "\"bh-io-100-a\" is used by device 0 too"),
                     qPrintable(answers.Lines.join('\n')));
            QVERIFY(fs::exists(projects / "Line1" / "bin" / "bank2.bin"));
            QCOMPARE(Messages.size(), size_t(1));
            QCOMPARE(Messages[0].kind, MsgKind::Confirmation);
            QCOMPARE(Messages[0].text, c.Lang(40));
            if (answer == QMessageBox::No) {
                QCOMPARE(answers.Order, (std::vector<std::string>{"diagnostics", "update"}));
            } else {
                QCOMPARE(answers.Order, (std::vector<std::string>{"diagnostics", "map", "update"}));
                QCOMPARE(answers.Map_Devices, size_t(3));
                QVERIFY2(answers.Map_Totals.contains("(EtherNetIP_NB_Output)"),
                         qPrintable(answers.Map_Totals));
            }
        }
    }

    // A double-click on a finding goes back from Step 4 and opens the window
    // of its place: the network window at the device, its field focused.
    void doubleClickOnAFindingOpensItsPlace()
    {
        const fs::path projects = fs::path(Tmp->path().toStdString()) / "PROJECTS";
        const fs::path golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";
        fs::create_directories(projects);
        fs::copy(golden, projects / "Line1", fs::copy_options::recursive);
        fs::remove(projects / "Line1" / "bin" / "bank2.bin");
        const fs::path network = projects / "Line1" / "PROFINET_Master_Network.xml";
        std::string text = quildor::Read_File(network).value_or("");
        const std::string second = "NameOfStation=\"bh-io-200\"";
        // The renamed station gives a finding whose line contains IO_200, which the poll below
        // looks for.
        text.replace(text.find(second), second.size(), "NameOfStation=\"IO_200\"");
        quildor::Write_File_Atomic(network, text);
        Configurator c(
            Tmp->path(),
            "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj></Conf_Settings>");
        quildor::TPROFINET_Catalog catalog;
        // An empty catalog marked ready lets the network window open without waiting for a catalog
        // to load.
        c.Ctx.Catalog = &catalog;
        c.Ctx.Catalog_Ready = true;
        auto* net = new TFPROFINET_Network_Access(c.Ctx, c.Main.get());
        c.Ctx.Windows.Network_Access = net;
        int shownDevice = -1;
        int netTicks = 0;
        QString focused;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<TFCompile_Diagnostics*>(w)) {
                const QStringList lines = d->Lines();
                // Going to the finding's line leaves Step 4. If no line matches, the question is
                // rejected so the click still returns.
                for (int k = 0; k < lines.size(); ++k)
                    if (lines[k].contains("IO_200")) {
                        d->Go_To_Line(k);
                        return;
                    }
                d->reject();
            } else if (w == net && net->isVisible() && ++netTicks > 1) { // after it went to the place
                shownDevice = net->findChild<TGrid*>("ACG_ListDevice")->Selected_Row();
                if (QWidget* f = net->focusWidget())
                    focused = f->objectName();
                net->reject();
            }
        });
        poll.start(10);
        c.Click("Btn_CreateBin");
        poll.stop();
        // Row 1 is the renamed second device, and its name field has the focus.
        QCOMPARE(shownDevice, 1);
        QCOMPARE(focused, QString("E_Dev_DevProp_NameStation"));
        QVERIFY(!fs::exists(projects / "Line1" / "bin" / "bank2.bin")); // nothing written
    }

    void newVersionTimerAndLinks()
    {
        Configurator c(Tmp->path(), "<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
                                    "<enable_update>1</enable_update></lastinternet></Conf_Settings>");
        auto* timer = c.Main->findChild<QTimer*>("Timer_Update");
        // Internet and update both enabled in the settings start the timer at 60,000 ms, one
        // minute.
        QVERIFY(c.Main->Timer_Update_Enabled());
        QCOMPARE(timer->interval(), 60000);

        bool newer = true;
        c.Main->Check_Version_Hook = [&] { return newer; };
        // Calling the slot directly runs one check without waiting for the timer. A newer version
        // shows the link and moves the interval to 7,200,000 ms, two hours, with the timer still
        // running.
        c.Main->Timer_UpdateTimer();
        auto* link = c.Get<QLabel>("LL_Update");
        QVERIFY(!link->isHidden());
        QVERIFY(link->text().contains(c.Lang(19)));
        QVERIFY(link->text().contains("/Home/download/download.asp#HDK5R21"));
        QCOMPARE(timer->interval(), 7200000);
        QVERIFY(timer->isActive());

        // An activated link goes through the link hook, not to a browser, so Links grows by one.
        emit link->linkActivated("http://www.tolvin.example/Home/download/download.asp#HDK5R21");
        QCOMPARE(Links.size(), size_t(1));

        newer = false;
        c.Main->Timer_UpdateTimer();
        QVERIFY(link->isHidden());

        c.Main->Enable_Timer_Update(false);
        QVERIFY(!c.Main->Timer_Update_Enabled());

        QTest::mouseClick(c.Get<TClickLabel>("L_Tolvin"), Qt::LeftButton);
        QCOMPARE(Links.size(), size_t(2));
        // The click label's link ends with the same code that L_SW_Code shows.
        QVERIFY(Links[1].toString().endsWith("/HOME/default.asp?frompg=SWK5R21"));
    }

    void aboutShowsTheIdentity()
    {
        Configurator c(Tmp->path());
        auto* about = c.Ctx.Windows.About;
        When_Shown(about, [&] {
            QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
            // The fixed size leaves room for the workspace line.
            QCOMPARE(about->size(), QSize(425, 176)); // the identity and the workspace line
            QCOMPARE(about->findChild<QLabel*>("Label9")->text(), QStringLiteral("SWK5R21"));
            QCOMPARE(about->findChild<QLabel*>("L_Workspace")->text(), QStringLiteral("Workspace :"));
            const QString workspace = QString::fromStdString(c.Ctx.State.Folder_Workspace);
            QCOMPARE(about->findChild<QLabel*>("L_Workspace_Path")->toolTip(), workspace);
            // The path is shown whole when it fits, shortened in the middle otherwise.
            const QString shown = about->findChild<QLabel*>("L_Workspace_Path")->text();
            // An elided path contains U+2026 and keeps the last four characters of the full path.
            // The full path is always available in the tooltip.
            QVERIFY(shown == workspace ||
                    (shown.contains(QChar(0x2026)) && shown.endsWith(workspace.right(4))));
            QCOMPARE(about->findChild<QLabel*>("Label10")->text(), QStringLiteral("1.007"));
            QCOMPARE(about->findChild<QLabel*>("Label12")->text(), QStringLiteral("MNK5R21"));
            // The label's click is recorded through the link hook, and LbButton1 closes the
            // window.
            QTest::mouseClick(about->findChild<TClickLabel*>("Label4"), Qt::LeftButton);
            about->findChild<QPushButton*>("LbButton1")->click();
        });
        c.Click("Btn_Info");
        QCOMPARE(Links.size(), size_t(1));
        QVERIFY(Links[0].toString().endsWith("/HOME/default.asp?frompg=SWK5R21"));
    }

private:
    // The script is written and then given owner read, write and execute. Adding these bits keeps
    // any others already set.
    static void Write_Script(const QString& path, const QString& text)
    {
        quildor::Write_File_Atomic(path.toStdString(), text.toStdString());
        fs::permissions(path.toStdString(), fs::perms::owner_all, fs::perm_options::add);
    }

    // Tmp is made in init and reset in cleanup, so every test runs in a folder of its own.
    std::optional<QTemporaryDir> Tmp;
    std::vector<Message> Messages;
    // Only Confirmation messages get this value back from the hook.
    QMessageBox::StandardButton Answer = QMessageBox::Ok; // to confirmations
    std::vector<QUrl> Links;
};

// QTEST_MAIN supplies main, with a QApplication when built against Qt Widgets, and runs each
// private slot. The moc include that follows is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
