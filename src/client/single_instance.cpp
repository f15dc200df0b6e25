#include "client/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>

namespace qv {
namespace {

constexpr char kRestore[] = "restore\n";

}  // namespace

QString SingleInstanceSocketPath(const QString& name) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(runtime).exists()) return QDir(runtime).filePath(name);
  return QDir(QDir::tempPath()).filePath(name + QStringLiteral("-%1").arg(::getuid()));
}

TSingleInstance::TSingleInstance(const QString& name, QObject* parent)
    : QObject(parent), path_(SingleInstanceSocketPath(name)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
}

TSingleInstance::~TSingleInstance() { server_.close(); }

bool TSingleInstance::CheckSingleInstance() {
  if (server_.isListening()) return true;
  // Two programs starting at the same moment take turns, so exactly one of them listens. The lock
  // of a program that died is stale at once (its process is gone).
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.setStaleLockTime(0);
  if (!lock.tryLock(kHandOverMs)) return false;

  QLocalSocket probe;
  probe.connectToServer(path_);
  if (probe.waitForConnected(kHandOverMs)) {
    probe.write(kRestore);
    probe.waitForBytesWritten(kHandOverMs);
    probe.disconnectFromServer();
    return false;
  }
  const QLocalSocket::LocalSocketError error = probe.error();
  if (error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError)
    return false;  // someone is there but does not answer: do not start a second program
  // Nobody listens: whatever socket file is there was left by a program that ended.
  QLocalServer::removeServer(path_);
  return server_.listen(path_);
}

void TSingleInstance::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    const auto read = [this, socket] {
      while (socket->canReadLine()) {
        if (socket->readLine() == kRestore && OnRestore) OnRestore();
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    read();  // what arrived with the connection
  }
}

}  // namespace qv
