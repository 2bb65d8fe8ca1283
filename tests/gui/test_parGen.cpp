// The Set Communication window, offscreen: loading, the DHCP rule, the dot
// chains, OK with its checks and Cancel with its confirmation.

#include "AppContext.h"
#include "CategoryPanelGroup.h"
#include "MessageBoxes.h"
#include "Rule_Marks.h"
#include "TFParGen.h"
#include "comm/UParGen.h"
#include "common/UComon.h"
#include "lang/ULanguage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <deque>
#include <fstream>
#include <memory>

using quildor::TParGen;

// Drives the Set Communication dialog offscreen with QtTest. Before each test, init builds a fresh
// temporary folder, application state, default language table, context and dialog, and the test
// then works on the dialog's children by object name. Every message box goes through a hook that
// records its kind and text in boxes and returns the next button from answers, or Ok once the
// queue is empty. Tests therefore fill answers before clicking and count boxes afterwards. Files
// are read and written at state->File_ParGen, which a test may repoint before calling Open.
class TestParGen : public QObject {
    Q_OBJECT

private:
    // One recorded message box, with the kind and text exactly as passed to the hook.
    struct Box {
        MsgKind kind;
        QString text;
    };
    std::vector<Box> boxes;
    // Buttons handed to successive boxes in order; init empties it so a leftover answer cannot
    // reach the next test.
    std::deque<QMessageBox::StandardButton> answers;

    // Held by pointer so each init replaces it with a new empty folder; the previous QTemporaryDir
    // deletes its folder when destroyed.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<quildor::TApp_State> state;
    quildor::TLang_Table lang;
    // Built after state and lang because the context is given references to both, so they must
    // outlive it.
    std::unique_ptr<TApp_Context> ctx;
    std::unique_ptr<TFParGen> form;

