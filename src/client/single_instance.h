// One running program per user and instance name. The first start listens on a local socket in
// the user's runtime folder; a later start connects to it, asks the running program to come to
// the front and learns that it must end. A socket left behind by a program that crashed does not
// block the next start. Owner thread (the user-interface thread) only.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

namespace qv {

inline constexpr char kInstanceName[] = "QV7300CLZENTREL_ONEINSTANCE";

// The socket of an instance name: $XDG_RUNTIME_DIR/<name> (a folder only its user can enter),
// or <temporary folder>/<name>-<user id> without one.
QString SingleInstanceSocketPath(const QString& name);

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  // Longest wait for a running instance to take the request, ms.
  static constexpr int kHandOverMs = 2000;

  explicit TSingleInstance(const QString& name = QString::fromLatin1(kInstanceName),
                           QObject* parent = nullptr);
  // Stops listening and removes the socket.
  ~TSingleInstance() override;

  // True in the first instance, which listens from now on. False when another instance of this
  // user runs (it has been asked to come to the front), or when the socket cannot be made.
  bool CheckSingleInstance();

  // Called in the first instance whenever a later start asks it to come to the front.
  std::function<void()> OnRestore;

  QString SocketPath() const { return path_; }
  bool Listening() const { return server_.isListening(); }

 private:
  void Accept();

  QString path_;
  QLocalServer server_;
};

}  // namespace qv
