/*
 * Implements the device object that sits between one connection and one codec. It subscribes its
 * own data and status handlers on the attached connection, passes incoming bytes through the
 * optional raw hook into the codec, and fans codec packets, link states and its own actions out to
 * listener lists. Outgoing text and bytes are framed by the codec when asked, passed through the
 * same hook and sent on the connection.
 */
#include "link/dev.h"

namespace qv {

TDev::TDev() = default;

TDev::~TDev() {
  if (conn_) {
    // Toggling an already registered handler clears it, so these calls unsubscribe from the
    // connection.
    conn_->ToggleDataHandler(this, &TDev::OnConnData);
    conn_->ToggleStatusHandler(this, &TDev::OnConnStatus);
  }
}

QString TDev::GetName() const { return QStringLiteral("DEV"); }

int TDev::GetVersion() const { return 3; }

void TDev::SetConnection(TConn* conn) {
  if (!conn || conn == conn_) return;
  if (conn_) {
    conn_->ToggleDataHandler(this, &TDev::OnConnData);
    conn_->ToggleStatusHandler(this, &TDev::OnConnStatus);
  }
  // daChangeConnection is announced while the old connection is still set, and daConnectionChanged
  // only after the new one is subscribed.
  NotifyAction(daChangeConnection);
  conn_ = conn;
  conn_->ToggleDataHandler(this, &TDev::OnConnData);
  conn_->ToggleStatusHandler(this, &TDev::OnConnStatus);
  NotifyAction(daConnectionChanged);
}

void TDev::Connect() {
  NotifyAction(daConnect);
  if (conn_) conn_->Connect();
}

void TDev::Disconnect() {
  NotifyAction(daDisconnect);
  if (conn_ && conn_->IsConnected()) conn_->Disconnect(stDisconnected);
}

bool TDev::IsConnected() const { return conn_ && conn_->IsConnected(); }

void TDev::SetProtocol(std::unique_ptr<TProtocolAutomata> codec) {
  // A null codec releases the current one without any announcement.
  if (codec && codec.get() == codec_.get()) return;
  codec_ = std::move(codec);
  if (!codec_) return;
  NotifyAction(daChangeProtocol);
  codec_->Reset();
  codec_->SetOnChanges(
      [this](const TChangeArray& packet, int length) { OnPacket(packet, length); });
}

void TDev::SetSilent(bool silent) {
  if (silent_ == silent) return;
  silent_ = silent;
  NotifyAction(daChangeSilent);
}

void TDev::SetSubPos(int subPos) {
  if (subPos_ == subPos) return;
  subPos_ = subPos;
  NotifyAction(daChangeSubPos);
}

void TDev::SetConfig(const TGroupDevice* group) {
  group_ = group;
  NotifyAction(daChangeConfig);
}

void TDev::NotifyAction(TdAction action) { actionListeners_.Dispatch(this, action); }

void TDev::OnConnData(TConn*, const QByteArray& data, int size, TDateTime, uint32_t) {
  if (silent_) return;
  // The size is clamped to the buffer: a size of 10 with 6 bytes copies 6, and a negative size
  // copies none.
  QByteArray bytes(data.constData(), std::clamp<qsizetype>(size, 0, data.size()));
  bool accept = true;
  if (OnRawData) {
    // A hook that leaves accept false drops the bytes.
    accept = false;
    OnRawData(this, bytes, accept, 0);
  }
  if (codec_ && accept) codec_->Feed(bytes);
}

void TDev::OnConnStatus(TConn*, TConnStatus status) {
  lastStatus_ = status;
  // The codec is reset on every link-down state, even while silent, so decoding starts fresh after
  // the link drops.
  if (codec_ && IsLinkDown(status)) codec_->Reset();
  if (silent_) return;
  statusListeners_.Dispatch(this, status);
}

void TDev::OnPacket(const TChangeArray& packet, int length) {
  packetListeners_.Dispatch(this, packet, length);
}

void TDev::Transmit(QByteArray bytes) {
  bool accept = true;
  if (OnRawData) {
    accept = false;
    OnRawData(this, bytes, accept, 1);
  }
  // A block the hook has emptied is not sent.
  if (accept && !bytes.isEmpty()) conn_->Send(bytes);
}

void TDev::SendBytes(const QByteArray& bytes, bool framed) {
  if (!codec_ || !conn_) return;
  Transmit(framed ? codec_->Encode(bytes) : bytes);
}

void TDev::SendFramed(const char* block, int length) {
  if (!block || length <= 0) return;
  SendBytes(QByteArray(block, length), true);
}

void TDev::SendText(const QString& text, bool framed) {
  if (!codec_ || !conn_) return;
  Transmit(framed ? codec_->EncodeText(text) : text.toLatin1());
}

}  // namespace qv
