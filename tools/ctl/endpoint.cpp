/*
 * Splits at the last colon, so "a:b:80" gives host "a:b" and port 80.
 */
#include "tools/ctl/endpoint.h"

namespace qvctl {

bool ParseEndpoint(const QString& text, QString& host, int& port) {
  const qsizetype colon = text.lastIndexOf(u':');
  if (colon <= 0) return false;
  host = text.left(colon);
  bool ok = false;
  port = text.mid(colon + 1).toInt(&ok);
  return ok && port > 0 && port <= 65535;
}

}  // namespace qvctl
