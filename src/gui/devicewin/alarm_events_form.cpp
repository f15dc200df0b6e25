/*
 * A modeless dialog that lists a site supervisor's recent alarm events and acknowledges every
 * raised alarm. The list is rebuilt from scratch on each AlarmEvent signal from the supervisor,
 * and each rebuild also refreshes whether Acknowledge All is enabled. The supervisor is held by
 * reference and must outlive the form.
 */
#include "gui/devicewin/alarm_events_form.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "client/translation.h"
#include "supervise/alarm_texts.h"
#include "supervise/site_supervisor.h"

namespace qv {

TAlarmEventsForm::TAlarmEventsForm(TSiteSupervisor& supervisor, QWidget* parent)
    : QDialog(parent), supervisor_(supervisor) {
  setWindowTitle(Translate("Alarm Events") + QStringLiteral(" - ") + supervisor_.SiteName());
  setModal(false);
  list_ = new QTreeWidget(this);
  list_->setAccessibleName(Translate("Alarm Events"));
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({Translate("Time"), Translate("Alarm"), Translate("State"),
                          Translate("Frequency"), Translate("Value"), Translate("Threshold")});
  acknowledge_ = new QPushButton(Translate("Acknowledge All"), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->addButton(acknowledge_, QDialogButtonBox::ActionRole);
  buttons->button(QDialogButtonBox::Close)->setText(Translate("Close"));
  // The Close button has the reject role, so it closes the dialog through reject.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(acknowledge_, &QPushButton::clicked, this, &TAlarmEventsForm::AcknowledgeAll);
  auto* column = new QVBoxLayout(this);
  column->addWidget(list_, 1);
  column->addWidget(buttons);
  connect(&supervisor_, &TSiteSupervisor::AlarmEvent, this, &TAlarmEventsForm::ShowEvents);
  // The rows are filled before the columns are set to size to their contents.
  ShowEvents();
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  resize(640, 320);
}

void TAlarmEventsForm::ShowEvents() {
  list_->clear();
  const auto& events = supervisor_.RecentEvents();
  // Walks the events from the last stored to the first, so the last one stored is shown at the
  // top.
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    const TAlarmEvent& e = *it;
    // A frequency of zero or less leaves the column blank. 98500 kHz shows as "98.50 MHz".
    const QString frequency = e.FrequencyKhz > 0
                                  ? QStringLiteral("%1 MHz").arg(e.FrequencyKhz / 1000.0, 0, 'f', 2)
                                  : QString();
    list_->addTopLevelItem(new QTreeWidgetItem(
        {AlarmTimeText(e.Time.WallMs), Translate(AlarmKindCaption(e.Kind)),
         TranslatedAlarmState(e.State), frequency, AlarmValueText(e), AlarmThresholdText(e)}));
  }
  const std::vector<TAlarmKind> raised = supervisor_.Raised();
  // The button is enabled only while some raised alarm is unacknowledged, so with nothing raised
  // it stays disabled.
  acknowledge_->setEnabled(std::any_of(raised.begin(), raised.end(), [this](TAlarmKind kind) {
    return !supervisor_.Status(kind).Acknowledged;
  }));
}

void TAlarmEventsForm::AcknowledgeAll() {
  // Acknowledges each kind raised at the time of the call. The list and the button refresh only
  // through the supervisor's AlarmEvent signal.
  for (const TAlarmKind kind : supervisor_.Raised()) supervisor_.Acknowledge(kind);
}

}  // namespace qv
