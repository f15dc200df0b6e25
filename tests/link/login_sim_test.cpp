// The login sequence of a real connection against the device simulator.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "link/conn_tcp.h"
#include "link/dev.h"
#include "link/login_sequence.h"
#include "link/pa_qv7300.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

// What a device window's packet listener would do with each batch: run the login sequence on
// every message and count the measurement frames it lets through.
struct Session {
  std::unique_ptr<TConnTCPfun> conn = std::make_unique<TConnTCPfun>(true);
  TDev dev;
  TLoginSequence login{&dev};
  std::vector<TConnStatus> states;
  std::vector<int> loginResults;
  int refusedReason = 0;
  bool granted = false;
  int framesProcessed = 0;
  int framesIgnored = 0;
  // Ids of the batch that carried the login result; 'P' marks processed frames.
  QByteArray loginBatch;

  Session(quint16 port, const QString& password) {
    dev.SetProtocol(std::make_unique<TPAQV7300>());
    dev.SetConnection(conn.get());
    dev.ToggleStatusHandler(this, &Session::OnStatus);
    dev.TogglePacketHandler(this, &Session::OnPacket);
    login.SetPassword(password);
    login.events().loginResult = [this](int code) { loginResults.push_back(code); };
    login.events().refused = [this](int reason) { refusedReason = reason; };
    login.events().controlGranted = [this] { granted = true; };
    conn->SetRetryInterval(0);
    conn->SetParams({QStringLiteral("127.0.0.1"), QString::number(port)});
    dev.SetSilent(false);
    conn->SetSilent(false);
    dev.Connect();
  }
  void OnStatus(TDev*, TConnStatus s) {
    states.push_back(s);
    login.OnStatus(s);
  }
  void OnPacket(TDev*, const TChangeArray& packet, int length) {
    QByteArray ids;
    bool hasResult = false;
    for (int i = 0; i < length; ++i) {
      const QByteArray& m = packet[size_t(i)].Data;
      const bool processed = login.OnMessage(m);
      if (m[0] == msg::kLoginResult) hasResult = true;
      if (m[0] == msg::kMeasurement) (processed ? framesProcessed : framesIgnored)++;
      ids.append(m[0] == msg::kMeasurement && processed ? 'P' : char('0' + m[0]));
    }
    if (hasResult) loginBatch = ids;
  }
  bool Down() const {
    return std::find(states.begin(), states.end(), stDisconnected) != states.end();
  }
};

TEST(LoginAgainstSimulator, GrantedLoginLeadsToControlAndFrames) {
  qvtest::SimProcess sim;
  ASSERT_TRUE(sim.Start({QStringLiteral("--rate"), QStringLiteral("50")}))
      << sim.error().toStdString();
  Session s(sim.device().dataPort, QStringLiteral("qv7300"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return s.granted && s.framesProcessed > 5; }, 10000));
  EXPECT_EQ(s.loginResults, std::vector<int>{2});
  EXPECT_TRUE(s.login.LoggedIn());
  EXPECT_TRUE(s.login.DeviceInfoReceived());
  EXPECT_TRUE(s.login.LastDeviceInfo().version.startsWith("2.5.0"));
}

TEST(LoginAgainstSimulator, EveryRefusalEndsTheConnectionWithItsReason) {
  struct Case {
    QStringList args;
    QString password;
    int reason;
  };
  const Case cases[] = {
      {{}, QStringLiteral("wrong"), kWrongPassword},
      {{QStringLiteral("--login-code"), QStringLiteral("3")},
       QStringLiteral("qv7300"),
       kWrongPassword},
      {{QStringLiteral("--login-code"), QStringLiteral("4")},
       QStringLiteral("qv7300"),
       kGsmSession},
      {{QStringLiteral("--login-code"), QStringLiteral("5")},
       QStringLiteral("qv7300"),
       kSnmpSession},
      {{QStringLiteral("--login-code"), QStringLiteral("6")},
       QStringLiteral("qv7300"),
       kUnknownReason},
      {{QStringLiteral("--login-code"), QStringLiteral("7")},
       QStringLiteral("qv7300"),
       kBadAuthSequence},
  };
  for (const Case& c : cases) {
    qvtest::SimProcess sim;
    ASSERT_TRUE(sim.Start(c.args)) << sim.error().toStdString();
    Session s(sim.device().dataPort, c.password);
    int reasonAtDown = -1;
    s.login.events().disconnected = [&](int reason) { reasonAtDown = reason; };
    ASSERT_TRUE(qvtest::WaitUntil([&] { return s.Down(); }, 10000)) << c.reason;
    EXPECT_EQ(s.refusedReason, c.reason);
    EXPECT_EQ(reasonAtDown, c.reason);
    EXPECT_EQ(s.login.Reason(), kNotLoggedIn);
    EXPECT_EQ(s.framesProcessed, 0);
    EXPECT_FALSE(s.granted);
  }
}

TEST(LoginAgainstSimulator, FrameBeforeTheResultIsIgnoredAndFrameAfterItProcessed) {
  qvtest::SimProcess sim;
  ASSERT_TRUE(sim.Start(
      {QStringLiteral("--frame-around-login"), QStringLiteral("--rate"), QStringLiteral("1")}))
      << sim.error().toStdString();
  Session s(sim.device().dataPort, QStringLiteral("qv7300"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !s.loginBatch.isEmpty(); }, 10000));
  const QByteArray frameIgnored(1, char('0' + msg::kMeasurement));
  const QByteArray result(1, char('0' + msg::kLoginResult));
  // The simulator may send more (its clock time) in the same write.
  EXPECT_TRUE(s.loginBatch.startsWith(frameIgnored + result + "P")) << s.loginBatch.toStdString();
  EXPECT_EQ(s.framesIgnored, 1);
  EXPECT_EQ(s.framesProcessed, 1);
}

}  // namespace
}  // namespace qv
