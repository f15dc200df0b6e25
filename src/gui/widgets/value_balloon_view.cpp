/*
 * Shows four labels in a balloon, filled from TBalloonLines. SetLines touches only the labels
 * whose text differs, sizes each to its text, and arranges the balloon again only when it is
 * visible and some label changed size. Popup shows a hidden balloon, or arranges and raises one
 * that is already visible.
 */
#include "gui/widgets/value_balloon_view.h"

namespace qv {
namespace {

// An invalid colour keeps the tooltip text role, so the Now and Avg lines follow the palette's
// tooltip colour while Min and Max get fixed colours.
QLabel* LineLabel(const QString& text, const QColor& color) {
  auto* label = new QLabel(text);
  if (color.isValid()) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
  } else {
    label->setForegroundRole(QPalette::ToolTipText);
  }
  return label;
}

}  // namespace

TValueBalloonView::TValueBalloonView(const QString& title, QWidget* anchor)
    : TBalloon(anchor ? anchor->window() : nullptr) {
  const TBalloonLines initial = TValueBalloon().Lines();  // "Min:", "Now:", "Avg:", "Max:"
  min_ = LineLabel(initial.Min, Qt::red);
  now_ = LineLabel(initial.Now, QColor());
  avg_ = LineLabel(initial.Avg, QColor());
  max_ = LineLabel(initial.Max, Qt::blue);
  SetTitle(title);
  SetIcon(QStringLiteral("INFO"));
  // The labels are added in the order Min, Now, Avg, Max, the same order the label arrays in
  // SetLines use.
  for (QLabel* label : {min_, now_, avg_, max_}) AddControl(label);
  Style().HorzAlign = 2;
  Style().VertAlign = 2;
  SetAnchorControl(anchor);
}

void TValueBalloonView::SetLines(const TBalloonLines& lines) {
  bool resized = false;
  const QString texts[4] = {lines.Min, lines.Now, lines.Avg, lines.Max};
  QLabel* labels[4] = {min_, now_, avg_, max_};
  for (int i = 0; i < 4; ++i) {
    if (labels[i]->text() == texts[i]) continue;
    labels[i]->setText(texts[i]);
    const QSize before = labels[i]->size();
    labels[i]->adjustSize();
    resized = resized || labels[i]->size() != before;
  }
  // A hidden balloon is not arranged here; Popup arranges it when it is shown.
  if (resized && isVisible()) Arrange();
}

TBalloonLines TValueBalloonView::Lines() const {
  return {min_->text(), now_->text(), avg_->text(), max_->text()};
}

void TValueBalloonView::Popup(const TBalloonLines& lines) {
  SetLines(lines);
  Popup();
}

void TValueBalloonView::Popup() {
  if (isVisible()) {
    Arrange();
    raise();
  } else {
    show();
  }
}

}  // namespace qv
