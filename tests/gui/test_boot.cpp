// The update window, offscreen: layout and texts, the address edits, the dot
// key, the three outcomes of Execute and the updater started through the
// main window against 127.0.0.1 with a fake updater script.

#include "AppContext.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "TFBoot.h"
#include "TFQuildoreFirmWare.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "lang/ULanguage.h"
#include "update/UBoot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Time moves only when Sleep_Ms or the fake echo adds to now, so waits in the window end at once.
class Fake_Clock : public quildor::TClock {
public:
    int64_t Now_Ms() override { return now; }
    void Sleep_Ms(int ms) override { now += ms; }
    int64_t now = 0;
};

// A silent answer costs the 400 ms receive time-out on the fake clock.
class Fake_Echo : public quildor::TEcho_Client {
public:
    explicit Fake_Echo(Fake_Clock& clock) : clock_(clock) {}
    // The default answer is 0 bytes, meaning silence; tests replace it to make the device reply or
    // to act on the window from inside the check.
    std::function<int(const std::string&)> Answer = [](const std::string&) { return 0; };
    std::vector<std::string> Hosts;
    // Records each host asked. A reply costs 1 ms on the fake clock and silence 400 ms, so a run
    // of silent tries ends the check's time quickly.
    int Ping(const std::string& host) override
    {
        Hosts.push_back(host);
        const int bytes = Answer(host);
        clock_.now += bytes > 0 ? 1 : 400;
        return bytes;
    }

private:
    Fake_Clock& clock_;
};

} // namespace

class TestBoot : public QObject {
    Q_OBJECT

private:
    // Kind and text of each message box in order, filled by the hook installed in init.
    std::vector<std::pair<MsgKind, QString>> boxes;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<quildor::TApp_State> state;
    quildor::TLang_Table lang;
    std::unique_ptr<TApp_Context> ctx;
    std::unique_ptr<TFQuildoreFirmWare> main;
    std::unique_ptr<TFBoot> boot;

    // k runs from 1 to 4, one edit per address part, found by the object names E_IP1 to E_IP4.
    QLineEdit* E(int k) { return boot->findChild<QLineEdit*>(QString("E_IP%1").arg(k)); }
    QComboBox* Options() { return boot->findChild<QComboBox*>("CB_Update_Options"); }
    QCheckBox* Read_Back() { return boot->findChild<QCheckBox*>("CB_Update_Option_Read_Back"); }
    // A file in the state's program folder, where the fake updater scripts go and where they leave
    // their traces.
    QString Exe_File(const char* name) const
    {
        return QString::fromStdString(state->Folder_Exe) + "/" + name;
    }
    // parts needs four entries; the texts are set directly, without typing.
    void Set_Address(const QStringList& parts)
    {
        for (int k = 0; k < 4; ++k)
            E(k + 1)->setText(parts[k]);
    }
    // Fake echo with a fake clock: no waiting, no packet.
    Fake_Echo* Use_Fake_Echo()
    {
        // The clock is made first because the echo keeps a reference to it. The window then owns
        // both, so the returned pointer is only valid while boot lives, which is until cleanup.
        auto clock = std::make_unique<Fake_Clock>();
        auto echo = std::make_unique<Fake_Echo>(*clock);
        Fake_Echo* raw = echo.get();
        boot->Ping = std::move(echo);
        boot->Clock = std::move(clock);
        return raw;
    }
    void Open()
    {
        boot->show();
        QVERIFY(QTest::qWaitForWindowExposed(boot.get()));
    }
    void Execute() { QTest::mouseClick(boot->findChild<QPushButton*>("Btn_Update"), Qt::LeftButton); }

private slots:
    // Runs before each test function with a new temporary folder, state and windows, so stored
    // choices and written files never carry over. The main window is registered in the context and
    // the project folder is set before the update window is constructed.
    void init()
    {
        boxes.clear();
        Set_Message_Hook([this](MsgKind kind, const QString& text) {
            boxes.emplace_back(kind, text);
            return QMessageBox::Ok;
        });
        dir = std::make_unique<QTemporaryDir>();
        state = std::make_unique<quildor::TApp_State>(dir->path().toStdString());
        lang.Load_Default_Lang();
        ctx = std::make_unique<TApp_Context>(TApp_Context{*state, lang, nullptr, {}});
        main = std::make_unique<TFQuildoreFirmWare>(*ctx);
        ctx->Windows.Main = main.get();
        state->Folder_Project = (dir->path() + "/PROJECTS/P1").toStdString();
        boot = std::make_unique<TFBoot>(*ctx);
        ctx->Windows.Boot = boot.get();
    }

