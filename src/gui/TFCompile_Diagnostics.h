#pragma once

// Step 4's question before the image is written: the compile's diagnostics
// (devices left out, defaults used, values not written as given, broken
// project rules), one per line with its severity, with "Continue" (write the
// image, open the update window) and "Go Back" (nothing written, nothing
// opened). A double-click on a line goes back and names its place, so Step 4
// can open the window there.

#include "WindowBase.h"

#include "image/Compile_Diagnostics.h"

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFCompile_Diagnostics : public TWindow_Base {
    Q_OBJECT
public:
    TFCompile_Diagnostics(TApp_Context& ctx, const quildor::TCompile_Diagnostics& diagnostics,
                          QWidget* parent = nullptr);

    // Shows the list modally; true when the engineer goes on. `goTo`, when
    // given, receives the place of a line the engineer double-clicked.
    static bool Ask(TApp_Context& ctx, const quildor::TCompile_Diagnostics& diagnostics, QWidget* parent,
                    std::optional<quildor::TFinding_Place>* goTo = nullptr);

    // The lines as shown, each led by its severity and the text of its kind;
    // a rule's finding in the user's language.
    QStringList Lines() const;
    void Set_Lang() override;
    // A double-click on line `line`: goes back with its place, when it has one.
    void Go_To_Line(int line);
    const std::optional<quildor::TFinding_Place>& Chosen_Place() const { return Go_To; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    quildor::TCompile_Diagnostics FDiagnostics;
    QLabel* L_Diagnostics;
    QPlainTextEdit* M_Diagnostics;
    QLabel* L_Question;
    QPushButton* Btn_Continue;
    QPushButton* Btn_Back;
    QLabel* L_Go_To;
    std::optional<quildor::TFinding_Place> Go_To;
};
