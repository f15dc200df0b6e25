/*
 * Picks one member device of a display group by sending a status request to every member's status
 * port through a shared scanner. A Choice, owned by the scanner, first stops the scanner with its
 * callbacks removed. The next idle report queues Scan, and the idle report after the scan queues
 * Complete. Complete chooses by first response byte, removes the callbacks, schedules its own
 * deletion and calls Done. Starting a new choice or cancelling deletes any pending one.
 */
#include "fleet/group_device_choice.h"

#include <QMetaObject>

#include "text/translatable_text.h"

namespace qv {
namespace {

struct Member {
  int32_t Id;
  QString Address;
  int32_t StatusPort;
};

// One pending choice; a child of its scanner, so it ends with it.
class Choice : public QObject {
  Q_OBJECT

 public:
  Choice(TStatusPortScanner& scanner, std::vector<Member> members, TChooseHandlers handlers)
      : QObject(&scanner),
        scanner_(scanner),
        members_(std::move(members)),
        handlers_(std::move(handlers)) {
    connect(&scanner_, &TStatusPortScanner::StateReported, this, &Choice::Reported);
  }

  // Callbacks are detached only while this choice's scan has them set.
  ~Choice() override {
    if (active_) {
      scanner_.OnResponse = nullptr;
      scanner_.OnStateChange = nullptr;
    }
  }

  void Begin() {
    // Detaches earlier callbacks before stopping, so a scan still running reports to no one.
    scanner_.OnResponse = nullptr;
    scanner_.OnStateChange = nullptr;
    scanner_.Stop();
  }

 private:
  // Queued so Scan or Complete runs after the scanner's report has returned; both check again that
  // the scanner is still idle.
  void Reported(int state, int) {
    if (state != ssIdle) return;
    if (!scanning_) {
      QMetaObject::invokeMethod(this, &Choice::Scan, Qt::QueuedConnection);
    } else {
      QMetaObject::invokeMethod(this, &Choice::Complete, Qt::QueuedConnection);
    }
  }

  void Scan() {
    if (scanner_.State() != ssIdle) return;
    scanning_ = true;
    active_ = true;
    // A response counts only when its first byte is 0 or 1.
    scanner_.OnResponse = [](const TTCPNode& node, bool& accept) {
      accept = AcceptStatusResponse(node);
    };
    scanner_.OnStateChange = [this](TStatusPortScanner&, int state, int) {
      if (handlers_.Progress) handlers_.Progress(StatusCheckText(state, handlers_.Translate));
    };
    scanner_.ClearNodes();
    for (const Member& member : members_)
      scanner_.AddNode(member.Id, member.Address, QByteArray(kStatusRequest), member.StatusPort);
    // Every member is probed rather than stopping at the first answer, so a device answering 0 can
    // win over an earlier one answering 1.
    scanner_.StopAtFirst = false;
    scanner_.Start();
  }

  void Complete() {
    if (scanner_.State() != ssIdle) return;
    scanner_.OnResponse = nullptr;
    scanner_.OnStateChange = nullptr;
    active_ = false;
    const int32_t chosen = ChooseFromNodes(scanner_.Nodes());
    // Done is moved out so it runs once, after deletion has been scheduled.
    auto done = std::move(handlers_.Done);
    deleteLater();
    if (done) done(chosen);
  }

  TStatusPortScanner& scanner_;
  std::vector<Member> members_;
  TChooseHandlers handlers_;
  bool scanning_ = false;
  bool active_ = false;
};

}  // namespace

bool AcceptStatusResponse(const TTCPNode& node) {
  return !node.Response.isEmpty() && (static_cast<uint8_t>(node.Response[0]) == 0 ||
                                      static_cast<uint8_t>(node.Response[0]) == 1);
}

// Devices whose first response byte is 0 win over those with 1, in node order: answers of 1 then 0
// choose the second node. With no usable answer, kNoDeviceChosen is returned.
int32_t ChooseFromNodes(const TTCPNodes& nodes) {
  for (uint8_t mode : {0, 1}) {
    for (const TTCPNode& node : nodes) {
      if (!node.Response.isEmpty() && static_cast<uint8_t>(node.Response[0]) == mode)
        return node.Id;
    }
  }
  return kNoDeviceChosen;
}

QString StatusCheckText(int state, const std::function<QString(const char*)>& translate) {
  // Each part is translated when translate is set, and otherwise shown as the literal.
  const auto text = [&](const char* literal) {
    return translate ? translate(literal) : QString::fromLatin1(literal);
  };
  return text(TranslatableText("Status Check")) + QLatin1String(": ") + text(ScanStateName(state));
}

void CancelGroupDeviceChoice(TStatusPortScanner& scanner) {
  // Deleting pending choices detaches the callbacks of one that is mid-scan before the scanner is
  // stopped.
  for (Choice* pending : scanner.findChildren<Choice*>(Qt::FindDirectChildrenOnly)) delete pending;
  scanner.Stop();
}

void ChooseGroupDevice(TStatusPortScanner& scanner, const TGroupDevice& group,
                       TChooseHandlers handlers) {
  for (Choice* pending : scanner.findChildren<Choice*>(Qt::FindDirectChildrenOnly)) delete pending;
  std::vector<Member> members;
  for (const auto& device : group)
    members.push_back({device->Id, device->Address, device->StatusPort});
  auto* choice = new Choice(scanner, std::move(members), std::move(handlers));
  choice->Begin();
}

}  // namespace qv

#include "group_device_choice.moc"
