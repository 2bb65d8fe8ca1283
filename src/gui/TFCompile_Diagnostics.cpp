/*
 * Shows the compile's diagnostics one per line in a read-only box. Continue accepts the dialog and
 * Back, the default button, rejects it. Lines builds each line from the severity text, the kind
 * text and either the diagnostic's own text or, for a rule finding, its place and rule text. A
 * double-click maps the clicked text block to the diagnostic of the same index and, when that has
 * a place, records it and rejects; Ask then hands the place back.
 */
#include "TFCompile_Diagnostics.h"

#include "GuiCommon.h"
#include "Rule_Marks.h"

#include "lang/ULanguage.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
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
// Kind texts follow Text_Kind_First in the kind's enum order: a kind whose value is 2 uses text
// 36.
constexpr int Text_Kind_First = 34; // 34 left out, 35 default, 36 changed, 37 network rule
constexpr int Text_List_Name = 38;
constexpr int Text_Error = 45;
constexpr int Text_Warning = 46;
constexpr int Text_Go_To = 47;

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
    // Wrapping to the widget width adds no text blocks, so each shown line stays one block, and
    // Go_To_Line maps a block number to the diagnostic of that index.
    M_Diagnostics->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    L_Go_To = new QLabel(this);
    L_Go_To->setObjectName(QStringLiteral("L_Go_To"));
    // Mouse events land on the viewport, not on the text edit, so the filter is installed there.
    M_Diagnostics->viewport()->installEventFilter(this);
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
    layout->addWidget(L_Go_To);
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
    const auto text = [this](int i) { return Text(i).toStdString(); };
    for (const auto& d : FDiagnostics) {
        QString body = QString::fromStdString(d.Text);
        if (d.Rule) {
            // Worded in the user's language, as the window of its place says it.
            const std::string place = quildor::Place_Text(d.Place, text);
            // When the place has no text, the rule text is shown without a "place: " prefix.
            body = (place.empty() ? QString() : QString::fromStdString(place) + ": ") + Rule_Text(Ctx, *d.Rule);
        }
        // For example, an error of kind 1 reads as text 45, ", ", text 35, ": " and then the body.
        lines << Text(d.Level == quildor::TSeverity::Error ? Text_Error : Text_Warning) + ", " +
                     Text(Kind_Text(d.What)) + QStringLiteral(": ") + body;
    }
    return lines;
}

void TFCompile_Diagnostics::Set_Lang()
{
    setWindowTitle(Text(Text_Title));
    L_Diagnostics->setText(Text(Text_Intro));
    M_Diagnostics->setPlainText(Lines().join(QLatin1Char('\n')));
    M_Diagnostics->setAccessibleName(Text(Text_List_Name));
    L_Go_To->setText(Text(Text_Go_To));
    L_Question->setText(Text(Text_Question));
    Btn_Continue->setText(Text(Text_Continue));
    Btn_Back->setText(Text(Text_Back));
    Update_Accessible_Names(this);
    Keep_Texts_Plain(this);
}

bool TFCompile_Diagnostics::Ask(TApp_Context& ctx, const quildor::TCompile_Diagnostics& diagnostics,
                                QWidget* parent, std::optional<quildor::TFinding_Place>* goTo)
{
    TFCompile_Diagnostics dialog(ctx, diagnostics, parent);
    // The dialog lives on the stack; its chosen place is read after exec returns and before the
    // dialog is destroyed.
    const bool on = dialog.exec() == QDialog::Accepted;
    // A double-click also rejects, so the caller gets false together with a place. When given,
    // goTo is written even when it is empty.
    if (goTo)
        *goTo = dialog.Chosen_Place();
    return on;
}

void TFCompile_Diagnostics::Go_To_Line(int line)
{
    if (line < 0 || line >= static_cast<int>(FDiagnostics.size()))
        return;
    const quildor::TFinding_Place& place = FDiagnostics[static_cast<size_t>(line)].Place;
    // A place with no device counts only when it is about the communication settings.
    if (place.Device < 0 && place.What != quildor::TFinding_Place::Field::Communication)
        return; // about no place a window shows
    Go_To = place;
    // Rejecting ends exec just as Back does, so Ask returns false and nothing is written.
    reject();
}

bool TFCompile_Diagnostics::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == M_Diagnostics->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Go_To_Line(M_Diagnostics->cursorForPosition(mouse->position().toPoint()).blockNumber());
        // The double-click is consumed even on a line without a place, so the box never handles it
        // as a word selection.
        return true;
    }
    return TWindow_Base::eventFilter(watched, event);
}
