/*
 * Keeps a field's rule marks in dynamic properties on the widget itself: its own hint, the mark
 * ("error", "warning" or empty) and the joined reason texts. Mark_Field saves the tool tip as the
 * hint on first use, restyles the field only when the mark changes, and rebuilds the tool tip
 * through Set_Field_Hint. Field_Mark reads the mark back, and TRule_Status shows one finding as a
 * coloured line.
 */
#include "Rule_Marks.h"

#include "lang/ULanguage.h"

#include <QVariant>
#include <QWidget>
#include <utility>

namespace {

constexpr const char* Hint_Property = "quildorFieldHint";
constexpr const char* Mark_Property = "quildorRuleMark"; // "error" or "warning"

// Red for what cannot run, amber for what is unusual: the colours of the
// other marks in the tables.
constexpr const char* Error_Style = "background-color: #FFC8C8;";
constexpr const char* Warning_Style = "background-color: #FFE8B0;";

} // namespace

QString Rule_Text(const TApp_Context& ctx, const quildor::TRule_Finding& finding)
{
    // Looks the finding's text index up in the language table and fills its arguments into that
    // text.
    return QString::fromStdString(quildor::Fill_Rule_Text(std::as_const(ctx.Lang)[finding.Text], finding.Args));
}

QStringList Rule_Texts(const TApp_Context& ctx, const quildor::TRule_Findings& findings)
{
    QStringList out;
    for (const auto& f : findings)
        out << Rule_Text(ctx, f);
    return out;
}

void Set_Field_Hint(QWidget* field, const QString& hint)
{
    field->setProperty(Hint_Property, hint);
    // The reasons come from the property Mark_Field writes, so setting a new hint keeps the
    // current reasons: the tool tip is the hint alone, or the hint, a blank line and the reasons.
    const QString reasons = field->property("quildorRuleReasons").toString();
    field->setToolTip(reasons.isEmpty() ? hint : hint + "\n\n" + reasons);
}

void Mark_Field(const TApp_Context& ctx, QWidget* field, const quildor::TRule_Findings& findings)
{
    // The first mark saves the field's tool tip as its hint; later calls keep that hint, because
    // by then the tool tip may also hold reasons.
    if (!field->property(Hint_Property).isValid())
        field->setProperty(Hint_Property, field->toolTip());
    const auto worst = quildor::Worst(findings);
    // When Worst gives no severity the mark is empty, which clears the style sheet below.
    const QString mark = !worst ? QString() : *worst == quildor::TSeverity::Error ? "error" : "warning";
    if (field->property(Mark_Property).toString() != mark) {
        field->setProperty(Mark_Property, mark);
        // Selected by the field's class, so its tool tip keeps its own colours.
        field->setStyleSheet(mark.isEmpty() ? QString()
                                            : QString("%1 { %2 }")
                                                  .arg(QString::fromLatin1(field->metaObject()->className()),
                                                       QString::fromLatin1(mark == "error" ? Error_Style
                                                                                            : Warning_Style)));
    }
    field->setProperty("quildorRuleReasons", Rule_Texts(ctx, findings).join('\n'));
    Set_Field_Hint(field, field->property(Hint_Property).toString());
}

std::optional<quildor::TSeverity> Field_Mark(const QWidget* field)
{
    const QString mark = field->property(Mark_Property).toString();
    if (mark.isEmpty())
        return std::nullopt;
    return mark == "error" ? quildor::TSeverity::Error : quildor::TSeverity::Warning;
}

TRule_Status::TRule_Status(QWidget* parent) : QLabel(parent)
{
    setObjectName("L_Rule_Status");
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

void TRule_Status::Show_Findings(const TApp_Context& ctx, const quildor::TRule_Findings& findings)
{
    if (findings.empty()) {
        clear();
        setStyleSheet(QString());
        return;
    }
    // The worst first: an error before a warning.
    const quildor::TRule_Finding* first = &findings.front();
    // Findings warning, error, error show the second one; with no error among them the first
    // finding stays.
    for (const auto& f : findings)
        if (f.Severity == quildor::TSeverity::Error) {
            first = &f;
            break;
        }
    setText(Rule_Text(ctx, *first));
    setStyleSheet(first->Severity == quildor::TSeverity::Error ? "color: #B00000;" : "color: #8A5A00;");
}
