// Records made-up frames into a history file, as fast as asked, for the tests that kill it or
// run two of it at once.
//   history_record_child FILE SITE_ID SERIES SECONDS SPEED
// Frames at 50 per second of recorded time, starting at a whole minute, for SERIES frequencies
// of site SITE_ID; SECONDS of recorded time (0: until killed), SPEED times faster than real time.
// Prints "fed <ms>" after each frame's time and "stopped <message>" if recording stops; exit
// status 0 after a clean end.
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstdio>

#include "history/history_recorder.h"

namespace {

constexpr int64_t kStartMs = 1'765'000'020'000;  // a whole minute
constexpr int64_t kFrameMs = 20;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 6) {
    std::fprintf(stderr, "usage: history_record_child FILE SITE_ID SERIES SECONDS SPEED\n");
    return 2;
  }
  const int siteId = args[2].toInt();
  const int series = args[3].toInt();
  const int64_t endMs = args[4].toLongLong() > 0 ? kStartMs + args[4].toLongLong() * 1000 : -1;
  const int speed = std::max(1, args[5].toInt());
  std::atomic<int64_t> now = kStartMs;
  qv::THistoryRecorderOptions options;
  options.Path = args[1];
  options.ClockMs = [&now] { return now.load(); };
  int status = 0;
  {
    qv::THistoryRecorder recorder(options);
    QObject::connect(&recorder, &qv::THistoryRecorder::recordingStopped,
                     [&](const qv::THistoryResult& reason) {
                       std::printf("stopped %s\n", qPrintable(reason.Message));
                       std::fflush(stdout);
                       status = 1;
                     });
    for (int64_t frame = 0; endMs < 0 || kStartMs + frame * kFrameMs < endMs; ++frame) {
      now = kStartMs + frame * kFrameMs;
      for (int s = 0; s < series; ++s) {
        qv::THistorySample sample{
            now.load(), siteId, QStringLiteral("Site %1").arg(siteId), 87'500 + 100 * s, {}};
        for (size_t q = 0; q < sample.Values.size(); ++q) {
          sample.Values[q] = siteId * 10.0 + static_cast<double>((frame + q) % 7);
        }
        recorder.Record(sample);
      }
      std::printf("fed %lld\n", static_cast<long long>(now.load()));
      std::fflush(stdout);
      if (frame % 10 == 9) {
        QCoreApplication::processEvents();
        QThread::usleep(static_cast<unsigned long>(10 * kFrameMs * 1000 / speed));
      }
    }
  }
  QCoreApplication::processEvents();
  return status;
}
