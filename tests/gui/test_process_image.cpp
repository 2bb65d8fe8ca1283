// The process-image window, offscreen: opened on a project it shows the
// rows and totals of the map, the picture names each block, the export
// writes the CSV, and a project that does not compile gives the error box.

#include "AppContext.h"
#include "MessageBoxes.h"
#include "TFProcess_Image.h"
#include "common/UComon.h"
#include "common/XmlFile.h"
#include "lang/ULanguage.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

// Builds a small project in a temporary folder from fixture files, loads it into the process-image
// window and checks the map rows, the totals and labels, hit-testing and tooltips in the picture,
// the CSV export and the failure path. Load_Project is called before the window is shown and
// returns false when the project cannot be loaded. Message boxes are recorded and answered Ok. The
// file-dialog hook is set by each export test and cleared in cleanup together with the message
// hook.
class TestProcessImage : public QObject {
    Q_OBJECT

private:
    std::vector<std::pair<MsgKind, QString>> boxes;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<quildor::TApp_State> state;
    quildor::TLang_Table lang;
    std::unique_ptr<TApp_Context> ctx;
    std::unique_ptr<TFProcess_Image> form;
    // P1 inside the temporary folder; Write_Project fills it and each test loads it.
    fs::path project;

    template <class T> T* Child(const char* name) { return form->findChild<T*>(name); }

    // The golden sample project with its first two devices, and the
    // EtherNet/IP input bytes set to `eipInput`.
    void Write_Project(const char* eipInput)
    {
        // QUILDOR_FIXTURES_DIR comes from the build and locates the fixture files.
        const fs::path golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";
        fs::create_directories(project / "bin");
        fs::copy(golden / "GSDML", project / "GSDML");
        std::string parGen = quildor::Read_File(golden / "ParGen.xml").value_or("");
        const std::string key = "<EtherNetIP_NB_Input>64<";
        // The golden file must contain this exact text; otherwise find returns npos and replace
        // throws std::out_of_range.
        parGen.replace(parGen.find(key), key.size(), std::string("<EtherNetIP_NB_Input>") + eipInput + "<");
        quildor::Write_File_Atomic(project / "ParGen.xml", parGen);
        pugi::xml_document doc;
        QVERIFY(quildor::Load_Xml_File(doc, golden / "PROFINET_Master_Network.xml"));
        pugi::xml_node network = doc.child("PROFINET_Master_Network").child("Network");
        // Drops the last child of the network node, leaving the devices the map is built from.
        network.remove_child(network.last_child());
        quildor::Save_Xml_File_Atomic(doc, project / "PROFINET_Master_Network.xml");
    }

private slots:
    void init()
    {
        boxes.clear();
        Set_Message_Hook([this](MsgKind kind, const QString& text) {
            boxes.emplace_back(kind, text);
            return QMessageBox::Ok;
        });
        dir = std::make_unique<QTemporaryDir>();
        project = fs::path(dir->path().toStdString()) / "P1";
        state = std::make_unique<quildor::TApp_State>(dir->path().toStdString());
        lang.Load_Default_Lang();
        ctx = std::make_unique<TApp_Context>(TApp_Context{*state, lang, nullptr, {}});
        form = std::make_unique<TFProcess_Image>(*ctx);
    }

    void cleanup()
    {
        form.reset();
        Set_Message_Hook({});
        Set_File_Dialog_Hook({});
    }

    void showsRowsTotalsAndPicture()
    {
        // Twenty input bytes is below the 26 the map uses, so the input area overflows while the
        // 22 output bytes fit in 32.
        Write_Project("20");
        QVERIFY(form->Load_Project(project));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->windowTitle(), QString("Process Image"));

        const auto& map = form->Map();
        auto* rows = Child<QTableWidget>("ACG_Map");
        QCOMPARE(rows->rowCount(), int(map.Entries.size()));
        // The row count is fixed for this fixture; editing the golden files changes it.
        QCOMPARE(rows->rowCount(), 28);
        QCOMPARE(rows->horizontalHeaderItem(4)->text(), QString("Submodule"));
        // Device 0's DI 8 input: slot 1, subslot 1, 2 bytes at offset 3, "Status".
        QCOMPARE(rows->item(3, 1)->text(), QString("bh-io-100-a"));
        QCOMPARE(rows->item(3, 4)->text(), QString("DI 8"));
        QCOMPARE(rows->item(3, 5)->text(), QString("Input"));
        QCOMPARE(rows->item(3, 6)->text(), QString("3"));
        QCOMPARE(rows->item(3, 7)->text(), QString("2"));
        QCOMPARE(rows->item(3, 8)->text(), QString("1"));

