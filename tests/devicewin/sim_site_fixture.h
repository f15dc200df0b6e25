// A simulated site ("Site 1") with its directory file, and qv7300ctl run against it.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/ctl_run.h"
#include "tests/support/sim_process.h"

namespace qvtest {

class SimSiteTest : public ::testing::Test {
 protected:
  // Starts the simulator with a password that must never be printed, plus `extra` options.
  void Start(const QStringList& extra) {
    ASSERT_TRUE(dir_.isValid());
    file_ = dir_.filePath("directory.json");
    ASSERT_TRUE(sim_.Start(QStringList{"--port", "0", "--password", "pw-never-shown", "--seed",
                                       "11", "--write-directory", file_} +
                           extra))
        << sim_.error().toStdString();
  }
  // Runs `command` of qv7300ctl on the site with `args`.
  CtlRun Run(const char* command, const QStringList& args) {
    return RunCtl(QStringList{command, "--directory", file_, "--site", "Site 1"} + args);
  }

  QTemporaryDir dir_;
  QString file_;
  SimProcess sim_;
};

}  // namespace qvtest
