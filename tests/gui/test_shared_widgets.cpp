// Pieces the windows share: the IPv4 address edit and the mnemonic of a
// caption.

#include "GuiCommon.h"
#include "IPv4Edit.h"

#include <QSignalSpy>
#include <QtTest>

class TestSharedWidgets : public QObject {
    Q_OBJECT

private slots:
    void ipv4EditTakesOnlyAddresses()
    {
        TIPv4_Edit edit;
        QSignalSpy valid(&edit, &TIPv4_Edit::Address_Valid_Changed);
        QTest::keyClicks(&edit, "192.168.0x.1a"); // letters never get in
        QCOMPARE(edit.text(), QString("192.168.0.1"));
        QVERIFY(edit.Address());
        QCOMPARE(*edit.Address(), (std::array<std::uint8_t, 4>{192, 168, 0, 1}));
        QCOMPARE(valid.count(), 1);
        QCOMPARE(valid.takeFirst().at(0).toBool(), true);

        const struct {
            const char* text;
            bool address;
        } cases[] = {
            {"10.0.0.1", true}, {"255.255.255.255", true}, {"256.1.1.1", false},
            {"1.2.3", false},   {"1..2.3", false},         {"", false},
        };
        for (const auto& c : cases) {
            edit.setText(c.text);
            QVERIFY2(edit.Address().has_value() == c.address, c.text);
        }
        edit.Set_Address({127, 0, 0, 1});
        QCOMPARE(edit.text(), QString("127.0.0.1"));

        // Blanks around the parts are an address, as in the project files.
        edit.clear();
        QTest::keyClicks(&edit, " 10 . 0 .0. 7 ");
        QCOMPARE(*edit.Address(), (std::array<std::uint8_t, 4>{10, 0, 0, 7}));
        // A fourth digit or a fifth part never gets in.
        edit.clear();
        QTest::keyClicks(&edit, "1921.168.0.1.5");
        QCOMPARE(edit.text(), QString("192.168.0.15"));
        // A text of another shape, read from a file, can still be mended
        // key by key; Return still reaches the window.
        edit.setText("192,168,0,1");
        QSignalSpy returned(&edit, &QLineEdit::returnPressed);
        edit.setCursorPosition(4);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, ".");
        QCOMPARE(edit.text(), QString("192.168,0,1"));
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(returned.count(), 1);
    }

    void mnemonicMarksTheLetter()
    {
        const struct {
            const char* caption;
            const char* letter;
            const char* shown;
        } cases[] = {
            {"Set Communication", "S", "&Set Communication"},
            {"Konfiguration öffnen", "f", "Kon&figuration öffnen"}, // the first occurrence
            {"PROFINET-Zugriff", "p", "&PROFINET-Zugriff"},
            {"Save & Close", "C", "Save && &Close"}, // the caption's own ampersand stays
            {"Update", "X", "Update (&X)"},          // a letter it lacks
            {"Update", "", "Update"},
        };
        for (const auto& c : cases)
            QCOMPARE(With_Mnemonic(QString::fromUtf8(c.caption), c.letter), QString::fromUtf8(c.shown));
    }
};

QTEST_MAIN(TestSharedWidgets)
#include "test_shared_widgets.moc"
