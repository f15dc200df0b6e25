// The frequency read-out of the device window without widgets: sprite displays
// that copy frames out of picture sheets to fixed positions. TADisplayModel keeps the surfaces,
// frames and positions and says which rectangles to copy (Compose); TFreqDisplayModel picks the
// digit frames from a frequency, TEnumDisplayModel one frame from a state; TMultiDisplayModel
// builds the three displays of the read-out (frequency, stereo, RDS) with their layout.
// The widget (gui/widgets/multi_display.h) holds the pictures and does the copying.
// Plain objects owned by their widget; user-interface thread only. Pixels of the sheets and of
// the display; frequencies in kHz.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

namespace qv {

// One sprite: a rectangle of the surface with key SurfaceKey.
struct TitFrame {
  int Key = 0;
  int SrcX = 0;
  int SrcY = 0;
  int Width = 0;
  int Height = 0;
  int SurfaceKey = 0;

  bool operator==(const TitFrame&) const = default;
};

// One place of a display and the frame it shows.
struct TitPosition {
  int X = 0;
  int Y = 0;
  int FrameKey = 0;

  bool operator==(const TitPosition&) const = default;
};

// A picture sheet, by key and size (the pixels live with the widget).
struct TitSurface {
  int Key = 0;
  int Width = 0;
  int Height = 0;

  bool operator==(const TitSurface&) const = default;
};

// One copy of Compose: Source of surface SurfaceKey to Target (same size) of the display.
struct TBlit {
  int SurfaceKey = 0;
  QRect Source;
  QPoint Target;

  bool operator==(const TBlit&) const = default;
};

class TADisplayModel {
 public:
  virtual ~TADisplayModel() = default;

  // Adds the surface unless one with its key exists; returns the one kept.
  const TitSurface& AddSurface(const TitSurface& surface);
  // Adds the frame unless one with its key exists; returns the one kept.
  const TitFrame& AddFrame(const TitFrame& frame);
  void AddPosition(int x, int y, int frameKey);
  // The position at `index`, or nullptr when out of range.
  const TitPosition* PositionAt(int index) const;
  TitPosition* PositionAt(int index);

  // Setters store and return whether the display must be refreshed.
  bool SetEnabled(bool enabled);
  bool SetWidth(int width);
  bool SetHeight(int height);
  virtual bool SetValue(int value);

  // Sets every position's frame from the value and the enabled flag.
  virtual void UpdateFrames() = 0;
  // The copies that draw the display, in position order; positions whose frame or surface is
  // missing are skipped. Nothing clears the display first.
  std::vector<TBlit> Compose() const;

  bool Enabled() const { return enabled_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Value() const { return value_; }
  const std::vector<TitSurface>& Surfaces() const { return surfaces_; }
  const std::vector<TitFrame>& Frames() const { return frames_; }
  const std::vector<TitPosition>& Positions() const { return positions_; }
  const TitFrame* FrameOf(int key) const;
  const TitSurface* SurfaceOf(int key) const;

 protected:
  bool enabled_ = true;
  int width_ = 0;
  int height_ = 0;
  int value_ = 0;
  std::vector<TitSurface> surfaces_;
  std::vector<TitFrame> frames_;
  std::vector<TitPosition> positions_;
};

// Value: frequency in kHz. Position 0 is the decimal point, positions 1..5 the digits.
class TFreqDisplayModel : public TADisplayModel {
 public:
  // Stores the value and asks for a refresh every time, even when it is unchanged.
  bool SetValue(int value) override;
  // Point: frame 11 lit, 31 grey. Digits of value / 10 (the last kHz digit dropped), lowest
  // five; a leading 0 shows the unlit digit (frame 10); grey frames are the lit ones + 20.
  void UpdateFrames() override;
};

// Value: a state number (0 off, 1 on); DisabledOffset is added to the frame while disabled.
class TEnumDisplayModel : public TADisplayModel {
 public:
  int DisabledOffset = 0;
  void UpdateFrames() override;
};

// Surface keys and sheet sizes of the three picture sheets ("PNG_MISC_00", "_01", "_02").
inline constexpr int kSheetKey = 1;
inline constexpr int kDigitSheetWidth = 312, kDigitSheetHeight = 78;
inline constexpr int kStereoSheetWidth = 25, kStereoSheetHeight = 64;
inline constexpr int kRdsSheetWidth = 30, kRdsSheetHeight = 80;

// The read-out: frequency, stereo and RDS displays, built as laid out, and where
// each goes relative to the point it is attached at (AttachTo: +2,+2; +146,+2; +143,+22).
class TMultiDisplayModel {
 public:
  static constexpr QPoint kFreqOffset{2, 2};
  static constexpr QPoint kStereoOffset{146, 2};
  static constexpr QPoint kRdsOffset{143, 22};

  TMultiDisplayModel();

  TFreqDisplayModel& Freq() { return freq_; }
  TEnumDisplayModel& Stereo() { return stereo_; }
  TEnumDisplayModel& Rds() { return rds_; }
  const TFreqDisplayModel& Freq() const { return freq_; }
  const TEnumDisplayModel& Stereo() const { return stereo_; }
  const TEnumDisplayModel& Rds() const { return rds_; }

  int Frequency() const { return freq_.Value(); }
  bool IsStereo() const { return stereo_.Value() != 0; }
  bool IsRds() const { return rds_.Value() != 0; }
  bool Enabled() const { return enabled_; }

  // Each returns whether it changed anything (the frequency: always true).
  bool SetFrequency(int kHz);
  bool SetEnabled(bool enabled);  // passed to all three displays when it changed
  bool SetStereo(bool on);
  bool SetRds(bool on);

  // "98.10 MHz", then ", stereo" and ", RDS" when they are on: what the read-out says.
  QString Text() const;

 private:
  TFreqDisplayModel freq_;
  TEnumDisplayModel stereo_;
  TEnumDisplayModel rds_;
  bool enabled_ = true;
};

// The frequency as the read-out reads it: value / 10 in units of 10 kHz as "MMM.hh MHz"
// (98100 → "98.10 MHz").
QString FrequencyText(int kHz);

}  // namespace qv
