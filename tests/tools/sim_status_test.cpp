// The simulator's status port and the connection faults it plays.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpSocket>

#include "tests/support/sim_process.h"
#include "tests/support/wait.h"
#include "tests/tools/sim_client.h"

namespace qvtest {
namespace {

// Drives the simulator's status port and checks its 13-byte answer along with the fault options
// that refuse, silence, close or corrupt the status and data connections. StatusClient connects to
// localhost, and Ask writes the six-byte request, whole or in two pieces, then collects bytes
// until 13 have come or the time runs out. The answer is a mode byte, four zero bytes and the
// eight-character serial; the mode reads 0 when idle and 2 while a data login holds. The SimStatus
// fixture owns one SimProcess per test.
class StatusClient {
 public:
  bool Connect(quint16 port) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    // Either state ends the wait, so a refused connection returns false at once instead of waiting
    // out the limit.
    WaitUntil([&] {
      return socket_.state() == QAbstractSocket::ConnectedState ||
             socket_.state() == QAbstractSocket::UnconnectedState;
    });
    return socket_.state() == QAbstractSocket::ConnectedState;
  }
  // Sends the request (in two pieces when `split`) and returns the 13-byte answer, or what came
  // within the time limit.
  QByteArray Ask(bool split = false, int timeoutMs = 3000) {
    // Cleared so each call returns only this request's answer.
    received_.clear();
    if (split) {
      socket_.write("Sta");
      socket_.flush();
      // The pause sends the two pieces 50 ms apart, so the simulator has to join a request that
      // arrives in parts.
      Spin(50);
      socket_.write("tus");
    } else {
      socket_.write("Status");
    }
    // Whatever has come when 13 bytes arrive or timeoutMs ends is returned, so a silent device
    // gives an empty array.
    WaitUntil(
        [&] {
          received_ += socket_.readAll();
          return received_.size() >= 13;
        },
        timeoutMs);
    return received_;
  }
  QTcpSocket& socket() { return socket_; }

