// A problem found in a directory file: where it is (file, line or record) and why.
#pragma once

#include <QMetaType>
#include <QString>
#include <functional>

#include "text/display_text.h"

namespace qv {

struct TDirectoryIssue {
  QString File;
  int Line = 0;    // 1-based line of a parse error; 0 when the issue is about a record or the file
  QString Record;  // "devices[3]", "groups[0].presets[2]"; empty for the file as a whole
  TDisplayText Reason;

  // "FILE:LINE: REASON", "FILE: RECORD: REASON" or "FILE: REASON"; the reason translated by
  // translate when one is given.
  QString Text(const std::function<QString(const char*)>& translate = {}) const;
  friend bool operator==(const TDirectoryIssue&, const TDirectoryIssue&) = default;
};

}  // namespace qv

Q_DECLARE_METATYPE(qv::TDirectoryIssue)
