// The paper codes' sizes: apart from the printer target, so that a program
// that only names papers (a label definition) takes in no printing.
#include "platform/report/printer.h"

namespace tolve::report {

std::optional<PaperSize> paperSizeOf(int code) {
  switch (code) {
    case PaperLetter:
      return PaperSize{Distance::thousandths(8500), Distance::thousandths(11000)};
    case PaperLegal:
      return PaperSize{Distance::thousandths(8500), Distance::thousandths(14000)};
    case PaperA4:
      return PaperSize{Distance::thousandths(8250), Distance::thousandths(11688)};
    default:
      return std::nullopt;
  }
}

std::optional<PaperSize> standardPaperSizeOf(int code) {
  if (code == PaperA4) return PaperSize{Distance::millimetres(210), Distance::millimetres(297)};
  return paperSizeOf(code);
}

PaperCode paperCodeOfSize(Distance width, Distance height) {
  for (PaperCode code : {PaperLetter, PaperLegal, PaperA4})
    if (paperSizeOf(code) == PaperSize{width, height}) return code;
  return PaperNone;
}

}  // namespace tolve::report
