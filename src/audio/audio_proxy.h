// The audio relay: one connection to a device's audio stream, and a local server on which media
// players get that stream (an ICY header, then every 512-byte chunk of the device's audio, with a
// metadata block after each chunk for players that ask for one) or a play list pointing at it.
// The server becomes active only once the device answered with a good header. The players'
// connections share one worker thread, owned by the proxy; the device connection has its own.
// Audio reaches the players in deliveries: the chunks completed within kDeliveryIntervalMs (or
// up to kDeliveryBytes) go to each player as one write, each chunk followed by its metadata block
// where the player asked for metadata. Each Disconnect ends the
// device connection it was given to: the next Connect opens a new one, so that the end of an
// earlier stream cannot end the new one.
//
// Owner thread only (the thread that created the proxy, normally the user-interface thread):
// every operation, and every OnEvent / OnTitle call.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "audio/icy_sync.h"
#include "audio/player_fanout.h"
#include "audio/serv_tcp.h"
#include "link/conn_worker_thread.h"

namespace qv {

enum TProxyEventCode : int {
  peException = 0,           // Text "Exception:" + message: the server could not be activated
                             // (once until it succeeds); a player's failure ends that player
  peAlreadyConnected = 1,    // Text "Already Connected"
  peWillConnect = 2,         // Text "Will Connect"
  peWillDisconnect = 3,      // Text "Will Disconnect"
  peData = 4,                // Number = byte count, Bytes = the bytes received from the device
  peActive = 5,              // Text "ICY:OK, DS:Active": header good, server just became active
  peState = 6,               // Number = the device connection's new TConnStatus
  pePlayerConnected = 7,     // Connection = the new player
  pePlayerDisconnected = 8,  // Connection = the player, freed after the event
  pePlayerHeader = 9,        // Header = the header about to be sent; the handler may change it
  pePlayerRequest = 10,      // Number = byte count, Bytes = the player's request
};

struct TProxyEvent {
  TProxyEventCode Code = peException;
  QString Text;
  qint64 Number = 0;
  const QByteArray* Bytes = nullptr;
  TServerConnection* Connection = nullptr;
  TIcyHeader* Header = nullptr;
};

class TAudioProxy {
 public:
  // Bits of TServerConnection::Flags.
  static constexpr uint32_t kStreaming = 1;      // header sent; gets audio chunks
  static constexpr uint32_t kWantsMetadata = 2;  // gets a metadata block after each chunk
  static constexpr uint32_t kAnswered = 4;       // request answered; further bytes are ignored
  static constexpr int kDefaultLocalPort = 3018;
  // Longest player request; a player whose request has no end within it is disconnected.
  static constexpr int kMaxRequestBytes = 16384;
  // Audio a player may fall behind before it is dropped, in seconds of the stream's bit rate.
  static constexpr int kBacklogSeconds = 4;
  // Longest wait, ms, of a completed chunk for its delivery: a player's cost is mostly one system
  // call per write, so fewer, larger writes serve many players for less.
  static constexpr int kDeliveryIntervalMs = 50;
  // Chunk bytes that make a delivery at once (well below the smallest player backlog limit).
  static constexpr qsizetype kDeliveryBytes = 16 * 1024;

  using EventHandler = std::function<void(const TProxyEvent&)>;
  using TitleHandler = std::function<QString()>;

  // `upstreamFactory` creates the connection to the device. The server starts on port 3018,
  // inactive.
  explicit TAudioProxy(TConnFactory upstreamFactory = TServTCPfun::DefaultFactory());
  ~TAudioProxy();
  TAudioProxy(const TAudioProxy&) = delete;
  TAudioProxy& operator=(const TAudioProxy&) = delete;

  QString Host;  // IPv4 address of the device's audio stream, dotted
  int Port = 0;  // its TCP port
  QString Path;  // request path, e.g. "/QV7300"
  EventHandler OnEvent;
  TitleHandler OnTitle;  // the title of the metadata blocks; empty when unset

