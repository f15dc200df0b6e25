// A small multi-client TCP server, protocol-free. TServ holds what every kind of server has: the
// toggled connect and disconnect handler lists and the locked list of live client records.
// Handlers are called on the owner thread (the thread that created the server) as
// (server, record); a record passed to a disconnect handler is freed right after the call.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/server_connection.h"
#include "link/listener_list.h"

namespace qv {

// Why a server did not become active.
enum class TServError {
  None,
  NoPort,        // the port is 0
  AlreadyBound,  // the socket was bound to another port before; replace the server
  SocketFailed,  // no socket could be created
  BindFailed,
  ListenFailed,
};

struct TServStatus {
  TServError Error = TServError::None;
  int SystemError = 0;   // errno of the failing call, 0 if none
  QString Text() const;  // English description for logs and tools
  bool Ok() const { return Error == TServError::None; }
};

class TServ : public QObject {
  Q_OBJECT

 public:
  using Handlers = TListenerList<TServ*, TServerConnection*>;

  TServ();
  ~TServ() override;

  virtual bool Active() const = 0;
  // Starts (true) or stops (false) accepting. Stopping ends and reports every live client. The
  // result tells why a server did not become active; it is also kept as LastStatus.
  virtual TServStatus SetActive(bool active) = 0;
  virtual QString TypeName() const = 0;
  virtual int Kind() const = 0;

  // Locked; any thread. A record may be freed by the owner thread once it returns to its event
  // loop, so a record fetched on another thread must not be used.
  int ConnectionCount() const;
  // The live record at `index`, or nullptr when the index is not below the count.
  TServerConnection* Connection(int index) const;
  // Owner thread: ends, reports (disconnect handlers) and frees every live record.
  void CloseAll();
  // Takes ownership of a record and appends it to the live list (locked).
  void AddConnection(std::unique_ptr<TServerConnection> record);

  template <class C>
  void AddConnectHandler(C* obj, void (C::*m)(TServ*, TServerConnection*)) {
    connectHandlers_.Toggle(obj, m);
  }
  template <class C>
  void AddDisconnectHandler(C* obj, void (C::*m)(TServ*, TServerConnection*)) {
    disconnectHandlers_.Toggle(obj, m);
  }
  const Handlers& ConnectHandlers() const { return connectHandlers_; }
  const Handlers& DisconnectHandlers() const { return disconnectHandlers_; }

 protected:
  // Owner thread: moves ended records out of the live list (locked), then reports and frees them.
  void SweepEnded();
  void FireConnect(TServerConnection* record) { connectHandlers_.Dispatch(this, record); }

 private:
  void ReportAndFree(std::vector<std::unique_ptr<TServerConnection>> records);

  Handlers connectHandlers_;
  Handlers disconnectHandlers_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<TServerConnection>> connections_;  // acceptance order
};

}  // namespace qv
