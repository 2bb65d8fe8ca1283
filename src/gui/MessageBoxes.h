#pragma once

// Every message box and file dialog of the program goes through these, so
// tests can answer them without a modal box blocking.

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Error_Question: an error icon with Yes and No, for a question that warns
// of damage (overwriting a file).
// Save_Question: closing a window with edits (Save, Discard, Keep editing).
enum class MsgKind { Error, Warning, Information, Confirmation, Error_Question, Save_Question };

// Shows a modal box. Error, Warning and Information have one OK button and
// return QMessageBox::Ok; Confirmation and Error_Question have Yes and No
// and return the answer.
QMessageBox::StandardButton Show_Message(QWidget* parent, MsgKind kind, const QString& text);

// Closing with unsaved edits: Save, Discard or keep editing, with the
// window's own button texts. Returns QMessageBox::Save, Discard or Cancel
// (keep editing, also for Escape). The test hook sees MsgKind::Save_Question.
QMessageBox::StandardButton Ask_Save_Discard(QWidget* parent, const QString& text, const QString& save,
                                             const QString& discard, const QString& keepEditing);

// The application's standard error box for an error that escaped a handler
// (a file that cannot be parsed or written).
void Show_Error_Box(QWidget* parent, const QString& text);

// Test hook: when set, no box is shown; the hook records the call and gives
// the answer. Error boxes from Show_Error_Box arrive as MsgKind::Error.
using MessageHook = std::function<QMessageBox::StandardButton(MsgKind, const QString&)>;
void Set_Message_Hook(MessageHook hook);

// File dialogs, with the same kind of hook: the hook returns the file name
// that the user would have picked (empty: cancelled).
QString Get_Open_File_Name(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter);
QString Get_Save_File_Name(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter);
using FileDialogHook = std::function<QString(const QString& caption, const QString& folder)>;
void Set_File_Dialog_Hook(FileDialogHook hook);
