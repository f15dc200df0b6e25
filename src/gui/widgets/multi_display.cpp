/*
 * Keeps one bitmap per section of the read-out (frequency, stereo, RDS), fills each by copying the
 * frame rectangles the model lists out of that section's sheet, and paints the three bitmaps at
 * the origin plus fixed offsets. Each setter updates the model, then Refresh recomposes only the
 * sections it names. After each refresh, Refresh compares the model's text with the last text it
 * reported and sends accessibility events when it differs. A change of the widget's enabled state
 * goes into the model and recomposes all three sections.
 */
#include "gui/widgets/multi_display.h"

#include <QEvent>
#include <QPainter>

#include "gui/widgets/display_sheets.h"
#include "gui/widgets/widget_accessibility.h"

namespace qv {
namespace {

// Each bitmap starts black at the model's size, because Compose only copies frames and never
// clears, so a pixel no frame has covered yet stays background.
QImage BlackBitmap(const TADisplayModel& display) {
  QImage bitmap(display.Width(), display.Height(), QImage::Format_RGB32);
  bitmap.fill(Qt::black);  // the display's background colour
  return bitmap;
}

}  // namespace

TMultiDisplay::TMultiDisplay(QWidget* parent) : QWidget(parent) {
  InstallWidgetAccessibility();
  resize(182, 51);
  freq_ = {MakeDigitSheet(), BlackBitmap(model_.Freq())};
  stereo_ = {MakeStereoSheet(), BlackBitmap(model_.Stereo())};
  rds_ = {MakeRdsSheet(), BlackBitmap(model_.Rds())};
  // The model learns the enabled state before the first compose, so the first frames already come
  // out lit or grey to match.
  model_.SetEnabled(isEnabled());
  model_.SetFrequency(87000);
  // Seeding the reported text here keeps the constructor's own Refresh from sending name and value
  // events.
  reportedText_ = model_.Text();
  Refresh(true, true, true);
}

void TMultiDisplay::SetFrequency(int kHz) {
  model_.SetFrequency(kHz);
  // No change check here: the frequency section is recomposed on every call, even when the value
  // is the same.
  Refresh(true, false, false);
}

void TMultiDisplay::SetStereo(bool on) {
  // Only a change the model reports leads to a redraw, and only of the stereo section.
  if (model_.SetStereo(on)) Refresh(false, true, false);
}

void TMultiDisplay::SetRds(bool on) {
  if (model_.SetRds(on)) Refresh(false, false, true);
}

void TMultiDisplay::SetOrigin(QPoint origin) {
  if (origin_ == origin) return;
  origin_ = origin;
  update();
}

void TMultiDisplay::Compose(const TADisplayModel& display, TDisplayPicture& picture) {
  // Copies only: a pixel no frame covers keeps what it showed before.
  QPainter p(&picture.Bitmap);
  // Source mode replaces the bitmap's pixels with the frame's pixels instead of blending them onto
  // the previous frame.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const TBlit& blit : display.Compose()) p.drawImage(blit.Target, picture.Sheet, blit.Source);
}

void TMultiDisplay::Refresh(bool freq, bool stereo, bool rds) {
  if (freq) Compose(model_.Freq(), freq_);
  if (stereo) Compose(model_.Stereo(), stereo_);
  if (rds) Compose(model_.Rds(), rds_);
  update();
  const QString text = model_.Text();
  if (text != reportedText_) {
    reportedText_ = text;
    NotifyNameChanged(this);
    NotifyValueChanged(this, text);
  }
}

void TMultiDisplay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.drawImage(origin_ + TMultiDisplayModel::kFreqOffset, freq_.Bitmap);
  p.drawImage(origin_ + TMultiDisplayModel::kStereoOffset, stereo_.Bitmap);
  p.drawImage(origin_ + TMultiDisplayModel::kRdsOffset, rds_.Bitmap);
}

void TMultiDisplay::changeEvent(QEvent* event) {
  // The model's result decides: when it reports no change, nothing is redrawn and no event is
  // sent, but the base handler still runs.
  if (event->type() == QEvent::EnabledChange && model_.SetEnabled(isEnabled())) {
    Refresh(true, true, true);
    NotifyEnabledChanged(this);
  }
  QWidget::changeEvent(event);
}

}  // namespace qv
