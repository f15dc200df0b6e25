// Device object fan-outs and announcements, and the registry.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "link/dev_manager.h"
#include "link/pa_qv7300.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

// Records the device's actions and states in order, and the payload of each message in every
// packet, up to the given length.
struct Listener {
  std::vector<TdAction> Actions;
  std::vector<TConnStatus> States;
  std::vector<QByteArray> Messages;
  void OnAction(TDev*, TdAction a) { Actions.push_back(a); }
  void OnStatus(TDev*, TConnStatus s) { States.push_back(s); }
  void OnPacket(TDev*, const TChangeArray& packet, int length) {
    for (int i = 0; i < length; ++i) Messages.push_back(packet[size_t(i)].Data);
  }
};

// Keeps the first `size` bytes of each sent notification.
struct SentRecorder {
  std::vector<QByteArray> Sent;
  void OnSent(TConn*, const QByteArray& data, int size, TDateTime, uint32_t) {
    Sent.push_back(data.left(size));
  }
};

// A connection without transport; it records its own destruction.
class ProbeConn : public TConn {
 public:
  // destroyed may be null, as for the fixture's members; the destructor stops the connection
  // before it sets the flag.
  explicit ProbeConn(bool* destroyed) : TConn(false), destroyed_(destroyed) {}
  ~ProbeConn() override {
    Terminate();
    if (destroyed_) *destroyed_ = true;
  }

 private:
  bool* destroyed_;
};

class DevTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dev_.ToggleActionHandler(&listener_, &Listener::OnAction);
    dev_.ToggleStatusHandler(&listener_, &Listener::OnStatus);
    dev_.TogglePacketHandler(&listener_, &Listener::OnPacket);
  }
  // Feeds bytes to the device as if a connection had delivered them, with number 1; conn may be
  // null.
  void Data(TConn* conn, const QByteArray& bytes) {
    dev_.OnConnData(conn, bytes, int(bytes.size()), Now(), 1);
  }

  // Declared before the device object, which unregisters from its connection when it goes.
  ProbeConn first_{nullptr};
  ProbeConn second_{nullptr};
  TDev dev_;
  Listener listener_;
};

TEST_F(DevTest, IdentifiesItselfAndStartsSilent) {
  EXPECT_EQ(dev_.GetName(), QStringLiteral("DEV"));
  EXPECT_EQ(dev_.GetVersion(), 3);
  // A new device object starts silent, with status stUnknown and no link.
  EXPECT_TRUE(dev_.Silent());
  EXPECT_EQ(dev_.LastStatus(), stUnknown);
  EXPECT_FALSE(dev_.IsConnected());
}

TEST_F(DevTest, SettersAnnounceOnlyRealChangesExceptConfig) {
  // Both values equal the current ones, so nothing is announced.
  dev_.SetSubPos(0);
  dev_.SetSilent(true);
  EXPECT_TRUE(listener_.Actions.empty());
  dev_.SetSubPos(7);
  dev_.SetSilent(false);
  // SetConfig announces on every call, even when the value does not change.
  dev_.SetConfig(nullptr);
  dev_.SetConfig(nullptr);
  EXPECT_EQ(listener_.Actions, (std::vector<TdAction>{daChangeSubPos, daChangeSilent,
                                                      daChangeConfig, daChangeConfig}));
  EXPECT_EQ(dev_.SubPos(), 7);
}

