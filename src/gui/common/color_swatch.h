// A colour swatch: a tool button whose glyph is filled with a colour (inside a thin frame),
// optionally with a caption beside it. The colour is the one shown on screen (a system colour
// resolved through the palette), so reading it back gives a plain RGB value. A click opens a colour
// dialog starting from it and, when confirmed, shows the new colour and emits ColourChosen.
// Accessibility: its name is the caption (or what SetAccessibleName gives), its description the
// colour as #rrggbb. UI thread only.
#pragma once

#include <QToolButton>

#include "measure/color.h"

namespace qv {

class TColorSwatch : public QToolButton {
  Q_OBJECT

 public:
  explicit TColorSwatch(const QString& caption = QString(), QWidget* parent = nullptr);

  // Fills the glyph with `colour`; unless `keepSize`, the glyph takes the button's size less 8
  // pixels each way first.
  void SetColour(TColor colour, bool keepSize = true);
  // The colour of the glyph as plain RGB.
  TColor Colour() const;

  QSize sizeHint() const override;

 Q_SIGNALS:
  void ColourChosen(TColor colour);

 private:
  void Choose();
  QColor shown_;
};

}  // namespace qv
