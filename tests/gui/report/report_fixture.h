// A device window (offscreen) on a group without a link, driven by message batches and a clock
// the test moves: logged in, fed measurement frames and a band scan, with the program's logo
// answer to the chart-painted request. Reports are made from it as "Print" makes them.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "fleet/group_device.h"
#include "gui/devicewin/device_form.h"

namespace qvtest {

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // `count` measurement frames 100 ms apart, tuned to 104.5 MHz, MPX cycling 60..90 kHz from 60,
  // all counted (a frame that changes the frequency and its pause come first).
  void Feed(int count);
  // A sweep of 95..100 MHz in 10 kHz steps with stations at 96.8 and 99.1 MHz; it ends the
  // buffering pause of the reset that follows it too.
  void Scan();
  qv::TReport MakeReport() { return form_->MakeReport(); }
  QString FilePath(const QString& name) const { return dir_.filePath(name); }

  void Advance(int64_t ms);

  qv::TGroupDevice group_;
  std::unique_ptr<qv::TDeviceSession> session_;
  std::unique_ptr<qv::TDeviceForm> form_;
  qv::TDateTime now_{std::chrono::milliseconds(1'748'952'000'000)};
  qv::TSteadyTime steady_{std::chrono::hours(5)};
  QTemporaryDir dir_;

 private:
  void Batch(const std::vector<QByteArray>& messages);
  // One frame 100 ms after the last; MPX 60 + index mod 31.
  void SendFrame(int index);
  int counted_ = 0;
};

}  // namespace qvtest
