#include "TFCompile_Diagnostics.h"

#include "GuiCommon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text slots of this question (main window block).
constexpr int Text_Title = 29;
constexpr int Text_Intro = 30;
constexpr int Text_Question = 31;
constexpr int Text_Continue = 32;
constexpr int Text_Back = 33;
constexpr int Text_Kind_First = 34; // 34 left out, 35 default, 36 changed, 37 network rule
constexpr int Text_List_Name = 38;

int Kind_Text(quildor::TCompile_Diagnostic::Kind kind)
{
    return Text_Kind_First + static_cast<int>(kind);
}

} // namespace

TFCompile_Diagnostics::TFCompile_Diagnostics(TApp_Context& ctx,
                                             const quildor::TCompile_Diagnostics& diagnostics,
                                             QWidget* parent)
    : TWindow_Base(ctx, parent), FDiagnostics(diagnostics)
{
    setObjectName(QStringLiteral("FCompile_Diagnostics"));
    Apply_App_Look(this);

    L_Diagnostics = new QLabel(this);
    L_Diagnostics->setObjectName(QStringLiteral("L_Diagnostics"));
    L_Diagnostics->setWordWrap(true);
    M_Diagnostics = new QPlainTextEdit(this);
    M_Diagnostics->setObjectName(QStringLiteral("M_Diagnostics"));
    M_Diagnostics->setReadOnly(true);
    M_Diagnostics->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    L_Question = new QLabel(this);
    L_Question->setObjectName(QStringLiteral("L_Question"));
    L_Question->setWordWrap(true);
    Btn_Continue = new QPushButton(this);
    Btn_Continue->setObjectName(QStringLiteral("Btn_Continue"));
    Btn_Back = new QPushButton(this);
    Btn_Back->setObjectName(QStringLiteral("Btn_Back"));
    // Going back is the safe answer to an accidental Enter.
    Btn_Back->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Continue);
    buttons->addWidget(Btn_Back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(L_Diagnostics);
    layout->addWidget(M_Diagnostics, 1);
    layout->addWidget(L_Question);
    layout->addLayout(buttons);
    resize(720, 360);

    connect(Btn_Continue, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Back, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

QStringList TFCompile_Diagnostics::Lines() const
{
    QStringList lines;
    for (const auto& d : FDiagnostics)
        lines << Text(Kind_Text(d.What)) + QStringLiteral(": ") + QString::fromStdString(d.Text);
    return lines;
}

void TFCompile_Diagnostics::Set_Lang()
{
    setWindowTitle(Text(Text_Title));
    L_Diagnostics->setText(Text(Text_Intro));
    M_Diagnostics->setPlainText(Lines().join(QLatin1Char('\n')));
    M_Diagnostics->setAccessibleName(Text(Text_List_Name));
    L_Question->setText(Text(Text_Question));
    Btn_Continue->setText(Text(Text_Continue));
    Btn_Back->setText(Text(Text_Back));
    Update_Accessible_Names(this);
    Keep_Texts_Plain(this);
}

bool TFCompile_Diagnostics::Ask(TApp_Context& ctx, const quildor::TCompile_Diagnostics& diagnostics,
                                QWidget* parent)
{
    TFCompile_Diagnostics dialog(ctx, diagnostics, parent);
    return dialog.exec() == QDialog::Accepted;
}
