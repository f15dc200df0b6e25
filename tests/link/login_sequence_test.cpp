// The opening exchange of a connection, driven message by message.
#include "link/login_sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "link/dev.h"
#include "link/pa_qv7300.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

// Each int is cut to one char, so values 128 to 255 become raw bytes such as 0x80.
QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes) out.append(char(b));
  return out;
}

// Records the frames the device object sends (as payloads) and its announcements.
struct Wire {
  std::vector<QByteArray> Sent;
  std::vector<TdAction> Actions;
  void OnSent(TConn*, const QByteArray& data, int size, TDateTime, uint32_t) {
    // The first byte of each sent frame is skipped and the size - 1 bytes after it are kept. A
    // frame of size 1 or less adds nothing.
    if (size > 1) Sent.push_back(data.mid(1, size - 1));
  }
  void OnAction(TDev*, TdAction a) { Actions.push_back(a); }
};

class LoginSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = std::make_unique<TConn>(false);
    conn_->SetRetryInterval(0);
    conn_->ToggleSentHandler(&wire_, &Wire::OnSent);
    dev_.SetProtocol(std::make_unique<TPAQV7300>());
    dev_.SetConnection(conn_.get());
    dev_.ToggleActionHandler(&wire_, &Wire::OnAction);
    conn_->Connect();
    // The sequence is driven only once the connection is up, so the frames it sends reach
    // Wire::OnSent.
    ASSERT_TRUE(qvtest::WaitUntil([&] { return conn_->IsConnected(); }));
    seq_.SetPassword(QStringLiteral("abc"));
    auto& ev = seq_.events();
    // Every event appends a short string to log_, so a test can compare the order of events as one
    // list.
    ev.LoggedIn = [this] { log_.push_back("loggedIn"); };
    ev.Refused = [this](int r) { log_.push_back("refused " + std::to_string(r)); };
    ev.DeviceInfo = [this](const msg::DeviceInfo&, bool hide) {
      log_.push_back(hide ? "info hide" : "info show");
    };
    ev.ControlGranted = [this] { log_.push_back("control"); };
    ev.RfThreshold = [this](int dbuv) { log_.push_back("rf " + std::to_string(dbuv)); };
    ev.Disconnected = [this](int r) { log_.push_back("down " + std::to_string(r)); };
  }
  // Result code 2 is the one after which messages are processed. Sent frames and the log are
  // cleared so a test sees only what follows the login.
  void LogIn() {
    seq_.OnStatus(stConnected);
    seq_.OnMessage(msg::EncodeIdentity({"SN000001"}));
    seq_.OnMessage(msg::EncodeLoginResult(2));
    wire_.Sent.clear();
    log_.clear();
  }

  std::unique_ptr<TConn> conn_;  // outlives the device object, which unregisters from it
  TDev dev_;
  Wire wire_;
  // Members are built in declaration order, so seq_ receives a pointer to the already constructed
  // dev_.
  TLoginSequence seq_{&dev_};
  std::vector<std::string> log_;
};

TEST_F(LoginSequenceTest, ConnectedSendsIdentityRequestAndEveryIdentityALogin) {
  seq_.OnStatus(stConnected);
  // The connected status sends only the identity request, id 12.
  EXPECT_EQ(wire_.Sent, std::vector<QByteArray>{Bytes({12})});
  EXPECT_FALSE(seq_.OnMessage(msg::EncodeIdentity({"SN000001"})));
  EXPECT_FALSE(seq_.OnMessage(msg::EncodeIdentity({"SN000002"})));
  // Login is id 2 plus the password padded with spaces to twenty bytes: "abc" and 17 spaces. Every
  // identity sends it again, not just the first.
  const QByteArray login = Bytes({2, 'a', 'b', 'c'}) + QByteArray(17, ' ');
  EXPECT_EQ(wire_.Sent, (std::vector<QByteArray>{Bytes({12}), login, login}));
}

// The password goes out in the device's code page, Windows-1252: a euro sign is one byte 0x80,
// not a '?' the device would refuse.
TEST_F(LoginSequenceTest, PasswordIsSentInWindows1252) {
  seq_.SetPassword(QString::fromUtf8("5\xE2\x82\xAC-\xC3\x9F\xE2\x80\x93"));  // "5€-ß–"
  seq_.OnStatus(stConnected);
  seq_.OnMessage(msg::EncodeIdentity({"SN000001"}));
  ASSERT_EQ(wire_.Sent.size(), 2u);
  // The five characters become five bytes, padded with 15 spaces to twenty.
  EXPECT_EQ(wire_.Sent[1], Bytes({2, '5', 0x80, '-', 0xDF, 0x96}) + QByteArray(15, ' '));
}