 private:
  QTcpSocket socket_;
  QByteArray received_;
};

class SimStatus : public ::testing::Test {
 protected:
  void StartSim(const QStringList& args) {
    // Prints SimProcess's error when the start fails.
    ASSERT_TRUE(sim_.Start(args)) << sim_.error().toStdString();
  }
  SimProcess sim_;
};

TEST_F(SimStatus, AnswersModeAndSerialAndStaysOpen) {
  StartSim({QStringLiteral("--serial"), QStringLiteral("AB000042")});
  StatusClient status;
  ASSERT_TRUE(status.Connect(sim_.device().StatusPort));
  // Mode 0, four zero bytes and the serial, 13 bytes in all, answered to a request sent in two
  // pieces.
  EXPECT_EQ(status.Ask(true), QByteArray("\x00\x00\x00\x00\x00"
                                         "AB000042",
                                         13));
  // The same connection answers again, and a login on the data port makes the device busy.
  SimClient data;
  ASSERT_TRUE(data.Connect(sim_.device().DataPort));
  ASSERT_EQ(data.Login("qv7300"), 2);
  // The same socket answers again, now with mode 2 while the data login holds.
  EXPECT_EQ(status.Ask(), QByteArray("\x02\x00\x00\x00\x00"
                                     "AB000042",
                                     13));
  data.socket().disconnectFromHost();
  // Polls until the mode byte is 0 again after the data connection closes.
  EXPECT_TRUE(WaitUntil([&] { return status.Ask().startsWith('\0'); })) << "idle again";
  // The mode change is also logged as a JSON status event for device index 0.
  EXPECT_TRUE(sim_.output().contains("{\"event\":\"status\",\"index\":0,\"mode\":2}"));
}

TEST_F(SimStatus, RefusedLoginLeavesTheDeviceIdle) {
  StartSim({});
  SimClient data;
  ASSERT_TRUE(data.Connect(sim_.device().DataPort));
  // A wrong password gets 3, and a refused login must not make the device busy.
  ASSERT_EQ(data.Login("wrong"), 3);
  StatusClient status;
  ASSERT_TRUE(status.Connect(sim_.device().StatusPort));
  EXPECT_EQ(status.Ask().left(1), QByteArray(1, '\0'));
}

TEST_F(SimStatus, FixedModeIsAnsweredEvenWhileLoggedIn) {
  StartSim({QStringLiteral("--status-mode"), QStringLiteral("1")});
  SimClient data;
  ASSERT_TRUE(data.Connect(sim_.device().DataPort));
  ASSERT_EQ(data.Login("qv7300"), 2);
  StatusClient status;
  ASSERT_TRUE(status.Connect(sim_.device().StatusPort));
  // --status-mode 1 fixes the answered mode at 1, even though a login would otherwise give 2.
  EXPECT_EQ(status.Ask().left(1), QByteArray(1, '\1'));
}

TEST_F(SimStatus, EachDeviceAnswersWithItsOwnSerial) {
  StartSim({QStringLiteral("--devices"), QStringLiteral("3")});
  ASSERT_EQ(sim_.devices().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Default serials are SIM0000 plus the one-based index, SIM00001 to SIM00003; mid(5) skips the
    // mode and the four zero bytes.
    EXPECT_EQ(sim_.device(i).Serial, QStringLiteral("SIM0000%1").arg(i + 1));
    StatusClient status;
    ASSERT_TRUE(status.Connect(sim_.device(i).StatusPort));
    EXPECT_EQ(status.Ask().mid(5), sim_.device(i).Serial.toLatin1());
  }
}

TEST_F(SimStatus, StatusRefuseRefusesConnections) {
  StartSim({QStringLiteral("--status-refuse")});
  StatusClient status;
  // Connect ends in the unconnected state, and the error shows an active refusal rather than a
  // timeout.
  EXPECT_FALSE(status.Connect(sim_.device().StatusPort));
  EXPECT_EQ(status.socket().error(), QAbstractSocket::ConnectionRefusedError);
}

TEST_F(SimStatus, StatusSilentNeverAnswers) {
  StartSim({QStringLiteral("--status-silent")});
  StatusClient status;
  ASSERT_TRUE(status.Connect(sim_.device().StatusPort));
  // A short 300 ms limit: nothing arrives, yet the connection stays open.
  EXPECT_TRUE(status.Ask(false, 300).isEmpty());
  EXPECT_EQ(status.socket().state(), QAbstractSocket::ConnectedState);
}

TEST_F(SimStatus, StatusCloseClosesWithoutAnswer) {
  StartSim({QStringLiteral("--status-close")});
  StatusClient status;
  ASSERT_TRUE(status.Connect(sim_.device().StatusPort));
  // Writes directly instead of calling Ask, so the close is seen without waiting for 13 bytes.
  status.socket().write("Status");
  EXPECT_TRUE(
      WaitUntil([&] { return status.socket().state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_TRUE(status.socket().readAll().isEmpty());
}

TEST_F(SimStatus, RefuseRefusesDataConnections) {
  StartSim({QStringLiteral("--refuse")});
  SimClient data;
  // --refuse closes only the data port; the status port keeps answering.
  EXPECT_FALSE(data.Connect(sim_.device().DataPort));
  EXPECT_EQ(data.socket().error(), QAbstractSocket::ConnectionRefusedError);
  StatusClient status;
  ASSERT_TRUE(status.Connect(sim_.device().StatusPort)) << "the status port still answers";
  EXPECT_EQ(status.Ask().size(), 13);
}

TEST_F(SimStatus, SilentReadsButNeverAnswers) {
  StartSim({QStringLiteral("--silent")});
  SimClient data;
  ASSERT_TRUE(data.Connect(sim_.device().DataPort));
  // A single byte 12, then the login payload; the simulator reads both but sends nothing back, not
  // even a login result.
  data.Send(QByteArray(1, char(12)));
  data.Send(LoginPayload("qv7300"));
  // The login event shows both writes were read before the silence is checked.
  ASSERT_TRUE(WaitUntil([&] { return sim_.output().contains("\"event\":\"login\""); }));
  Spin(200);
  EXPECT_TRUE(data.chunks().empty());
  EXPECT_TRUE(data.connected());
  // Each message read is logged with its id and its bytes in hex.
  EXPECT_TRUE(
      sim_.output().contains("{\"event\":\"received\",\"index\":0,\"id\":12,\"hex\":\"0c\"}"));
}

TEST_F(SimStatus, SilentAfterStopsSendingButKeepsTheConnection) {
  // Output stops after half a second, at a fast rate of 200.
  StartSim({QStringLiteral("--silent-after"), QStringLiteral("0.5"), QStringLiteral("--rate"),
            QStringLiteral("200")});
  SimClient data;
  ASSERT_TRUE(data.Connect(sim_.device().DataPort));
  ASSERT_EQ(data.Login("qv7300"), 2);
  ASSERT_TRUE(data.WaitFor(14));
  // The quiet event marks when sending stops; the extra 100 ms lets bytes already under way arrive
  // before the count is taken.
  ASSERT_TRUE(WaitUntil([&] { return sim_.output().contains("\"event\":\"quiet\""); }));
  Spin(100);
  const size_t before = data.rawBytes().size();
  Spin(300);
  EXPECT_EQ(data.rawBytes().size(), before);
  EXPECT_TRUE(data.connected());
}

TEST_F(SimStatus, CloseMidFrameCutsTheFirstFrame) {
  StartSim({QStringLiteral("--close-mid-frame")});
  SimClient data;
  ASSERT_TRUE(data.Connect(sim_.device().DataPort));
  data.Send(LoginPayload("qv7300"));
  ASSERT_TRUE(WaitUntil([&] { return !data.connected(); }));
  const QByteArray raw = data.rawBytes();
  ASSERT_GE(raw.size(), 4);
  // Three bytes of 2 are the login result, then a frame's length byte 64; the connection closes
  // before the frame's 65 bytes are all sent.
  EXPECT_EQ(raw.left(3), QByteArray("\x02\x02\x02"));
  EXPECT_EQ(uint8_t(raw[3]), 64) << "the length byte of a frame";
  EXPECT_LT(raw.size() - 3, 65) << "only part of the frame";
}

TEST_F(SimStatus, FrameAroundLoginComesInOneWrite) {
  // At rate 5 frames are sparse, so the first chunk holds only what this fault puts into one
  // write.
  StartSim({QStringLiteral("--frame-around-login"), QStringLiteral("--rate"), QStringLiteral("5")});
  SimClient data;
  ASSERT_TRUE(data.Connect(sim_.device().DataPort));
  ASSERT_EQ(data.Login("qv7300"), 2);
  ASSERT_FALSE(data.chunks().empty());
  const QByteArray first = data.chunks().front();
  // frame (65 bytes), login result [2, 2, 2], frame (65 bytes)
  ASSERT_GE(first.size(), 133);
  // A frame starts with its length 0x40 (64) and id 0x0e (14); the second frame starts at 68,
  // after 65 frame bytes and 3 result bytes.
  EXPECT_EQ(first.left(2), QByteArray("\x40\x0e"));
  EXPECT_EQ(first.mid(65, 3), QByteArray("\x02\x02\x02"));
  EXPECT_EQ(first.mid(68, 2), QByteArray("\x40\x0e"));
}

TEST_F(SimStatus, GarbageBreaksTheFraming) {
  StartSim({QStringLiteral("--garbage"), QStringLiteral("--rate"), QStringLiteral("1000"),
            QStringLiteral("--seed"), QStringLiteral("3")});
  SimClient data;
  ASSERT_TRUE(data.Connect(sim_.device().DataPort));
  ASSERT_EQ(data.Login("qv7300"), 2);
  // True once any parsed message is none of the known kinds: a 64-byte id 14 frame, ids 15 to 20,
  // or id 2.
  auto foreign = [&] {
    for (const QByteArray& m : data.messages()) {
      const int id = uint8_t(m[0]);
      const bool known = (id == 14 && m.size() == 64) || (id >= 15 && id <= 20) || id == 2;
      if (!known) return true;
    }
    return false;
  };
  // With a fixed seed and rate 1000, a foreign message has up to 20 s to turn up.
  EXPECT_TRUE(WaitUntil(foreign, 20000));
}

}  // namespace
}  // namespace qvtest
