#pragma once

// What every dialog of the configurator shares: the context, the text of a
// table slot, FormShow on a show the program asked for (not when the window
// system restores a minimised window, which must not wipe what the engineer
// is typing), a language change reaching Set_Lang through one signal, and
// the guard every event handler runs in.

#include "AppContext.h"
#include "MessageBoxes.h"

#include <QDialog>
#include <QString>
#include <exception>
#include <utility>

// Runs `handler`. An error escaping it (ours, or any other std::exception)
// is shown in the standard error box over `parent` and the rest of the
// handler does not run. Returns false when it caught one.
template <class F> bool Guarded(QWidget* parent, F&& handler)
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const std::exception& e) {
        Show_Error_Box(parent, QString::fromStdString(e.what()));
    }
    return false;
}

// Gives every button under `root` an accessible name: its caption, or its
// hint when it shows only an icon, so screen readers and UI automation can
// find it. Run after the texts change.
void Update_Accessible_Names(QWidget* root);

// Makes every text under `root` that comes from a file show as plain text:
// labels left to guess (Qt's AutoText would render a text that looks like
// markup, links and images included) are set to plain text, and a hint
// that looks like markup is shown escaped. Labels a window made rich on
// purpose (the new-version link) keep their format. Run after the texts
// change.
void Keep_Texts_Plain(QWidget* root);

class TWindow_Base : public QDialog {
    Q_OBJECT
public:
    TWindow_Base(TApp_Context& ctx, QWidget* parent, Qt::WindowFlags flags = Qt::Dialog);

    // Writes every text of the window from the text table (a window whose
    // texts never change keeps this empty one).
    virtual void Set_Lang() {}

protected:
    // Fills the controls each time the program shows the window.
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;

    // Slot `index` of the text table.
    QString Text(int index) const;

    template <class F> bool Guard(F&& handler) { return Guarded(this, std::forward<F>(handler)); }

    TApp_Context& Ctx;
};
