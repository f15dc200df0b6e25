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
  // Declared first, so it is destroyed after Dev and Login, which hold pointers to it and to Dev.
  std::unique_ptr<TConnTCPfun> Conn = std::make_unique<TConnTCPfun>(true);
  TDev Dev;
  TLoginSequence Login{&Dev};
  std::vector<TConnStatus> States;
  std::vector<int> LoginResults;
  int RefusedReason = 0;
  bool Granted = false;
  int FramesProcessed = 0;
  int FramesIgnored = 0;
  // Ids of the batch that carried the login result; 'P' marks processed frames.
  QByteArray LoginBatch;

  // Handlers and password are set before Dev.Connect, which comes last, so no status or packet is
  // missed.
  Session(quint16 port, const QString& password) {
    Dev.SetProtocol(std::make_unique<TPAQV7300>());
    Dev.SetConnection(Conn.get());
    Dev.ToggleStatusHandler(this, &Session::OnStatus);
    Dev.TogglePacketHandler(this, &Session::OnPacket);
    Login.SetPassword(password);
    Login.events().LoginResult = [this](int code) { LoginResults.push_back(code); };
    Login.events().Refused = [this](int reason) { RefusedReason = reason; };
    Login.events().ControlGranted = [this] { Granted = true; };
    Conn->SetRetryInterval(0);
    Conn->SetParams({QStringLiteral("127.0.0.1"), QString::number(port)});
    Dev.SetSilent(false);
    Conn->SetSilent(false);
    Dev.Connect();
  }
  void OnStatus(TDev*, TConnStatus s) {
    States.push_back(s);
    // Each status is also fed to the login sequence, which sends its identity request on connect
    // and resets on disconnect.
    Login.OnStatus(s);
  }
  void OnPacket(TDev*, const TChangeArray& packet, int length) {
    QByteArray ids;
    bool hasResult = false;
    for (int i = 0; i < length; ++i) {
      const QByteArray& m = packet[size_t(i)].Data;
      const bool processed = Login.OnMessage(m);
      // The first byte of each message is its id.
      if (m[0] == msg::kLoginResult) hasResult = true;
      if (m[0] == msg::kMeasurement) (processed ? FramesProcessed : FramesIgnored)++;
      // A processed measurement becomes 'P'; any other message becomes '0' plus its id, so id 2
      // becomes '2'.
      ids.append(m[0] == msg::kMeasurement && processed ? 'P' : char('0' + m[0]));
    }
    // Only a batch holding a login result is kept; a later such batch would overwrite it.
    if (hasResult) LoginBatch = ids;
  }
  bool Down() const {
    // True once any disconnected status has been recorded, even if later states follow.
    return std::find(States.begin(), States.end(), stDisconnected) != States.end();
  }
};

TEST(LoginAgainstSimulator, GrantedLoginLeadsToControlAndFrames) {
  qvtest::SimProcess sim;
  ASSERT_TRUE(sim.Start({QStringLiteral("--rate"), QStringLiteral("50")}))
      << sim.error().toStdString();
  Session s(sim.device().DataPort, QStringLiteral("qv7300"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return s.Granted && s.FramesProcessed > 5; }, 10000));
  // Exactly one login result, code 2, arrived during the session.
  EXPECT_EQ(s.LoginResults, std::vector<int>{2});
  EXPECT_TRUE(s.Login.LoggedIn());
  EXPECT_TRUE(s.Login.DeviceInfoReceived());
  EXPECT_TRUE(s.Login.LastDeviceInfo().Version.startsWith("2.5.0"));
}

TEST(LoginAgainstSimulator, EveryRefusalEndsTheConnectionWithItsReason) {
  struct Case {
    QStringList Args;
    QString Password;
    int Reason;
  };
  // A wrong password against the default simulator, then forced codes 3 to 7. Code 3 yields
  // kWrongPassword, as in the unit test where code 3 gives reason 2.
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
  // A new simulator and session per case, both destroyed at the end of each iteration.
  for (const Case& c : cases) {
    qvtest::SimProcess sim;
    ASSERT_TRUE(sim.Start(c.Args)) << sim.error().toStdString();
    Session s(sim.device().DataPort, c.Password);
    int reasonAtDown = -1;
    s.Login.events().Disconnected = [&](int reason) { reasonAtDown = reason; };
    ASSERT_TRUE(qvtest::WaitUntil([&] { return s.Down(); }, 10000)) << c.Reason;
    EXPECT_EQ(s.RefusedReason, c.Reason);
    EXPECT_EQ(reasonAtDown, c.Reason);
    // After going down, the reason returns to kNotLoggedIn, while Refused and Disconnected carried
    // the refusal reason.
    EXPECT_EQ(s.Login.Reason(), kNotLoggedIn);
    // No measurement frame is let through when login is refused.
    EXPECT_EQ(s.FramesProcessed, 0);
    EXPECT_FALSE(s.Granted);
  }
}

TEST(LoginAgainstSimulator, FrameBeforeTheResultIsIgnoredAndFrameAfterItProcessed) {
  qvtest::SimProcess sim;
  ASSERT_TRUE(sim.Start(
      {QStringLiteral("--frame-around-login"), QStringLiteral("--rate"), QStringLiteral("1")}))
      << sim.error().toStdString();
  Session s(sim.device().DataPort, QStringLiteral("qv7300"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !s.LoginBatch.isEmpty(); }, 10000));
  // Built with the same '0' plus id rule as Session::OnPacket.
  const QByteArray frameIgnored(1, char('0' + msg::kMeasurement));
  const QByteArray result(1, char('0' + msg::kLoginResult));
  // The simulator may send more (its clock time) in the same write.
  EXPECT_TRUE(s.LoginBatch.startsWith(frameIgnored + result + "P")) << s.LoginBatch.toStdString();
  EXPECT_EQ(s.FramesIgnored, 1);
  EXPECT_EQ(s.FramesProcessed, 1);
}

}  // namespace
}  // namespace qv
