// The device object: one entry of the fleet list (a display group with its member devices). It
// ties a connection and a frame codec together and fans out actions, states and message batches
// to its listeners. It is the only way other parts send to a device.
// Owner thread (user-interface thread) only.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "link/change.h"
#include "link/conn.h"
#include "link/listener_list.h"
#include "link/protocol_automata.h"

namespace qv {

class TGroupDevice;
class TDev;

enum TdAction : uint8_t {
  daUnknown = 0,
  daConnect = 1,
  daDisconnect = 2,
  daChangeSilent = 3,
  daChangeConnection = 4,
  daConnectionChanged = 5,
  daChangeProtocol = 6,
  daChangeForm = 7,
  daChangeSubPos = 8,
  daChangeConfig = 9,
};

class TDev {
 public:
  using ActionListeners = TListenerList<TDev*, TdAction>;
  using StatusListeners = TListenerList<TDev*, TConnStatus>;
  using PacketListeners = TListenerList<TDev*, const TChangeArray&, int>;
  // Hook on raw bytes: may replace `data` and must set `accept` to pass them on. Direction 0 is
  // incoming, 1 outgoing.
  using RawDataHook = std::function<void(TDev* dev, QByteArray& data, bool& accept, int direction)>;

  TDev();
  virtual ~TDev();
  TDev(const TDev&) = delete;
  TDev& operator=(const TDev&) = delete;

  // Attaches a connection (not owned). Ignored for none or the current one.
  virtual void SetConnection(TConn* conn);
  virtual QString GetName() const;  // "DEV"
  virtual int GetVersion() const;   // 3
  virtual void OnConnData(TConn* conn, const QByteArray& data, int size, TDateTime arrival,
                          uint32_t pid);
  virtual void OnConnStatus(TConn* conn, TConnStatus status);
  virtual void OnPacket(const TChangeArray& packet, int length);
  virtual void SendText(const QString& text, bool framed);
  // Sends through the codec (framed) or unchanged; nothing without both codec and connection.
  virtual void SendBytes(const QByteArray& bytes, bool framed);
  virtual void SendFramed(const char* block, int length);

  // Announces daConnect, then asks the connection to connect.
  void Connect();
  void Disconnect();
  bool IsConnected() const;
  // Takes ownership of the codec and releases the previous one.
  void SetProtocol(std::unique_ptr<TProtocolAutomata> codec);
  void SetSilent(bool silent);
  void SetSubPos(int subPos);
  // Always stores the display group and announces daChangeConfig. The group must outlive this
  // object (the owner discards device objects before replacing the directory).
  void SetConfig(const TGroupDevice* group);

  template <class C>
  void ToggleActionHandler(C* obj, void (C::*m)(TDev*, TdAction)) {
    actionListeners_.Toggle(obj, m);
  }
  template <class C>
  void ToggleStatusHandler(C* obj, void (C::*m)(TDev*, TConnStatus)) {
    statusListeners_.Toggle(obj, m);
  }
  template <class C>
  void TogglePacketHandler(C* obj, void (C::*m)(TDev*, const TChangeArray&, int)) {
    packetListeners_.Toggle(obj, m);
  }
  void NotifyAction(TdAction action);

  TConn* Connection() const { return conn_; }
  TProtocolAutomata* Protocol() const { return codec_.get(); }
  const TGroupDevice* Group() const { return group_; }
  bool Silent() const { return silent_; }
  int SubPos() const { return subPos_; }
  TConnStatus LastStatus() const { return lastStatus_; }
  const ActionListeners& ActionHandlers() const { return actionListeners_; }
  const StatusListeners& StatusHandlers() const { return statusListeners_; }
  const PacketListeners& PacketHandlers() const { return packetListeners_; }

  int GroupId = 0;
  RawDataHook OnRawData;

 private:
  void Transmit(QByteArray bytes);

  bool silent_ = true;
  TConn* conn_ = nullptr;
  std::unique_ptr<TProtocolAutomata> codec_;
  int subPos_ = 0;
  ActionListeners actionListeners_;
  StatusListeners statusListeners_;
  PacketListeners packetListeners_;
  TConnStatus lastStatus_ = stUnknown;
  const TGroupDevice* group_ = nullptr;
};

}  // namespace qv
