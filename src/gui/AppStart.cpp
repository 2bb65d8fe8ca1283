/*
 * Start-up helpers for the windows: claiming the workspace lock, with an error message when
 * another program holds it, and installing Qt's own translations for the current language, redone
 * on each Language_Changed signal.
 */
#include "AppStart.h"

#include "GuiCommon.h"
#include "MessageBoxes.h"

#include "shell/Workspace_Lock.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
constexpr int Text_Workspace_In_Use = 85;
constexpr int Text_Qt_Locale = 86;
} // namespace

bool Claim_Workspace(TApp_Context& ctx, quildor::TWorkspace_Lock& lock, QWidget* parent)
{
    // Only Held stops the start; Unlockable also returns true, so a workspace where no lock file
    // can be made is used without a lock.
    const auto result = lock.Acquire(ctx.State.Folder_Workspace);
    if (result != quildor::TWorkspace_Lock::TResult::Held)
        return true;
    QString text = Lang_Text(ctx, Text_Workspace_In_Use) + QStringLiteral("\n\n") +
                   QString::fromStdString(ctx.State.Folder_Workspace);
    if (lock.Holder() > 0)
        text += QStringLiteral(" (PID %1)").arg(lock.Holder());
    Show_Message(parent, MsgKind::Error, text);
    return false;
}

TQt_Translations::TQt_Translations(TApp_Context& ctx, QObject* parent) : QObject(parent), FCtx(ctx)
{
    connect(ctx.Events.get(), &TApp_Events::Language_Changed, this, &TQt_Translations::Apply);
}

TQt_Translations::~TQt_Translations()
{
    // The translator is removed from the application before the unique_ptr deletes it.
    if (FTranslator)
        QCoreApplication::removeTranslator(FTranslator.get());
}

bool TQt_Translations::Apply()
{
    // The previous translator goes first, so switching back to English leaves none installed.
    if (FTranslator) {
        QCoreApplication::removeTranslator(FTranslator.get());
        FTranslator.reset();
    }
    const QString locale = Lang_Text(FCtx, Text_Qt_Locale).trimmed();
    // Returns false when the text table names no Qt locale, or names English.
    if (locale.isEmpty() || locale == QLatin1String("en"))
        return false;
    auto translator = std::make_unique<QTranslator>();
    // qt_xx loads qtbase_xx and the other modules' files it names.
    if (!translator->load(QLocale(locale), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    FTranslator = std::move(translator);
    return true;
}
