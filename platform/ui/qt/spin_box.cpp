#include "platform/ui/qt/spin_box.h"

#include <QLineEdit>

#include "platform/ui/qt/dialog_text.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {

SpinBox::SpinBox(QWidget* parent) : QAbstractSpinBox(parent) {
  setKeyboardTracking(false);
  QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
    if (!setting_) edited_ = true;
  });
}

void SpinBox::setShown(const QString& shown) {
  setting_ = true;
  if (lineEdit()->text() != shown) lineEdit()->setText(shown);
  setting_ = false;
  edited_ = false;
}

void SpinBox::setRange(std::optional<Decimal> low, std::optional<Decimal> high) {
  low_ = low;
  high_ = high;
  update();
}

std::optional<Decimal> SpinBox::number() const {
  const std::string typed = fromQt(text());
  if (text::isBlank(typed)) return Decimal(0);
  try {
    if (picture_.empty()) return Decimal::parse(text::trim(typed));
    return picture::deformatNumber(typed, picture_);
  } catch (const DecimalOverflow&) {
    return std::nullopt;  // more digits than a number holds
  }
}

void SpinBox::stepBy(int steps) {
  if (isReadOnly() || steps == 0) return;
  Decimal value = number().value_or(low_.value_or(Decimal(0)));
  try {
    value = value + Decimal(steps);
  } catch (const DecimalOverflow&) {
    return;  // already as far as a number goes
  }
  if (high_ && value > *high_) value = *high_;
  if (low_ && value < *low_) value = *low_;
  const std::string shown = picture_.empty() ? value.toString() : picture::format(value, picture_);
  setting_ = true;
  lineEdit()->setText(toQt(text::trim(shown)));
  setting_ = false;
  edited_ = true;
  if (stepped_) stepped_();
}

QAbstractSpinBox::StepEnabled SpinBox::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  const std::optional<Decimal> value = number();
  if (!value) return StepUpEnabled | StepDownEnabled;
  StepEnabled on = StepNone;
  if (!high_ || *value < *high_) on |= StepUpEnabled;
  if (!low_ || *value > *low_) on |= StepDownEnabled;
  return on;
}

}  // namespace tolve::ui::qt