TEST_F(DevTest, SetConnectionAnnouncesAndMovesTheListeners) {
  ProbeConn& first = first_;
  ProbeConn& second = second_;
  // Setting the connection already held announces nothing: nullptr first and `first` the second
  // time; only the one real change sends the pair of actions.
  dev_.SetConnection(nullptr);
  dev_.SetConnection(&first);
  dev_.SetConnection(&first);
  EXPECT_EQ(listener_.Actions, (std::vector<TdAction>{daChangeConnection, daConnectionChanged}));
  // The device has registered one data and one status listener on its connection.
  EXPECT_EQ(first.DataHandlers().ActiveCount(), 1u);
  EXPECT_EQ(first.StatusHandlers().ActiveCount(), 1u);

  // Records which connection the device reports at each of the two announcements.
  struct Seen {
    TConn* AtChange = nullptr;
    TConn* AtChanged = nullptr;
    TDev* Dev;
    void OnAction(TDev*, TdAction a) {
      if (a == daChangeConnection) AtChange = Dev->Connection();
      if (a == daConnectionChanged) AtChanged = Dev->Connection();
    }
  } seen{nullptr, nullptr, &dev_};
  dev_.ToggleActionHandler(&seen, &Seen::OnAction);
  dev_.SetConnection(&second);
  // At daChangeConnection the old connection is still set, at daConnectionChanged the new one; the
  // listeners have moved from `first` to `second`.
  EXPECT_EQ(seen.AtChange, &first);
  EXPECT_EQ(seen.AtChanged, &second);
  EXPECT_EQ(first.DataHandlers().ActiveCount(), 0u);
  EXPECT_EQ(first.StatusHandlers().ActiveCount(), 0u);
  EXPECT_EQ(second.DataHandlers().ActiveCount(), 1u);
  // A second toggle removes the handler before `seen` goes out of scope.
  dev_.ToggleActionHandler(&seen, &Seen::OnAction);
}

TEST_F(DevTest, ReceivedBytesReachPacketListenersThroughTheCodec) {
  dev_.SetSilent(false);
  listener_.Actions.clear();
  // Installing a codec announces daChangeProtocol.
  dev_.SetProtocol(std::make_unique<TPAQV7300>());
  EXPECT_EQ(listener_.Actions, std::vector<TdAction>{daChangeProtocol});
  // Bytes reach packet listeners only through the codec; the device was made non-silent first,
  // since it starts silent.
  Data(nullptr, QByteArray("\x02\x02\x05\x01", 4));
  Data(nullptr, QByteArray("\x14", 1));
  ASSERT_EQ(listener_.Messages.size(), 2u);
  EXPECT_EQ(listener_.Messages[1], QByteArray(1, 20));
}

TEST_F(DevTest, SilentDropsBytesAndStatesButFollowsTheLinkAndResetsTheCodec) {
  dev_.SetProtocol(std::make_unique<TPAQV7300>());
  // The codec stays owned by the device; the raw pointer is used only to look at its parser state.
  auto* codec = static_cast<TPAQV7300*>(dev_.Protocol());
  dev_.SetSilent(false);
  Data(nullptr, QByteArray("\x05\x0e\x01", 3));  // a frame left half way
  EXPECT_EQ(codec->State(), TPAQV7300::ParserState::psPayload);
  // While silent, incoming bytes and states reach no listener, yet LastStatus follows the link and
  // a link-down state resets the codec.
  dev_.SetSilent(true);
  Data(nullptr, QByteArray("\x02\x02\x05", 3));
  EXPECT_EQ(codec->PendingPayload(), 2);
  for (TConnStatus s : {stConnected, stDisconnected}) dev_.OnConnStatus(nullptr, s);
  EXPECT_EQ(dev_.LastStatus(), stDisconnected);
  EXPECT_TRUE(listener_.States.empty());
  EXPECT_EQ(codec->State(), TPAQV7300::ParserState::psAwaitLength);
  dev_.SetSilent(false);
  // Once no longer silent, states reach listeners again.
  dev_.OnConnStatus(nullptr, stConnecting);
  EXPECT_EQ(listener_.States, std::vector<TConnStatus>{stConnecting});
}

TEST_F(DevTest, CodecIsResetOnEveryLinkDownStateOnly) {
  dev_.SetProtocol(std::make_unique<TPAQV7300>());
  dev_.SetSilent(false);
  auto* codec = static_cast<TPAQV7300*>(dev_.Protocol());
  // Each status value in turn: a partial frame leaves payload pending, and only the link-down
  // states must clear it; Reset gives the next round a clean start.
  for (int s = 0; s < kConnStatusCount; ++s) {
    Data(nullptr, QByteArray("\x03\x0e", 2));
    dev_.OnConnStatus(nullptr, TConnStatus(s));
    EXPECT_EQ(codec->PendingPayload() == 0, IsLinkDown(s)) << s;
    codec->Reset();
  }
}

