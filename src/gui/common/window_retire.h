// Windows that may be retired (their logic released) while one of their modal dialogs runs: the
// dialog is cancelled and the window is deleted only once every dialog it runs has returned, so
// no nested event loop ever returns into a deleted window. UI thread only.
#pragma once

#include <QDialog>
#include <QWidget>

namespace qv {

// Runs `dialog` modally for the window holding `from`. Rejected when that window was retired
// meanwhile: the caller must then leave at once, using nothing of the window's logic.
int RunModal(QWidget* from, QDialog& dialog);

// Hides `window`, cancels its dialogs and deletes it (later) once no dialog run through RunModal
// is open in it any more.
void RetireWindow(QWidget* window);

bool IsRetired(const QWidget* window);

}  // namespace qv
