/*
 * Relays one device audio stream to local media players. Device bytes enter through
 * OnUpstreamData, the TICYSync reader cuts them into fixed chunks reported to OnChunk, and those
 * chunks are gathered into deliveries that SendDelivery posts to the player fanout. A player
 * connects to the server and sends an HTTP request, which OnPlayerData collects in requests_ until
 * its blank line. AnswerRequest then either sends a play list and closes, or posts an ICY header
 * and adds the player to streaming_. The server is activated from OnUpstreamData once the parsed
 * header is good; stops_ lets Connect tell whether the current device link was already handed to a
 * Disconnect.
 */
#include "audio/audio_proxy.h"

#include <algorithm>
#include <utility>

#include "audio/icy_bytes.h"
#include "audio/player_conn.h"

namespace qv {
namespace {

// Bit rate, in kbit/s, assumed for the backlog limit when the device header gives none.
constexpr int kDefaultBitrateKbps = 320;
// Floor of the derived backlog limit, so that low bit rates still leave a player some slack.
constexpr qsizetype kMinBacklogBytes = 64 * 1024;

// Players share one worker thread: a block sent to every player costs one wake-up.
TConnFactory PlayerFactory(TConnWorkerThread* thread, TPlayerFanout* fanout) {
  // Every player link gets the same worker thread and fanout; the factory's bool is passed through
  // as the link's silent flag.
  return [thread, fanout](bool silent) -> std::unique_ptr<TConnTCPfun> {
    return std::make_unique<TPlayerConnTCP>(silent, thread, fanout);
  };
}

// Every server of the proxy is created with PlayerFactory.
TPlayerConnTCP* PlayerOf(const TServerConnection* record) {
  return static_cast<TPlayerConnTCP*>(record->Link());
}

// Index just past the blank line that ends a request, or -1.
qsizetype RequestEnd(const QByteArray& request) {
  // When both terminators appear, the earlier one wins. For "GET /\n\nX\r\n\r\n", lf is 5 and crlf
  // is 8; since 8 + 2 > 5 the LF form is taken and 7 is returned.
  const qsizetype crlf = FindPattern(request, "\r\n\r\n", 0);
  const qsizetype lf = FindPattern(request, "\n\n", 0);
  if (crlf >= 0 && (lf < 0 || crlf + 2 <= lf)) return crlf + 4;
  return lf >= 0 ? lf + 2 : -1;
}

// Strips every byte at or below space (blanks and control bytes) from both ends.
QByteArray Trimmed(const QByteArray& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && uint8_t(text[begin]) <= ' ') ++begin;
  while (end > begin && uint8_t(text[end - 1]) <= ' ') --end;
  return text.sliced(begin, end - begin);
}

}  // namespace

TAudioProxy::TAudioProxy(TConnFactory upstreamFactory)
    : upstreamFactory_(std::move(upstreamFactory)),
      playerThread_(std::make_unique<TConnWorkerThread>()) {
  // Assigned here rather than in the initializer list because fanout_ is declared before
  // playerThread_ and needs that thread to exist.
  fanout_ = std::make_unique<TPlayerFanout>(playerThread_.get());
  deliveryTimer_.setSingleShot(true);
  deliveryTimer_.setInterval(kDeliveryIntervalMs);
  // The timer is single-shot; OnUpstreamData starts it again whenever chunks are left waiting.
  QObject::connect(&deliveryTimer_, &QTimer::timeout, [this] { SendDelivery(); });
  CreateServer(kDefaultLocalPort);
  // Chunks reach the delivery buffers only through this handler.
  sync_.OnChunk = [this](const QByteArray& chunk) { OnChunk(chunk); };
}

TAudioProxy::~TAudioProxy() {
  // The handlers are cleared first, so that teardown (including Disconnect's peWillDisconnect)
  // reaches no outside code.
  OnEvent = nullptr;
  OnTitle = nullptr;
  sync_.Reset();
  Disconnect();
  ReleaseServer();
  ReleaseUpstream();
  // The player thread stops last; fanout_, declared before playerThread_, is destroyed after it by
  // member order.
  playerThread_->Stop();
}

// Silences the device link and toggles its handlers before Terminate, so the dropped link's
// remaining output is not handled as the current stream's.
void TAudioProxy::ReleaseUpstream() {
  if (!upstream_) return;
  upstream_->SetSilent(true);
  upstream_->ToggleDataHandler(this, &TAudioProxy::OnUpstreamData);
  upstream_->ToggleStatusHandler(this, &TAudioProxy::OnUpstreamStatus);
  upstream_->Terminate();
  upstream_.reset();
}

