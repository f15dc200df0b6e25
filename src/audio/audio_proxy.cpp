#include "audio/audio_proxy.h"

#include <exception>

#include "audio/icy_bytes.h"
#include "audio/player_conn.h"

namespace qv {
namespace {

constexpr int kDefaultBitrateKbps = 320;
constexpr qsizetype kMinBacklogBytes = 64 * 1024;

// Players share one worker thread: a block sent to every player costs one wake-up.
TConnFactory PlayerFactory(TConnWorkerThread* thread) {
  return [thread](bool silent) -> std::unique_ptr<TConnTCPfun> {
    return std::make_unique<TPlayerConnTCP>(silent, thread);
  };
}

// Index just past the blank line that ends a request, or -1.
qsizetype RequestEnd(const QByteArray& request) {
  const qsizetype crlf = FindPattern(request, "\r\n\r\n", 0);
  const qsizetype lf = FindPattern(request, "\n\n", 0);
  if (crlf >= 0 && (lf < 0 || crlf + 2 <= lf)) return crlf + 4;
  return lf >= 0 ? lf + 2 : -1;
}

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
  CreateServer(kDefaultLocalPort);
  sync_.OnChunk = [this](const QByteArray& chunk) { OnChunk(chunk); };
}

TAudioProxy::~TAudioProxy() {
  OnEvent = nullptr;
  OnTitle = nullptr;
  sync_.Reset();
  Disconnect();
  ReleaseServer();
  if (upstream_) {
    upstream_->SetSilent(true);
    upstream_->ToggleDataHandler(this, &TAudioProxy::OnUpstreamData);
    upstream_->ToggleStatusHandler(this, &TAudioProxy::OnUpstreamStatus);
    upstream_->Terminate();
    upstream_.reset();
  }
}

void TAudioProxy::Emit(TProxyEventCode code, const QString& text, qint64 number,
                       const QByteArray* bytes, TServerConnection* connection, TIcyHeader* header) {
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
  server_ = std::make_unique<TServTCPfun>(PlayerFactory(playerThread_.get()));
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
  requests_.clear();
}

void TAudioProxy::SetBindAddress(const QString& address) {
  bindAddress_ = address;
  if (!server_->Active()) server_->SetBindAddress(address);
}

qsizetype TAudioProxy::PlayerBacklogLimit() const {
  if (backlogLimit_ > 0) return backlogLimit_;
  const int kbps = sync_.Header().Bitrate > 0 ? sync_.Header().Bitrate : kDefaultBitrateKbps;
  return std::max(kMinBacklogBytes, qsizetype(kbps) * 1000 / 8 * kBacklogSeconds);
}

void TAudioProxy::Connect() {
  if (!upstream_) {
    upstream_ = upstreamFactory_(true);
    upstream_->SetSilent(false);
    upstream_->ToggleDataHandler(this, &TAudioProxy::OnUpstreamData);
    upstream_->ToggleStatusHandler(this, &TAudioProxy::OnUpstreamStatus);
    lastState_ = stUnknown;
  }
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
  sync_.Reset();
  takingData_ = false;
  activationFailureReported_ = false;
  if (server_->Active()) server_->SetActive(false);
  if (upstream_)
    upstream_->Disconnect(stDisconnected);
  else
    lastState_ = stDisconnected;
}

void TAudioProxy::SetLocalPort(int port) {
  if (port == localPort_) return;
  localPort_ = port;
  Disconnect();
  ReleaseServer();
  CreateServer(port);
}

QStringList TAudioProxy::StreamAddresses() const {
  const QString bind = server_->BindAddress();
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

void TAudioProxy::OnUpstreamStatus(TConn*, TConnStatus status) {
  Emit(peState, {}, status);
  if (status == stConnected && upstream_) {
    takingData_ = true;
    upstream_->SendText(QStringLiteral("GET ") + Path +
                        QStringLiteral(" HTTP/1.0\r\nIcy-MetaData:0\r\n\r\n"));
  }
  if (status >= stDisconnected && status <= stInvalidConnectionParams && server_->Active())
    server_->SetActive(false);
  lastState_ = status;
}

void TAudioProxy::OnUpstreamData(TConn*, const QByteArray& data, int size, TDateTime, uint32_t) {
  const qsizetype count = std::clamp<qsizetype>(size, 0, data.size());
  Emit(peData, {}, count, &data);
  if (!takingData_) return;
  sync_.Feed(QByteArrayView(data).first(count));
  if (!sync_.Header().IsOK() || server_->Active()) return;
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
  QByteArray withMetadata;
  const int count = server_->ConnectionCount();
  for (int i = 0; i < count; ++i) {
    TServerConnection* r = server_->Connection(i);
    if (!r || r->Ended() || !(r->Flags & kStreaming)) continue;
    try {
      if (r->Flags & kWantsMetadata) {
        // The chunk and its block go out as one piece, so a slow player never gets one without
        // the other.
        if (withMetadata.isEmpty()) {
          const QString title = OnTitle ? OnTitle() : QString();
          withMetadata = chunk + BuildMetadataBlock(title.toLatin1());
        }
        r->Link()->Send(withMetadata);
      } else {
        r->Link()->Send(chunk);
      }
    } catch (const std::exception& e) {
      Emit(peException, QStringLiteral("Exception:") + QString::fromLocal8Bit(e.what()));
    }
  }
}

void TAudioProxy::OnPlayerConnect(TServ*, TServerConnection* r) {
  r->Link()->ToggleDataHandler(this, &TAudioProxy::OnPlayerData);
  r->Flags = 0;
  r->Link()->SetReceiveTimeoutEnabled(false);
  if (auto* player = dynamic_cast<TPlayerConnTCP*>(r->Link()))
    player->SetBacklogLimit(PlayerBacklogLimit());
  Emit(pePlayerConnected, {}, 0, nullptr, r);
}

void TAudioProxy::OnPlayerDisconnect(TServ*, TServerConnection* r) {
  r->Link()->ToggleDataHandler(this, &TAudioProxy::OnPlayerData);
  requests_.erase(r);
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
  for (int i = 0, n = server_->ConnectionCount(); i < n; ++i) {
    TServerConnection* r = server_->Connection(i);
    if (!r || r->Link() != conn || r->Ended() || (r->Flags & kAnswered)) continue;
    QByteArray& pending = requests_[r];
    pending.append(data.constData(), count);
    const qsizetype end = RequestEnd(pending);
    if (end < 0) {
      if (pending.size() > kMaxRequestBytes) {
        requests_.erase(r);
        r->Flags |= kAnswered;
        r->Link()->Disconnect(stDisconnected);
      }
      return;
    }
    const QByteArray request = pending.first(end);
    requests_.erase(r);
    r->Flags |= kAnswered;
    AnswerRequest(r, request);
    return;
  }
}

void TAudioProxy::AnswerRequest(TServerConnection* r, const QByteArray& request) {
  TConnTCPfun* link = r->Link();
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
  TIcyHeader h = sync_.PlayerHeader();
  h.StationName.clear();
  h.Genre.clear();
  h.Url.clear();
  h.Irc.clear();
  h.Icq.clear();
  h.Aim.clear();
  const QByteArray metadata = HeaderValue(request, "Icy-MetaData:");
  Emit(pePlayerHeader, {}, 0, nullptr, nullptr, &h);
  if (!IsLive(r)) return;
  Emit(pePlayerRequest, {}, request.size(), &request);
  if (!IsLive(r)) return;
  if (Trimmed(metadata) == "1")
    r->Flags |= kWantsMetadata;
  else
    h.MetaInterval = 0;
  r->Flags |= kStreaming;
  link->Send(h.BuildResponse());
}

}  // namespace qv
