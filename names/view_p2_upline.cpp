// ViewP2Upline: the names marked as an upline by the network panel, in level
// order, and their report. It only reads.
#include "names/names_procedures.h"
#include "names/network.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "windows/ViewP2Upline.h"

namespace tolve {

namespace {

namespace ctl = win::ViewP2Upline;

class ViewP2Upline : public Browse {
 public:
  ViewP2Upline() : Browse("ViewP2Upline", MAIL, ctl::List) {
    useResizer(WindowResizer::ByControlType);
    fixMinimumSize();
    BrowseList& b = list();
    b.setSheet(ctl::Sheet);
    b.addOrder(&MAIL.KeyLevel, 1).filter = UplineFilter();
    b.addColumn(MAIL.Level, "@n4");
    // The "Level 1" column holds nothing of a record: it stays blank.
    b.addColumn(blank_);
    b.addColumn(MAIL.FirstName, "@s15");
    b.addColumn(MAIL.LastName, "@s15");
    b.addColumn(MAIL.IDNumber, "@s15");
    callsOnAccepted(ctl::PrintReport, "PrintUplineReport");
  }

 private:
  StringVariable blank_{1};
};

}  // namespace

void RegisterViewP2Upline(ui::Registry& registry) { registerProcedure<ViewP2Upline>(registry, "ViewP2Upline"); }

}  // namespace tolve
