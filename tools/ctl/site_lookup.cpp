/*
 * Loads the directory file, writes its warnings and any error to stderr, then scans its display
 * groups for one whose name equals the given site exactly.
 */
#include "tools/ctl/site_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "fleet/directory_loader.h"

namespace qvctl {

std::optional<SiteLookup> LookUpSite(const QString& directoryFile, const QString& site) {
  const qv::TDirectoryLoadResult result = qv::LoadDirectoryFile(directoryFile);
  for (const qv::TDirectoryIssue& warning : result.Warnings)
    std::fprintf(stderr, "warning: %s\n", qPrintable(warning.Text()));
  if (!result.Ok()) {
    std::fprintf(stderr, "error: %s\n", qPrintable(result.Error().Text()));
    return std::nullopt;
  }
  // The result holds the shared directory so that Group stays valid; the first group with the name
  // wins.
  SiteLookup found{result.Directory(), nullptr};
  for (int i = 0; i < found.Directory->DisplayGroupCount(); ++i) {
    if (found.Directory->GetDisplayGroup(i)->Name == site) {
      found.Group = found.Directory->GetDisplayGroup(i);
      return found;
    }
  }
  std::fprintf(stderr, "error: no site named %s\n", qPrintable(site));
  return std::nullopt;
}

// e.g. "/srv/fleet/directory.json" gives "/srv/fleet/qv7300cl.ini".
QString SettingsBeside(const QString& directoryFile) {
  return QFileInfo(directoryFile).dir().filePath(QStringLiteral("qv7300cl.ini"));
}

}  // namespace qvctl
