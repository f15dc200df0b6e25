// Saves the settings file over and over, alternating between two records, until it is killed.
//   settings_saver PATH
// Prints "saved" once the first save is complete. The records are the defaults and
// qvtest::EditedRecord(), which differ in many fields and in the length of their texts.
#include <cstdio>

#include "settings/config_store.h"
#include "tests/settings/dialog_records.h"

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  const QString path = QString::fromLocal8Bit(argv[1]);
  const qv::TConfigData records[2] = {qv::DefaultConfig(), qvtest::EditedRecord()};
  for (unsigned long n = 0;; ++n) {
    if (qv::SaveConfig(records[n % 2], path, QStringLiteral("."))) return 1;
    if (n == 0) {
      std::printf("saved\n");
      std::fflush(stdout);
    }
  }
}
