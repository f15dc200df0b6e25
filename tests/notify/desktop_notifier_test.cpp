// The notifier against a fake notification service on a private session bus, and without one.
#include "notify/desktop_notifier.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "tests/notify/private_bus.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::TPrivateBus;

// The fake owns this well-known name and object path; kServiceConnection names the separate
// connection it is served on, which TearDown disconnects again by that name.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kServiceConnection = QStringLiteral("fake-notifications");

// The notification service as far as Notify and GetCapabilities go: it records every notice and
// answers as a real service does, with a new id or the id it was asked to replace.
class TFakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // The arguments of one Notify call, kept in the order they arrive.
  struct TCall {
    QString App;
    uint ReplacesId = 0;
    QString Icon;
    QString Summary;
    QString Body;
    QStringList Actions;
    QVariantMap Hints;
    int ExpireMs = 0;
  };
  std::vector<TCall> Calls;
  // Answers[i] is the id the fake returned for Calls[i], so tests can compare a later ReplacesId
  // with an earlier answer.
  std::vector<uint> Answers;
  // The defaults include body-markup, so bodies are expected to arrive escaped unless a test
  // narrows this list.
  QStringList Capabilities = {QStringLiteral("body"), QStringLiteral("body-markup")};

 public Q_SLOTS:
  QStringList GetCapabilities() { return Capabilities; }

  uint Notify(const QString& app, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int expireMs) {
    Calls.push_back({app, replacesId, icon, summary, body, actions, hints, expireMs});
    // A nonzero replacesId is sent back unchanged; otherwise ids count up from 41, so each new
    // notice gets a different id.
    Answers.push_back(replacesId != 0 ? replacesId : ++lastId_);
    return Answers.back();
  }

 private:
  uint lastId_ = 40;
};

// One FallbackWanted emission; the defaulted == lets EXPECT_EQ compare whole records.
struct TFallback {
  QString Title;
  QString Body;
  bool operator==(const TFallback&) const = default;
};

// The body is the title plus a second line, so a test can tell the summary and the body apart.
TNotification Notice(const QString& key, const QString& title, TNotifyUrgency urgency) {
  return {key, title, title + QStringLiteral("\nsecond line"), urgency};
}

class DesktopNotifierTest : public ::testing::Test {
 protected:
  // The daemon starts once for the whole suite. When it is missing, bus_ stays null and SetUp
  // skips each test before bus_ is used.
  static void SetUpTestSuite() {
    if (!TPrivateBus::DaemonInstalled()) return;
    bus_ = new TPrivateBus;
    // The notifier's own choice of bus, the session bus, is this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().toUtf8());
  }
  // Deleting the bus stops the daemon after the last test.
  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }

  void SetUp() override {
    if (!TPrivateBus::DaemonInstalled())
      GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
    // An empty address means the daemon did not start; the daemon's error output is attached to
    // the failure.
    ASSERT_FALSE(bus_->Address().isEmpty()) << bus_->Errors().toStdString();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    // The clock reads nowMs_, so a test moves time forward by assigning to it instead of sleeping.
    notifier_ = std::make_unique<TDesktopNotifier>(QDBusConnection::sessionBus(),
                                                   [this] { return nowMs_; });
    QObject::connect(notifier_.get(), &TDesktopNotifier::FallbackWanted,
                     [this](const QString& title, const QString& body) {
                       fallbacks_.push_back({title, body});
                     });
  }

  void TearDown() override {
    if (!registered_) return;
    // Released by a call that waits for the bus, so the next test finds the name without owner.
    QDBusConnection service = QDBusConnection(kServiceConnection);
    EXPECT_TRUE(service.unregisterService(kService));
    service.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(kServiceConnection);
  }

  // Serves the fake on a connection of its own, as another program would.
  void RegisterService() {
    // The fake gets its own connection, so the service name is owned by a different bus peer than
    // the one the notifier sends from.
    QDBusConnection service = QDBusConnection::connectToBus(bus_->Address(), kServiceConnection);
    ASSERT_TRUE(service.isConnected());
    // ExportAllSlots exposes both GetCapabilities and Notify to callers on the bus.
    ASSERT_TRUE(service.registerObject(kPath, &fake_, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(kService));
    registered_ = true;
  }

  // True once the fake has recorded at least count calls; the calls arrive through the event loop
  // that WaitUntil runs.
  bool WaitForCalls(size_t count) {
    return qvtest::WaitUntil([&] { return fake_.Calls.size() >= count; });
  }

  static TPrivateBus* bus_;
  int64_t nowMs_ = 1'000;
  TFakeNotifications fake_;
  std::unique_ptr<TDesktopNotifier> notifier_;
  std::vector<TFallback> fallbacks_;
  bool registered_ = false;
};

