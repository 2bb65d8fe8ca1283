#include "WindowBase.h"

#include "GuiCommon.h"

#include <QAbstractButton>
#include <QShowEvent>

void Update_Accessible_Names(QWidget* root)
{
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        QString name = b->text();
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

TWindow_Base::TWindow_Base(TApp_Context& ctx, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), Ctx(ctx)
{
    connect(Ctx.Events.get(), &TApp_Events::Language_Changed, this, [this] {
        Set_Lang();
        Update_Accessible_Names(this);
    });
}

void TWindow_Base::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        Update_Accessible_Names(this);
        FormShow();
    }
}

QString TWindow_Base::Text(int index) const
{
    return Lang_Text(Ctx, index);
}