    // findChild returns null for an unknown name or a widget of another type, and the tests
    // dereference the result directly, so a renamed widget crashes the test rather than failing a
    // check.
    QLineEdit* Edit(const char* name) { return form->findChild<QLineEdit*>(name); }
    QCheckBox* Check(const char* name) { return form->findChild<QCheckBox*>(name); }
    QString File() const { return QString::fromStdString(state->File_ParGen); }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before Open reads it; binary mode writes the text byte for byte.
    void Write_File(const std::string& text) { std::ofstream(state->File_ParGen, std::ios::binary) << text; }
    void Open()
    {
        // The dialog reads the file when it is shown (dhcpRule and
        // malformedFileShowsErrorThenDefaults rewrite the file while it is hidden and see the
        // effect after show), so any file must be written before this call.
        form->show();
        // QVERIFY returns only from Open, so a failed exposure is recorded but the calling test
        // keeps running.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

private slots:
    void init()
    {
        boxes.clear();
        answers.clear();
        // With no queued answer the hook returns Ok, so tests that expect no box never have to
        // fill answers.
        Set_Message_Hook([this](MsgKind kind, const QString& text) {
            boxes.push_back({kind, text});
            if (answers.empty())
                return QMessageBox::Ok;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        });
        dir = std::make_unique<QTemporaryDir>();
        state = std::make_unique<quildor::TApp_State>(dir->path().toStdString());
        state->Folder_Project = dir->path().toStdString();
        // The file sits directly in the temporary folder, so it does not exist until the dialog or
        // a test writes it.
        state->File_ParGen = (dir->path() + "/ParGen.xml").toStdString();
        lang.Load_Default_Lang();
        ctx = std::make_unique<TApp_Context>(TApp_Context{*state, lang, nullptr, {}});
        form = std::make_unique<TFParGen>(*ctx);
    }

    void cleanup()
    {
        // The dialog is destroyed while the hook is still installed, so any box raised during
        // destruction is still captured rather than shown.
        form.reset();
        Set_Message_Hook({});
    }

    void defaultsWithoutFileAndCancelAtOnce()
    {
        Open();
        QCOMPARE(form->windowTitle(), QString("Set Communication"));
        QCOMPARE(form->Get_Params(), TParGen{});
        QCOMPARE(Edit("E_PROFINET_Master_IP1")->text(), QString("192"));
        QCOMPARE(Edit("E_EtherNetIP_GAT4")->text(), QString("1"));
        QCOMPARE(Edit("E_EthConn_Sec_DNS_IP3")->text(), QString("4"));
        QCOMPARE(Edit("E_PROFINET_Master_NameStation")->text(), QString("devicename1"));
        QCOMPARE(Edit("E_EtherNetIP_TunnelPort")->text(), QString("44818"));
        // The tunnel port is shown but cannot be edited, even with no file and nothing checked.
        QVERIFY(!Edit("E_EtherNetIP_TunnelPort")->isEnabled());
        QVERIFY(!Check("CB_EthConn_En_DHCP_WiFi")->isEnabled());
        QVERIFY(!Check("CB_PROFINET_Master_GAT")->isChecked());
        QVERIFY(!form->Is_Change);
        QCOMPARE(form->findChild<CategoryPanel*>("CP_Ethernet_Connection")->caption(),
                 QString("1. Ethernet Connection"));
        QCOMPARE(form->findChild<CategoryPanel*>("CP_EtherNetIP")->caption(), QString("3. EtherNet/IP"));

        // With nothing changed, Cancel closes with no confirmation box, rejects the dialog and
        // writes no file.
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton);
        QVERIFY(boxes.empty());
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(File()));
    }

    void languageSwitchRewritesHeadersAndHints()
    {
        // Entries are replaced by number; Set_Lang rereads them, so the caption keeps its "1. "
        // prefix while its text changes.
        lang[1918] = "Ethernet-Verbindung";
        lang[407] = "Erstes Byte";
        form->Set_Lang();
        QCOMPARE(form->findChild<CategoryPanel*>("CP_Ethernet_Connection")->caption(),
                 QString("1. Ethernet-Verbindung"));
        QCOMPARE(Edit("E_PROFINET_Master_IP1")->toolTip(), QString("Erstes Byte"));
        lang.Load_Default_Lang();
    }

    void loadsFileAndOkWritesIt()
    {
        // The root element is not Par_Gen, yet the values are still loaded: "010" stays as text,
        // "1" checks the WiFi box, "true" leaves the cable box unchecked, and 1000 is kept
        // although it is out of range.
        Write_File("<Other><PROFINET_Master_IP4>010</PROFINET_Master_IP4>"
                   "<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi><EtherNetIP_NB_Input>1000</EtherNetIP_NB_Input>"
                   "<Eth_Conn_DHCP_Cable>true</Eth_Conn_DHCP_Cable></Other>");
        Open();
        QCOMPARE(Edit("E_PROFINET_Master_IP4")->text(), QString("010"));
        QVERIFY(Check("CB_EthConn_En_DHCP_WiFi")->isChecked());
        QVERIFY(!Check("CB_EthConn_En_DHCP_Cable")->isChecked());
        // Loading a file does not count as a change.
        QVERIFY(!form->Is_Change);

        // What the converter cannot run is shown where it is typed, and
        // OK asks before writing it as typed.
        QCOMPARE(Field_Mark(Edit("E_EtherNetIP_NByte_In")), std::optional(quildor::TSeverity::Error));
        // The tooltip is the field's language hint (entry 550), then a blank line, then the rule
        // message.
        QCOMPARE(Edit("E_EtherNetIP_NByte_In")->toolTip(),
                 QString::fromStdString(lang[550]) + "\n\n" +
                     "The number of EtherNet/IP input bytes \"1000\" must be a whole number from 0 to 496.");
        Edit("E_EtherNetIP_IP1")->setText("x");
        QCOMPARE(Field_Mark(Edit("E_EtherNetIP_IP1")), std::optional(quildor::TSeverity::Error));
        // After IP1 is broken, the status line still shows the input-bytes message, not the one
        // for "x".
        QCOMPARE(form->findChild<QLabel*>("L_Rule_Status")->text(),
                 QString("The number of EtherNet/IP input bytes \"1000\" must be a whole number from 0 to 496."));
        // The first OK is answered No, so the window stays open and nothing is accepted.
        answers = {QMessageBox::No};
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, MsgKind::Confirmation);
        QVERIFY(boxes[0].text.contains("\"x\" is not a number from 0 to 255"));
        QVERIFY(form->isVisible());
        // The second OK is answered Yes, so the invalid values are written as typed and the dialog
        // is accepted.
        answers = {QMessageBox::Yes};
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        const TParGen saved = quildor::Read_ParGen(state->File_ParGen);
        QCOMPARE(saved, form->Get_Params());
        QCOMPARE(saved.EtherNetIP_IP1, std::string("x"));
        QCOMPARE(saved.EtherNetIP_NB_Input, std::string("1000"));
        QVERIFY(saved.Eth_Conn_DHCP_WiFi);
        // The written file ends with a version comment after the data.
        QVERIFY(quildor::Read_File(state->File_ParGen)->ends_with("<!--SW_VERSION = 1.007-->"));
    }

    // A gateway outside its subnet is an error; both interfaces on one
    // address (the defaults) only a warning, which OK saves without asking.
    void gatewayAndSharedAddressAreMarked()
    {
        Open();
        // With the defaults both interfaces share one address, which gives only a warning on the
        // EtherNet/IP address.
        QCOMPARE(Field_Mark(Edit("E_EtherNetIP_IP1")), std::optional(quildor::TSeverity::Warning));
        QCOMPARE(form->findChild<QLabel*>("L_Rule_Status")->text(),
                 QString("The PROFINET Master and the EtherNet/IP interface have the same IP address 192.168.0.10."));
        // Changing the last byte from 10 to 11 makes the addresses differ, which clears both the
        // mark and the status line.
        Edit("E_EtherNetIP_IP4")->setText("11");
        QCOMPARE(Field_Mark(Edit("E_EtherNetIP_IP1")), std::nullopt);
        QVERIFY(form->findChild<QLabel*>("L_Rule_Status")->text().isEmpty());
        Check("CB_PROFINET_Master_GAT")->setChecked(true);
        QCOMPARE(Field_Mark(Edit("E_PROFINET_Master_GAT1")), std::nullopt); // 192.168.0.1
        Edit("E_PROFINET_Master_GAT3")->setText("7");
        QCOMPARE(Field_Mark(Edit("E_PROFINET_Master_GAT1")), std::optional(quildor::TSeverity::Error));
        Check("CB_PROFINET_Master_GAT")->setChecked(false); // not used: no rule
        QCOMPARE(Field_Mark(Edit("E_PROFINET_Master_GAT1")), std::nullopt);
        // Returning to 10 brings the warning back, and OK saves despite it without raising a box.
        Edit("E_EtherNetIP_IP4")->setText("10");
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QVERIFY(boxes.empty());
        QCOMPARE(form->result(), int(QDialog::Accepted));
    }

    void longNamesFromTheFileSurviveOk()
    {
        // Edited by hand beyond the edits' limits (31 and 15): kept whole.
        const std::string device(40, 'd');
        const std::string station = "plc-station-twenty";
        // A file edited by hand can hold values longer than the edits would allow while typing.
        Write_File("<Par_Gen><Eth_Conn_Device_Name>" + device +
                   "</Eth_Conn_Device_Name>"
                   "<PROFINET_Master_NAME_STA>" +
                   station + "</PROFINET_Master_NAME_STA></Par_Gen>");
        Open();
        QLineEdit* name = Edit("E_PROFINET_Master_NameStation");
        QCOMPARE(name->text(), QString::fromStdString(station));
        // OK writes the long values back unchanged, with no box.
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QVERIFY(boxes.empty());
        const TParGen saved = quildor::Read_ParGen(state->File_ParGen);
        QCOMPARE(saved.Eth_Conn_Device_Name, device);
        QCOMPARE(saved.PROFINET_Master_NAME_STA, station);

        // Typing stays limited: nothing is added to a long text, and once it
        // is shortened it never grows beyond the larger of limit and length.
        Open();
        name->setFocus();
        name->end(false);
        // The station name has 18 characters, more than the limit of 15, so a typed character is
        // refused.
        QTest::keyClick(name, 'x');
        QCOMPARE(name->text(), QString::fromStdString(station));
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClick(name, 'x');
        // Two backspaces take the text to 16 characters, which is still above the limit, so the
        // "x" is refused and the text stays at 16 (18 - 2).
        QCOMPARE(name->text().size(), qsizetype(station.size() - 2));
        name->clear();
        // Starting from empty, only the first 15 of the 20 characters are accepted.
        QTest::keyClicks(name, QString(20, 'a'));
        QCOMPARE(name->text(), QString(15, 'a'));
    }

    void validationKeepsWindowAndWritesNothing()
    {
        Open();
        // Clicking the box turns DHCP on for the cable interface, which disables the address
        // fields.
        QTest::mouseClick(Check("CB_EthConn_En_DHCP_Cable"), Qt::LeftButton);
        // setText still changes a disabled edit, and OK validates that field too.
        Edit("E_PROFINET_Master_IP4")->setText("256"); // checked although disabled
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        // The error box text is language entry 447; the window stays open and the typed value is
        // kept.
        QCOMPARE(boxes[0].text, QString::fromStdString(lang[447]));
        QVERIFY(form->isVisible());
        QVERIFY(!QFile::exists(File()));
        QCOMPARE(Edit("E_PROFINET_Master_IP4")->text(), QString("256"));
    }

    void writeFailureKeepsWindow()
    {
        // The folder "absent" is never created, so writing on OK fails; one error box appears and
        // the dialog stays open.
        state->File_ParGen = (dir->path() + "/absent/ParGen.xml").toStdString();
        Open();
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QVERIFY(form->isVisible());
    }

    void dhcpRule()
    {
        Open();
        const char* governed[] = {"E_PROFINET_Master_IP1", "E_PROFINET_Master_SM4", "E_PROFINET_Master_GAT2",
                                  "E_EtherNetIP_IP3",      "E_EtherNetIP_SM1",      "E_EtherNetIP_GAT4"};
        const char* free[] = {"E_PROFINET_Master_NameStation", "E_EtherNetIP_NByte_In",
                              "E_EtherNetIP_NByte_Out", "E_EthConn_Pri_DNS_IP1"};
        // Each pass clicks the box once, so the first pass turns DHCP on and the second turns it
        // off again.
        for (const bool on : {true, false}) {
            QTest::mouseClick(Check("CB_EthConn_En_DHCP_Cable"), Qt::LeftButton);
            QCOMPARE(Check("CB_EthConn_En_DHCP_Cable")->isChecked(), on);
            for (const char* n : governed)
                QVERIFY2(Edit(n)->isEnabled() == !on, n);
            // Both gateway checkboxes follow the same rule as the address fields.
            QCOMPARE(Check("CB_PROFINET_Master_GAT")->isEnabled(), !on);
            QCOMPARE(Check("CB_EtherNetIP_GAT")->isEnabled(), !on);
            for (const char* n : free)
                QVERIFY2(Edit(n)->isEnabled(), n);
        }
        // Turning DHCP on and back off still counts as a change, even though the values end where
        // they started.
        QVERIFY(form->Is_Change);
        // A DHCP file opens with the fields disabled.
        form->hide();
        TParGen p;
        p.Eth_Conn_DHCP_Cable = true;
        // The file is written while the dialog is hidden, so the next show loads it with DHCP on.
        quildor::Write_ParGen(state->File_ParGen, p);
        form->show();
        QVERIFY(!Edit("E_EtherNetIP_IP1")->isEnabled());
    }

    void cancelAfterChangeAsks()
    {
        Open();
        Edit("E_EthConn_Device_Name")->setText("plc");
        QVERIFY(form->Is_Change);
        // No keeps the window open and the edits in place.
        answers = {QMessageBox::No};
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, MsgKind::Confirmation);
        QCOMPARE(boxes[0].text, QString("Do you want to exit without saving changes?"));
        QVERIFY(form->isVisible());
        QCOMPARE(Edit("E_EthConn_Device_Name")->text(), QString("plc"));

        // The close box asks too, and Yes drops the edits without writing.
        answers = {QMessageBox::No};
        // Closing through the window goes through the same confirmation as Cancel.
        form->close();
        QCOMPARE(boxes.size(), size_t(2));
        QVERIFY(form->isVisible());
        // Yes closes and rejects the dialog without writing a file.
        answers = {QMessageBox::Yes};
        form->close();
        QCOMPARE(boxes.size(), size_t(3));
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(File()));
    }

    void malformedFileShowsErrorThenDefaults()
    {
        TParGen other;
        other.PROFINET_Master_IP1 = "10";
        other.Eth_Conn_Enable_DNS = true;
        // A valid file is loaded first, so the check below can show that its values are dropped
        // rather than kept.
        quildor::Write_ParGen(state->File_ParGen, other);
        Open();
        QCOMPARE(Edit("E_PROFINET_Master_IP1")->text(), QString("10"));
        form->hide();

        // The PROFINET_Master_IP1 element is never closed, so the XML cannot be parsed.
        Write_File("<Par_Gen><PROFINET_Master_IP1>1</Par_Gen>");
        form->show();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QVERIFY2(boxes[0].text.contains("ParGen.xml"), qPrintable(boxes[0].text));
        // After the error box, which names the file, the dialog shows defaults rather than the
        // values loaded before, and counts no change.
        QCOMPARE(form->Get_Params(), TParGen{});
        QVERIFY(!form->Is_Change);
        // The malformed file is left exactly as it was on disk.
        QCOMPARE(QString::fromStdString(*quildor::Read_File(state->File_ParGen)),
                 QString("<Par_Gen><PROFINET_Master_IP1>1</Par_Gen>"));
    }

    void dotKeyChains()
    {
        Open();
        // Key events need the window to be active before focus and the dot behaviour can be
        // checked.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        struct Case {
            const char* from;
            const char* to; // where the focus is after the dot
        };
        // Each case gives where the focus should be after a dot; when to equals from, the focus is
        // expected to stay put. In every case the dot leaves the text unchanged.
        const Case cases[] = {
            {"E_PROFINET_Master_IP1", "E_PROFINET_Master_IP2"},
            {"E_PROFINET_Master_IP4", "E_PROFINET_Master_SM1"},
            {"E_PROFINET_Master_SM4", "E_PROFINET_Master_GAT1"},
            {"E_PROFINET_Master_GAT4", "E_PROFINET_Master_GAT4"},
            {"E_EthConn_Pri_DNS_IP4", "E_EthConn_Sec_DNS_IP1"},
            {"E_EthConn_Sec_DNS_IP4", "E_EthConn_Sec_DNS_IP4"},
            {"E_EtherNetIP_IP1", "E_EtherNetIP_IP1"},
            {"E_EtherNetIP_GAT3", "E_EtherNetIP_GAT3"},
        };
        // The first field has the focus, and the buttons come after the last field.
        QVERIFY(Edit("E_EthConn_Device_Name")->hasFocus());
        // Tab from the last field of the form lands on OK.
        Edit("E_EtherNetIP_NByte_Out")->setFocus();
        QTest::keyClick(Edit("E_EtherNetIP_NByte_Out"), Qt::Key_Tab);
        QVERIFY(form->findChild<QPushButton*>("Btn_OK")->hasFocus());
        for (const auto& c : cases) {
            QLineEdit* from = Edit(c.from);
            from->setFocus();
            QVERIFY(from->hasFocus());
            const QString before = from->text();
            QTest::keyClick(from, '.');
            QCOMPARE(from->text(), before);
            QVERIFY2(Edit(c.to)->hasFocus(), c.from);
        }
        // A disabled next edit keeps the focus where it is.
        QTest::mouseClick(Check("CB_EthConn_En_DHCP_Cable"), Qt::LeftButton);
        Edit("E_EthConn_Device_Name")->setFocus();
        QTest::keyClick(Edit("E_EthConn_Device_Name"), '.');
        // Here the dot is typed into the text like any other character.
        QCOMPARE(Edit("E_EthConn_Device_Name")->text(), QString("."));
        // Name of station: letters become lower case as typed; a dot is typed.
        QLineEdit* name = Edit("E_PROFINET_Master_NameStation");
        name->clear();
        name->setFocus();
        // Upper-case letters are lowered as they are typed; the dot and the hyphen are kept.
        QTest::keyClicks(name, "PLC.A-1");
        QCOMPARE(name->text(), QString("plc.a-1"));
    }

    void fixedWidthAndWheel()
    {
        Open();
        // The width is fixed at 460: a resize to 700 falls back to 460, while the new height of
        // 320 is kept.
        QCOMPARE(form->width(), 460);
        form->resize(700, 320);
        QTRY_COMPARE(form->width(), 460);
        QCOMPARE(form->height(), 320);

        auto* cpg = form->findChild<CategoryPanelGroup*>("CPG");
        QScrollBar* bar = cpg->verticalScrollBar();
        // The scroll range depends on layout, so the test waits until it is non-zero.
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        const QPoint pos = cpg->viewport()->rect().center();
        // A positive delta is a notch upward and a negative one a notch downward; 120 is one
        // standard notch.
        auto wheel = [&](int delta) {
            QWheelEvent ev(pos, cpg->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(cpg->viewport(), &ev);
        };
        wheel(-120);
        const int lines = QApplication::wheelScrollLines();
        // One notch scrolls wheelScrollLines single steps, capped at the maximum; for example, 3
        // lines of 20 pixels scroll 60.
        QCOMPARE(bar->value(), std::min(bar->maximum(), lines * bar->singleStep()));
        wheel(120);
        QCOMPARE(bar->value(), 0);

        // A collapsed panel leaves only its header.
        auto* cp = form->findChild<CategoryPanel*>("CP_PROFINET_Master");
        // A click on the header collapses the panel to the group's header height and hides its
        // fields.
        QTest::mouseClick(cp->header(), Qt::LeftButton);
        QVERIFY(cp->isCollapsed());
        QCOMPARE(cp->height(), cpg->headerHeight());
        QVERIFY(!Edit("E_PROFINET_Master_IP1")->isVisible());
    }
};

QTEST_MAIN(TestParGen)
#include "test_parGen.moc"
