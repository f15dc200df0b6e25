// A display text kept untranslated until it is shown: its format (a literal marked with
// TranslatableText, with the places %1 .. %9) and the values that fill the places. Code that
// cannot translate (logic libraries, worker threads) hands it on; the reader translates it at the
// moment of use. Plain value, any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "text/translatable_text.h"

namespace qv {

struct TDisplayText {
  const char* Format = "";  // static UTF-8 literal
  QStringList Arguments;    // values of %1, %2, ... in order; never translated

  // The format, translated by translate when one is given, with every place filled in one pass
  // (a value holding "%2" stays as it is). A place without a value stays as written.
  QString Text(const std::function<QString(const char*)>& translate = {}) const {
    const QString format = translate ? translate(Format) : QString::fromUtf8(Format);
    QString text;
    text.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
      const qsizetype place = i + 1 < format.size() ? format[i + 1].digitValue() : -1;
      if (format[i] == u'%' && place >= 1 && place <= Arguments.size()) {
        text += Arguments[place - 1];
        ++i;
      } else {
        text += format[i];
      }
    }
    return text;
  }

  friend bool operator==(const TDisplayText& a, const TDisplayText& b) {
    return QString::fromUtf8(a.Format) == QString::fromUtf8(b.Format) && a.Arguments == b.Arguments;
  }
};

}  // namespace qv
