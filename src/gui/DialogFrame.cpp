/*
 * Builds the shared dialog frame in one pass. It sets the window flags, modality and the
 * application look, then adds a zero-margin vertical layout holding the title band, the stretching
 * body and the button panel. The three parts are returned as pointers owned by the dialog.
 */
#include "DialogFrame.h"

#include "GuiCommon.h"
#include "TitleBand.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int Title_Height = 69;
constexpr int Button_Panel_Height = 40;
} // namespace

TDialog_Frame Make_Dialog_Frame(QDialog* dialog, const QString& bodyName)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    dialog->setModal(true);
    Apply_App_Look(dialog);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TDialog_Frame f;
    f.Title = new TTitleBand(dialog);
    f.Title->setObjectName(QStringLiteral("P_Title"));
    f.Title->setFixedHeight(Title_Height);
    layout->addWidget(f.Title);

    f.Body = new QFrame(dialog);
    f.Body->setObjectName(bodyName);
    layout->addWidget(f.Body, 1);

    f.Buttons = new QFrame(dialog);
    f.Buttons->setObjectName(QStringLiteral("P_Button"));
    f.Buttons->setFixedHeight(Button_Panel_Height);
    f.Button_Row = new QHBoxLayout(f.Buttons);
    // The 4-pixel margins above and below leave 32 pixels of the 40-pixel panel for the buttons.
    f.Button_Row->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(f.Buttons);
    return f;
}
