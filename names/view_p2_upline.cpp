// ViewP2Upline: the names marked as an upline by the network panel, in level
// order, and their report. It only reads.
#include "names/names_procedures.h"
#include "names/network.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"

namespace tolve {

namespace {

class ViewP2Upline : public Browse {
 public:
  enum Control : int { kList = 1, kPrintReport = 3, kSheet = 4, kClose = 6 };

  ViewP2Upline() : Browse("ViewP2Upline", MAIL, kList) {
    useResizer(WindowResizer::ByControlType);
    fixMinimumSize();
    BrowseList& b = list();
    b.setSheet(kSheet);
    b.addOrder(&MAIL.KeyLevel, 1).filter = UplineFilter();
    b.addColumn(MAIL.Level, "@n4");
    // The "Level 1" column holds nothing of a record: it stays blank.
    b.addColumn(blank_);
    b.addColumn(MAIL.FirstName, "@s15");
    b.addColumn(MAIL.LastName, "@s15");
    b.addColumn(MAIL.IDNumber, "@s15");
    b.buttons.close = kClose;
    callsOnAccepted(kPrintReport, "PrintUplineReport");
  }

 private:
  StringVariable blank_{1};
};

}  // namespace

void RegisterViewP2Upline(ui::Registry& registry) { registerProcedure<ViewP2Upline>(registry, "ViewP2Upline"); }

}  // namespace tolve
