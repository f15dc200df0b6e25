// TValueBalloonView: the value balloon of a Main-tab meter — a TBalloon with the
// "INFO" icon, a title and four lines: Min (red), Now, Avg, Max (blue). It shows the lines of a
// logic qv::TValueBalloon (devicewin/value_balloon.h); the caller passes them in with SetLines
// (each refresh, or just before Popup). Anchored at the right and bottom edge of its anchor
// label, with the tail top left. Top-level window owned by the anchor's window; UI thread only.
#pragma once

#include <QLabel>

#include "devicewin/value_balloon.h"
#include "gui/widgets/balloon.h"

namespace qv {

class TValueBalloonView : public TBalloon {
  Q_OBJECT

 public:
  // `anchor` must not be null; the balloon is owned by the anchor's window.
  TValueBalloonView(const QString& title, QWidget* anchor);

  // The four lines; a visible balloon grows or shrinks to them at once.
  void SetLines(const TBalloonLines& lines);
  TBalloonLines Lines() const;
  // SetLines(lines), then shows the balloon at its anchor (arranged again when already shown).
  void Popup(const TBalloonLines& lines);
  void Popup();

  QLabel* MinLabel() const { return min_; }
  QLabel* NowLabel() const { return now_; }
  QLabel* AvgLabel() const { return avg_; }
  QLabel* MaxLabel() const { return max_; }

 private:
  QLabel* min_;
  QLabel* now_;
  QLabel* avg_;
  QLabel* max_;
};

}  // namespace qv
