#pragma once

// Step 4's question before the image is written: the compile's diagnostics
// (devices left out, defaults used, values not written as given), one per
// line, with "Continue" (write the image, open the update window) and
// "Go Back" (nothing written, nothing opened).

#include "WindowBase.h"

#include "image/Compile_Diagnostics.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFCompile_Diagnostics : public TWindow_Base {
    Q_OBJECT
public:
    TFCompile_Diagnostics(TApp_Context& ctx, const quildor::TCompile_Diagnostics& diagnostics,
                          QWidget* parent = nullptr);

    // Shows the list modally; true when the engineer goes on.
    static bool Ask(TApp_Context& ctx, const quildor::TCompile_Diagnostics& diagnostics, QWidget* parent);

    // The lines as shown, each led by the text of its kind.
    QStringList Lines() const;
    void Set_Lang() override;

private:
    quildor::TCompile_Diagnostics FDiagnostics;
    QLabel* L_Diagnostics;
    QPlainTextEdit* M_Diagnostics;
    QLabel* L_Question;
    QPushButton* Btn_Continue;
    QPushButton* Btn_Back;
};
