#pragma once
// Window places and sizes are dialog units: a horizontal unit is a quarter of
// the window font's average character width, a vertical unit an eighth of its
// character height (the whole cell: ascent and descent each rounded up).
//
//   DialogUnits du(QtBackend::fontFor("MS Sans Serif", 8, 0));   // 6 x 13 pixels at 96 dpi
//   QRect r = du.toPixels(10, 20, 40, 12);                       // edges rounded, so neighbours meet
#include <QFont>
#include <QRect>

namespace tolve::ui::qt {

class DialogUnits {
 public:
  DialogUnits() = default;
  explicit DialogUnits(const QFont& font);
  DialogUnits(int charWidth, int charHeight) : charWidth_(charWidth), charHeight_(charHeight) {}

  int charWidth() const { return charWidth_; }
  int charHeight() const { return charHeight_; }

  int toPixelsX(int du) const;
  int toPixelsY(int du) const;
  int toUnitsX(int px) const;
  int toUnitsY(int px) const;
  // A place by its edges: what meets in dialog units meets in pixels.
  QRect toPixels(int x, int y, int w, int h) const;
  QRect toUnits(const QRect& px) const;

 private:
  int charWidth_ = 6;
  int charHeight_ = 13;
};

}  // namespace tolve::ui::qt
