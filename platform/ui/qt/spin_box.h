#pragma once
// A spin box that shows the runtime's text for its control, formatted through
// the control's picture ("@P###PB" on a blank extension shows nothing, "@n7.3"
// keeps its decimals), and whose arrows step the value that text stands for.
// What the user typed or stepped to goes back to the runtime as text, which
// deformats and checks it, exactly as for an entry.
#include <QAbstractSpinBox>
#include <functional>
#include <optional>
#include <string>

#include "platform/values/decimal.h"

namespace tolve::ui::qt {

class SpinBox : public QAbstractSpinBox {
 public:
  explicit SpinBox(QWidget* parent = nullptr);

  // The runtime's display text; the box is then no longer edited.
  void setShown(const QString& shown);
  void setPicture(std::string picture) { picture_ = std::move(picture); }
  void setRange(std::optional<Decimal> low, std::optional<Decimal> high);
  // Called after the arrows (or the wheel, or the Up and Down keys) changed the text.
  void onStepped(std::function<void()> f) { stepped_ = std::move(f); }

  // Whether the user changed the text since the runtime last set it.
  bool edited() const { return edited_; }
  void clearEdited() { edited_ = false; }

  // The number the text stands for: blank is 0; nothing when it does not read.
  std::optional<Decimal> number() const;

  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  std::string picture_;
  std::optional<Decimal> low_, high_;
  std::function<void()> stepped_;
  bool edited_ = false;
  bool setting_ = false;
};

}  // namespace tolve::ui::qt