  // Opens the device connection (event 1 or 2, then the connection's states as event 6).
  void Connect();
  // Stops relaying: ends every player, stops the server and closes the device connection.
  void Disconnect();
  TConnStatus LastState() const { return lastState_; }
  // Replaces the server by one on `port` (inactive until the next good header); nothing
  // happens when `port` equals the last one set.
  void SetLocalPort(int port);
  int LocalPort() const { return localPort_; }
  // Address the server listens on ("" or "0.0.0.0": every address). Applies to servers created
  // from now on and to the current one at its next binding.
  void SetBindAddress(const QString& address);
  // Bytes a player may fall behind; 0 (the default) derives it from the stream's bit rate.
  void SetPlayerBacklogLimit(qsizetype bytes) { backlogLimit_ = bytes; }
  qsizetype PlayerBacklogLimit() const;

  // "#EXTM3U", then per stream address "#EXTINF:0,QV7300" and "http://<address>:<port>"; every
  // line ends with CR LF.
  QString BuildPlaylist() const;
  // Per stream address "http://<address>:<port>/listen.m3u" and CR LF.
  QString BuildLinks() const;
  // The addresses players can reach the server on: the bind address when the server listens on
  // one address, otherwise every IPv4 address of the computer.
  QStringList StreamAddresses() const;

  TServTCPfun& Server() const { return *server_; }
  const TICYSync& Sync() const { return sync_; }
  TConnTCPfun* Upstream() const { return upstream_.get(); }

 private:
  void Emit(TProxyEventCode code, const QString& text = {}, qint64 number = 0,
            const QByteArray* bytes = nullptr, TServerConnection* connection = nullptr,
            TIcyHeader* header = nullptr);
  void CreateServer(int port);
  void ReleaseServer();
  void ReleaseUpstream();
  // Hands the chunks gathered since the last delivery to every streaming player.
  void SendDelivery();
  bool IsLive(const TServerConnection* record) const;
  void AnswerRequest(TServerConnection* record, const QByteArray& request);

  void OnUpstreamData(TConn* conn, const QByteArray& data, int size, TDateTime arrival,
                      uint32_t pid);
  void OnUpstreamStatus(TConn* conn, TConnStatus status);
  void OnChunk(const QByteArray& chunk);
  void OnPlayerConnect(TServ* server, TServerConnection* record);
  void OnPlayerDisconnect(TServ* server, TServerConnection* record);
  void OnPlayerData(TConn* conn, const QByteArray& data, int size, TDateTime arrival, uint32_t pid);

  // A player that has been sent its header and gets the audio.
  struct TStreamingPlayer {
    TServerConnection* Record = nullptr;
    uint64_t FanoutId = 0;
    bool Metadata = false;
  };

  TConnFactory upstreamFactory_;
  std::unique_ptr<TConnTCPfun> upstream_;
  // Disconnect calls so far, and their count when upstream_ was created.
  uint64_t stops_ = 0;
  uint64_t upstreamStops_ = 0;
  // Lives on the players' thread; destroyed after that thread has stopped.
  std::unique_ptr<TPlayerFanout> fanout_;
  // The players' connections' thread; outlives every server, so that they end first.
  std::unique_ptr<TConnWorkerThread> playerThread_;
  TConnStatus lastState_ = stUnknown;
  int localPort_ = 0;
  QString bindAddress_;
  qsizetype backlogLimit_ = 0;
  bool activationFailureReported_ = false;
  // Data is read from the connected state on; bytes still arriving from a link that Disconnect
  // took down belong to the old stream and are not fed to the reader.
  bool takingData_ = false;
  std::unique_ptr<TServTCPfun> server_;
  TICYSync sync_;
  std::unordered_map<const TServerConnection*, QByteArray> requests_;
  std::vector<TStreamingPlayer> streaming_;  // in the order their headers were sent
  // The chunks gathered for the next delivery, without and with their metadata blocks.
  QByteArray deliveryPlain_;
  QByteArray deliveryMetadata_;
  QTimer deliveryTimer_;  // runs while chunks wait
};

}  // namespace qv
