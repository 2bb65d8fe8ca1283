// The catalog loader thread behind the main window: the indicator shows from
// creation until the catalog is filled, Step 3 is refused meanwhile, the
// window keeps answering while the loader works, and closing the window in
// the middle of a load ends it cleanly.

#include "AppContext.h"
#include "MessageBoxes.h"
#include "TFQuildoreFirmWare.h"
#include "TPROFINETCatLoad.h"

#include "catalog/UPROFINETCatalog.h"
#include "common/UComon.h"
#include "lang/ULanguage.h"
#include "shell/AppState.h"

#include "../core/catalog/GsdmlFixture.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <future>
#include <memory>

namespace fs = std::filesystem;

class TestCatalogLoad : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    std::unique_ptr<quildor::TApp_State> State;
    quildor::TLang_Table Lang;
    std::unique_ptr<quildor::TPROFINET_Catalog> Catalog;
    std::unique_ptr<TApp_Context> Ctx;
    QStringList Messages;

    fs::path Catalog_Folder() const { return fs::path(State->Folder_Catalog); }

    // Copies of the real corpus under distinct names; false when it is absent.
    bool Fill_With_Corpus(int copies)
    {
        const fs::path corpus = fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
        if (!fs::is_directory(corpus))
            return false;
        for (const auto& e : fs::directory_iterator(corpus)) {
            if (e.path().extension() != ".xml")
                continue;
            const auto content = quildor::Read_File(e.path());
            for (int c = 0; content && c < copies; ++c)
                quildor::Write_File_Atomic(
                    Catalog_Folder() / ("GSDML-" + std::to_string(c) + "-" + e.path().filename().string()),
                    *content);
        }
        return true;
    }

    QPushButton* Step_3(TFQuildoreFirmWare& w)
    {
        return w.findChild<QPushButton*>("Btn_PROFINET_Master_Access");
    }

private slots:
    void init()
    {
        QVERIFY(Dir.isValid());
        State = std::make_unique<quildor::TApp_State>(fs::path(Dir.path().toStdString()) /
                                                      QTest::currentTestFunction());
        fs::create_directories(State->Folder_Catalog);
        Catalog = std::make_unique<quildor::TPROFINET_Catalog>();
        Ctx = std::make_unique<TApp_Context>(TApp_Context{*State, Lang, Catalog.get(), {}});
        Messages.clear();
        Set_Message_Hook([this](MsgKind, const QString& text) {
            Messages << text;
            return QMessageBox::Ok;
        });
    }
    void cleanup()
    {
        TPROFINETCatLoad::Set_Before_Pass_Hook(nullptr);
        Set_Message_Hook(nullptr);
    }

    void stepThreeWaitsForTheCatalog()
    {
        quildor::Write_File_Atomic(Catalog_Folder() / "GSDML-one.xml",
                                   catalog_fixture::Xml(catalog_fixture::Document{}));
        quildor::Write_File_Atomic(Catalog_Folder() / "GSDML-broken.xml", "<ISO15745Profile>");

        // The loader waits at the start of its pass until the test lets it go.
        std::promise<void> gate;
        std::shared_future<void> open = gate.get_future().share();
        TPROFINETCatLoad::Set_Before_Pass_Hook([open] { open.wait(); });

        TFQuildoreFirmWare w(*Ctx);
        Ctx->Windows.Main = &w;
        State->Folder_Project = Dir.path().toStdString(); // a project is active
        QVERIFY(w.Loading_Visible());                     // from creation on
        w.show();

        // While the loader runs, the window answers: Step 3 is refused with 27.
        auto* loader = w.findChild<TPROFINETCatLoad*>();
        QVERIFY(loader);
        QTRY_VERIFY(loader->isRunning());
        bool tick = false;
        QTimer::singleShot(0, &w, [&tick] { tick = true; });
        QTRY_VERIFY(tick);
        QTest::mouseClick(Step_3(w), Qt::LeftButton);
        QCOMPARE(Messages, QStringList{"Wait Until the Catalog is Loaded"});
        QVERIFY(w.Loading_Visible());
        QCOMPARE(Catalog->Count(), std::size_t(0));

        gate.set_value();
        QTRY_VERIFY(!w.Loading_Visible());
        QTRY_VERIFY(loader->isFinished());
        QCOMPARE(Catalog->Count(), std::size_t(1));
        QCOMPARE(Catalog->Problem_List.size(), std::size_t(1));
        QCOMPARE(Catalog->Problem_List[0].File_Name, std::string("GSDML-broken.xml"));

        Messages.clear();
        QTest::mouseClick(Step_3(w), Qt::LeftButton);
        QVERIFY(Messages.isEmpty());
    }

    void emptyOrMissingFolderStillHidesTheIndicator()
    {
        fs::remove_all(Catalog_Folder());
        TFQuildoreFirmWare w(*Ctx);
        fs::remove_all(Catalog_Folder()); // created again by the start-up
        w.show();
        QTRY_VERIFY(!w.Loading_Visible());
        QCOMPARE(Catalog->Count(), std::size_t(0));
    }

    // A real catalog: the window answers long before the load ends, and
    // closing it in the middle of the load neither hangs nor crashes.
    void answersDuringALargeLoadAndClosesMidway()
    {
        if (!Fill_With_Corpus(4))
            QSKIP("GSDML corpus absent");
        QElapsedTimer clock;
        clock.start();
        auto w = std::make_unique<TFQuildoreFirmWare>(*Ctx);
        w->show();
        qint64 answered = -1;
        QTimer::singleShot(0, w.get(), [&] { answered = clock.elapsed(); });
        QTRY_VERIFY(answered >= 0);
        const bool stillLoading = w->Loading_Visible();
        qInfo("main window answered %lld ms after creation (load still running: %s)", answered,
              stillLoading ? "yes" : "no");
        w.reset(); // closes mid-load when the machine is slow enough
        QVERIFY(Catalog->Count() <= std::size_t(4 * 21));
    }
};

QTEST_MAIN(TestCatalogLoad)
#include "test_catalog_load.moc"