        auto* totals = Child<QTableWidget>("ACG_Totals");
        QCOMPARE(totals->rowCount(), 3);
        QCOMPARE(totals->item(0, 2)->text(), QString("17"));
        QCOMPARE(totals->item(1, 3)->text(), QString("8"));
        // The last totals row holds the network-wide sums that the two labels below compare
        // against the configured sizes.
        QCOMPARE(totals->item(2, 1)->text(), QString("Network"));
        QCOMPARE(totals->item(2, 2)->text(), QString("26"));
        QCOMPARE(totals->item(2, 3)->text(), QString("22"));
        QCOMPARE(Child<QLabel>("L_Total_In")->text(),
                 QString("Input area: 26 of 20 bytes (EtherNetIP_NB_Input)"));
        QCOMPARE(Child<QLabel>("L_Total_Out")->text(),
                 QString("Output area: 22 of 32 bytes (EtherNetIP_NB_Output)"));
        QVERIFY(map.Overflows(quildor::TImage_Area::In));
        QVERIFY(!map.Overflows(quildor::TImage_Area::Out));

        // The picture: hovering a block names its entry.
        auto* picture = Child<TProcess_Image_Picture>("P_Picture");
        // A size is set so that block rectangles exist without relying on the window's layout.
        picture->resize(800, 400);
        const QRectF block = picture->Block_Rect(3);
        QVERIFY(!block.isEmpty());
        QCOMPARE(picture->Entry_At(block.center().toPoint()), 3);
        QCOMPARE(
            picture->Tool_Tip_Of(3),
            QString("Device 0 (bh-io-100-a), slot 1, subslot 1: DI 8 - in, 2 bytes at offset 3, options 1"));
        // A point at the corner hits no block, which gives -1.
        QCOMPARE(picture->Entry_At(QPoint(1, 1)), -1);
        // A picture is saved only when this variable names a file.
        const QString shot = qEnvironmentVariable("QUILDOR_PROCESS_IMAGE_SHOT");
        if (!shot.isEmpty())
            picture->grab().save(shot);

        // Every control can be named by assistive tools.
        for (const char* name :
             {"ACG_Map", "ACG_Totals", "Btn_Export_CSV", "Btn_Close", "P_Picture", "SB_Picture", "TS_Views"})
            QVERIFY2(!form->findChild<QWidget*>(name)->accessibleName().isEmpty(), name);
        QVERIFY(boxes.empty());
    }

    void exportWritesTheCsv()
    {
        Write_Project("64");
        QVERIFY(form->Load_Project(project));
        const fs::path csv = project / "map.csv";
        QString asked;
        Set_File_Dialog_Hook([&](const QString& caption, const QString&) {
            asked = caption;
            return QString::fromStdString(csv.string());
        });
        QTest::mouseClick(Child<QPushButton>("Btn_Export_CSV"), Qt::LeftButton);
        QCOMPARE(asked, QString("Save Process Image Map"));
        // The file on disk must match Process_Image_Map_Csv byte for byte.
        QCOMPARE(quildor::Read_File(csv).value_or(""), quildor::Process_Image_Map_Csv(form->Map()));
        // rfind at position 0 checks that the file starts with this header.
        QVERIFY(quildor::Read_File(csv).value_or("").rfind("device,name_of_station,slot", 0) == 0);

        // Cancelled: nothing written.
        fs::remove(csv);
        // An empty path stands for a cancelled dialog.
        Set_File_Dialog_Hook([](const QString&, const QString&) { return QString(); });
        QTest::mouseClick(Child<QPushButton>("Btn_Export_CSV"), Qt::LeftButton);
        QVERIFY(!fs::exists(csv));
        QVERIFY(boxes.empty());
    }

    void projectThatDoesNotCompileGivesTheErrorBox()
    {
        Write_Project("64");
        // A truncated Par_Gen root cannot be loaded, so the load fails with one error box.
        quildor::Write_File_Atomic(project / "ParGen.xml", "<Par_Gen>");
        QVERIFY(!form->Load_Project(project));
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].first, MsgKind::Error);
    }
};

QTEST_MAIN(TestProcessImage)
#include "test_process_image.moc"