void TAudioProxy::Emit(TProxyEventCode code, const QString& text, qint64 number,
                       const QByteArray* bytes, TServerConnection* connection, TIcyHeader* header) {
  // Without a handler no event is built; the event's pointers are valid only during the call.
  if (!OnEvent) return;
  TProxyEvent e;
  e.Code = code;
  e.Text = text;
  e.Number = number;
  e.Bytes = bytes;
  e.Connection = connection;
  e.Header = header;
  OnEvent(e);
}

void TAudioProxy::CreateServer(int port) {
  // The new server's links are TPlayerConnTCP objects on the shared player thread, which PlayerOf
  // relies on.
  server_ = std::make_unique<TServTCPfun>(PlayerFactory(playerThread_.get(), fanout_.get()));
  server_->SetPort(port);
  server_->SetBindAddress(bindAddress_);
  server_->AddConnectHandler(this, &TAudioProxy::OnPlayerConnect);
  server_->AddDisconnectHandler(this, &TAudioProxy::OnPlayerDisconnect);
}

void TAudioProxy::ReleaseServer() {
  if (!server_) return;
  server_->AddConnectHandler(this, &TAudioProxy::OnPlayerConnect);
  server_->AddDisconnectHandler(this, &TAudioProxy::OnPlayerDisconnect);
  server_->Terminate();
  server_.reset();
  // Per-player state is keyed by records of the old server, so it goes with it.
  requests_.clear();
  streaming_.clear();
}

void TAudioProxy::SetBindAddress(const QString& address) {
  bindAddress_ = address;
  // An active server keeps the address it is bound to; the new one applies at its next activation.
  if (!server_->Active()) server_->SetBindAddress(address);
}

qsizetype TAudioProxy::PlayerBacklogLimit() const {
  if (backlogLimit_ > 0) return backlogLimit_;
  const int kbps = sync_.Header().Bitrate > 0 ? sync_.Header().Bitrate : kDefaultBitrateKbps;
  // With 320 kbit/s: 320 * 1000 / 8 * 4 = 160000 bytes. With 128 kbit/s the result would be 64000,
  // so the 65536-byte floor applies.
  return std::max(kMinBacklogBytes, qsizetype(kbps) * 1000 / 8 * kBacklogSeconds);
}

void TAudioProxy::Connect() {
  // States of a link that an earlier Disconnect is still taking down would reach the new stream
  // as its own (an ended state ends relaying, a pending drop ends a new link on the same
  // connection): that link goes, silently, and a new one starts.
  if (upstream_ && upstreamStops_ != stops_) ReleaseUpstream();
  if (!upstream_) {
    // Records the stops_ count this link belongs to; any later Disconnect makes it stale for the
    // next Connect.
    upstreamStops_ = stops_;
    upstream_ = upstreamFactory_(true);
    upstream_->SetSilent(false);
    upstream_->ToggleDataHandler(this, &TAudioProxy::OnUpstreamData);
    upstream_->ToggleStatusHandler(this, &TAudioProxy::OnUpstreamStatus);
    lastState_ = stUnknown;
  }
  // Host and port are set again on every Connect, also on a reused link.
  upstream_->SetHost(Host);
  upstream_->SetPort(Port);
  if (upstream_->IsConnected())
    Emit(peAlreadyConnected, QStringLiteral("Already Connected"));
  else
    Emit(peWillConnect, QStringLiteral("Will Connect"));
  upstream_->Connect();
}

void TAudioProxy::Disconnect() {
  Emit(peWillDisconnect, QStringLiteral("Will Disconnect"));
  // Drops any half-read header and chunk, so the next stream starts parsing from scratch.
  sync_.Reset();
  // Bytes still arriving from the old link are no longer fed to the reader.
  takingData_ = false;
  activationFailureReported_ = false;
  deliveryPlain_.clear();
  deliveryMetadata_.clear();
  // Chunks already gathered are discarded, not delivered.
  deliveryTimer_.stop();
  if (server_->Active()) server_->SetActive(false);
  // Marks the current link as given to a Disconnect, so the next Connect replaces it.
  ++stops_;
  // Without a link no status callback will arrive, so the state is set here directly.
  if (upstream_)
    upstream_->Disconnect(stDisconnected);
  else
    lastState_ = stDisconnected;
}

void TAudioProxy::SetLocalPort(int port) {
  // Repeating the current port keeps the server and its players.
  if (port == localPort_) return;
  localPort_ = port;
  Disconnect();
  ReleaseServer();
  CreateServer(port);
}

QStringList TAudioProxy::StreamAddresses() const {
  const QString bind = server_->BindAddress();
  // An empty or any-address binding is listed as every local address.
  if (bind.isEmpty() || bind == QLatin1String("0.0.0.0")) return server_->LocalAddresses();
  return {bind};
}

