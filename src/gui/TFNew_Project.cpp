/*
 * Builds a fixed-size dialog that asks for a new project name and passes it, with the shared
 * application state, to quildor::Create_Project. The constructor places the widgets at fixed
 * positions, wires OK, Cancel and Enter, and then fills the texts through Set_Lang. FormShow
 * empties and focuses the edit box each time the dialog shows. Enter and OK both end in
 * Btn_OKClick. It accepts only on an Ok result; otherwise it shows the message mapped from the
 * result and leaves the dialog open.
 */
#include "TFNew_Project.h"

#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "TitleBand.h"

#include "lang/ULanguage.h"
#include "shell/UNew_Project.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFNew_Project::TFNew_Project(TApp_Context& context, QWidget* parent)
    : TWindow_Base(context, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FNew_Project"));
    // The fixed size matches the absolute geometry below: the edit box (16+388) and the Cancel
    // button (304+100) both end at x 404, which leaves a 16-pixel margin on the 420-pixel width.
    setFixedSize(420, 184);
    Apply_App_Look(this);

    Band = new TTitleBand(this);
    Band->Set_Code(QString::fromStdString(Ctx.State.Software_Code));

    L_New_Proj = new QLabel(this);
    L_New_Proj->setObjectName(QStringLiteral("L_New_Proj"));
    L_New_Proj->move(16, 80);

    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 98, 388, 24);

    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(196, 138, 100, 32);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGeometry(304, 138, 100, 32);
    // Enter is handled by the edit box alone, so it never also presses a
    // default button.
    for (QPushButton* b : {Btn_OK, Btn_Cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::E_New_ProjKeyPress);

    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    setWindowTitle(Text(100));
    Band->Set_Desc(Text(101));
    L_New_Proj->setText(Text(102));
    // The label was only moved, never sized, so adjustSize is needed after each text change;
    // without it a longer translated text would be clipped.
    L_New_Proj->adjustSize();
    Btn_OK->setText(Text(103));
    Btn_Cancel->setText(Text(104));
    E_New_Proj->setToolTip(Text(108));
    Btn_OK->setToolTip(Text(109));
    Btn_Cancel->setToolTip(Text(110));
}

void TFNew_Project::FormShow()
{
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::E_New_ProjKeyPress()
{
    // Enter takes the same path as OK, so both share the error message and the stay-open
    // behaviour.
    Btn_OKClick();
}

void TFNew_Project::Btn_OKClick()
{
    // The name exactly as typed: no trimming, no filter of our own.
    const auto result = quildor::Create_Project(Ctx.State, E_New_Proj->text().toStdString());
    if (result != quildor::TCreate_Project_Result::Ok) {
        Show_Message(this, MsgKind::Error, Text(quildor::Create_Project_Message(result)));
        return; // the dialog stays open for another name
    }
    accept();
}
