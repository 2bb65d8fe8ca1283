/*
 * Builds the per-test window environment and two helpers that walk item models. The constructor
 * places the workspace in a named subfolder of the temporary folder, creates its catalog folder,
 * and loads the default texts. It then wraps state, texts and catalog in a context and installs
 * message and file dialog hooks. These hooks record into the fixture and answer with Answer and
 * Picked, and the destructor removes them again. Device_Leaves and Tree_Text walk the model depth
 * first from the root, looking only at column 0.
 */
#include "Gui_Fixture.h"

#include <QAbstractItemView>
#include <QTreeView>
#include <QtTest>

#include <functional>

TGui_Fixture::TGui_Fixture(const QString& name)
{
    // Without the temporary folder nothing can be written, so qFatal ends the whole test program.
    if (!Dir.isValid())
        qFatal("no temporary folder");
    State = std::make_unique<quildor::TApp_State>(Temp() / name.toStdString());
    std::filesystem::create_directories(State->Folder_Catalog);
    Lang.Load_Default_Lang();
    Catalog = std::make_unique<quildor::TPROFINET_Catalog>();
    // The context holds State, Lang and the catalog by reference or pointer; Ctx is declared last,
    // so it is destroyed before them.
    Ctx = std::make_unique<TApp_Context>(TApp_Context{*State, Lang, Catalog.get(), {}});
    // The hooks capture this; the destructor clears them so a later box or dialog never reaches a
    // destroyed fixture.
    Set_Message_Hook([this](MsgKind kind, const QString& text) {
        Messages << text;
        Kinds << kind;
        return Answer;
    });
    Set_File_Dialog_Hook([this](const QString&, const QString&) {
        ++Dialogs;
        return Picked;
    });
}

TGui_Fixture::~TGui_Fixture()
{
    Set_Message_Hook(nullptr);
    Set_File_Dialog_Hook(nullptr);
}

QModelIndexList Device_Leaves(const QAbstractItemView* view, int deviceRole)
{
    QModelIndexList out;
    const QAbstractItemModel* model = view->model();
    // The walk goes through std::function so the lambda can call itself. Children are visited
    // whether or not the view has them expanded, which is how collapsed devices are found.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex i = model->index(r, 0, parent);
            if (i.data(deviceRole).toBool())
                out << i;
            walk(i);
        }
    };
    walk({});
    return out;
}

QString Tree_Text(const QTreeView* view, int deviceRole)
{
    QString s;
    const QAbstractItemModel* model = view->model();
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex i = model->index(r, 0, parent);
            // Each level indents two spaces, so a device two levels down, say "X", gives "    X
            // *".
            s += QString(depth * 2, ' ') + i.data().toString();
            if (i.data(deviceRole).toBool())
                s += " *";
            if (view->isExpanded(i))
                s += " (open)";
            s += "\n";
            walk(i, depth + 1);
        }
    };
    walk({}, 0);
    return s;
}
