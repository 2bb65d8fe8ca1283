/*
 * Holds the shared look helpers and small utilities. Open_Link and Set_Link_Hook share one
 * function-local static, so a hook, once set, redirects every later link until it is set empty
 * again. Init_Quildor_Resources registers the resources inside a static initialiser, so the
 * registration runs only once.
 */
#include "GuiCommon.h"

#include "lang/ULanguage.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

QFont App_Font(int pixelHeight, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

QColor App_Background()
{
    return QColor(248, 247, 237);
}

QColor App_Grey()
{
    return QColor(128, 128, 128);
}

QColor App_Silver()
{
    return QColor(192, 192, 192);
}

void Apply_App_Look(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, App_Background());
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    w->setFont(App_Font());
}

QString Lang_Text(const TApp_Context& ctx, int index)
{
    return QString::fromStdString(ctx.Lang[index]);
}

QString With_Mnemonic(const QString& caption, const QString& letter)
{
    QString text = caption;
    // Doubling the caption's own ampersands makes Qt draw them, and the search below runs on this
    // escaped text: With_Mnemonic("Save & Exit", "x") gives "Save && E&xit".
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString key = letter.trimmed().left(1);
    if (key.isEmpty() || key == QLatin1String("&"))
        return text;
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text + QStringLiteral(" (&") + key.toUpper() + QLatin1Char(')');
    return text.insert(at, QLatin1Char('&'));
}

void Init_Quildor_Resources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(quildor);
        return true;
    }();
    (void)done;
}

namespace {
std::function<void(const QUrl&)>& Link_Hook()
{
    static std::function<void(const QUrl&)> hook;
    return hook;
}
} // namespace

void Open_Link(const QUrl& url)
{
    if (Link_Hook())
        Link_Hook()(url);
    else
        QDesktopServices::openUrl(url);
}

void Set_Link_Hook(std::function<void(const QUrl&)> hook)
{
    Link_Hook() = std::move(hook);
}

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the label and released outside it is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

bool Is_Plain_Enter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The keypad flag is masked off so that the keypad's Enter counts; Shift, Ctrl or Alt held
    // with it do not.
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

bool Enter_Presses_Button(QObject* watched, const QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !Is_Plain_Enter(event))
        return false;
    if (button->isEnabled())
        button->click();
    // A disabled button still takes the Enter, so the key does not reach the dialog.
    return true;
}
