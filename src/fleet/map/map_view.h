// The map view's logic and rendering: a map picture drawn into a back buffer at a zoom of
// 20..300 % from an offset, grey or in colour, with edge arrows, the zoom label and one blinking
// marker per entry of its marker source; mouse handling for hover, click, panning and dragging.
// The widget that shows the buffer implements IMapView and forwards its mouse input here.
// User-interface thread only (the blink timer runs there). Lengths are pixels: image pixels at
// 100 % for positions and offsets, view pixels for mouse positions.
#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "fleet/map/map_items.h"

namespace qv {

class TMap;

enum class TMapCursor { Default, SizeAll, Drag };

// The paint area the map draws into and takes mouse input from.
class IMapView {
 public:
  virtual ~IMapView() = default;
  // The map that now draws here, or nullptr when it leaves; mouse input goes to it.
  virtual void AttachMap(TMap* map) = 0;
  virtual QSize ViewSize() const = 0;
  // The back buffer changed; show it at (0, 0).
  virtual void ShowBuffer(const QImage& buffer) = 0;
  // A view point in screen coordinates.
  virtual QPoint ToScreen(QPoint viewPoint) const = 0;
  virtual void SetCursorShape(TMapCursor cursor) = 0;
};

// Rounds to the nearest integer, halves to the even neighbour.
int RoundEven(double value);

class TMap : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMinZoom = 20;   // percent
  static constexpr int kMaxZoom = 300;  // percent
  static constexpr int kBlinkMs = 1000;
  // Half the marker box: markers are centred on their position.
  static constexpr int kHalfMarker = 10;

  using ItemEvent = std::function<void(TMap* map, TMapItem* item, int x, int y)>;

  explicit TMap(QObject* parent = nullptr);
  // Stops the timer and leaves the paint area; destroys the marker source and the images.
  ~TMap() override;

  // Draws into `view` from now on (nullptr: nowhere) and redraws.
  void SetPaintBox(IMapView* view);
  IMapView* PaintBox() const { return view_; }
  // Takes ownership of `source` (destroying the previous one) and redraws.
  TMapItemIterator* SetItemSource(std::unique_ptr<TMapItemIterator> source);
  TMapItemIterator* ItemSource() const { return source_.get(); }

  // Loads a Windows bitmap file (BMP) as the map picture and makes its grey copy; empty bytes
  // remove the picture. Returns false (no picture) for bytes that are not a usable bitmap.
  bool LoadImage(const QByteArray& bitmap);
  bool HasImage() const { return !colour_.isNull(); }
  const QImage& ColourImage() const { return colour_; }
  const QImage& GrayImage() const { return gray_; }

  // Only with a picture and for a new value within kMinZoom..kMaxZoom; offsets stay.
  void SetZoom(int percent);
  // Negative values and the current value are ignored; an offset that would show space beyond
  // the picture's right (bottom) edge is pulled back, but not below 0.
  void SetOffsetX(int x);
  void SetOffsetY(int y);
  void SetGray(bool gray);
  // Deselects the previous marker and selects `item` (nullptr: none).
  void SelectItem(TMapItem* item);
  // Scrolls so that `item` is in the middle of the view (as far as the offsets allow).
  void CenterOn(const TMapItem* item);
  bool ItemsMovable = false;

  int Zoom() const { return zoom_; }
  bool Gray() const { return grayOn_; }
  int OffsetX() const { return offsetX_; }
  int OffsetY() const { return offsetY_; }
  bool Blink() const { return blink_; }
  TMapItem* SelectedItem() const { return selected_; }
  TMapItem* HoveredItem() const { return hovered_; }

  // Marker under a view point: the first in source order whose box contains it (labels are not
  // hit); nullptr when none.
  TMapItem* HitTest(QPoint viewPoint) const;
  // Top-left corner of a marker's box in the view.
  QPoint MarkerTopLeft(const TMapItem& item) const;
  // Centre of a marker in the view.
  QPoint MarkerCentre(const TMapItem& item) const;

  // Sizes the back buffer to the paint area (kept without one), renders and shows it.
  void Redraw();
  // The blink timer's tick: flips the blink phase and redraws.
  void StepBlink();
  QTimer& BlinkTimer() { return blinkTimer_; }
  const QImage& BackBuffer() const { return buffer_; }
  QSize BufferSize() const { return buffer_.size(); }
  // Renders into `target` as the back buffer would be rendered.
  virtual void Render(QImage& target) const;

  // Mouse input from the paint area (any button), in view pixels.
  void MouseDown(QPoint at);
  void MouseMove(QPoint at);
  void MouseUp(QPoint at);

  // The font of labels and texts; the zoom label and "No Map Image" use it in bold.
  void SetFont(const QFont& font);
  const QFont& Font() const { return font_; }

  std::function<void(TMap*)> OnImageLoaded;
  std::function<void(TMap*)> OnPan;
  ItemEvent OnItemEnter;  // (marker, its centre in screen coordinates)
  ItemEvent OnItemLeave;  // (marker, its centre in screen coordinates)
  ItemEvent OnItemClick;  // (marker, mouse position in the view)

 protected:
  // Draws one marker (its top-left corner at `at`).
  virtual void RenderItem(QPainter& painter, const TMapItem& item, QPoint at) const;

 private:
  double Scale() const { return zoom_ / 100.0; }
  QSize ViewSize() const;
  void ItemsChanged(TMapItem* item);
  void FitItem(TMapItem& item) const;
  void FitItems() const;
  void ScheduleRedraw();
  void SetCursor(TMapCursor cursor);

  IMapView* view_ = nullptr;
  std::unique_ptr<TMapItemIterator> source_;
  QImage buffer_;
  QImage colour_;
  QImage gray_;
  bool grayOn_ = false;
  int offsetX_ = 0;
  int offsetY_ = 0;
  int zoom_ = 100;
  QTimer blinkTimer_;
  bool blink_ = false;
  bool panning_ = false;
  bool dragging_ = false;
  QPoint last_;
  TMapItem* pressed_ = nullptr;
  TMapItem* hovered_ = nullptr;
  TMapItem* selected_ = nullptr;
  bool redrawPending_ = false;
  QFont font_;
};

}  // namespace qv
