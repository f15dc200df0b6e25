// The simulated audio stream of one device: answers an HTTP request for "/QV7300" with
// "ICY 200 OK", the ICY header lines and a real MP3 stream encoded on the fly with LAME, paced in
// real time, optionally with in-band metadata every `metaint` bytes. Faults: a 404 answer,
// closing mid-stream, going silent. Runs on the thread that created it (its event loop);
// listens on 127.0.0.1 only.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <list>
#include <memory>

#include "tools/sim/audio/audio_signal.h"
#include "tools/sim/audio/mp3_encoder.h"

class QTcpSocket;

namespace qvsim {

enum class AudioFault {
  None,
  NotFound,        // every request is answered "HTTP/1.0 404 Not Found"
  CloseMidStream,  // the connection is closed `faultAfterMs` after the header
  GoSilent,        // nothing more is sent `faultAfterMs` after the header; the link stays open
};

struct AudioStreamOptions {
  int Kbps = 128;
  int Metaint = 0;  // audio bytes between metadata blocks; 0: none
  QByteArray Title = "QV7300 simulated programme";
  QByteArray Name = "QV7300 Simulator";
  QByteArray Genre = "Monitoring";
  QByteArray Path = "/QV7300";
  AudioSignalKind Signal = AudioSignalKind::Music;
  AudioFault Fault = AudioFault::None;
  int FaultAfterMs = 2000;
};

class AudioStreamServer : public QObject {
  Q_OBJECT

 public:
  explicit AudioStreamServer(AudioStreamOptions options, QObject* parent = nullptr);
  ~AudioStreamServer() override;

  // Listens on 127.0.0.1:port (0: any free port). False when the port cannot be had.
  bool Listen(quint16 port = 0);
  quint16 Port() const { return server_.serverPort(); }
  // Serves a socket accepted elsewhere; takes ownership.
  void Serve(QTcpSocket* socket);
  int ClientCount() const { return int(clients_.size()); }
  const AudioStreamOptions& Options() const { return options_; }

 private:
  struct Client {
    QTcpSocket* Socket = nullptr;
    QByteArray Request;
    bool Streaming = false;
    bool Silent = false;
    qint64 SinceMeta = 0;
    QElapsedTimer Started;
  };

  void OnReadable(Client* client);
  void Answer(Client* client);
  void Tick();
  void Write(Client* client, const QByteArray& mp3);
  void Drop(Client* client);
  QByteArray MetadataBlock() const;

  AudioStreamOptions options_;
  QTcpServer server_;
  std::list<Client> clients_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 framesDone_ = 0;
  std::unique_ptr<Mp3Encoder> encoder_;
  std::unique_ptr<AudioSignal> signal_;
};

}  // namespace qvsim
