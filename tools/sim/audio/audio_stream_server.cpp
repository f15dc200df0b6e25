/*
 * Serves a simulated ICY audio stream. The server accepts sockets, and each client buffers its
 * request until a blank line arrives. A matching GET receives the ICY header and joins the shared
 * stream. One timer, started by the first streaming client, encodes the audio due by wall clock
 * and writes it to every streaming client. It also applies faults and drops clients that stop
 * reading. The timer stops once no client is streaming. Clients live in a list so the pointers
 * captured in their lambdas stay valid.
 */
#include "tools/sim/audio/audio_stream_server.h"

#include <QTcpSocket>

namespace qvsim {
namespace {
constexpr int kTickMs = 20;
// A backlog of 1 MiB is about 65 s of audio at 128 kbit/s.
constexpr qint64 kMaxBacklogBytes = 1 << 20;  // a client that stops reading is dropped
}  // namespace

AudioStreamServer::AudioStreamServer(AudioStreamOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  // Drains every pending connection, since one signal can stand for several.
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* s = server_.nextPendingConnection()) Serve(s);
  });
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

// Disconnects the sockets first, so their `disconnected` signal cannot reach `Drop` while the list
// is being torn down.
AudioStreamServer::~AudioStreamServer() {
  for (Client& c : clients_) {
    c.Socket->disconnect(this);
    c.Socket->abort();
    delete c.Socket;
  }
}

bool AudioStreamServer::Listen(quint16 port) {
  return server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), port);
}

// Clients are appended to a `std::list`, so the address captured below stays valid until `Drop`
// erases that element.
void AudioStreamServer::Serve(QTcpSocket* socket) {
  socket->setParent(this);
  clients_.push_back(Client{});
  Client* client = &clients_.back();
  client->Socket = socket;
  connect(socket, &QTcpSocket::readyRead, this, [this, client] { OnReadable(client); });
  connect(socket, &QTcpSocket::disconnected, this, [this, client] { Drop(client); });
  // Bytes that arrived before the connection to `readyRead` would not raise the signal again, so
  // they are read now.
  if (socket->bytesAvailable() > 0) OnReadable(client);
}

void AudioStreamServer::OnReadable(Client* client) {
  client->Request += client->Socket->readAll();
  if (client->Streaming) return;
  // A request longer than 16 KiB without a blank line is dropped. Both CRLF and bare LF line
  // endings are accepted.
  if (client->Request.size() > 16384) return Drop(client);
  if (client->Request.contains("\r\n\r\n") || client->Request.contains("\n\n")) Answer(client);
}

void AudioStreamServer::Answer(Client* client) {
  // For "GET /QV7300 HTTP/1.0\r", `words[1]` is "/QV7300". The path must match exactly, so a query
  // string gets a 404.
  const QList<QByteArray> words = client->Request.left(client->Request.indexOf('\n')).split(' ');
  const bool found = words.size() >= 2 && words[0] == "GET" && words[1] == options_.Path;
  if (!found || options_.Fault == AudioFault::NotFound) {
    client->Socket->write(
        "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\nNot found\r\n");
    client->Socket->disconnectFromHost();
    return;
  }
  QByteArray header = "ICY 200 OK\r\n";
  header += "icy-name:" + options_.Name + "\r\n";
  header += "icy-genre:" + options_.Genre + "\r\n";
  header += "icy-pub:0\r\n";
  header += "icy-br:" + QByteArray::number(options_.Kbps) + "\r\n";
  header += "content-type:audio/mpeg\r\n";
  if (options_.Metaint > 0)
    header += "icy-metaint:" + QByteArray::number(options_.Metaint) + "\r\n";
  header += "\r\n";
  client->Socket->write(header);
  client->Streaming = true;
  client->Started.start();
  // A new encoder and signal are created only when the timer is idle. Later clients join the
  // running stream partway through instead of restarting it.
  if (!timer_.isActive()) {
    encoder_ = std::make_unique<Mp3Encoder>(options_.Kbps);
    signal_ = std::make_unique<AudioSignal>(options_.Signal);
    framesDone_ = 0;
    clock_.start();
    timer_.start(kTickMs);
  }
}

// The length byte counts 16-byte units. The default title gives 13+26+2 = 41 bytes, which is 3
// units, so the block is 49 bytes padded with zeros. Cutting the title at 4000 bytes keeps the
// unit count at 251 or below, so it fits in one byte.
QByteArray AudioStreamServer::MetadataBlock() const {
  const QByteArray text = "StreamTitle='" + options_.Title.left(4000) + "';";
  const qsizetype units = (text.size() + 15) / 16;
  QByteArray block(1 + units * 16, '\0');
  block[0] = char(units);
  std::copy(text.begin(), text.end(), block.begin() + 1);
  return block;
}

// `SinceMeta` carries over between calls. For example, with Metaint 8192, SinceMeta 8000 and 500
// bytes of audio, 192 bytes are written, then the block, then 308 bytes, leaving SinceMeta at 308.
void AudioStreamServer::Write(Client* client, const QByteArray& mp3) {
  if (options_.Metaint <= 0) {
    client->Socket->write(mp3);
    return;
  }
  qsizetype p = 0;
  while (p < mp3.size()) {
    const qsizetype take =
        std::min<qsizetype>(options_.Metaint - client->SinceMeta, mp3.size() - p);
    client->Socket->write(mp3.constData() + p, take);
    p += take;
    client->SinceMeta += take;
    if (client->SinceMeta == options_.Metaint) {
      client->Socket->write(MetadataBlock());
      client->SinceMeta = 0;
    }
  }
}

void AudioStreamServer::Tick() {
  // The frames due are taken from elapsed time and not from the tick count, so a late tick encodes
  // more and the stream keeps real-time pace. If the encoder is not `Ok`, no audio is sent, but
  // clients remain connected.
  const qint64 due = clock_.elapsed() * Mp3Encoder::kSampleRate / 1000 - framesDone_;
  QByteArray mp3;
  if (due > 0 && encoder_ && encoder_->Ok()) {
    mp3 = encoder_->Encode(signal_->Next(int(due)));
    framesDone_ += due;
  }
  bool anyStreaming = false;
  for (auto it = clients_.begin(); it != clients_.end();) {
    // Advances before the body runs, so if `disconnectFromHost` or `abort` leads to `Drop` erasing
    // `c`, `it` stays valid.
    Client* c = &*it++;
    if (!c->Streaming) continue;
    anyStreaming = true;
    // Measured from each client's own header, so faults hit each client on its own schedule.
    const bool faultDue = c->Started.elapsed() >= options_.FaultAfterMs;
    if (options_.Fault == AudioFault::CloseMidStream && faultDue) {
      c->Socket->disconnectFromHost();
      continue;
    }
    if (options_.Fault == AudioFault::GoSilent && faultDue) c->Silent = true;
    if (c->Silent || mp3.isEmpty()) continue;
    if (c->Socket->bytesToWrite() > kMaxBacklogBytes) {
      c->Socket->abort();
      continue;
    }
    Write(c, mp3);
  }
  // The encoder and signal are kept while the timer is stopped. The next `Answer` replaces them.
  if (!anyStreaming) timer_.stop();
}

// Finds the client by address and does nothing if it is already gone. `deleteLater` is used
// because this runs from the socket's own signal.
void AudioStreamServer::Drop(Client* client) {
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (&*it != client) continue;
    it->Socket->disconnect(this);
    it->Socket->deleteLater();
    clients_.erase(it);
    return;
  }
}

}  // namespace qvsim
