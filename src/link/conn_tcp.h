// TCP client connections. TAConnTCP adds host and port; TConnTCPfun is the client over the
// operating system's sockets (through QTcpSocket on the worker thread). TConnTCPfun also carries
// connections accepted by a local server (AdoptSocket).
#pragma once

#include <QMutex>
#include <QString>

#include "link/conn.h"

class QTcpSocket;

namespace qv {

class TAConnTCP : public TConn {
  Q_OBJECT

 public:
  using TConn::TConn;

  virtual void SetHost(const QString& host) = 0;
  virtual void SetPort(int port) = 0;
  QString Host() const;
  int Port() const;

 protected:
  mutable QMutex paramsMutex_;
  QString host_;
  int port_ = 0;
};

class TConnTCPfun : public TAConnTCP {
  Q_OBJECT

 public:
  // `shared`: see TConn.
  explicit TConnTCPfun(bool silent, TConnWorkerThread* shared = nullptr);
  ~TConnTCPfun() override;

  QString GetName() const override;  // "TCP_Client_Fundamentals"
  int GetVersion() const override;   // 2

  // Refuses (stInvalidConnectionParams) a request without host or with a port outside 1..65535.
  bool Connect() override;
  // The argument is ignored: posts stNotConnected when not connected, then stDisconnecting.
  void Disconnect(TConnStatus state) override;
  // Text 0 is the host, text 1 the port in decimal digits; further texts are ignored.
  void SetParams(const QStringList& params) override;
  void SetHost(const QString& host) override;
  void SetPort(int port) override;

  // Takes over an accepted, connected socket (a native descriptor whose ownership passes to
  // this connection). The next Connect marks the link up without any network action.
  virtual void AdoptSocket(qintptr descriptor);
  bool Adopted() const { return adopted_; }

 protected:
  TConnStatus DoConnect() override;
  TConnStatus DoReceive(QByteArray& chunk) override;
  TConnStatus DoDisconnect() override;
  void DoAbort() override;
  void DoShutdown() override;
  void DoSend(const QByteArray& bytes) override;
  bool SendData(const QByteArray& bytes, qsizetype count) override;

 private:
  void CreateSocket();

  std::atomic<bool> adopted_{false};
  QTcpSocket* socket_ = nullptr;  // worker thread only
};

}  // namespace qv
