// Byte arrays written out in tests, one value per byte (0..255).
#pragma once

#include <QByteArray>
#include <initializer_list>

namespace qvtest {

inline QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes) out.append(char(b));
  return out;
}

}  // namespace qvtest
