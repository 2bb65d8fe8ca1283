#pragma once

// What most window tests need: a fresh workspace in a temporary folder, the
// built-in English texts, an empty catalog and a context over them, with
// every message box and file dialog answered by the test and recorded.
// Create one per test function (in init) and drop it in cleanup.

#include "AppContext.h"
#include "MessageBoxes.h"

#include "catalog/UPROFINETCatalog.h"
#include "lang/ULanguage.h"
#include "shell/AppState.h"

#include <QList>
#include <QModelIndexList>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

class QAbstractItemView;
class QTreeView;

class TGui_Fixture {
public:
    // The workspace is the folder `name` in a new temporary folder; its
    // catalog folder exists.
    explicit TGui_Fixture(const QString& name);
    ~TGui_Fixture(); // takes the hooks away again
    TGui_Fixture(const TGui_Fixture&) = delete;
    TGui_Fixture& operator=(const TGui_Fixture&) = delete;

    std::filesystem::path Temp() const { return std::filesystem::path(Dir.path().toStdString()); }
    std::filesystem::path Catalog_Folder() const { return std::filesystem::path(State->Folder_Catalog); }

    QTemporaryDir Dir;
    std::unique_ptr<quildor::TApp_State> State;
    quildor::TLang_Table Lang;
    std::unique_ptr<quildor::TPROFINET_Catalog> Catalog;
    std::unique_ptr<TApp_Context> Ctx;

    // Message boxes: each text and kind, answered with Answer.
    QList<QString> Messages;
    QList<MsgKind> Kinds;
    QMessageBox::StandardButton Answer = QMessageBox::No;
    // File dialogs: each one counted, answered with Picked (empty: cancelled).
    QString Picked;
    int Dialogs = 0;
};

// Every entry of `view`'s model whose role `deviceRole` is true, collapsed
// ones included, in display order.
QModelIndexList Device_Leaves(const QAbstractItemView* view, int deviceRole = Qt::UserRole);

// The tree as indented text: "*" after a device (role `deviceRole`),
// "(open)" after an expanded entry; entries the view's model leaves out are
// not there.
QString Tree_Text(const QTreeView* view, int deviceRole = Qt::UserRole);
