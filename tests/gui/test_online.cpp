// The Online window, offscreen, with a script in place of quildor-dcp that
// prints canned answers and logs how it was called: Browse lists what
// answered and which project device each station is, the check colours
// every state, Assign Name asks before it writes, every failure of the
// program names its reason, and nothing runs before a button is pressed.
// The real wire is tested through quildor-dcp itself (tests/online).

#include "AppContext.h"
#include "MessageBoxes.h"
#include "TFPROFINET_Network_Access.h"
#include "TFPROFINET_Online.h"
#include "TGrid.h"
#include "lang/ULanguage.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

using namespace quildor::dcp;

namespace {

const char* const Three_Stations = R"([
  {"mac": "00:0e:cf:00:00:05", "name_of_station": "bh-io-200", "ip": "192.168.0.22", "mask": "255.255.255.0",
   "gateway": "0.0.0.0", "vendor_id": 4094, "device_id": 67, "type_of_station": "BH-IO", "role": "IO device"},
  {"mac": "00:0e:cf:00:00:10", "name_of_station": "bh-io-100-a", "ip": "192.168.0.21", "mask": "255.255.255.0",
   "gateway": "0.0.0.0", "vendor_id": 4094, "device_id": 66, "type_of_station": "BH-IO", "role": "IO device"},
  {"mac": "00:0e:cf:00:00:30", "name_of_station": "", "ip": "0.0.0.0", "mask": "0.0.0.0",
   "gateway": "0.0.0.0", "vendor_id": 4094, "device_id": 66, "type_of_station": "BH-IO", "role": "IO device"}
])";

} // namespace

// Each test starts from init with a new temporary folder, a new state and a new form. The folder
// holds the fake program, its answer files and its call log. Every message the form raises goes to
// the hook, which records it.
class TestOnline : public QObject {
    Q_OBJECT

private:
    // Every message the form raised, as kind and text, in order; tests clear it before the step
    // whose messages they check.
    std::vector<std::pair<MsgKind, QString>> boxes;
    // What the hook returns to a confirmation; every other kind of message gets Ok.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    // Holds the fake program, its out_, err_ and exit_ files and the calls log, and is also the
    // folder the state is built on.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<quildor::TApp_State> state;
    quildor::TLang_Table lang;
    // Refers to state and lang, so it is declared after them and destroyed before them; form is
    // declared last, so it goes first.
    std::unique_ptr<TApp_Context> ctx;
    std::unique_ptr<TFPROFINET_Online> form;

    template <class T> T* Child(const char* name) { return form->findChild<T*>(name); }
    TGrid* Stations() { return Child<TGrid>("ACG_Stations"); }
    TGrid* Check() { return Child<TGrid>("ACG_Check"); }