TEST_F(LoginSequenceTest, LoginResultCodesSetTheReason) {
  struct Case {
    int Code;
    int Reason;
    bool Disconnects;
  };
  // Code 2 gives reason 1 and keeps the connection. Codes 3 to 7 disconnect, with 3 giving reason
  // 2, the same as a wrong password. Codes 0, 1, 8 and 255 leave reason 0.
  for (const Case& c : {Case{0, 0, false}, Case{1, 0, false}, Case{2, 1, false}, Case{3, 2, true},
                        Case{4, 4, true}, Case{5, 5, true}, Case{6, 6, true}, Case{7, 7, true},
                        Case{8, 0, false}, Case{255, 0, false}}) {
    // A new sequence per case keeps reasons from leaking between cases. It shares dev_, so Actions
    // is cleared instead.
    TLoginSequence seq(&dev_);
    wire_.Actions.clear();
    seq.OnMessage(msg::EncodeLoginResult(uint8_t(c.Code)));
    EXPECT_EQ(seq.Reason(), c.Reason) << c.Code;
    // The whole list is compared, so only exactly one disconnect announcement counts as
    // disconnecting.
    EXPECT_EQ(wire_.Actions == std::vector<TdAction>{daDisconnect}, c.Disconnects) << c.Code;
  }
  EXPECT_STREQ(RefusalText(2), "Wrong Password");
  EXPECT_STREQ(RefusalText(4), "GSM Session underway");
  EXPECT_STREQ(RefusalText(5), "SNMP Session underway");
  EXPECT_STREQ(RefusalText(6), "Unknown Reason");
  EXPECT_STREQ(RefusalText(7), "Incorrect Authentication Sequence");
}

TEST_F(LoginSequenceTest, MessagesBeforeTheGrantAreIgnoredAndAfterItProcessed) {
  const QByteArray frame = msg::EncodeMeasurement({});
  seq_.OnStatus(stConnected);
  // Until the login result arrives, even a measurement frame returns false and is not passed on.
  EXPECT_FALSE(seq_.OnMessage(frame));
  EXPECT_FALSE(seq_.OnMessage(msg::EncodeInformationTrigger()));
  EXPECT_FALSE(seq_.OnMessage(msg::EncodeLoginResult(2)));
  // After code 2, the same frame and an RDS PI payload both return true.
  EXPECT_TRUE(seq_.OnMessage(frame));
  EXPECT_TRUE(seq_.OnMessage(Bytes({15, 0xD3, 0xC2, 10})));
  EXPECT_EQ(log_, std::vector<std::string>{"loggedIn"});
}

TEST_F(LoginSequenceTest, InformationTriggersRequestDeviceInformationUntilItArrives) {
  LogIn();
  seq_.OnMessage(msg::EncodeInformationTrigger());
  seq_.OnMessage(msg::EncodeInformationTrigger());
  // Each trigger sends the device information request, id 31, again while no reply has arrived.
  EXPECT_EQ(wire_.Sent, (std::vector<QByteArray>{Bytes({31}), Bytes({31})}));
  seq_.OnMessage(msg::EncodeDeviceInfo({"2.5.0", "HW"}));
  EXPECT_TRUE(seq_.DeviceInfoReceived());
  // Once the information has arrived, a trigger sends the control request, id 36, instead.
  seq_.OnMessage(msg::EncodeInformationTrigger());
  EXPECT_EQ(wire_.Sent, (std::vector<QByteArray>{Bytes({31}), Bytes({31}), Bytes({36})}));
  seq_.OnMessage(msg::EncodeControlGranted());
  // Control granted is answered with the RF threshold request, id 42.
  EXPECT_EQ(wire_.Sent.back(), Bytes({42}));
  seq_.OnMessage(msg::EncodeRfThreshold({false, 40}));
  seq_.OnMessage(msg::EncodeRfThreshold({true, 25}));
  // A threshold whose given flag is false fires no event. "info show" follows from version 2.5.0.
  EXPECT_EQ(log_, (std::vector<std::string>{"info show", "control", "rf 25"}));
}

TEST_F(LoginSequenceTest, FirmwareVersionDecidesTheGroupDetector) {
  struct Case {
    const char* Version;
    bool Hides;
  };
  // 12.0.0 shows while 2.4.1 hides, so versions are not compared as plain text. Short strings such
  // as "2", "2.4" and the empty string hide.
  for (const Case& c : {Case{"2.4.1", true}, Case{"2.5.0", false}, Case{"3.0.0", false},
                        Case{"1.9.0", false}, Case{"1.4.9", true}, Case{"2.4", true},
                        Case{"2", true}, Case{"", true}, Case{"12.0.0", false}}) {
    // Three zero bytes follow the text, as in the padded version field of a device information
    // reply.
    EXPECT_EQ(VersionHidesGroupDetector(QByteArray(c.Version) + QByteArray(3, '\0')), c.Hides)
        << c.Version;
  }
}

TEST_F(LoginSequenceTest, DisconnectedReportsTheReasonThenStartsOver) {
  seq_.OnStatus(stConnected);
  seq_.OnMessage(msg::EncodeLoginResult(3));
  seq_.OnStatus(stDisconnected);
  // Going down after a refusal (code 3) puts the reason back to 0.
  EXPECT_EQ(seq_.Reason(), 0);
  LogIn();
  seq_.OnMessage(msg::EncodeInformationTrigger());
  seq_.OnMessage(msg::EncodeDeviceInfo({"2.5.0", ""}));
  seq_.OnStatus(stDisconnected);
  EXPECT_FALSE(seq_.DeviceInfoReceived());
  // The Disconnected event carries reason 1 from the login before the reset, and going down clears
  // the received device information, so the next connection asks for it again.
  EXPECT_EQ(log_, (std::vector<std::string>{"info show", "down 1"}));
}

}  // namespace
}  // namespace qv
