/*
 * Routes every modal box and file dialog through two function-local hooks. When a hook is set, the
 * call returns the hook's answer and shows nothing. Otherwise Show_Message picks the icon, title
 * and buttons from the MsgKind, Ask_Save_Discard relabels the three save buttons, and the file
 * functions call QFileDialog.
 */
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QFileDialog>

namespace {
MessageHook& Message_Hook()
{
    static MessageHook hook;
    return hook;
}
FileDialogHook& File_Hook()
{
    static FileDialogHook hook;
    return hook;
}
} // namespace

void Set_Message_Hook(MessageHook hook)
{
    Message_Hook() = std::move(hook);
}

void Set_File_Dialog_Hook(FileDialogHook hook)
{
    File_Hook() = std::move(hook);
}

QMessageBox::StandardButton Show_Message(QWidget* parent, MsgKind kind, const QString& text)
{
    if (Message_Hook())
        return Message_Hook()(kind, text);
    QMessageBox::Icon icon = QMessageBox::Critical;
    // These are the Error box's settings, and each case below overrides only what differs.
    QString title = QObject::tr("Error");
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (kind) {
    case MsgKind::Error:
        break;
    case MsgKind::Warning:
        icon = QMessageBox::Warning;
        title = QObject::tr("Warning");
        break;
    case MsgKind::Information:
        icon = QMessageBox::Information;
        title = QObject::tr("Information");
        break;
    case MsgKind::Error_Question:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MsgKind::Confirmation:
        icon = QMessageBox::Question;
        title = QObject::tr("Confirm");
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MsgKind::Save_Question:
        icon = QMessageBox::Question;
        title = QObject::tr("Confirm");
        // Here Save_Question gets the standard button texts; Ask_Save_Discard is the path that
        // sets the window's own.
        buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    // Texts carry names and values from files: shown as they are, never as
    // markup (a link or an image in a name must not become one).
    box.setTextFormat(Qt::PlainText);
    // No is the default for both Yes/No kinds, so Enter answers no; Cancel, checked second, is the
    // default for the Save box.
    if (buttons & QMessageBox::No)
        box.setDefaultButton(QMessageBox::No);
    if (buttons & QMessageBox::Cancel)
        box.setDefaultButton(QMessageBox::Cancel);
    // exec returns the value of the clicked standard button, which the cast turns back into the
    // enum.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton Ask_Save_Discard(QWidget* parent, const QString& text, const QString& save,
                                             const QString& discard, const QString& keepEditing)
{
    if (Message_Hook())
        return Message_Hook()(MsgKind::Save_Question, text);
    QMessageBox box(QMessageBox::Question, QObject::tr("Confirm"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Save)->setText(save);
    box.button(QMessageBox::Discard)->setText(discard);
    box.button(QMessageBox::Cancel)->setText(keepEditing);
    // Enter keeps editing: a slip of the key never throws work away.
    box.setDefaultButton(QMessageBox::Cancel);
    // Escape and closing the box answer Cancel, as the default button does.
    box.setEscapeButton(QMessageBox::Cancel);
    const int r = box.exec();
    return static_cast<QMessageBox::StandardButton>(r);
}

void Show_Error_Box(QWidget* parent, const QString& text)
{
    Show_Message(parent, MsgKind::Error, text);
}

QString Get_Open_File_Name(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter)
{
    if (File_Hook())
        return File_Hook()(caption, folder);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString Get_Save_File_Name(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter)
{
    if (File_Hook())
        return File_Hook()(caption, folder);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}
