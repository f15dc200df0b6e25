/*
 * Builds displays from sprite sheets. Each TADisplayModel keeps sheets, frames (source rectangles
 * on a sheet, by key) and positions (where a frame is placed), and Compose turns positions into
 * blits. The frequency display has a point and five digits; stereo and RDS have one position each.
 * UpdateFrames picks frame keys from value_ and enabled_, using a separate set of frames for the
 * disabled look. TMultiDisplayModel builds the three displays and refreshes their frames after
 * each change.
 */
#include "devicewin/multi_display_model.h"

#include <algorithm>
#include <cstdlib>

#include "client/translation.h"

namespace qv {

// A surface or frame whose key is already present is not replaced; the existing one is returned.
// The reference lasts only until the next add into the same vector.
const TitSurface& TADisplayModel::AddSurface(const TitSurface& surface) {
  for (const TitSurface& s : surfaces_)
    if (s.Key == surface.Key) return s;
  return surfaces_.emplace_back(surface);
}

const TitFrame& TADisplayModel::AddFrame(const TitFrame& frame) {
  for (const TitFrame& f : frames_)
    if (f.Key == frame.Key) return f;
  return frames_.emplace_back(frame);
}

void TADisplayModel::AddPosition(int x, int y, int frameKey) {
  positions_.push_back({x, y, frameKey});
}

const TitPosition* TADisplayModel::PositionAt(int index) const {
  // Out-of-range indices give nullptr, so UpdateFrames skips any position a model lacks.
  if (index < 0 || index >= static_cast<int>(positions_.size())) return nullptr;
  return &positions_[static_cast<size_t>(index)];
}

TitPosition* TADisplayModel::PositionAt(int index) {
  if (index < 0 || index >= static_cast<int>(positions_.size())) return nullptr;
  return &positions_[static_cast<size_t>(index)];
}

bool TADisplayModel::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return false;
  enabled_ = enabled;
  return true;
}

bool TADisplayModel::SetWidth(int width) {
  if (width_ == width) return false;
  width_ = width;
  return true;
}

bool TADisplayModel::SetHeight(int height) {
  if (height_ == height) return false;
  height_ = height;
  return true;
}

bool TADisplayModel::SetValue(int value) {
  if (value_ == value) return false;
  value_ = value;
  return true;
}

const TitFrame* TADisplayModel::FrameOf(int key) const {
  const auto it = std::find_if(frames_.begin(), frames_.end(),
                               [key](const TitFrame& f) { return f.Key == key; });
  return it == frames_.end() ? nullptr : &*it;
}

const TitSurface* TADisplayModel::SurfaceOf(int key) const {
  const auto it = std::find_if(surfaces_.begin(), surfaces_.end(),
                               [key](const TitSurface& s) { return s.Key == key; });
  return it == surfaces_.end() ? nullptr : &*it;
}

std::vector<TBlit> TADisplayModel::Compose() const {
  std::vector<TBlit> out;
  for (const TitPosition& p : positions_) {
    const TitFrame* frame = FrameOf(p.FrameKey);
    // A position whose frame or sheet key is unknown produces no blit.
    if (!frame || !SurfaceOf(frame->SurfaceKey)) continue;
    out.push_back({frame->SurfaceKey, QRect(frame->SrcX, frame->SrcY, frame->Width, frame->Height),
                   QPoint(p.X, p.Y)});
  }
  return out;
}

bool TFreqDisplayModel::SetValue(int value) {
  // Unlike the base, this always reports a change.
  value_ = value;
  return true;
}

void TFreqDisplayModel::UpdateFrames() {
  // Disabled frames have keys 20 higher, taken from the sheet's second row (y 39).
  const int grey = enabled_ ? 0 : 20;
  if (TitPosition* point = PositionAt(0)) point->FrameKey = 11 + grey;
  // 98500 kHz gives b = 9850. Position 5 shows 0, position 4 shows 5, position 3 shows 8 and
  // position 2 shows 9, and the leading 0 shows frame 10. The display reads 98.50, with the point
  // at x 78 between positions 3 and 4.
  int b = value_ / 10;
  for (int n = 4; n >= 0; --n) {
    int c = b % 10;
    if (c == 0 && n == 0) c = 10;  // the leading digit shows unlit instead of a 0
    if (TitPosition* digit = PositionAt(n + 1)) digit->FrameKey = c + grey;
    b = (b - c) / 10;
  }
}

