/*
 * Chooses Alt mnemonics for captions. MnemonicAt finds an existing marker, and WithMnemonic picks
 * a letter that is not yet in the shared set. AssignMnemonics gathers the captions of buttons,
 * checkable group boxes and labels with buddies, and reserves the letters of those that already
 * carry one. It then gives the rest letters from what remains. Letters are compared in lower case,
 * so "F" and "f" collide.
 */
#include "gui/common/mnemonics.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <functional>

namespace qv {
namespace {

// Position of the mnemonic letter ("&x") or -1; "&&" is a literal ampersand.
qsizetype MnemonicAt(const QString& text) {
  // A trailing "&" has no letter after it and is ignored. For "A&&B &Cut" the pair at 1-2 is
  // skipped and 6 (the "C") is returned.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return i + 1;
  }
  return -1;
}

}  // namespace

QString WithMnemonic(const QString& text, QSet<QChar>& used) {
  const qsizetype existing = MnemonicAt(text);
  if (existing >= 0) {
    used.insert(text[existing].toLower());
    return text;
  }
  // Refusing a character right after "&" keeps the second half of an escaped "&&" pair from being
  // chosen.
  const auto free = [&](qsizetype i) {
    return text[i].isLetterOrNumber() && !used.contains(text[i].toLower()) &&
           (i == 0 || text[i - 1] != u'&');
  };
  qsizetype chosen = -1;
  for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
    if ((i == 0 || text[i - 1].isSpace()) && free(i)) chosen = i;
  for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
    if (free(i)) chosen = i;
  if (chosen < 0) return text;
  used.insert(text[chosen].toLower());
  return text.left(chosen) + u'&' + text.mid(chosen);
}

void AssignMnemonics(QWidget* root, QSet<QChar> used) {
  struct TCaption {
    std::function<QString()> Get;
    std::function<void(const QString&)> Set;
  };
  std::vector<TCaption> captions;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      captions.push_back({[button] { return button->text(); },
                          [button](const QString& t) { button->setText(t); }});
    } else if (auto* group = qobject_cast<QGroupBox*>(w); group && group->isCheckable()) {
      captions.push_back(
          {[group] { return group->title(); }, [group](const QString& t) { group->setTitle(t); }});
    } else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
      captions.push_back(
          {[label] { return label->text(); }, [label](const QString& t) { label->setText(t); }});
    }
  }
  // Captions that bring their own letter keep it; the others choose among what is left.
  for (const TCaption& c : captions) {
    const QString text = c.Get();
    // Letters already owned are reserved before any assignment, so an earlier caption cannot take
    // a letter that a later caption already holds.
    if (const qsizetype at = MnemonicAt(text); at >= 0) used.insert(text[at].toLower());
  }
  for (const TCaption& c : captions) {
    const QString text = c.Get();
    // Empty captions get no mnemonic.
    if (!text.isEmpty() && MnemonicAt(text) < 0) c.Set(WithMnemonic(text, used));
  }
}

}  // namespace qv
