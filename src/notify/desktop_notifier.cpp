#include "notify/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace qv {

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kNotify[] = "Notify";
constexpr char kGetCapabilities[] = "GetCapabilities";
// The program's name, its icon in the icon theme and its desktop file, all "qv7300cl".
constexpr char kAppName[] = "qv7300cl";

int64_t SteadyMs() {
  static const QElapsedTimer started = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return started.elapsed();
}

QDBusMessage Call(const char* method) {
  return QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                        QString::fromLatin1(kService), QString::fromLatin1(method));
}

// No actions: a notice has nothing to click that would raise a window and take the focus.
QDBusMessage NotifyCall(const TNotification& notice, uint replacesId, bool bodyMarkup) {
  const QString app = QString::fromLatin1(kAppName);
  QVariantMap hints;
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(notice.Urgency)));
  hints.insert(QStringLiteral("desktop-entry"), app);
  const int32_t expireMs = notice.Urgency == TNotifyUrgency::Critical
                               ? TDesktopNotifier::kCriticalExpireMs
                               : TDesktopNotifier::kNormalExpireMs;
  QDBusMessage call = Call(kNotify);
  call << app << replacesId << app << notice.Title
       << (bodyMarkup ? notice.Body.toHtmlEscaped() : notice.Body) << QStringList() << hints
       << expireMs;
  return call;
}

}  // namespace

TDesktopNotifier::TDesktopNotifier(QObject* parent)
    : TDesktopNotifier(QDBusConnection::sessionBus(), SteadyMs, parent) {}

TDesktopNotifier::TDesktopNotifier(const QDBusConnection& bus, TClock clock, QObject* parent)
    : QObject(parent), bus_(bus), clock_(std::move(clock)) {}

void TDesktopNotifier::Notify(const TNotification& notice) {
  if (failed_ && clock_() < askAgainAtMs_) {
    Q_EMIT FallbackWanted(notice.Title, notice.Body);
    return;
  }
  if (!bus_.isConnected()) {
    Unavailable(notice);
    return;
  }
  if (!capabilitiesKnown_) {
    held_.append(notice);
    AskCapabilities();
    return;
  }
  // The id to replace is known only once the call before has been answered.
  if (inFlight_.contains(notice.Key)) {
    waiting_.insert(notice.Key, notice);
    return;
  }
  Send(notice);
}

void TDesktopNotifier::Send(const TNotification& notice) {
  const QDBusPendingCall pending = bus_.asyncCall(
      NotifyCall(notice, shownIds_.value(notice.Key, 0), bodyMarkup_), kCallTimeoutMs);
  inFlight_.insert(notice.Key, notice);
  auto* watcher = new QDBusPendingCallWatcher(pending, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, key = notice.Key](QDBusPendingCallWatcher* call) { Answered(key, call); });
}

void TDesktopNotifier::Answered(const QString& key, QDBusPendingCallWatcher* watcher) {
  watcher->deleteLater();
  const TNotification notice = inFlight_.take(key);
  const QDBusPendingReply<uint> reply = *watcher;
  if (reply.isError()) {
    Unavailable(notice);
  } else {
    failed_ = false;
    shownIds_.insert(key, reply.value());
  }
  if (waiting_.contains(key)) Notify(waiting_.take(key));
}

// A service that cannot tell (or is not there: its notice fails next) gets plain bodies.
void TDesktopNotifier::AskCapabilities() {
  if (askingCapabilities_) return;
  askingCapabilities_ = true;
  auto* watcher =
      new QDBusPendingCallWatcher(bus_.asyncCall(Call(kGetCapabilities), kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QStringList> reply = *call;
    askingCapabilities_ = false;
    capabilitiesKnown_ = true;
    bodyMarkup_ = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
    for (const TNotification& notice : std::exchange(held_, {})) Notify(notice);
  });
}

void TDesktopNotifier::Unavailable(const TNotification& notice) {
  failed_ = true;
  askAgainAtMs_ = clock_() + kRecheckMs;
  // A service that comes back is a new one: the ids and the capabilities of the old one mean
  // nothing to it.
  shownIds_.clear();
  capabilitiesKnown_ = false;
  Q_EMIT FallbackWanted(notice.Title, notice.Body);
}

}  // namespace qv