TEST_F(DevTest, PacketListenerRegisteredTwiceIsNotCalled) {
  dev_.SetSilent(false);
  dev_.SetProtocol(std::make_unique<TPAQV7300>());
  // Toggling the handler registered in SetUp a second time removes it, so no message reaches it.
  dev_.TogglePacketHandler(&listener_, &Listener::OnPacket);
  Data(nullptr, QByteArray("\x01\x14", 2));
  EXPECT_TRUE(listener_.Messages.empty());
}

TEST_F(DevTest, RawDataHookMayRewriteAndMustAccept) {
  dev_.SetSilent(false);
  dev_.SetProtocol(std::make_unique<TPAQV7300>());
  std::vector<int> directions;
  // Direction 0 marks received data; the hook rewrites and accepts the first chunk and leaves the
  // second unaccepted, so only the rewritten message reaches listeners.
  dev_.OnRawData = [&](TDev*, QByteArray& data, bool& accept, int direction) {
    directions.push_back(direction);
    if (data == QByteArray("\x01\x14", 2)) {
      data = QByteArray("\x01\x24", 2);
      accept = true;
    }
  };
  Data(nullptr, QByteArray("\x01\x14", 2));
  Data(nullptr, QByteArray("\x01\x0c", 2));  // not accepted
  ASSERT_EQ(listener_.Messages.size(), 1u);
  EXPECT_EQ(listener_.Messages[0], QByteArray(1, 36));
  EXPECT_EQ(directions, (std::vector<int>{0, 0}));
}

TEST_F(DevTest, SendingFramesThroughTheCodecNeedsCodecAndConnection) {
  ProbeConn& conn = first_;
  SentRecorder sent;
  conn.ToggleSentHandler(&sent, &SentRecorder::OnSent);
  // With no connection, and then with no codec, SendBytes sends nothing.
  dev_.SendBytes(QByteArray(1, 12), true);
  dev_.SetConnection(&conn);
  dev_.SendBytes(QByteArray(1, 12), true);
  EXPECT_TRUE(sent.Sent.empty());
  dev_.SetProtocol(std::make_unique<TPAQV7300>());
  // With both set, true sends through the codec's framing and false sends the bytes as given;
  // SendFramed and SendText follow in order, as the expected list shows.
  dev_.SendBytes(QByteArray(1, 12), true);
  dev_.SendBytes(QByteArray(1, 12), false);
  const char tune[] = {3, 0x28, char(0xD2)};
  dev_.SendFramed(tune, 3);
  dev_.SendText(QStringLiteral("Status"), false);
  EXPECT_EQ(sent.Sent, (std::vector<QByteArray>{QByteArray("\x01\x0c", 2), QByteArray(1, 12),
                                                QByteArray("\x03\x03\x28\xd2", 4),
                                                QByteArrayLiteral("Status")}));
}

TEST_F(DevTest, ConnectAndDisconnectAnnounceBeforeAskingTheConnection) {
  // Both are announced though no connection is set.
  dev_.Connect();
  dev_.Disconnect();
  EXPECT_EQ(listener_.Actions, (std::vector<TdAction>{daConnect, daDisconnect}));
}

// A connect request counter in place of a real link.
class CountingConn : public TConn {
 public:
  CountingConn() : TConn(false) {}
  ~CountingConn() override { Terminate(); }
  // Counts requests and reports success without opening any link.
  bool Connect() override {
    ++Requests;
    return true;
  }
  int Requests = 0;
};

