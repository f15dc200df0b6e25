// TSplash: the start-up splash window — a picture with one status line drawn
// over it (bold, 13 pixels, white, centred at StatusTop) and an optional version line at the
// bottom. Frameless, on top, never activated, centred on the screen. Status changes paint at
// once, since the UI thread is busy building the main window while the splash shows.
// Owned by whoever creates it (the start-up code); UI thread only.
#pragma once

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace qv {

// A splash picture of our own (480 x 300), for when the program carries none.
QImage MakeSplashPicture();

class TSplash : public QWidget {
  Q_OBJECT

 public:
  explicit TSplash(QWidget* parent = nullptr);

  // Copies the picture; the window takes its size.
  void SetPicture(const QImage& picture);
  // Stores and repaints at once, unless the text is the one shown.
  void SetStatusText(const QString& text);
  QString StatusText() const { return statusText_; }
  void SetStatusTop(int y);  // pixels from the top; −1 until set
  void SetTextColor(const QColor& color);
  // The version line: white, centred, 10 pixels above the bottom edge.
  void SetVersionText(const QString& text);
  QLabel* VersionLabel() const { return version_; }

  void ShowSplash();  // shows and paints at once
  // 0 hides at once; otherwise hides `ms` milliseconds later.
  void HideAfter(int ms);
  void HideSplash();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Centre();

  QImage picture_;
  QString statusText_;
  int statusTop_ = -1;
  QColor textColor_ = Qt::white;
  QLabel* version_;
  QTimer hideTimer_;
};

}  // namespace qv
