// Saves the settings file over and over through the settings writer, alternating between two
// records, until it is killed: the writer thread is busy writing whenever the kill lands.
//   settings_saver PATH
// Prints "saved" once the first save is complete. The records are the defaults and
// qvtest::EditedRecord(), which differ in many fields and in the length of their texts.
#include <QCoreApplication>
#include <cstdio>
#include <thread>

#include "settings/config_store.h"
#include "settings/settings_writer.h"
#include "tests/settings/dialog_records.h"

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  QCoreApplication app(argc, argv);
  const QString path = QString::fromLocal8Bit(argv[1]);
  const qv::TConfigData records[2] = {qv::DefaultConfig(), qvtest::EditedRecord()};
  qv::TSettingsWriter writer(
      path, [](const qv::TConfigData& config, const QString& file, const QString&) {
        return qv::SaveConfig(config, file, QStringLiteral("."));
      });
  if (writer.SaveNow(records[0])) return 1;
  std::printf("saved\n");
  std::fflush(stdout);
  for (unsigned long n = 1;; ++n) {
    writer.Save(records[n % 2]);
    std::this_thread::yield();
  }
}
