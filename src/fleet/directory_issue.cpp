/*
 * Builds one message from the file, the line when above 0, the record when non-empty, and the
 * translated reason.
 */
#include "fleet/directory_issue.h"

namespace qv {

QString TDirectoryIssue::Text(const std::function<QString(const char*)>& translate) const {
  QString text = File;
  if (Line > 0) text += QLatin1Char(':') + QString::number(Line);
  if (!Record.isEmpty()) text += QLatin1String(": ") + Record;
  return text + QLatin1String(": ") + Reason.Text(translate);
}

}  // namespace qv
