#pragma once

// What the program entry does around the windows: one program per
// workspace, and Qt's own texts (standard buttons, file dialogs) in the
// language the engineer chose.

#include "AppContext.h"

#include <QObject>
#include <memory>

class QTranslator;
class QWidget;

namespace quildor {
class TWorkspace_Lock;
}

// Takes the workspace of `ctx` into `lock`. When another running copy holds
// it, tells the engineer (text 85, over `parent`) and returns false: the
// program must stop before it shows a window. A workspace where no lock can
// be made (a read-only folder) is used without one.
bool Claim_Workspace(TApp_Context& ctx, quildor::TWorkspace_Lock& lock, QWidget* parent);

// Loads Qt's translations for the language in use into the application, now
// and on every language change. Each language file names the locale of Qt's
// translations in text 86 ("it", "de"); "en", or a locale Qt has no
// translation for, leaves Qt's texts English.
class TQt_Translations : public QObject {
    Q_OBJECT
public:
    TQt_Translations(TApp_Context& ctx, QObject* parent = nullptr);
    ~TQt_Translations() override;

    // Installs the translation for the current language; true when one is in use.
    bool Apply();

private:
    TApp_Context& FCtx;
    std::unique_ptr<QTranslator> FTranslator;
};
