// Helpers for tests that drive the Qt event loop of the calling thread.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace qvtest {

// Processes events until `done` returns true or `timeoutMs` passes; returns the last value of
// `done`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Processes events for `ms` milliseconds.
void Spin(int ms);

}  // namespace qvtest
