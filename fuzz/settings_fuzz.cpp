// The settings file loader on any file. Loading never fails; a loaded record saved over the
// file (which keeps what the program does not know) loads back the same, floats to the 15
// significant digits the file holds, and a second save changes nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "settings/config_store.h"

namespace {

bool Close(double a, double b) { return a == b || std::fabs(a - b) <= 1e-13 * std::fabs(a); }

bool SameUpToFloatDigits(const qv::TConfigData& a, const qv::TConfigData& b) {
  qv::TConfigData x = a;
  double qv::TConfigData::*const floats[] = {
      &qv::TConfigData::MpxMinThreshold,   &qv::TConfigData::MpxMaxThreshold,
      &qv::TConfigData::PilotMinThreshold, &qv::TConfigData::PilotMaxThreshold,
      &qv::TConfigData::RdsMinThreshold,   &qv::TConfigData::RdsMaxThreshold,
      &qv::TConfigData::RfLowThreshold};
  for (const auto f : floats) {
    if (!Close(a.*f, b.*f)) return false;
    x.*f = b.*f;
  }
  for (size_t i = 0; i < x.Alarms.Rules.size(); ++i) {
    qv::TAlarmRule& rule = x.Alarms.Rules[i];
    const qv::TAlarmRule& other = b.Alarms.Rules[i];
    if (!Close(rule.On, other.On) || !Close(rule.Off, other.Off)) return false;
    rule.On = other.On;
    rule.Off = other.Off;
  }
  return x == b;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  QV_FUZZ_CHECK(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // In memory where there is such a folder: saving flushes the file to its disk every time.
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                               ? QStringLiteral("/dev/shm/qv-settings-fuzz-XXXXXX")
                               : QString());
  QV_FUZZ_CHECK(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("qv7300cl.ini"));
  // The first byte chooses the regional decimal separator the file is read and written with.
  const QString separator = size > 0 && (data[0] & 1) ? QStringLiteral(",") : QStringLiteral(".");
  {
    QFile f(path);
    QV_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QV_FUZZ_CHECK(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
  }

  qv::TConfigData first = qv::DefaultConfig();
  qv::LoadConfig(first, path, separator);
  for (size_t i = 0; i < first.Visuals.size(); ++i) {
    QV_FUZZ_CHECK(first.Visuals[i].Name == qv::DefaultConfig().Visuals[i].Name);
    QV_FUZZ_CHECK(first.Visuals[i].Units == qv::DefaultConfig().Visuals[i].Units);
  }
  QV_FUZZ_CHECK(first.PlayerPath.size() <= 2 * qv::kMaxTextLength);
  QV_FUZZ_CHECK(std::isfinite(first.MpxMinThreshold) && std::isfinite(first.RfLowThreshold));
  QV_FUZZ_CHECK(qv::ClampAlarmConfig(first.Alarms) == first.Alarms);

  QV_FUZZ_CHECK(!qv::SaveConfig(first, path, separator));
  qv::TConfigData second = qv::DefaultConfig();
  qv::LoadConfig(second, path, separator);
  QV_FUZZ_CHECK(SameUpToFloatDigits(first, second));

  const QByteArray written = ReadAll(path);
  QV_FUZZ_CHECK(!qv::SaveConfig(second, path, separator));
  QV_FUZZ_CHECK(ReadAll(path) == written);
  qv::TConfigData third = qv::DefaultConfig();
  qv::LoadConfig(third, path, separator);
  QV_FUZZ_CHECK(third == second);
  return 0;
}
