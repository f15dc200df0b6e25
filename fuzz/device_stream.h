// The messages of a fuzz input read as a device stream: the input is framed the way the device
// frames its data port (length byte, payload), so that corpus files are recordings of a device.
#pragma once

#include <QByteArrayView>
#include <vector>

#include "link/pa_qv7300.h"

namespace qvfuzz {

inline std::vector<QByteArray> DeviceMessages(const uint8_t* data, size_t size) {
  std::vector<QByteArray> messages;
  qv::TPAQV7300 codec;
  codec.SetOnChanges([&messages](const qv::TChangeArray& batch, int length) {
    for (int i = 0; i < length; ++i) messages.push_back(batch[size_t(i)].Data);
  });
  codec.Feed(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  return messages;
}

}  // namespace qvfuzz