TPrivateBus* DesktopNotifierTest::bus_ = nullptr;

TEST_F(DesktopNotifierTest, RaisedAndClearedNoticesReachTheServiceAndReplaceEachOther) {
  RegisterService();
  const QString key = QStringLiteral("12/carrier");
  // Sent back to back: the second must wait for the first's id to replace it.
  notifier_->Notify(
      Notice(key, QStringLiteral("Feldberg: Carrier alarm"), TNotifyUrgency::Critical));
  notifier_->Notify(
      Notice(key, QStringLiteral("Feldberg: Carrier alarm cleared"), TNotifyUrgency::Normal));
  // Both calls must arrive. The second can only carry the first's id after the answer to the first
  // has come back.
  ASSERT_TRUE(WaitForCalls(2));

  const TFakeNotifications::TCall& raised = fake_.Calls[0];
  EXPECT_EQ(raised.App, QStringLiteral("qv7300cl"));
  EXPECT_EQ(raised.ReplacesId, 0u);
  EXPECT_EQ(raised.Icon, QStringLiteral("qv7300cl"));
  EXPECT_EQ(raised.Summary, QStringLiteral("Feldberg: Carrier alarm"));
  EXPECT_EQ(raised.Body, QStringLiteral("Feldberg: Carrier alarm\nsecond line"));
  EXPECT_TRUE(raised.Actions.isEmpty());
  // The urgency hint must travel as a byte; by the notification spec 2 means critical and 1
  // normal.
  ASSERT_EQ(raised.Hints.value(QStringLiteral("urgency")).typeId(), QMetaType::UChar);
  EXPECT_EQ(raised.Hints.value(QStringLiteral("urgency")).toUInt(), 2u);
  // A critical notice gets expire timeout 0, which the spec treats as never expiring; the cleared
  // notice below has a positive timeout.
  EXPECT_EQ(raised.ExpireMs, 0);

  const TFakeNotifications::TCall& cleared = fake_.Calls[1];
  // The cleared notice replaces the raised one on screen by sending back the id the raised one was
  // given.
  EXPECT_EQ(cleared.ReplacesId, fake_.Answers[0]);
  EXPECT_EQ(cleared.Summary, QStringLiteral("Feldberg: Carrier alarm cleared"));
  EXPECT_EQ(cleared.Hints.value(QStringLiteral("urgency")).toUInt(), 1u);
  EXPECT_GT(cleared.ExpireMs, 0);

  // Another kind of the same site is a notice of its own; the same key again replaces.
  notifier_->Notify(Notice(QStringLiteral("12/pilot"), QStringLiteral("Feldberg: Pilot alarm"),
                           TNotifyUrgency::Critical));
  ASSERT_TRUE(WaitForCalls(3));
  notifier_->Notify(
      Notice(key, QStringLiteral("Feldberg: Carrier alarm"), TNotifyUrgency::Critical));
  ASSERT_TRUE(WaitForCalls(4));
  // Key "12/pilot" had no id yet, so it is sent with 0 and gets a fresh id. Raising the carrier
  // again reuses the first id, which the fake also returned for the cleared notice.
  EXPECT_EQ(fake_.Calls[2].ReplacesId, 0u);
  EXPECT_NE(fake_.Answers[2], fake_.Answers[0]);
  EXPECT_EQ(fake_.Calls[3].ReplacesId, fake_.Answers[0]);
  EXPECT_TRUE(fallbacks_.empty());
}

