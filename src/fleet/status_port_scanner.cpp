/*
 * A QTimer calls Cycle once per period. Cycle first reports any state change to OnStateChange and
 * the StateReported signal, then runs one Step. Step works on the entry at current_ over the one
 * shared socket: it connects, writes the request, takes the first answer bytes, records a
 * TConnStatus result through Finish and moves on. Start and Stop only set the state and wake the
 * timer, which stops itself once the idle state has been reported.
 */
#include "fleet/status_port_scanner.h"

#include <QNetworkProxy>
#include <QPointer>

#include "link/conn_status.h"
#include "text/translatable_text.h"

namespace qv {
namespace {
// The answer is taken as it arrives; more than this is never buffered.
constexpr qint64 kMaxResponseBytes = 4096;

// ClosingState counts as closed, so a socket already shutting down ends the wait for an answer.
bool IsClosed(const QTcpSocket& socket) {
  return socket.state() == QAbstractSocket::UnconnectedState ||
         socket.state() == QAbstractSocket::ClosingState;
}
}  // namespace

const char* ScanStateName(int state) {
  static const char* const kNames[] = {TranslatableText("Idle"),
                                       TranslatableText("Discovery Start"),
                                       TranslatableText("Connect to Status Port"),
                                       TranslatableText("Wait Connection"),
                                       TranslatableText("Connected"),
                                       TranslatableText("Wait Status Response"),
                                       TranslatableText("Process Next"),
                                       TranslatableText("Discovery End")};
  return state >= 0 && state <= ssDiscoveryEnd ? kNames[state] : "";
}

TStatusPortScanner::TStatusPortScanner(QObject* parent) : QObject(parent) {
  cycle_.setInterval(kDefaultCycleMs);
  cycle_.setTimerType(Qt::PreciseTimer);
  connect(&cycle_, &QTimer::timeout, this, &TStatusPortScanner::Cycle);
  // Also caps the socket's own buffer, so no more than 4096 bytes pile up whatever the peer sends.
  socket_.setReadBufferSize(kMaxResponseBytes);
  // Status ports are reached directly; a system proxy has no business with this raw exchange.
  socket_.setProxy(QNetworkProxy::NoProxy);
  // errorSeen_ is cleared whenever a connect starts, so in ssWaitResponse it tells whether this
  // attempt hit an error, and lastError_ tells which one.
  connect(&socket_, &QAbstractSocket::errorOccurred, this,
          [this](QAbstractSocket::SocketError error) {
            lastError_ = error;
            errorSeen_ = true;
          });
}

TStatusPortScanner::~TStatusPortScanner() {
  // Children (such as a pending group device choice) go first, while the scanner is still whole.
  qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
  cycle_.stop();
  // Disconnecting first keeps signals raised by abort from reaching the error handler during
  // teardown.
  socket_.disconnect(this);
  socket_.abort();
}

bool TStatusPortScanner::AddNode(int32_t id, const QString& address, const QByteArray& request,
                                 int32_t port) {
  // A repeated id is refused whatever the address. "Host" and "host" on the same port count as one
  // node.
  if (state_ != ssIdle) return false;
  for (const TTCPNode& node : nodes_) {
    if (node.Id == id) return false;
    if (node.Port == port && node.Address.compare(address, Qt::CaseInsensitive) == 0) return false;
  }
  TTCPNode node;
  node.Id = id;
  node.Address = address;
  node.Port = port;
  node.Request = request;
  nodes_.push_back(std::move(node));
  return true;
}

void TStatusPortScanner::ClearNodes() {
  if (state_ == ssIdle) nodes_.clear();
}

void TStatusPortScanner::Start() {
  // Accepted in any state. A running scan starts over at entry 0, because the ssDiscoveryStart
  // step resets current_.
  state_ = ssDiscoveryStart;
  Wake();
}

void TStatusPortScanner::Stop() {
  state_ = ssDiscoveryEnd;
  Wake();
}

std::optional<TTCPNode> TStatusPortScanner::GetNode(int index) const {
  if (index < 0 || index >= NodeCount()) return std::nullopt;
  return nodes_[static_cast<size_t>(index)];
}

void TStatusPortScanner::SetTimings(int cycleMs, int limitMs) {
  cycle_.setInterval(cycleMs);
  limitMs_ = limitMs;
}

void TStatusPortScanner::Wake() {
  // Calling start on an active QTimer would restart its period, hence the check.
  if (!cycle_.isActive()) cycle_.start();
}

void TStatusPortScanner::Cycle() {
  // Each new state is reported once, before its first step. After Start, one cycle reports 1 and
  // steps to 2; the next cycle reports 2 and makes the first connect. The handler is copied so
  // that it may replace OnStateChange while it runs.
  if (state_ != reported_) {
    const int state = state_;
    reported_ = state;
    QPointer<TStatusPortScanner> self(this);
    if (OnStateChange) {
      const TStateChangeEvent handler = OnStateChange;
      handler(*this, state, current_);
      if (!self) return;
    }
    Q_EMIT StateReported(state, current_);
    if (!self) return;
    // A state set by a handler is reported in the next cycle before its step runs.
    if (state_ != state) return;
  }
  // Idle is reported before the timer stops, so watchers always see the scan end.
  if (state_ == ssIdle) {
    cycle_.stop();
    return;
  }
  Step();
}

bool TStatusPortScanner::StartConnecting(const TTCPNode& node) {
  errorSeen_ = false;
  if (node.Port < 1 || node.Port > 65535) return false;
  socket_.connectToHost(node.Address, static_cast<quint16>(node.Port));
  // connectToHost either starts a lookup or connect, or fails at once and leaves the socket
  // unconnected, which is reported as false.
  return socket_.state() != QAbstractSocket::UnconnectedState;
}

void TStatusPortScanner::Restamp(TTCPNode& node) {
  node.Stamp = QDateTime::currentDateTime();
  stamp_.start();
}

void TStatusPortScanner::Finish(uint8_t result) {
  nodes_[static_cast<size_t>(current_)].Result = result;
  state_ = ssProcessNext;
  firstAttemptRunning_ = false;
}

void TStatusPortScanner::Step() {
  if (state_ == ssDiscoveryStart) {
    firstAttemptRunning_ = false;
    if (nodes_.empty()) {
      state_ = ssIdle;
    } else {
      current_ = 0;
      state_ = ssConnect;
    }
    return;
  }
  if (state_ == ssDiscoveryEnd) {
    state_ = ssIdle;
    return;
  }
  if (current_ < 0 || current_ >= NodeCount()) {
    state_ = ssDiscoveryEnd;
    return;
  }
  TTCPNode& node = nodes_[static_cast<size_t>(current_)];
  switch (state_) {
    case ssConnect:
      // firstAttempt_ keeps running across repeated ssConnect steps for one entry. A connect that
      // fails the moment it starts is retried every cycle until limitMs_ passes, and the entry
      // then gets stUnableToConnect.
      if (!firstAttemptRunning_) {
        firstAttempt_.start();
        firstAttemptRunning_ = true;
      }
      if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
      if (StartConnecting(node)) {
        state_ = ssWaitConnection;
        retried_ = false;
        node.Response.clear();
        Restamp(node);
      } else if (Expired(firstAttempt_)) {
        Finish(stUnableToConnect);
      }
      break;
    case ssWaitConnection:
      // A refused connect drops back to unconnected and is restarted each cycle without
      // restamping, so all attempts share one limit. retried_ then turns a timeout into
      // stUnableToConnect instead of stConnectTimeout.
      if (socket_.state() == QAbstractSocket::UnconnectedState) {
        if (Expired(stamp_)) {
          Finish(stUnableToConnect);
        } else {
          socket_.abort();
          StartConnecting(node);
          retried_ = true;
        }
      } else if (Expired(stamp_)) {
        Finish(retried_ ? stUnableToConnect : stConnectTimeout);
      } else if (socket_.state() == QAbstractSocket::ConnectedState) {
        state_ = ssConnected;
      }
      break;
    case ssConnected:
      // An entry without a request gets stDisconnected. A write that does not take the whole
      // request counts as a socket error.
      if (socket_.state() == QAbstractSocket::ConnectedState && !node.Request.isEmpty()) {
        if (socket_.write(node.Request) != node.Request.size()) {
          Finish(stSocketError);
        } else {
          state_ = ssWaitResponse;
          Restamp(node);
        }
      } else {
        Finish(stDisconnected);
      }
      break;
    case ssWaitResponse:
      // The first bytes to arrive are taken as the whole answer; nothing waits for more.
      if (socket_.bytesAvailable() > 0) {
        node.Response = socket_.read(kMaxResponseBytes);
        Finish(stConnected);
      } else if (IsClosed(socket_)) {
        // A close with no error, or with the remote-close error, is the device hanging up. Any
        // other error is a socket fault.
        const bool closedByPeer =
            !errorSeen_ || lastError_ == QAbstractSocket::RemoteHostClosedError;
        Finish(closedByPeer ? stDisconnectedFromDevice : stSocketError);
      } else if (Expired(stamp_)) {
        Finish(stConnectTimeout);
      }
      break;
    case ssProcessNext: {
      if (node.Result == stConnected && OnResponse) {
        // accept starts false, so a handler that leaves it unset rejects the answer, which is then
        // recorded as stDisconnected. If the handler stops or restarts the scan, the step returns
        // without advancing.
        bool accept = false;
        QPointer<TStatusPortScanner> self(this);
        const TResponseEvent handler = OnResponse;
        handler(std::as_const(node), accept);
        if (!self || state_ != ssProcessNext) return;
        if (!accept) nodes_[static_cast<size_t>(current_)].Result = stDisconnected;
      }
      const uint8_t result = nodes_[static_cast<size_t>(current_)].Result;
      if (result == stConnected && StopAtFirst) {
        state_ = ssDiscoveryEnd;
      } else if (current_ + 1 >= NodeCount()) {
        state_ = ssDiscoveryEnd;
      } else {
        ++current_;
        state_ = ssConnect;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace qv
