// A program that guards itself with TSingleInstance, for the two-process tests.
//   single_instance_helper NAME RESTORES
// Prints "first" and listens, printing "restored" for each request to come to the front and
// ending with status 0 after RESTORES of them; or prints "second" and ends with status 0 at once,
// as the client does. Gives up with status 3 after 30 seconds.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "client/single_instance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 64;
  qv::TSingleInstance guard(QString::fromLocal8Bit(argv[1]));
  if (!guard.CheckSingleInstance()) {
    std::printf("second\n");
    return 0;
  }
  const int wanted = std::atoi(argv[2]);
  int restores = 0;
  guard.OnRestore = [&] {
    std::printf("restored\n");
    std::fflush(stdout);
    if (++restores >= wanted) app.quit();
  };
  std::printf("first\n");
  std::fflush(stdout);
  QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(3); });
  return wanted > 0 ? app.exec() : 0;
}
