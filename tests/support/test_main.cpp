// Test entry point: the Qt application object must exist before any socket, timer or widget.
#include <gtest/gtest.h>

#ifdef QV_TEST_GUI
#include <QApplication>
using App = QApplication;
#else
#include <QCoreApplication>
using App = QCoreApplication;
#endif

int main(int argc, char** argv) {
  // The programs under test are the ones built with the tests, unless the caller names others.
  if (qEnvironmentVariableIsEmpty("QV_SIM")) qputenv("QV_SIM", QV_SIM_BUILT);
  if (qEnvironmentVariableIsEmpty("QV_CTL")) qputenv("QV_CTL", QV_CTL_BUILT);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  App app(argc, argv);
  return RUN_ALL_TESTS();
}
