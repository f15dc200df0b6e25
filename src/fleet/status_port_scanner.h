// Asks devices through their status ports, one after the other, whether they are free. A state
// machine on its owner's thread: a timer runs one step per cycle (100 ms) while a scan is on and
// stops when idle; the socket is non-blocking, so nothing here ever blocks. Handlers and signals
// run on the owner's thread. Handlers must not destroy the scanner.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

namespace qv {

// One scan entry. `Result` is a TConnStatus outcome, 0 until the entry has been handled.
struct TTCPNode {
  int32_t Id = 0;
  QString Address;
  int32_t Port = 0;
  QDateTime Stamp;  // when the current connect or send step started
  uint8_t Result = 0;
  QByteArray Request;
  QByteArray Response;
};
using TTCPNodes = std::vector<TTCPNode>;

enum TScanState : uint8_t {
  ssIdle = 0,
  ssDiscoveryStart = 1,
  ssConnect = 2,
  ssWaitConnection = 3,
  ssConnected = 4,
  ssWaitResponse = 5,
  ssProcessNext = 6,
  ssDiscoveryEnd = 7,
};

// The untranslated name of a scan state ("Idle", "Discovery Start", ...); "" outside 0..7.
const char* ScanStateName(int state);

class TStatusPortScanner : public QObject {
  Q_OBJECT

 public:
  // (scanner, new state, index of the entry being handled)
  using TStateChangeEvent = std::function<void(TStatusPortScanner&, int, int)>;
  // (entry just answered, accept flag that starts false)
  using TResponseEvent = std::function<void(const TTCPNode&, bool&)>;

  static constexpr int kDefaultCycleMs = 100;
  static constexpr int kDefaultLimitMs = 5000;

  explicit TStatusPortScanner(QObject* parent = nullptr);
  ~TStatusPortScanner() override;

  // Only while idle. Refuses (false) an id already present, or the same address and port.
  bool AddNode(int32_t id, const QString& address, const QByteArray& request, int32_t port);
  // Only while idle: removes every entry.
  void ClearNodes();
  void Start();
  // Cuts a scan short: state 7 now, 0 in the next cycle.
  void Stop();

  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  // A copy of entry `index`; nothing outside 0..NodeCount()-1.
  std::optional<TTCPNode> GetNode(int index) const;
  const TTCPNodes& Nodes() const { return nodes_; }

  int State() const { return state_; }
  int Current() const { return current_; }

  // When true a scan ends at the first accepted answer.
  bool StopAtFirst = false;
  TStateChangeEvent OnStateChange;
  TResponseEvent OnResponse;

  // Cycle period and the limit for connecting and for the answer, in milliseconds.
  void SetTimings(int cycleMs, int limitMs);

 Q_SIGNALS:
  // Emitted after OnStateChange for every state reported.
  void StateReported(int state, int current);

 private:
  void Cycle();
  void Step();
  void Wake();
  bool StartConnecting(const TTCPNode& node);
  void Finish(uint8_t result);
  void Restamp(TTCPNode& node);
  bool Expired(const QElapsedTimer& since) const { return since.elapsed() > limitMs_; }

  TTCPNodes nodes_;
  int state_ = ssIdle;
  int reported_ = ssIdle;
  int current_ = 0;
  int limitMs_ = kDefaultLimitMs;
  QTimer cycle_;
  QTcpSocket socket_;
  QElapsedTimer stamp_;         // mirrors the entry's Stamp on a monotonic clock
  QElapsedTimer firstAttempt_;  // bounds connects that fail the moment they start
  bool firstAttemptRunning_ = false;
  bool retried_ = false;  // an attempt for the current entry failed and was started again
  QAbstractSocket::SocketError lastError_ = QAbstractSocket::UnknownSocketError;
  bool errorSeen_ = false;
};

}  // namespace qv