    // The update window goes before the main window. The hook is removed so no later box is
    // recorded here; dir and state are replaced by the next init.
    void cleanup()
    {
        boot.reset();
        main.reset();
        Set_Message_Hook({});
    }

    void layoutAndTexts()
    {
        Open();
        QCOMPARE(boot->windowTitle(), QString::fromStdString(lang[1002]));
        QCOMPARE(boot->width(), 449);
        // Equal minimum and maximum sizes make the window fixed-size.
        QCOMPARE(boot->minimumSize(), boot->maximumSize());
        QCOMPARE(boot->findChild<QLabel*>("L_SW_Code")->text(), QString("SWK5R21"));
        QCOMPARE(boot->findChild<QLabel*>("L_SW_Desc")->text(),
                 QString("Update Device Using the Ethernet Port"));
        QCOMPARE(boot->findChild<QPushButton*>("Btn_Update")->text(), QString("Execute Update Firmware"));
        // First start: the default device address.
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(E(k)->text(), QStringList({"192", "168", "2", "205"})[k - 1]);
        QCOMPARE(Options()->count(), 3);
        QCOMPARE(Options()->itemText(0), QString("Firmware + Configuration"));
        QCOMPARE(Options()->itemText(1), QString("Firmware"));
        QCOMPARE(Options()->itemText(2), QString("Configuration"));
        QCOMPARE(Options()->currentIndex(), 0);
        QVERIFY(Read_Back()->isChecked());
        const auto* bar = boot->findChild<QWidget*>("P_Button");
        // The button bar ends exactly on the window's last pixel row.
        QCOMPARE(bar->geometry().bottom() + 1, boot->height());
    }

    void deviceIpIntoEdits()
    {
        Open();
        boot->hide();
        state->Device_IP = "10.1.2"; // three parts: the edits keep their texts
        boot->show();
        QCOMPARE(E(3)->text(), QString("2"));
        QCOMPARE(E(4)->text(), QString("205"));
        boot->hide();
        state->Device_IP = "10.1.300.4";
        boot->show();
        QCOMPARE(E(1)->text(), QString("192"));
        boot->hide();
        // Leading zeros are kept as stored: "001" appears as is. The option and read-back choice
        // are restored along with the address.
        state->Device_IP = "10.001.2.3";
        state->Update_Option = 1;
        state->Update_Read_Back = false;
        boot->show();
        QCOMPARE(E(2)->text(), QString("001"));
        QCOMPARE(Options()->currentIndex(), 1);
        QVERIFY(!Read_Back()->isChecked());
    }