QString TAudioProxy::BuildPlaylist() const {
  QString text = QStringLiteral("#EXTM3U\r\n");
  for (const QString& a : StreamAddresses())
    text += QStringLiteral("#EXTINF:0,QV7300\r\nhttp://%1:%2\r\n").arg(a).arg(server_->Port());
  return text;
}

QString TAudioProxy::BuildLinks() const {
  QString text;
  for (const QString& a : StreamAddresses())
    text += QStringLiteral("http://%1:%2/listen.m3u\r\n").arg(a).arg(server_->Port());
  return text;
}

void TAudioProxy::OnUpstreamStatus(TConn* conn, TConnStatus status) {
  // Status from a link already replaced by Connect is ignored.
  if (conn != upstream_.get()) return;
  Emit(peState, {}, status);
  if (status == stConnected && upstream_) {
    // The request goes out on connection, and only from then on is received data parsed as the
    // stream.
    takingData_ = true;
    upstream_->SendText(QStringLiteral("GET ") + Path +
                        QStringLiteral(" HTTP/1.0\r\nIcy-MetaData:0\r\n\r\n"));
  }
  // Any ending state, from stDisconnected through stInvalidConnectionParams in the enum's order,
  // deactivates the server and so ends the players.
  if (status >= stDisconnected && status <= stInvalidConnectionParams && server_->Active())
    server_->SetActive(false);
  lastState_ = status;
}

void TAudioProxy::OnUpstreamData(TConn* conn, const QByteArray& data, int size, TDateTime,
                                 uint32_t) {
  if (conn != upstream_.get()) return;
  // A size outside 0..data.size() is clamped to that range, so only received bytes are read.
  const qsizetype count = std::clamp<qsizetype>(size, 0, data.size());
  // peData reports every received byte, also while takingData_ is false.
  Emit(peData, {}, count, &data);
  if (!takingData_) return;
  sync_.Feed(QByteArrayView(data).first(count));
  // 16384 bytes is 32 chunks of 512: a full delivery goes at once; otherwise the timer, started by
  // the first waiting chunk, bounds the wait to kDeliveryIntervalMs.
  if (deliveryPlain_.size() >= kDeliveryBytes)
    SendDelivery();
  else if (!deliveryPlain_.isEmpty() && !deliveryTimer_.isActive())
    deliveryTimer_.start();
  if (!sync_.Header().IsOK() || server_->Active()) return;
  // Activation is retried on each data call while the header is good and the server inactive.
  const TServStatus status = server_->SetActive(true);
  if (status.Ok()) {
    activationFailureReported_ = false;
    Emit(peActive, QStringLiteral("ICY:OK, DS:Active"));
  } else if (!activationFailureReported_) {
    activationFailureReported_ = true;
    Emit(peException, QStringLiteral("Exception:") +
                          QStringLiteral("port %1: %2").arg(server_->Port()).arg(status.Text()));
  }
}

void TAudioProxy::OnChunk(const QByteArray& chunk) {
  // Both forms are kept for every chunk, so that a player that asks for metadata in the middle of
  // an interval gets its chunks without a gap.
  deliveryPlain_ += chunk;
  // The title is asked for once per chunk, so a title change shows from the next chunk on.
  const QString title = OnTitle ? OnTitle() : QString();
  deliveryMetadata_ += chunk;
  deliveryMetadata_ += BuildMetadataBlock(title.toLatin1());
}

void TAudioProxy::SendDelivery() {
  deliveryTimer_.stop();
  if (deliveryPlain_.isEmpty()) return;
  TPlayerFanout::Job job;
  job.Targets.reserve(streaming_.size());
  for (const TStreamingPlayer& p : streaming_) {
    // Players whose connection has ended get nothing; they leave streaming_ on their disconnect.
    if (!p.Record->Ended()) job.Targets.push_back({p.FanoutId, p.Metadata});
  }
  // The buffers are emptied even when no player is targeted, so those chunks are dropped.
  job.Plain = std::exchange(deliveryPlain_, {});
  job.WithMetadata = std::exchange(deliveryMetadata_, {});
  if (!job.Targets.empty()) fanout_->Post(std::move(job));
}

void TAudioProxy::OnPlayerConnect(TServ*, TServerConnection* r) {
  r->Link()->ToggleDataHandler(this, &TAudioProxy::OnPlayerData);
  // Clears the flag bits, so the new player has no request answered yet.
  r->Flags = 0;
  r->Link()->SetReceiveTimeoutEnabled(false);
  // The limit is taken from the bit rate known at connect time and is not updated later.
  PlayerOf(r)->SetBacklogLimit(PlayerBacklogLimit());
  Emit(pePlayerConnected, {}, 0, nullptr, r);
}

