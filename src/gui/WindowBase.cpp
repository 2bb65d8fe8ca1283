/*
 * Provides the shared dialog base and two passes over a widget tree. The first pass gives buttons
 * accessible names, taken from the caption with its ampersands removed or else from the hint. The
 * second forces labels that are left on automatic format to plain text and escapes hints that look
 * like markup. The base reruns both passes after Set_Lang on a language change, and before
 * FormShow on a show the program itself requested.
 */
#include "WindowBase.h"

#include "GuiCommon.h"

#include <QAbstractButton>
#include <QLabel>
#include <QShowEvent>
#include <QTextDocument>

void Update_Accessible_Names(QWidget* root)
{
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        QString name = b->text();
        // In a Qt caption '&' marks the mnemonic letter, so "&Save" becomes the name "Save".
        name.remove(QLatin1Char('&'));
        if (name.trimmed().isEmpty())
            name = b->toolTip();
        // Parts of Qt's own widgets (a tab bar's scroll buttons) have neither
        // and keep the name Qt gave them.
        if (name.trimmed().isEmpty())
            continue;
        b->setAccessibleName(name);
        if (!b->toolTip().isEmpty())
            b->setAccessibleDescription(b->toolTip());
    }
}

void Keep_Texts_Plain(QWidget* root)
{
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->textFormat() == Qt::AutoText)
            l->setTextFormat(Qt::PlainText);
    // Qt renders a hint as rich text when it looks like markup. Wrapping the escaped text in <qt>
    // keeps it rich, so the entities display as the literal characters.
    auto plain_hint = [](QWidget* w) {
        const QString hint = w->toolTip();
        if (!Qt::mightBeRichText(hint))
            return;
        // Already escaped here: "<qt>" + text without any "<" + "</qt>".
        if (hint.startsWith(QLatin1String("<qt>")) && hint.endsWith(QLatin1String("</qt>")) &&
            hint.mid(4, hint.size() - 9).indexOf(QLatin1Char('<')) < 0)
            return;
        w->setToolTip(QStringLiteral("<qt>") + hint.toHtmlEscaped() + QStringLiteral("</qt>"));
    };
    plain_hint(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        plain_hint(w);
}

TWindow_Base::TWindow_Base(TApp_Context& ctx, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), Ctx(ctx)
{
    connect(Ctx.Events.get(), &TApp_Events::Language_Changed, this, [this] {
        Set_Lang();
        Update_Accessible_Names(this);
        Keep_Texts_Plain(this);
    });
}

void TWindow_Base::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        Update_Accessible_Names(this);
        Keep_Texts_Plain(this);
        FormShow();
    }
}

QString TWindow_Base::Text(int index) const
{
    return Lang_Text(Ctx, index);
}