void TEnumDisplayModel::UpdateFrames() {
  if (TitPosition* p = PositionAt(0)) p->FrameKey = value_ + (enabled_ ? 0 : DisabledOffset);
}

TMultiDisplayModel::TMultiDisplayModel() {
  freq_.AddSurface({kSheetKey, kDigitSheetWidth, kDigitSheetHeight});
  for (int i = 0; i <= 10; ++i) freq_.AddFrame({i, 28 * i, 0, 26, 39, kSheetKey});
  freq_.AddFrame({11, 306, 0, 6, 39, kSheetKey});
  for (int i = 20; i <= 30; ++i) freq_.AddFrame({i, 28 * (i - 20), 39, 26, 39, kSheetKey});
  freq_.AddFrame({31, 306, 39, 6, 39, kSheetKey});
  // Position 0 is the point and positions 1..5 are the digits from left to right, which is the
  // index order UpdateFrames relies on.
  freq_.AddPosition(78, 0, 11);  // the decimal point
  freq_.AddPosition(0, 0, 0);
  freq_.AddPosition(26, 0, 1);
  freq_.AddPosition(52, 0, 2);
  freq_.AddPosition(85, 0, 3);
  freq_.AddPosition(111, 0, 4);
  freq_.SetWidth(136);
  freq_.SetHeight(39);

  stereo_.AddSurface({kSheetKey, kStereoSheetWidth, kStereoSheetHeight});
  for (int i = 0; i < 4; ++i) stereo_.AddFrame({i, 0, 16 * i, 25, 16, kSheetKey});
  // Stereo and RDS values 0 and 1 select frames 0 and 1; when disabled they move to frames 2 and
  // 3.
  stereo_.DisabledOffset = 2;
  stereo_.AddPosition(0, 0, 0);
  stereo_.SetWidth(25);
  stereo_.SetHeight(16);

  rds_.AddSurface({kSheetKey, kRdsSheetWidth, kRdsSheetHeight});
  const int rdsY[4] = {0, 21, 41, 61};
  for (int i = 0; i < 4; ++i) rds_.AddFrame({i, 0, rdsY[i], 30, 20, kSheetKey});
  rds_.DisabledOffset = 2;
  rds_.AddPosition(0, 0, 0);
  rds_.SetWidth(30);
  rds_.SetHeight(20);

  // Sets each display's first frames, so that Compose finds valid keys before any setter runs.
  for (TADisplayModel* d :
       {static_cast<TADisplayModel*>(&freq_), static_cast<TADisplayModel*>(&stereo_),
        static_cast<TADisplayModel*>(&rds_)})
    d->UpdateFrames();
}

bool TMultiDisplayModel::SetFrequency(int kHz) {
  freq_.SetValue(kHz);
  freq_.UpdateFrames();
  return true;
}

bool TMultiDisplayModel::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return false;
  enabled_ = enabled;
  for (TADisplayModel* d :
       {static_cast<TADisplayModel*>(&freq_), static_cast<TADisplayModel*>(&stereo_),
        static_cast<TADisplayModel*>(&rds_)}) {
    d->SetEnabled(enabled);
    d->UpdateFrames();
  }
  return true;
}

bool TMultiDisplayModel::SetStereo(bool on) {
  if (!stereo_.SetValue(on ? 1 : 0)) return false;
  stereo_.UpdateFrames();
  return true;
}

bool TMultiDisplayModel::SetRds(bool on) {
  if (!rds_.SetValue(on ? 1 : 0)) return false;
  rds_.UpdateFrames();
  return true;
}

QString TMultiDisplayModel::Text() const {
  QString text = FrequencyText(freq_.Value());
  // For example "98.50 MHz, stereo, RDS", with the stereo word translated.
  if (IsStereo()) text += QStringLiteral(", ") + Translate("stereo");
  if (IsRds()) text += QStringLiteral(", RDS");
  return text;
}

QString FrequencyText(int kHz) {
  const int b = kHz / 10;
  // The sign is added separately because b / 100 is 0 for b in -99..-1. For example, -50 kHz gives
  // b = -5 and "-0.05 MHz".
  const QString sign = b < 0 ? QStringLiteral("-") : QString();
  return QStringLiteral("%1%2.%3 MHz")
      .arg(sign)
      .arg(std::abs(b / 100))
      .arg(std::abs(b % 100), 2, 10, QLatin1Char('0'));
}

}  // namespace qv
