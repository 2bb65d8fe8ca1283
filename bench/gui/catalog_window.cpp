// The catalog window over the whole real corpus: opening it (the catalog
// walk, the item model and the first paint) and one search keystroke (the
// filter over every device, the tree opened on the matches). Both must stay
// well under a frame's worth of waiting for a typist.

#include "AppContext.h"
#include "TFPROFINETCatalog.h"

#include "catalog/Catalog_Walk.h"
#include "catalog/UPROFINETCatLoad.h"
#include "catalog/UPROFINETCatalog.h"
#include "lang/ULanguage.h"
#include "shell/AppState.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {
const fs::path kCorpus = fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
} // namespace

class BenchCatalogWindow : public QObject {
    Q_OBJECT

    QTemporaryDir Tmp;
    std::unique_ptr<quildor::TPROFINET_Catalog> Catalog;
    std::unique_ptr<quildor::TApp_State> State;
    quildor::TLang_Table Lang;
    std::unique_ptr<TApp_Context> Ctx;

private slots:
    void initTestCase()
    {
        if (!fs::exists(kCorpus))
            QSKIP("corpus not present");
        const fs::path folder = fs::path(Tmp.path().toStdString()) / "catalog";
        fs::create_directories(folder);
        for (const auto& e : fs::directory_iterator(kCorpus)) {
            const fs::path target = folder / e.path().filename();
            fs::copy_file(e.path(), target);
            fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
        }
        Catalog = std::make_unique<quildor::TPROFINET_Catalog>();
        quildor::Load_Catalog_Folder(*Catalog, folder);
        QVERIFY(Catalog->Count() > 10);
        State = std::make_unique<quildor::TApp_State>(fs::path(Tmp.path().toStdString()));
        Lang.Load_Default_Lang();
        Ctx = std::make_unique<TApp_Context>(TApp_Context{*State, Lang, Catalog.get(), {}});
        qInfo("catalog: %zu files, %zu devices", Catalog->Count(),
              quildor::Build_Catalog_Tree(*Catalog)->Leaves.size());
    }

    void catalogWalk()
    {
        std::size_t leaves = 0;
        QBENCHMARK
        {
            leaves = quildor::Build_Catalog_Tree(*Catalog)->Leaves.size();
        }
        QVERIFY(leaves > 0);
    }

    void openWindow()
    {
        TFPROFINETCatalog w(*Ctx);
        QBENCHMARK
        {
            w.show();
            QCoreApplication::processEvents(); // lay out and paint once
            w.hide();
        }
    }

    // One keystroke that narrows the whole tree to a few devices, and the
    // one that brings the whole tree back.
    void searchKeystroke_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("family with a blank") << "ET 200";
        QTest::newRow("order number") << "6ES7";
        QTest::newRow("nothing matches") << "no such device";
    }
    void searchKeystroke()
    {
        QFETCH(QString, text);
        TFPROFINETCatalog w(*Ctx);
        w.show();
        QCoreApplication::processEvents();
        auto* search = w.findChild<QLineEdit*>("E_Search");
        QBENCHMARK
        {
            search->setText(text);
            QCoreApplication::processEvents();
            search->clear();
            QCoreApplication::processEvents();
        }
    }
};

QTEST_MAIN(BenchCatalogWindow)
#include "catalog_window.moc"