TEST(DevConnect, AnnouncesTheRequestThenAsksTheConnection) {
  CountingConn conn;
  TDev dev;
  dev.SetConnection(&conn);
  int requestsSeen = -1;
  struct Seer {
    CountingConn* Conn;
    int* Seen;
    void OnAction(TDev*, TdAction a) {
      if (a == daConnect) *Seen = Conn->Requests;
    }
  } seer{&conn, &requestsSeen};
  dev.ToggleActionHandler(&seer, &Seer::OnAction);
  dev.Connect();
  // The count is still zero when daConnect is heard, so the announcement comes before the request.
  EXPECT_EQ(requestsSeen, 0);
  EXPECT_EQ(conn.Requests, 1);
}

TEST(DevManager, AddInstallsDefaultsAndClearReleasesDevicesAndConnections) {
  TDevManager manager;
  Listener defaults;
  // The defaults are installed on each device as it is added.
  manager.SetDefaultActionHandler(&defaults, &Listener::OnAction);
  manager.SetDefaultStatusHandler(&defaults, &Listener::OnStatus);
  std::vector<std::pair<TDev*, int>> notes;
  int changes = 0;
  manager.OnNotify = [&](TDevManager*, TDev* d, int added) { notes.emplace_back(d, added); };
  manager.OnChange = [&](TDevManager*) { ++changes; };

  auto* a = new TDev;
  auto* b = new TDev;
  bool connDestroyed = false;
  bool replacedDestroyed = false;
  // AdoptConnection returns the connection it was given, which the manager then holds until Clear
  // or ReleaseConnection.
  b->SetConnection(manager.AdoptConnection(std::make_unique<ProbeConn>(&connDestroyed)));
  // A connection that was replaced on its device object is still the registry's to release.
  manager.AdoptConnection(std::make_unique<ProbeConn>(&replacedDestroyed));
  EXPECT_TRUE(manager.Add(a));
  EXPECT_TRUE(manager.Add(b));
  // Adding a device already held fails and changes nothing, so OnChange counts only the two real
  // adds.
  EXPECT_FALSE(manager.Add(a));
  EXPECT_EQ(manager.Count(), 2);
  EXPECT_EQ(manager.Items(1), b);
  EXPECT_EQ(manager.Items(2), nullptr);
  EXPECT_EQ(manager.Items(-1), nullptr);
  EXPECT_EQ(manager.IndexOf(b), 1);
  // Added devices are made non-silent and carry the default action handler.
  EXPECT_FALSE(a->Silent());
  EXPECT_EQ(a->ActionHandlers().ActiveCount(), 1u);
  EXPECT_EQ(changes, 2);

  a->SetSubPos(3);
  EXPECT_EQ(defaults.Actions, std::vector<TdAction>{daChangeSubPos});
  // SetSilent applies to every device the manager holds.
  manager.SetSilent(true);
  EXPECT_TRUE(a->Silent() && b->Silent());

  // Clear destroys both adopted connections, notes each device's removal with 0 in the order they
  // were added, and fires OnChange once.
  manager.Clear();
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_TRUE(connDestroyed);
  EXPECT_TRUE(replacedDestroyed);
  EXPECT_EQ(notes, (std::vector<std::pair<TDev*, int>>{{a, 1}, {b, 1}, {a, 0}, {b, 0}}));
  EXPECT_EQ(changes, 3);
}

TEST(DevManager, ReleaseConnectionReleasesOnlyAdoptedConnections) {
  TDevManager manager;
  bool adoptedDestroyed = false;
  bool foreignDestroyed = false;
  TConn* adopted = manager.AdoptConnection(std::make_unique<ProbeConn>(&adoptedDestroyed));
  ProbeConn foreign(&foreignDestroyed);
  // Neither a connection the manager did not adopt nor nullptr is released.
  manager.ReleaseConnection(&foreign);
  manager.ReleaseConnection(nullptr);
  EXPECT_FALSE(foreignDestroyed);
  EXPECT_FALSE(adoptedDestroyed);
  manager.ReleaseConnection(adopted);
  EXPECT_TRUE(adoptedDestroyed);
  manager.ReleaseConnection(adopted);  // a second release finds nothing
}

}  // namespace
}  // namespace qv
