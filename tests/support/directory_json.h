// Directory files written by hand for tests and benchmarks, without the directory loader under
// test: one device per site; devices get ids from 1, groups from 10, memberships from 100.
#pragma once

#include <QByteArray>
#include <vector>

namespace qvtest {

struct SiteJson {
  QByteArray Name;
  int X = 0;  // map position in pixels
  int Y = 0;
  int DataPort = 9;
  int StatusPort = 9;
  QByteArray DeviceName;  // left out of the file when empty
  QByteArray Password{};  // left out of the file when empty
};

inline QByteArray DirectoryJson(const std::vector<SiteJson>& sites) {
  QByteArray devices, groups, memberships;
  for (size_t i = 0; i < sites.size(); ++i) {
    const SiteJson& s = sites[i];
    const QByteArray sep = i ? "," : "";
    const QByteArray device = QByteArray::number(i + 1);
    const QByteArray group = QByteArray::number(10 + i);
    devices += sep + R"({"id":)" + device + R"(,"address":"127.0.0.1","dataPort":)" +
               QByteArray::number(s.DataPort) + R"(,"statusPort":)" +
               QByteArray::number(s.StatusPort) +
               (s.DeviceName.isEmpty() ? QByteArray() : R"(,"name":")" + s.DeviceName + "\"") +
               (s.Password.isEmpty() ? QByteArray() : R"(,"password":")" + s.Password + "\"") + "}";
    groups += sep + R"({"id":)" + group + R"(,"name":")" + s.Name + R"(","x":)" +
              QByteArray::number(s.X) + R"(,"y":)" + QByteArray::number(s.Y) + "}";
    memberships += sep + R"({"id":)" + QByteArray::number(100 + i) + R"(,"group":)" + group +
                   R"(,"device":)" + device + "}";
  }
  return "{\"devices\":[" + devices + "],\"groups\":[" + groups + "],\"memberships\":[" +
         memberships + "]}";
}

}  // namespace qvtest
