// MLMPanel: the network panel, and the upline marking it runs itself.
#include "names/names_procedures.h"
#include "names/network.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/warnings/standard_warning.h"
#include "shell/writes/record_writes.h"

namespace tolve {

data::Filter UplineFilter() {
  data::Filter f;
  f.sql = MAIL.column(MAIL.FromWhat) + " = ?";
  f.params.emplace_back(std::string("X"));
  f.predicate = [] { return text::trimRight(MAIL.FromWhat.text()) == "X"; };
  return f;
}

int MarkUpline() {
  const int64_t start = MAIL.recordPointer();
  const RecordCopy startBuffer(MAIL);
  int marked = 0;
  for (int level = 0; level < kMaxUplineLevels; ++level) {
    const std::string sponsor = MAIL.SponsorID.text();
    if (text::isBlank(sponsor)) break;
    MAIL.IDNumber = sponsor;
    if (MAIL.get(MAIL.KeyIDNumber) != 0) break;
    if (text::trimRight(MAIL.FromWhat.text()) == "X") continue;  // marked by an earlier search
    MAIL.FromWhat = "X";
    if (MAIL.put() != 0) {
      StandardWarningWithText(15, MAIL.label());
      marked = -1;
      break;
    }
    ++marked;
  }
  // The starting distributor again, as the file holds it now.
  if (start == 0 || MAIL.getByPointer(start) != 0) startBuffer.restore(MAIL);
  return marked;
}

namespace {

class MLMPanel : public PlainWindow {
 public:
  enum Control : int { kDownlineOnScreen = 1, kSponsor = 2, kSearchUpline = 3, kView = 4, kClearViewAbove = 5,
                       kClose = 6 };

  MLMPanel() : PlainWindow("MLMPanel") {
    usesFile(MAIL);
    callsOnAccepted(kSponsor, "Sponsor");
    callsOnAccepted(kDownlineOnScreen, "BrowseLevels");
    onAccepted(kSearchUpline, [this] {
      PrepareCall();
      MarkUpline();
    });
    callsOnAccepted(kView, "ViewP2Upline");
    callsOnAccepted(kClearViewAbove, "ClearUpline");
    closesOnAccepted(kClose, ResponseCancelled);
  }
};

}  // namespace

void RegisterMLMPanel(ui::Registry& registry) { registerProcedure<MLMPanel>(registry, "MLMPanel"); }

}  // namespace tolve