TEST_F(DesktopNotifierTest, BodiesAreEscapedOnlyForServicesThatReadMarkup) {
  struct TCase {
    QStringList Capabilities;
    QString Body;
  };
  const QString body = QStringLiteral("PS received: R&B <1>");
  const TCase cases[] = {
      {{QStringLiteral("body"), QStringLiteral("body-markup")},
       QStringLiteral("PS received: R&amp;B &lt;1&gt;")},
      {{QStringLiteral("body")}, body},
  };
  RegisterService();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Capabilities.join(u' ').toStdString());
    fake_.Capabilities = c.Capabilities;
    // Clearing the list makes Calls[0] the call of this case.
    fake_.Calls.clear();
    // A new notifier for each case, so it is the changed capability list that decides the
    // escaping.
    TDesktopNotifier notifier(QDBusConnection::sessionBus(), [] { return int64_t{0}; });
    notifier.Notify(
        {QStringLiteral("4/ps"), QStringLiteral("Ost: PS alarm"), body, TNotifyUrgency::Critical});
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(fake_.Calls[0].Body, c.Body);
    EXPECT_EQ(fake_.Calls[0].Summary, QStringLiteral("Ost: PS alarm"));
  }
}

// No service is registered yet, and the private bus activates none, so the first notice fails on
// the bus and falls back asynchronously, which is why the test waits.
TEST_F(DesktopNotifierTest, WithoutServiceNoticesFallBackUntilTheServiceIsAskedAgain) {
  const TNotification raised = Notice(
      QStringLiteral("3/silence"), QStringLiteral("Nord: Silence alarm"), TNotifyUrgency::Critical);
  notifier_->Notify(raised);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !fallbacks_.empty(); }));
  EXPECT_EQ(fallbacks_[0], (TFallback{raised.Title, raised.Body}));

  // A service that appears now is not asked before the pause has passed: the next notice falls
  // back at once, without a call on the bus.
  RegisterService();
  // One millisecond short of the pause: the notifier falls back without going to the bus, so the
  // fallback is already there right after Notify returns.
  nowMs_ += TDesktopNotifier::kRecheckMs - 1;
  const TNotification cleared =
      Notice(QStringLiteral("3/silence"), QStringLiteral("Nord: Silence alarm cleared"),
             TNotifyUrgency::Normal);
  notifier_->Notify(cleared);
  ASSERT_EQ(fallbacks_.size(), 2u);
  EXPECT_EQ(fallbacks_[1], (TFallback{cleared.Title, cleared.Body}));

  // Now exactly kRecheckMs later, so the service is asked again and receives the notice. It is
  // sent with ReplacesId 0 because the earlier fallbacks produced no ids.
  nowMs_ += 1;
  notifier_->Notify(raised);
  ASSERT_TRUE(WaitForCalls(1));
  EXPECT_EQ(fake_.Calls[0].Summary, raised.Title);
  EXPECT_EQ(fake_.Calls[0].ReplacesId, 0u);
  EXPECT_EQ(fallbacks_.size(), 2u);
}

// The path does not exist, so the connection is never connected. The notifier then falls back
// synchronously, as the assert right after Notify shows.
TEST(DesktopNotifierNoBusTest, NoticesFallBackWhenThereIsNoBus) {
  const QString name = QStringLiteral("no-bus");
  const QDBusConnection none =
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/qv7300-bus"), name);
  ASSERT_FALSE(none.isConnected());
  TDesktopNotifier notifier(none, [] { return int64_t{0}; });
  std::vector<TFallback> fallbacks;
  QObject::connect(&notifier, &TDesktopNotifier::FallbackWanted,
                   [&](const QString& title, const QString& body) {
                     fallbacks.push_back({title, body});
                   });
  notifier.Notify(Notice(QStringLiteral("1/link"), QStringLiteral("Süd: Link alarm"),
                         TNotifyUrgency::Critical));
  ASSERT_EQ(fallbacks.size(), 1u);
  EXPECT_EQ(fallbacks[0].Title, QStringLiteral("Süd: Link alarm"));
  // Removes the failed named connection from Qt's list of connections.
  QDBusConnection::disconnectFromBus(name);
}

}  // namespace
}  // namespace qv

#include "desktop_notifier_test.moc"
