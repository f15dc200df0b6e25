/*
 * A device form is driven with no connection: messages are handed straight to the session's device
 * as received batches. Wall and steady time come from the fixture's now_ and steady_ through the
 * clock lambdas, so only Advance moves time. SetUp shows the window, logs in and waits out the
 * buffering pause. Feed then sends measurement frames at 104.5 MHz and Scan sends a 95–100 MHz
 * sweep; both rely on SetUp's login. TearDown destroys the form before the session it was built
 * on.
 */
#include "tests/gui/report/report_fixture.h"

#include <QTest>
#include <cmath>

#include "gui/charts/chart.h"
#include "gui/charts/chart_logo.h"
#include "link/message_format.h"
#include "link/messages.h"
#include "settings/config_data.h"

namespace qvtest {

using namespace qv;

void ReportTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  group_.Id = 10;
  group_.Name = QStringLiteral("Hill Site");
  session_ = std::make_unique<TDeviceSession>(
      &group_, TCoreClock([this] { return now_; }, 0, [this] { return steady_; }));
  form_ = std::make_unique<TDeviceForm>(*session_);
  // Charts emit ChartDrawing while painting; answering with DrawChartLogo gives them the logo as
  // the program does.
  QObject::connect(form_.get(), &TDeviceForm::ChartDrawing, form_.get(),
                   [](const TChart* chart, QPainter* painter) { DrawChartLogo(*painter, *chart); });
  form_->ApplyConfig(DefaultConfig());
  // A shown, exposed window of fixed size gives the charts a real on-screen size, which report
  // pictures are captured at.
  form_->resize(1000, 700);
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));

  // Identity, login result and control grant must come in this order after the connected status;
  // only then are the controls enabled.
  session_->Device().OnConnStatus(nullptr, stConnected);
  Batch({msg::EncodeIdentity({"SN000001"})});
  Batch({msg::EncodeLoginResult(2)});
  Batch({msg::EncodeControlGranted()});
  ASSERT_TRUE(form_->Core().ControlsEnabled());
  Advance(TDeviceCore::kBufferingMs + 100);
}

void ReportTest::TearDown() {
  form_.reset();
  session_.reset();
}

void ReportTest::Advance(int64_t ms) {
  // Both clocks move together so wall and steady time never disagree about elapsed time.
  now_ += std::chrono::milliseconds(ms);
  steady_ += std::chrono::milliseconds(ms);
}

void ReportTest::Batch(const std::vector<QByteArray>& messages) {
  TChangeArray batch;
  for (const QByteArray& m : messages) batch.push_back({now_, m, 0, steady_});
  session_->Device().OnPacket(batch, int(batch.size()));
}

void ReportTest::Feed(int count) {
  if (form_->Core().Display().FrequencyKHz != 104500) {
    // The first frame on a new frequency resets the measurements: its pause passes first.
    SendFrame(0);
    Advance(TDeviceCore::kBufferingMs + 100);
  }
  for (int i = 0; i < count; ++i) SendFrame(counted_++);
}

void ReportTest::SendFrame(int index) {
  msg::Measurement m;
  // Time is in 10 ms units, so index·10 puts frames 100 ms apart, matching Advance(100): index 3
  // is 300 ms.
  m.Time10ms = uint32_t(index * 10);
  // MPX runs 60..90 kHz over 31 frames; for 70 the peaks are 36 and 34.
  m.Mpx = float(60 + index % 31);
  m.PosPeakHalf = m.Mpx / 2 + 1;
  m.NegPeakHalf = m.Mpx / 2 - 1;
  m.MpxMean = 30.0f;
  m.MpxMin = 5.0f;
  m.Left = -12.0f + float(index % 5);
  m.Right = -15.0f + float(index % 7);
  m.Rf = 62.0f;
  m.Pilot = 6.8f;
  m.Rds = 3.5f;
  m.Multipath = 4.0f;
  m.RdsQuality = 95.0f;
  // 10450 × 10 kHz is 104.50 MHz, the 104500 kHz that Feed checks for.
  m.Frequency10kHz = 10450;
  m.Flags = 5;
  m.HasGroups = true;
  Batch({msg::EncodeMeasurement(m)});
  Advance(100);
}

void ReportTest::Scan() {
  ASSERT_TRUE(form_->Core().StartScan(95.0, 100.0, 2));
  // A 1500 floor plus two Gaussian peaks 60 kHz wide: 7100 at 96.8 MHz, and 1500 + 5600/e ≈ 3560
  // 60 kHz away.
  const auto level = [](uint32_t kHz) {
    const auto station = [kHz](double at, double height) {
      const double d = (kHz - at) / 60.0;
      return height * std::exp(-d * d);
    };
    return uint16_t(1500 + station(96800, 5600) + station(99100, 3000));
  };
  // first advances inside the inner loop, so each block resumes where the last ended;
  // 95000..100000 in 10 kHz steps is 501 points.
  for (uint32_t first = 95000; first <= 100000;) {
    msg::BandScanPoints block;
    block.FirstKHz = first;
    for (int i = 0; i < msg::kMaxBandScanPoints && first <= 100000; ++i, first += 10) {
      block.Levels.push_back(level(first));
    }
    Batch({msg::EncodeBandScanPoints(block)});
  }
  // The block holding 100000 kHz completes the sweep, which ends the scan.
  ASSERT_TRUE(form_->Core().BandAnalyzer().HasScan());
  ASSERT_FALSE(form_->Core().Scanning());
  Advance(TDeviceCore::kBufferingMs + 100);
}

}  // namespace qvtest
