// One connection to a simulated device's status port: every "Status" request (which may arrive
// in pieces) is answered with the mode byte, four zero bytes and the serial, after the device's
// status delay; the connection stays open until the client closes it. Deletes itself when the
// connection ends.
#pragma once

#include <QObject>
#include <QTcpSocket>

namespace qvsim {

class SimulatedDevice;

class StatusSession : public QObject {
  Q_OBJECT

 public:
  // Takes ownership of `socket`; a child of `device`.
  StatusSession(SimulatedDevice& device, QTcpSocket* socket);

 private:
  void OnReadyRead();
  void Answer();

  SimulatedDevice& device_;
  QTcpSocket* socket_;
  QByteArray pending_;
};

}  // namespace qvsim
