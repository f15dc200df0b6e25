/*
 * Builds one tool button per alarm kind in kAllAlarmKinds order, stored in lamps_ at
 * AlarmKindIndex so Lamp(kind) finds it, then adds the Events and History buttons. A lamp click
 * goes straight to the supervisor's Acknowledge for that kind. The supervisor's AlarmEvent signal
 * drives ShowStates, which redraws every lamp from Status(kind), so the lamps change only when the
 * supervisor reports. The events window is made on first use and reused while it exists.
 */
#include "gui/devicewin/alarm_strip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include "client/translation.h"
#include "gui/devicewin/alarm_events_form.h"
#include "supervise/alarm_texts.h"
#include "supervise/site_supervisor.h"

namespace qv {
namespace {

// Draws a 12-pixel round lamp with a one-pixel black rim; the ellipse is inset by half a pixel so
// the antialiased rim stays inside the pixmap.
QIcon LampIcon(const QColor& colour) {
  QPixmap picture(12, 12);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(0.5, 0.5, 11, 11));
  return QIcon(picture);
}

QString StateText(const TAlarmStatus& status) {
  // A lamp that is not raised and has no start time reads "quiet" instead of "cleared since" a
  // zero time.
  if (!status.Raised && status.Since.WallMs == 0) return Translate("quiet");
  const QString state = !status.Raised        ? TranslatedAlarmState(TAlarmState::Cleared)
                        : status.Acknowledged ? TranslatedAlarmState(TAlarmState::Acknowledged)
                                              : TranslatedAlarmState(TAlarmState::Raised);
  return QStringLiteral("%1 %2 %3")
      .arg(state, Translate("since"), AlarmTimeText(status.Since.WallMs));
}

}  // namespace

TAlarmStrip::TAlarmStrip(TSiteSupervisor& supervisor, QWidget* parent)
    : QWidget(parent), supervisor_(supervisor) {
  setAccessibleName(Translate("Alarms"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 1, 4, 1);
  row->setSpacing(2);
  for (const TAlarmKind kind : kAllAlarmKinds) {
    auto* lamp = new QToolButton(this);
    lamp->setObjectName(QStringLiteral("alarmLamp_") + AlarmKindName(kind));
    lamp->setText(Translate(AlarmKindCaption(kind)));
    lamp->setAccessibleName(Translate(AlarmKindCaption(kind)));
    lamp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    lamp->setAutoRaise(true);
    // The lamp's state is not checked here; the click goes to the supervisor, which reports any
    // change through AlarmEvent.
    connect(lamp, &QToolButton::clicked, this, [this, kind] { supervisor_.Acknowledge(kind); });
    lamps_[size_t(AlarmKindIndex(kind))] = lamp;
    row->addWidget(lamp);
  }
  row->addStretch(1);
  events_ = new QToolButton(this);
  events_->setObjectName(QStringLiteral("alarmEvents"));
  events_->setText(Translate("Events..."));
  connect(events_, &QToolButton::clicked, this, &TAlarmStrip::OpenEvents);
  row->addWidget(events_);
  history_ = new QToolButton(this);
  history_->setObjectName(QStringLiteral("alarmHistory"));
  history_->setText(Translate("History..."));
  connect(history_, &QToolButton::clicked, this, &TAlarmStrip::HistoryClicked);
  row->addWidget(history_);
  connect(&supervisor_, &TSiteSupervisor::AlarmEvent, this, &TAlarmStrip::ShowStates);
  // Paints the current states at once, since AlarmEvent only fires on later changes.
  ShowStates();
}

TAlarmEventsForm* TAlarmStrip::EventsForm() const { return form_.data(); }

void TAlarmStrip::ShowStates() {
  for (const TAlarmKind kind : kAllAlarmKinds) {
    const TAlarmStatus status = supervisor_.Status(kind);
    QToolButton* lamp = Lamp(kind);
    const QColor colour = !status.Raised        ? QColor(0xc0, 0xc0, 0xc0)
                          : status.Acknowledged ? QColor(0xff, 0xb0, 0x00)
                                                : QColor(0xe0, 0x00, 0x00);
    lamp->setIcon(LampIcon(colour));
    const QString state = StateText(status);
    lamp->setToolTip(state);
    lamp->setAccessibleDescription(state);
  }
}

void TAlarmStrip::OpenEvents() {
  // form_ is a QPointer, so it reads null again once the form is destroyed and a new one is made;
  // while the form lives, further clicks only bring the same window to the front.
  if (!form_) form_ = new TAlarmEventsForm(supervisor_, this);
  form_->show();
  form_->raise();
  form_->activateWindow();
}

}  // namespace qv
