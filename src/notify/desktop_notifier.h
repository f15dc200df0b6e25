// Desktop notifications through the freedesktop notification service (org.freedesktop.
// Notifications) on a D-Bus connection, the session bus by default. Notify never waits: the
// call is sent asynchronously and its answer handled later in this object's thread. A notice
// replaces the one shown before under the same key. When there is no bus or no service (the call
// fails, or the name has no owner), the notice is handed to FallbackWanted (the tray shows it),
// and so is every further notice until kRecheckMs have passed, when the bus is asked again.
// Lives in the user-interface thread.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <cstdint>
#include <functional>

#include "notify/notification.h"

class QDBusPendingCallWatcher;

namespace qv {

class TDesktopNotifier : public QObject {
  Q_OBJECT

 public:
  // A monotonic clock in milliseconds.
  using TClock = std::function<int64_t()>;

  static constexpr int64_t kRecheckMs = 60'000;  // how long a missing service is not asked
  static constexpr int kCallTimeoutMs = 5'000;   // answer time of one call before it counts failed
  // How long a notice stays on screen: a critical one (a raised alarm) until it is replaced or
  // dismissed, any other for 10 s.
  static constexpr int32_t kCriticalExpireMs = 0;
  static constexpr int32_t kNormalExpireMs = 10'000;

  // The session bus and a steady clock.
  explicit TDesktopNotifier(QObject* parent = nullptr);
  TDesktopNotifier(const QDBusConnection& bus, TClock clock, QObject* parent = nullptr);

  // Shows the notice. Its body is plain text: for a service that reads markup in bodies
  // (capability "body-markup", asked before the first notice to a service) it is escaped.
  void Notify(const TNotification& notice);

 Q_SIGNALS:
  // The notice could not be shown on the desktop.
  void FallbackWanted(const QString& title, const QString& body);

 private:
  void Send(const TNotification& notice);
  void Answered(const QString& key, QDBusPendingCallWatcher* watcher);
  void Unavailable(const TNotification& notice);
  void AskCapabilities();

  QDBusConnection bus_;
  TClock clock_;
  int64_t askAgainAtMs_ = 0;  // the bus is not asked before this time after a failure
  bool failed_ = false;
  bool capabilitiesKnown_ = false;
  bool askingCapabilities_ = false;
  bool bodyMarkup_ = false;                 // the service reads markup in bodies
  QList<TNotification> held_;               // notices waiting for the service's capabilities
  QHash<QString, uint> shownIds_;           // the service's id of the last notice of each key
  QHash<QString, TNotification> waiting_;   // a newer notice of a key whose call is unanswered
  QHash<QString, TNotification> inFlight_;  // the notice of each unanswered call
};

}  // namespace qv
