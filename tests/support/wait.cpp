/*
 * Both helpers run the calling thread's events in slices of up to 5 ms with 1 ms sleeps, WaitUntil
 * until done holds or time is up, Spin for a set time.
 */
#include "tests/support/wait.h"

#include <QThread>

namespace qvtest {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() >= timeoutMs) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

void Spin(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

}  // namespace qvtest
