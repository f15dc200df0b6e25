// Keyboard mnemonics (Alt+letter) for translated captions, chosen when a window is built so that
// every language gets distinct letters. UI thread only.
#pragma once

#include <QSet>
#include <QString>

class QWidget;

namespace qv {

// `text` with "&" before the first letter not in `used` (word starts first, then any letter),
// which is then added to `used`; unchanged when it has a mnemonic already (its letter is added)
// or no free letter. Literal "&" in `text` must already be written "&&".
QString WithMnemonic(const QString& text, QSet<QChar>& used);

// Gives every button, checkable group box and label with a buddy below `root` (in creation
// order) a mnemonic of its own, keeping those that have one and avoiding the letters in `used`.
void AssignMnemonics(QWidget* root, QSet<QChar> used = {});

}  // namespace qv
