// One connection to a simulated device's data port. Answers the identity request and the login;
// after a granted login streams measurement frames at the device's rate together with the RDS
// items and information triggers, answers the information requests, tunes and runs band scans.
// Every message received is reported on stdout (a login without its bytes). Plays the device's
// data-port faults. Deletes itself when the connection ends; main thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "tools/sim/band_scan.h"
#include "tools/sim/framing.h"
#include "tools/sim/periodic_messages.h"
#include "tools/sim/random_source.h"
#include "tools/sim/signal_model.h"

namespace qvsim {

class SimulatedDevice;

class DataSession : public QObject {
  Q_OBJECT

 public:
  // Takes ownership of `socket`; a child of `device`.
  DataSession(SimulatedDevice& device, QTcpSocket* socket);

 private:
  void OnReadyRead();
  void OnDisconnected();
  void OnFrameTimer();
  void OnPeriodicTimer();
  void OnScanTimer();

  void Handle(const QByteArray& message);
  void HandleLogin(const QByteArray& message);
  void HandleBandScan(const QByteArray& message);
  void StartStreaming();
  void StopStreaming();
  void ResumeFrames();
  void GoQuiet();

  bool CanSend() const;
  void Send(const QByteArray& payload);
  QByteArray NextFrame();

  SimulatedDevice& device_;
  QTcpSocket* socket_;
  FrameReader reader_;
  RandomSource rnd_;
  SignalModel signal_;
  PeriodicMessages periodic_;
  std::unique_ptr<BandScan> scan_;
  QTimer frameTimer_;
  QTimer periodicTimer_;
  QTimer scanTimer_;
  QElapsedTimer sinceLogin_;
  QElapsedTimer sinceFramesStarted_;
  qint64 framesSent_ = 0;
  bool loggedIn_ = false;
  bool quiet_ = false;
};

}  // namespace qvsim
