/*
 * Joins the built-in version numbers with dots: MAJOR.MINOR, or MAJOR.MINOR.PATCH.TWEAK in long
 * form.
 */
#include "client/program_version.h"

namespace qv {

QString GetProgramVersion(bool longForm) {
  QString version = QString::number(QV_VERSION_MAJOR) + u'.' + QString::number(QV_VERSION_MINOR);
  if (longForm) {
    version += u'.' + QString::number(QV_VERSION_PATCH) + u'.' + QString::number(QV_VERSION_TWEAK);
  }
  return version;
}

}  // namespace qv
