#pragma once

// How a window shows what the project rules found in a field: the field
// turns red (an error) or amber (a warning), its tool tip gains the reasons
// under its own hint, and the window's status line says the first of them.
// The texts come from the rules' Lang_Table indexes, so the window and
// Step 4 say the same.

#include "AppContext.h"

#include "common/Project_Rules.h"

#include <QLabel>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// One finding in the user's language.
QString Rule_Text(const TApp_Context& ctx, const quildor::TRule_Finding& finding);
QStringList Rule_Texts(const TApp_Context& ctx, const quildor::TRule_Findings& findings);

// Marks `field` with the findings (none: back to normal). Its own hint is
// kept and shown first; call Set_Field_Hint instead of setToolTip on a field
// that may be marked.
void Mark_Field(const TApp_Context& ctx, QWidget* field, const quildor::TRule_Findings& findings);
void Set_Field_Hint(QWidget* field, const QString& hint);
// The severity a field is marked with; std::nullopt when it is not marked.
std::optional<quildor::TSeverity> Field_Mark(const QWidget* field);

// The window's status line: the first finding of the field the engineer is
// at, or of the window; empty when none. Coloured by severity.
class TRule_Status : public QLabel {
    Q_OBJECT
public:
    explicit TRule_Status(QWidget* parent = nullptr);
    void Show_Findings(const TApp_Context& ctx, const quildor::TRule_Findings& findings);
};
