// The recent alarm events of a site, newest first (time, kind, state, frequency, value,
// threshold), with a button that acknowledges every raised alarm. A tool window of the device
// window over a TSiteSupervisor, which must outlive it; Escape closes it.
#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace qv {

class TSiteSupervisor;

class TAlarmEventsForm : public QDialog {
  Q_OBJECT

 public:
  TAlarmEventsForm(TSiteSupervisor& supervisor, QWidget* parent = nullptr);

  QTreeWidget* List() const { return list_; }
  QPushButton* AcknowledgeButton() const { return acknowledge_; }

 private:
  void ShowEvents();
  void AcknowledgeAll();

  TSiteSupervisor& supervisor_;
  QTreeWidget* list_;
  QPushButton* acknowledge_;
};

}  // namespace qv
