#include "tools/sim/audio/audio_stream_server.h"

#include <QTcpSocket>

namespace qvsim {
namespace {
constexpr int kTickMs = 20;
constexpr qint64 kMaxBacklogBytes = 1 << 20;  // a client that stops reading is dropped
}  // namespace

AudioStreamServer::AudioStreamServer(AudioStreamOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* s = server_.nextPendingConnection()) Serve(s);
  });
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

AudioStreamServer::~AudioStreamServer() {
  for (Client& c : clients_) {
    c.socket->disconnect(this);
    c.socket->abort();
    delete c.socket;
  }
}

bool AudioStreamServer::Listen(quint16 port) {
  return server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), port);
}

void AudioStreamServer::Serve(QTcpSocket* socket) {
  socket->setParent(this);
  clients_.push_back(Client{});
  Client* client = &clients_.back();
  client->socket = socket;
  connect(socket, &QTcpSocket::readyRead, this, [this, client] { OnReadable(client); });
  connect(socket, &QTcpSocket::disconnected, this, [this, client] { Drop(client); });
  if (socket->bytesAvailable() > 0) OnReadable(client);
}

void AudioStreamServer::OnReadable(Client* client) {
  client->request += client->socket->readAll();
  if (client->streaming) return;
  if (client->request.size() > 16384) return Drop(client);
  if (client->request.contains("\r\n\r\n") || client->request.contains("\n\n")) Answer(client);
}

void AudioStreamServer::Answer(Client* client) {
  const QList<QByteArray> words = client->request.left(client->request.indexOf('\n')).split(' ');
  const bool found = words.size() >= 2 && words[0] == "GET" && words[1] == options_.path;
  if (!found || options_.fault == AudioFault::NotFound) {
    client->socket->write(
        "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\nNot found\r\n");
    client->socket->disconnectFromHost();
    return;
  }
  QByteArray header = "ICY 200 OK\r\n";
  header += "icy-name:" + options_.name + "\r\n";
  header += "icy-genre:" + options_.genre + "\r\n";
  header += "icy-pub:0\r\n";
  header += "icy-br:" + QByteArray::number(options_.kbps) + "\r\n";
  header += "content-type:audio/mpeg\r\n";
  if (options_.metaint > 0)
    header += "icy-metaint:" + QByteArray::number(options_.metaint) + "\r\n";
  header += "\r\n";
  client->socket->write(header);
  client->streaming = true;
  client->started.start();
  if (!timer_.isActive()) {
    encoder_ = std::make_unique<Mp3Encoder>(options_.kbps);
    signal_ = std::make_unique<AudioSignal>(options_.signal);
    frames_done_ = 0;
    clock_.start();
    timer_.start(kTickMs);
  }
}

QByteArray AudioStreamServer::MetadataBlock() const {
  const QByteArray text = "StreamTitle='" + options_.title.left(4000) + "';";
  const qsizetype units = (text.size() + 15) / 16;
  QByteArray block(1 + units * 16, '\0');
  block[0] = char(units);
  std::copy(text.begin(), text.end(), block.begin() + 1);
  return block;
}

void AudioStreamServer::Write(Client* client, const QByteArray& mp3) {
  if (options_.metaint <= 0) {
    client->socket->write(mp3);
    return;
  }
  qsizetype p = 0;
  while (p < mp3.size()) {
    const qsizetype take =
        std::min<qsizetype>(options_.metaint - client->sinceMeta, mp3.size() - p);
    client->socket->write(mp3.constData() + p, take);
    p += take;
    client->sinceMeta += take;
    if (client->sinceMeta == options_.metaint) {
      client->socket->write(MetadataBlock());
      client->sinceMeta = 0;
    }
  }
}

void AudioStreamServer::Tick() {
  const qint64 due = clock_.elapsed() * Mp3Encoder::kSampleRate / 1000 - frames_done_;
  QByteArray mp3;
  if (due > 0 && encoder_ && encoder_->Ok()) {
    mp3 = encoder_->Encode(signal_->Next(int(due)));
    frames_done_ += due;
  }
  bool anyStreaming = false;
  for (auto it = clients_.begin(); it != clients_.end();) {
    Client* c = &*it++;
    if (!c->streaming) continue;
    anyStreaming = true;
    const bool faultDue = c->started.elapsed() >= options_.faultAfterMs;
    if (options_.fault == AudioFault::CloseMidStream && faultDue) {
      c->socket->disconnectFromHost();
      continue;
    }
    if (options_.fault == AudioFault::GoSilent && faultDue) c->silent = true;
    if (c->silent || mp3.isEmpty()) continue;
    if (c->socket->bytesToWrite() > kMaxBacklogBytes) {
      c->socket->abort();
      continue;
    }
    Write(c, mp3);
  }
  if (!anyStreaming) timer_.stop();
}

void AudioStreamServer::Drop(Client* client) {
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (&*it != client) continue;
    it->socket->disconnect(this);
    it->socket->deleteLater();
    clients_.erase(it);
    return;
  }
}

}  // namespace qvsim