    // Truncating lets a later answer replace an earlier one for the same command; a failed open
    // ends only this helper and is recorded as a test failure.
    void Write(const QString& name, const QByteArray& text)
    {
        QFile f(dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // What the fake program answers to `command`.
    void Answer(const char* command, int exitCode, const QByteArray& out, const QByteArray& err = {})
    {
        Write(QString("exit_%1").arg(command), QByteArray::number(exitCode));
        Write(QString("out_%1").arg(command), out);
        Write(QString("err_%1").arg(command), err);
    }
    // The script appends one line per run holding all its arguments; no file yet means nothing
    // ran, which gives an empty list.
    QStringList Calls()
    {
        QFile f(dir->filePath("calls"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    void Click(const char* button) { Child<QPushButton>(button)->click(); }

private slots:
    // The hook is set before the form is built, so any message raised while building it is
    // recorded too. The script logs its arguments, prints the canned out and err for its first
    // argument, and exits with the stored code, or 0 when no exit file exists.
    void init()
    {
        boxes.clear();
        answer = QMessageBox::Yes;
        Set_Message_Hook([this](MsgKind kind, const QString& text) {
            boxes.emplace_back(kind, text);
            return kind == MsgKind::Confirmation ? answer : QMessageBox::Ok;
        });
        dir = std::make_unique<QTemporaryDir>();
        const QString fake = dir->filePath("quildor-dcp");
        Write("quildor-dcp", "#!/bin/sh\n"
                             "d=$(dirname \"$0\")\n"
                             "echo \"$*\" >> \"$d/calls\"\n"
                             "cat \"$d/out_$1\" 2>/dev/null\n"
                             "cat \"$d/err_$1\" >&2 2>/dev/null\n"
                             "exit $(cat \"$d/exit_$1\" 2>/dev/null || echo 0)\n");
        // Without the owner's execute bit the script could not be started as a program.
        QFile::setPermissions(fake, QFile::permissions(fake) | QFileDevice::ExeOwner);
        state = std::make_unique<quildor::TApp_State>(dir->path().toStdString());
        // Set before the form is built; the form then offers qd1 first, as the first test checks.
        state->Online_Interface = "qd1";
        lang.Load_Default_Lang();
        ctx = std::make_unique<TApp_Context>(TApp_Context{*state, lang, nullptr, {}});
        form = std::make_unique<TFPROFINET_Online>(*ctx);
        form->Set_Dcp_Program(fake);
        form->Set_Interfaces({"qd0", "qd1"});
        std::vector<Project_Device> project = {
            {0, "bh-io-100-a", "192.168.0.21", 0x0FFE, 0x42, "BH-IO 100"},
            {1, "bh-io-200", "192.168.0.22", 0x0FFE, 0x42, "BH-IO 200"},
            {2, "bh-io-100-safety-cell-7", "10.10.0.3", 0x0FFE, 0x42, "BH-IO 100"},
        };
        // The 2 preselects the third project device, as the first test checks on
        // CB_Project_Device.
        form->Set_Project(project, 2);
        // Every test that presses Browse or Check gets these three stations unless it replaces the
        // answer.
        Answer("identify", 0, Three_Stations);
    }

    void cleanup()
    {
        // The form goes before the hook is removed, so anything it reports while closing is still
        // recorded.
        form.reset();
        Set_Message_Hook({});
    }

    void nothingIsSentUntilAButtonIsPressed()
    {
        form->show();
        // Lets queued events run, so any work started by showing the window would have logged a
        // call by now.
        QCoreApplication::processEvents();
        QVERIFY(Calls().isEmpty());
        // The remembered interface is offered first.
        QCOMPARE(Child<QComboBox>("CB_Interface")->currentText(), QString("qd1"));
        QCOMPARE(Child<QComboBox>("CB_Project_Device")->currentIndex(), 2);
        // Every button must carry an accessible name; on failure the message names the button.
        for (QPushButton* b : form->findChildren<QPushButton*>())
            QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
    }

    void browseListsStationsWithTheirProjectDevice()
    {
        // Index 0 is qd0, so both the command and the remembered interface move away from the qd1
        // set in init.
        Child<QComboBox>("CB_Interface")->setCurrentIndex(0);
        Click("Btn_Browse");
        QCOMPARE(Calls(), QStringList{"identify qd0 --json"});
        QCOMPARE(state->Online_Interface, std::string("qd0")); // remembered for the next time
        QCOMPARE(Stations()->Row_Count(), 3);
        // Rows follow the JSON order. Row 1 is the second answer, which is project device 0 by its
        // name. Its vendor 4094 and device 66 show as 0x0FFE / 0x0042.
        QCOMPARE(Stations()->Text(1, 0), QString("00:0e:cf:00:00:10"));
        QCOMPARE(Stations()->Text(1, 1), QString("bh-io-100-a"));
        QCOMPARE(Stations()->Text(1, 2), QString("192.168.0.21"));
        QCOMPARE(Stations()->Text(1, 5), QString("0x0FFE / 0x0042"));
        QCOMPARE(Stations()->Text(1, 6), QString("0: BH-IO 100"));
        // The nameless station gets a placeholder and no project device.
        QCOMPARE(Stations()->Text(2, 1), QString("(no name)"));
        QCOMPARE(Stations()->Text(2, 6), QString());
        QVERIFY(boxes.empty());
        QCOMPARE(Child<QLabel>("L_Status")->text(), QString("3 stations answered"));
    }

    void checkShowsEveryFindingInItsColour()
    {
        // No interface was picked, so Check uses qd1 from the state.
        Click("Btn_Check");
        QCOMPARE(Calls(), QStringList{"identify qd1 --json"});
        // One row per project device, in project order, then the station no project device names.
        // bh-io-100-a matches, bh-io-200 answered with device 0x43, safety-cell-7 did not answer,
        // and the nameless station is extra.
        const QStringList expected = {"Found", "Wrong device", "Not found", "Not in the project"};
        QCOMPARE(Check()->Row_Count(), expected.size());
        for (int r = 0; r < expected.size(); ++r)
            QCOMPARE(Check()->Text(r, 0), expected[r]);
        // For the wrong device the row shows what answered under that name: its address, its ids
        // and its type.
        QCOMPARE(Check()->Text(1, 4), QString("192.168.0.22 0x0FFE / 0x0043 BH-IO"));
        QVERIFY(Check()->Text(2, 5).startsWith("Check that the device is powered"));
        // Found and Not found must differ in background; the exact colours are left free.
        const QModelIndex found = Check()->model()->index(0, 0), missing = Check()->model()->index(2, 0);
        QVERIFY(found.data(Qt::BackgroundRole).value<QColor>() != missing.data(Qt::BackgroundRole).value<QColor>());

        // QUILDOR_ONLINE_SHOT=file.png: a picture of the window as it is now,
        // for looking at it (under Xvfb or offscreen).
        if (const QString shot = qEnvironmentVariable("QUILDOR_ONLINE_SHOT"); !shot.isEmpty()) {
            Stations()->Select_Row(1);
            form->show();
            QTest::qWait(500);
            QVERIFY(form->grab().save(shot));
        }
    }

    void assignNameAsksBeforeItWrites()
    {
        Click("Btn_Browse");
        // The project device is still the one preselected in init, index 2.
        Stations()->Select_Row(2); // the station without a name
        // With No the question is shown and nothing is sent.
        answer = QMessageBox::No;
        Click("Btn_Assign_Name");
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].first, MsgKind::Confirmation);
        QCOMPARE(boxes[0].second,
                 QString("Write the name of station \"bh-io-100-safety-cell-7\" into the station 00:0e:cf:00:00:30?"));
        QCOMPARE(Calls().size(), 1); // the identify only

        answer = QMessageBox::Yes;
        Click("Btn_Assign_Name");
        // The name written is the selected project device's; afterwards the row shows it and
        // matches that device.
        QCOMPARE(Calls().last(), QString("set-name qd1 00:0e:cf:00:00:30 bh-io-100-safety-cell-7"));
        QCOMPARE(Stations()->Text(2, 1), QString("bh-io-100-safety-cell-7"));
        QCOMPARE(Stations()->Text(2, 6), QString("2: BH-IO 100"));

        // The address: the project's, with the converter's subnet (no ParGen.xml: the defaults).
        Click("Btn_Assign_Address");
        QCOMPARE(Calls().last(), QString("set-ip qd1 00:0e:cf:00:00:30 10.10.0.3 255.255.255.0 0.0.0.0"));
        // Flash and Reset send the same interface and MAC, each with its own subcommand.
        Click("Btn_Flash");
        QCOMPARE(Calls().last(), QString("signal qd1 00:0e:cf:00:00:30"));
        Click("Btn_Reset");
        QCOMPARE(Calls().last(), QString("reset qd1 00:0e:cf:00:00:30"));
        // After a reset the row shows the station without a name again.
        QCOMPARE(Stations()->Text(2, 1), QString("(no name)"));
    }

    // Each case makes signal fail. The box drops the program's "quildor-dcp: " prefix and the
    // trailing newline. Exit code 1 reads as a failed request, and 4 as not being allowed to send
    // raw frames. E.g. the second case turns "quildor-dcp: ... 2 x 1000 ms\n" into "The request
    // failed: ... 2 x 1000 ms".
    void everyFailureNamesItsReason()
    {
        struct Case {
            int exitCode;
            QByteArray err;
            QString box;
        };
        const QList<Case> cases = {
            {1, "quildor-dcp: 00:0e:cf:00:00:30 refused: name of station: the device cannot set it while it is in "
                "operation\n",
             "The request failed: 00:0e:cf:00:00:30 refused: name of station: the device cannot set it while it is in "
             "operation"},
            {1, "quildor-dcp: 00:0e:cf:00:00:30 did not answer within 2 x 1000 ms\n",
             "The request failed: 00:0e:cf:00:00:30 did not answer within 2 x 1000 ms"},
            {4, "quildor-dcp: sending raw Ethernet frames needs the capability CAP_NET_RAW\n",
             "The program quildor-dcp may not send raw Ethernet frames: sending raw Ethernet frames needs the "
             "capability CAP_NET_RAW"},
        };
        Click("Btn_Browse");
        Stations()->Select_Row(2);
        for (const Case& c : cases) {
            boxes.clear();
            // Only the signal answer changes, so the identify answer from init still serves the
            // Browse above.
            Answer("signal", c.exitCode, {}, c.err);
            Click("Btn_Flash");
            QCOMPARE(boxes.size(), size_t(1));
            QCOMPARE(boxes[0].first, MsgKind::Error);
            QCOMPARE(boxes[0].second, c.box);
        }
        // Without a selected station nothing runs.
        boxes.clear();
        // -1 clears the selection; the number of logged calls must be the same before and after
        // the click.
        Stations()->Select_Row(-1);
        const int calls = Calls().size();
        Click("Btn_Flash");
        QCOMPARE(boxes[0].second, QString("Error!! Select a station before"));
        QCOMPARE(Calls().size(), calls);

        // An answer that is not the expected JSON, and a program that is not there.
        boxes.clear();
        // mac is a number here, not a string, so the whole answer is refused.
        Answer("identify", 0, "[{\"mac\": 7}]");
        Click("Btn_Browse");
        QCOMPARE(boxes[0].second, QString("The answer of quildor-dcp could not be read"));
        QCOMPARE(Stations()->Row_Count(), 3); // the last good list stays
        boxes.clear();
        // No file exists at this path, so starting the program fails before it can answer.
        form->Set_Dcp_Program(dir->filePath("no-such-program"));
        Click("Btn_Browse");
        QVERIFY(boxes[0].second.startsWith("The program quildor-dcp could not be started: "));

        // Installed, but the user is not in the group that may run it.
        if (geteuid() != 0) { // root may run anything
            boxes.clear();
            // The file stays but loses its execute bit. Starting it then fails for lack of
            // permission, and the message gives the hint to join the group.
            QFile::setPermissions(dir->filePath("quildor-dcp"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            form->Set_Dcp_Program(dir->filePath("quildor-dcp"));
            Click("Btn_Browse");
            QVERIFY(boxes[0].second.contains("sudo adduser $USER quildor"));
        }
    }

    void theNetworkWindowHasTheOnlineButton()
    {
        // Built on the stack from the same context as the online form, so it is destroyed at the
        // end of this test.
        TFPROFINET_Network_Access network(*ctx);
        auto* b = network.findChild<QPushButton*>("Btn_Online");
        QVERIFY(b);
        QCOMPARE(b->text(), QString("PROFINET On&line")); // Alt+L in the network window
    }
};

QTEST_MAIN(TestOnline)
#include "test_online.moc"