    void dotKey()
    {
        // The dot moves focus to the next part without being typed. In the last part it keeps
        // focus and changes nothing.
        Open();
        boot->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(boot.get()));
        QVERIFY(E(1)->hasFocus());
        QTest::keyClick(E(1), '.');
        QVERIFY(E(2)->hasFocus());
        QTest::keyClick(E(2), '.');
        QTest::keyClick(E(3), '.');
        QVERIFY(E(4)->hasFocus());
        QTest::keyClick(E(4), '.');
        QVERIFY(E(4)->hasFocus());
        QCOMPARE(E(4)->text(), QString("205"));
        QCOMPARE(E(1)->text(), QString("192"));
    }

    void executeFailures()
    {
        struct Case {
            const char* what;
            QStringList address;
            bool fake;
            int answer_bytes;
            MsgKind kind;
            int text;
            int ping_res;
        };
        // The first three cases fail the address check and leave ping_res at 0 with error 1037.
        // The silent device is pinged 13 times on the fake clock and gives warning 1036 with
        // ping_res 2.
        const Case cases[] = {
            {"a part above 255", {"192", "168", "0", "300"}, false, 0, MsgKind::Error, 1037, 0},
            {"an empty part", {"192", "", "0", "1"}, false, 0, MsgKind::Error, 1037, 0},
            {"letters", {"a", "b", "c", "d"}, false, 0, MsgKind::Error, 1037, 0},
            {"device silent", {"10", "9", "8", "7"}, true, 0, MsgKind::Warning, 1036, 2},
        };
        Open();
        for (const auto& c : cases) {
            boxes.clear();
            Fake_Echo* fake = c.fake ? Use_Fake_Echo() : nullptr;
            // Option 2 is chosen each time. The checks below show neither it nor the address is
            // stored when Execute fails.
            Options()->setCurrentIndex(2);
            Set_Address(c.address);
            Execute();
            QVERIFY2(boxes.size() == 1, c.what);
            QVERIFY2(boxes[0].first == c.kind, c.what);
            QCOMPARE(boxes[0].second, QString::fromStdString(lang[c.text]));
            QCOMPARE(boot->ping_res, c.ping_res);
            if (fake)
                QCOMPARE(fake->Hosts.size(), size_t(13)); // 5 s of silent tries
            QVERIFY(boot->isVisible());
            // Nothing stored, nothing written.
            QCOMPARE(state->Device_IP, std::string("192.168.2.205"));
            QCOMPARE(state->Update_Option, 0);
            QVERIFY(!QFile::exists(Exe_File("Ethernet_Update.xml")));
        }
    }

    void eventsDuringTheCheck()
    {
        Open();
        Fake_Echo* fake = Use_Fake_Echo();
        // A second press while the check runs starts nothing more.
        fake->Answer = [this](const std::string&) {
            boot->Btn_UpdateClick();
            return 0;
        };
        Set_Address({"10", "0", "0", "1"});
        Execute();
        QCOMPARE(fake->Hosts.size(), size_t(13));
        QCOMPARE(boxes.size(), size_t(1));

        // Cancel during the check: closed, nothing stored, no message.
        boxes.clear();
        fake->Hosts.clear();
        // Rejecting during a ping that answers stops the check before anything is stored or any
        // box appears.
        fake->Answer = [this](const std::string&) {
            boot->reject();
            return 32;
        };
        Execute();
        QVERIFY(!boot->isVisible());
        QVERIFY(boxes.empty());
        QCOMPARE(state->Device_IP, std::string("192.168.2.205"));
        QVERIFY(!QFile::exists(Exe_File("Ethernet_Update.xml")));
    }

    // A real ping to the loopback address, then the fake updater. It is named Ethernet_Update.exe
    // but marked executable, so it runs directly rather than through wine.
    void executeAgainstLoopbackRunsUpdater()
    {
        // Skip where this machine has no ICMP socket at all.
        try {
            // Creating the client or pinging throws QuildorError where no ICMP socket exists; the
            // test is then skipped, not failed.
            quildor::TIcmp_Echo_Client probe;
            (void)probe.Ping("127.0.0.1");
        } catch (const quildor::QuildorError& e) {
            QSKIP(e.what());
        }
        // The fake updater records that it ran and what job it found.
        const QString script = Exe_File("Ethernet_Update.exe");
        {
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nd=$(dirname \"$0\")\ncp \"$d/Ethernet_Update.xml\" \"$d/seen.xml\"\n"
                    "echo ran >> \"$d/ran.txt\"\n");
        }
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        Open();
        // The zeros in "000" are kept and stored exactly as typed in Device_IP.
        Set_Address({"127", "000", "0", "1"});
        Options()->setCurrentIndex(2);
        Read_Back()->setChecked(false);
        Execute();
        QVERIFY2(boxes.empty(), boxes.empty() ? "" : qPrintable(boxes[0].second));
        // After a reply ping_res is 1, against 2 for a silent device and 0 when the address is
        // refused.
        QCOMPARE(boot->ping_res, 1);
        QCOMPARE(state->Device_IP, std::string("127.000.0.1"));
        QCOMPARE(state->Update_Option, 2);
        QVERIFY(!state->Update_Read_Back);
        QVERIFY(boot->isVisible());

        QFile ran(Exe_File("ran.txt"));
        QVERIFY(ran.open(QIODevice::ReadOnly));
        // The script appends one line per run, so a single "ran" means the updater started exactly
        // once.
        QCOMPARE(ran.readAll(), QByteArray("ran\n"));
        quildor::TUpdate_Job job;
        // Option index 2 corresponds to the Configuration choice.
        job.Choice = quildor::TUpdate_Choice::Configuration;
        job.Read_Back = false;
        job.IP_Address = "127.000.0.1";
        job.Title = quildor::Update_Job_Title(quildor::Maker_Web_Name, "SWK5R21");
        job.Folder_Master = state->Folder_Master;
        job.Folder_Project = state->Folder_Project;
        // The expected job is built from the same inputs, and the copy the script made must equal
        // it byte for byte, proving the job file was complete when the updater started.
        QCOMPARE(quildor::Read_File(Exe_File("seen.xml").toStdString()), quildor::Ethernet_Update_Xml(job));

        // The choices are shown again on the next opening.
        boot->hide();
        boot->show();
        QCOMPARE(Options()->currentIndex(), 2);
        QVERIFY(!Read_Back()->isChecked());
        QCOMPARE(E(2)->text(), QString("000"));
    }

    // On Linux a native Ethernet_Update beside the program serves; it starts
    // after the job file is written into the workspace.
    void nativeUpdaterBesideTheProgram()
    {
        // A workspace apart from the program's folder, so the job file must be looked for there.
        QTemporaryDir workspace;
        state->Folder_Workspace = workspace.path().toStdString();
        const QString job = workspace.path() + "/Ethernet_Update.xml";
        const QString script = Exe_File("Ethernet_Update");
        {
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The script tests, at its own run, whether the job file already exists in the
            // workspace, and writes job-there or no-job beside itself.
            f.write(
                QString("#!/bin/sh\nif [ -f '%1' ]; then echo job-there; else echo no-job; fi > \"$(dirname "
                        "\"$0\")/ran.txt\"\n")
                    .arg(job)
                    .toUtf8());
        }
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The device answers with 32 bytes at once, so the check passes on the first ping.
        Use_Fake_Echo()->Answer = [](const std::string&) { return 32; };

        Open();
        Set_Address({"10", "0", "0", "7"});
        Execute();
        QVERIFY2(boxes.empty(), boxes.empty() ? "" : qPrintable(boxes[0].second));
        QFile ran(Exe_File("ran.txt"));
        QVERIFY(ran.open(QIODevice::ReadOnly));
        QCOMPARE(ran.readAll(), QByteArray("job-there\n"));
    }

    // With no updater that can start, the engineer learns where it was
    // looked for and what would serve, and may open the job file's folder.
    void noUpdaterNamesBothPlaces()
    {
        QTemporaryDir workspace;
        state->Folder_Workspace = workspace.path().toStdString();
        // A Windows program without wine does not serve.
        {
            // The file under the .exe name is not marked executable, so it can serve only through
            // wine.
            QFile f(Exe_File("Ethernet_Update.exe"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("MZ\x90\x00");
        }
        const QByteArray path = qgetenv("PATH");
        // PATH is pointed at a missing folder so no wine installed on this machine is found; it is
        // restored at the end.
        qputenv("PATH", "/nonexistent");
        std::vector<QUrl> opened;
        Set_Link_Hook([&](const QUrl& url) { opened.push_back(url); });
        Use_Fake_Echo()->Answer = [](const std::string&) { return 32; };
        Open();
        Set_Address({"10", "0", "0", "7"});

        Execute(); // the hook answers Ok: the folder is not opened
        // A single Confirmation box names both folders searched, the .exe and wine. Answering Ok
        // opens nothing, yet the job file is still written to the workspace.
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].first, MsgKind::Confirmation);
        const QString text = boxes[0].second;
        QVERIFY2(text.contains(QString::fromStdString(state->Folder_Exe)), qPrintable(text));
        QVERIFY2(text.contains(workspace.path()), qPrintable(text));
        QVERIFY(text.contains("Ethernet_Update.exe") && text.contains("wine"));
        QVERIFY(opened.empty());
        QVERIFY(QFile::exists(workspace.path() + "/Ethernet_Update.xml"));

        // Answering Yes opens the workspace folder through the link hook, once, as a local-file
        // URL.
        Set_Message_Hook([](MsgKind, const QString&) { return QMessageBox::Yes; });
        Execute();
        QCOMPARE(opened.size(), size_t(1));
        QCOMPARE(opened[0], QUrl::fromLocalFile(workspace.path()));
        qputenv("PATH", path);
        Set_Link_Hook({});
    }

    void cancelStoresNothing()
    {
        Open();
        Set_Address({"1", "2", "3", "4"});
        Options()->setCurrentIndex(1);
        // Cancel rejects the window and leaves the stored address and option untouched, although
        // both were changed in the window.
        QTest::mouseClick(boot->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton);
        QVERIFY(!boot->isVisible());
        QCOMPARE(boot->result(), int(QDialog::Rejected));
        QCOMPARE(state->Device_IP, std::string("192.168.2.205"));
        QCOMPARE(state->Update_Option, 0);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init before and
// cleanup after each one.
QTEST_MAIN(TestBoot)
#include "test_boot.moc"
