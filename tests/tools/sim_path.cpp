// The tests find the simulator through QV_SIM. When the variable does not reach the test (run by
// hand, or a test runner that drops it), they use the simulator built with them.
#include <QByteArray>
#include <QtGlobal>

namespace {
const bool kSimPathKnown = [] {
  if (qEnvironmentVariableIsEmpty("QV_SIM")) qputenv("QV_SIM", QByteArray(QV_SIM_BUILT));
  return true;
}();
}  // namespace
