// MLMPanel: the network panel, and the upline marking it runs itself.
#include "names/names_procedures.h"
#include "names/network.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/warnings/standard_warning.h"
#include "shell/writes/record_writes.h"
#include "windows/MLMPanel.h"

namespace tolve {

data::Filter UplineFilter() {
  data::Filter f;
  f.sql = MAIL.keptCondition("UPLINE");  // the file keeps an index of the marked names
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
      StandardWarningWithText(Warning::UpdateError, MAIL.label());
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

namespace ctl = win::MLMPanel;

class MLMPanel : public PlainWindow {
 public:
  MLMPanel() : PlainWindow("MLMPanel") {
    usesFile(MAIL);
    callsOnAccepted(ctl::Sponsor, "Sponsor");
    callsOnAccepted(ctl::DownlineOnScreen, "BrowseLevels");
    onAccepted(ctl::SearchUpline, [this] {
      PrepareCall();
      MarkUpline();
    });
    callsOnAccepted(ctl::View, "ViewP2Upline");
    callsOnAccepted(ctl::ClearViewAbove, "ClearUpline");
    closesOnAccepted(ctl::Close, Response::Cancelled);
  }
};

}  // namespace

void RegisterMLMPanel(ui::Registry& registry) { registerProcedure<MLMPanel>(registry, "MLMPanel"); }

}  // namespace tolve