void TAudioProxy::OnPlayerDisconnect(TServ*, TServerConnection* r) {
  r->Link()->ToggleDataHandler(this, &TAudioProxy::OnPlayerData);
  // Drops a partial request and the streaming entry, so no later delivery targets the freed
  // record.
  requests_.erase(r);
  const auto it = std::find_if(streaming_.begin(), streaming_.end(),
                               [r](const TStreamingPlayer& p) { return p.Record == r; });
  if (it != streaming_.end()) streaming_.erase(it);
  Emit(pePlayerDisconnected, {}, 0, nullptr, r);
}

bool TAudioProxy::IsLive(const TServerConnection* record) const {
  for (int i = 0, n = server_->ConnectionCount(); i < n; ++i) {
    if (server_->Connection(i) == record) return true;
  }
  return false;
}

void TAudioProxy::OnPlayerData(TConn* conn, const QByteArray& data, int size, TDateTime, uint32_t) {
  const qsizetype count = std::clamp<qsizetype>(size, 0, data.size());
  // The record is found by its link; answered or ended records are skipped, so bytes after a
  // request are ignored.
  for (int i = 0, n = server_->ConnectionCount(); i < n; ++i) {
    TServerConnection* r = server_->Connection(i);
    if (!r || r->Link() != conn || r->Ended() || (r->Flags & kAnswered)) continue;
    QByteArray& pending = requests_[r];
    pending.append(data.constData(), count);
    const qsizetype end = RequestEnd(pending);
    if (end < 0) {
      // A request with no blank line within kMaxRequestBytes ends the player without an answer.
      if (pending.size() > kMaxRequestBytes) {
        requests_.erase(r);
        r->Flags |= kAnswered;
        r->Link()->Disconnect(stDisconnected);
      }
      return;
    }
    // Bytes after the blank line are dropped with the rest of pending.
    const QByteArray request = pending.first(end);
    requests_.erase(r);
    r->Flags |= kAnswered;
    AnswerRequest(r, request);
    return;
  }
}

void TAudioProxy::AnswerRequest(TServerConnection* r, const QByteArray& request) {
  TConnTCPfun* link = r->Link();
  // HeaderValue needs some byte between the key and the CR: "GET /listen.m3u HTTP/1.1\r\n" yields
  // " HTTP/1.1", but a bare "GET /listen.m3u\r\n" yields nothing and gets the stream.
  if (!HeaderValue(request, "GET /listen.m3u").isEmpty()) {
    const QByteArray playlist = BuildPlaylist().toLatin1();
    link->SendText(QStringLiteral("HTTP/1.1 200 OK\r\n"));
    link->SendText(QStringLiteral("Content-Type:audio/x-mpegurl\r\n"));
    link->SendText(QStringLiteral("Content-Length:%1\r\n").arg(playlist.size()));
    link->SendText(QStringLiteral("Connection:close\r\n"));
    link->SendText(QStringLiteral("\r\n"));
    link->Send(playlist);
    link->Disconnect(stDisconnected);
    return;
  }
  // A fresh copy of the device header, with MetaInterval set to the chunk size so that one block
  // can follow each chunk.
  TIcyHeader h = sync_.PlayerHeader();
  h.StationName.clear();
  h.Genre.clear();
  h.Url.clear();
  h.Irc.clear();
  h.Icq.clear();
  h.Aim.clear();
  const QByteArray metadata = HeaderValue(request, "Icy-MetaData:");
  Emit(pePlayerHeader, {}, 0, nullptr, nullptr, &h);
  // The event handler may end this player, so the record is checked again after each event.
  if (!IsLive(r)) return;
  Emit(pePlayerRequest, {}, request.size(), &request);
  if (!IsLive(r)) return;
  // Only the value "1", after trimming, turns metadata on; otherwise the header announces no
  // interval.
  if (Trimmed(metadata) == "1")
    r->Flags |= kWantsMetadata;
  else
    h.MetaInterval = 0;
  r->Flags |= kStreaming;
  // The header travels the way the audio does, so that it reaches the player first.
  TPlayerConnTCP* player = PlayerOf(r);
  // Reading stops once the request is answered.
  player->StopReading();
  // Added now, so the next SendDelivery targets the player; its audio jobs are posted after this
  // header job.
  streaming_.push_back({r, player->FanoutId(), bool(r->Flags & kWantsMetadata)});
  TPlayerFanout::Job job;
  job.Plain = h.BuildResponse();
  // The header goes out as plain bytes, without metadata blocks.
  job.Targets.push_back({player->FanoutId(), false});
  fanout_->Post(std::move(job));
}

}  // namespace qv
