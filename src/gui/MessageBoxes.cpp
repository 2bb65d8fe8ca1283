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
    switch (kind) {
    case MsgKind::Error:
        return QMessageBox::critical(parent, QObject::tr("Error"), text, QMessageBox::Ok);
    case MsgKind::Warning:
        return QMessageBox::warning(parent, QObject::tr("Warning"), text, QMessageBox::Ok);
    case MsgKind::Information:
        return QMessageBox::information(parent, QObject::tr("Information"), text, QMessageBox::Ok);
    case MsgKind::Error_Question:
        return QMessageBox::critical(parent, QObject::tr("Error"), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No);
    case MsgKind::Confirmation:
        return QMessageBox::question(parent, QObject::tr("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No);
    case MsgKind::Save_Question:
        return QMessageBox::question(parent, QObject::tr("Confirm"), text,
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Cancel);
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton Ask_Save_Discard(QWidget* parent, const QString& text, const QString& save,
                                             const QString& discard, const QString& keepEditing)
{
    if (Message_Hook())
        return Message_Hook()(MsgKind::Save_Question, text);
    QMessageBox box(QMessageBox::Question, QObject::tr("Confirm"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Save)->setText(save);
    box.button(QMessageBox::Discard)->setText(discard);
    box.button(QMessageBox::Cancel)->setText(keepEditing);
    // Enter keeps editing: a slip of the key never throws work away.
    box.setDefaultButton(QMessageBox::Cancel);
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
