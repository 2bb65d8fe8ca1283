// What every window shares, checked over all the windows the program
// creates: a language change reaches each one, every button has an
// accessible name, a window restored by the window system keeps what is
// typed, and an error escaping a handler ends in the error box.

#include "AppContext.h"
#include "AppWindows.h"
#include "MessageBoxes.h"
#include "TFAbout.h"
#include "TFBoot.h"
#include "TFNew_Project.h"
#include "TFOpenConf.h"
#include "TFPROFINETCatalog.h"
#include "TFPROFINET_Modules_Def.h"
#include "TFPROFINET_Network_Access.h"
#include "TFParGen.h"
#include "TFProcess_Image.h"
#include "TFQuildoreFirmWare.h"
#include "TFSoftOptions.h"
#include "WindowBase.h"

#include "catalog/UPROFINETCatalog.h"
#include "common/Errors.h"
#include "lang/ULanguage.h"
#include "shell/AppState.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace {

// Every window, created in the program's order.
struct Program {
    explicit Program(const QString& folder) : State(std::filesystem::path(folder.toStdString()))
    {
        Main = std::make_unique<TFQuildoreFirmWare>(Ctx);
        Create_Windows(Ctx, *Main);
    }
    std::vector<TWindow_Base*> Dialogs() const
    {
        const TApp_Windows& w = Ctx.Windows;
        return {w.New_Project, w.OpenConf, w.About,          w.SoftOptions, w.Boot,
                w.ParGen,      w.Catalog,  w.Network_Access, w.Modules_Def, w.Process_Image};
    }

    quildor::TApp_State State;
    quildor::TLang_Table Lang;
    quildor::TPROFINET_Catalog Catalog;
    TApp_Context Ctx{State, Lang, &Catalog, {}};
    std::unique_ptr<TFQuildoreFirmWare> Main;
};

} // namespace

class TestWindowBase : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> Tmp;
    QStringList Messages;

private slots:
    void init()
    {
        QVERIFY(Tmp.emplace().isValid());
        Messages.clear();
        Set_Message_Hook([this](MsgKind, const QString& text) {
            Messages << text;
            return QMessageBox::Ok;
        });
    }
    void cleanup()
    {
        Set_Message_Hook(nullptr);
        Tmp.reset();
    }

    void languageChangeReachesEveryWindow()
    {
        Program p(Tmp->path());
        for (int i = 0; i < quildor::Lang_Table_Size; ++i)
            p.Lang[i] = "~" + p.Lang[i];
        p.Main->Change_Language();
        QVERIFY(p.Main->findChild<QPushButton*>("Btn_New")->text().remove('&').startsWith("~"));
        for (TWindow_Base* w : p.Dialogs())
            if (w != p.Ctx.Windows.About) // its texts are fixed, none from the table
                QVERIFY2(w->windowTitle().startsWith("~"),
                         qPrintable(w->objectName() + ": " + w->windowTitle()));
    }

    // Every named button of every window (icon-only ones too) carries its
    // caption, or its hint when it has none, as its accessible name.
    void everyButtonHasAnAccessibleName()
    {
        Program p(Tmp->path());
        std::vector<QWidget*> windows{p.Main.get()};
        for (TWindow_Base* w : p.Dialogs())
            windows.push_back(w);
        for (QWidget* w : windows) {
            if (w != p.Main.get())
                Update_Accessible_Names(w); // what a show does
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                if (b->window() != w || b->objectName().isEmpty() || b->objectName().startsWith("qt_"))
                    continue; // another window's, or part of one of Qt's own widgets
                QString caption = b->text();
                caption.remove('&');
                const QString expected = caption.trimmed().isEmpty() ? b->toolTip() : caption;
                const QString where = w->objectName() + "/" + b->objectName();
                QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(where));
                if (!expected.isEmpty()) // else one of Qt's own, named by Qt
                    QCOMPARE(b->accessibleName(), expected);
            }
        }
        for (const char* icon : {"Btn_Info", "Btn_Opz", "Btn_Close"})
            QVERIFY(!p.Main->findChild<QAbstractButton*>(icon)->accessibleName().isEmpty());
    }

    void restoredWindowKeepsWhatIsTyped()
    {
        Program p(Tmp->path());
        auto* dlg = p.Ctx.Windows.New_Project;
        auto* edit = dlg->findChild<QLineEdit*>("E_New_Proj");
        dlg->show();
        QTest::keyClicks(edit, "Line 7");
        // The window system shows it again after a minimise: a spontaneous show.
        QShowEvent restore;
        QSpontaneKeyEvent::setSpontaneous(&restore);
        QApplication::instance()->notify(dlg, &restore);
        QCOMPARE(edit->text(), QString("Line 7"));
        dlg->hide();
        dlg->show(); // a show the program asks for starts afresh
        QCOMPARE(edit->text(), QString());
        dlg->hide();
    }

    void anyErrorEscapingAHandlerShowsTheErrorBox()
    {
        QWidget parent;
        QVERIFY(!Guarded(&parent, [] { throw std::runtime_error("plain failure"); }));
        QVERIFY(!Guarded(&parent, [] { throw quildor::QuildorError("our failure"); }));
        QVERIFY(Guarded(&parent, [] {}));
        QCOMPARE(Messages, (QStringList{"plain failure", "our failure"}));
    }
};

QTEST_MAIN(TestWindowBase)
#include "test_window_base.moc"
