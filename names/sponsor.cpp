// Sponsor: the user chooses the sponsor of the next new distributor. The
// choice is left in the globals SponsorLevel, SponsorIDNumber and SponsorName,
// which the names form's sponsor button copies into a new record.
#include "names/names_procedures.h"
#include "platform/values/text.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "windows/Sponsor.h"

namespace tolve {

namespace {

namespace ctl = win::Sponsor;

class Sponsor : public SelectBrowse {
 public:
  Sponsor() : SelectBrowse("Sponsor", MAIL, ctl::List, /*selectButton=*/0) {
    usesFile(PLF);
    useResizer(WindowResizer::ByControlType);
    fixMinimumSize();
    BrowseList& b = list();
    b.setSheet(ctl::Sheet);
    b.addOrder(&MAIL.KeyFirstName, 1).locatorEntry = ctl::MAI_FirstName;
    BrowseOrder& last = b.addOrder(&MAIL.KeyLastName, 2);
    last.locatorEntry = ctl::MAI_LastName;
    last.stops = ThumbStops::Kind::Text;
    b.addOrder(nullptr, 3).locator = LocatorKind::None;
    b.addOrder(&MAIL.KeyFirstName, 4).stops = ThumbStops::Kind::Text;
    b.addColumn(MAIL.FirstName, "@s15");
    b.addColumn(MAIL.LastName, "@s15");
    b.addColumn(MAIL.IDNumber, "@s15");
    b.addColumn(MAIL.Level, "@n4");
  }

 protected:
  ui::AfterEvent HandleEvent() override {
    if (ui::CurrentEvent() == ui::Event::Accepted && ui::CurrentEventControl() == ctl::Select) {
      // The highlighted entry is in the buffer (an empty list leaves it blank).
      Globals& g = globals();
      g.SponsorLevel = std::to_string(MAIL.Level.value());
      g.SponsorIDNumber = MAIL.IDNumber.text();
      g.SponsorName = std::string(text::trimRight(MAIL.FirstName.text())) + " " + MAIL.LastName.text();
      list().ReadSelectedRecord();
      closeWithResponse(Response::Cancelled);
      return ui::AfterEvent::CarryOutDefault;
    }
    return SelectBrowse::HandleEvent();
  }
};

}  // namespace

void RegisterSponsor(ui::Registry& registry) { registerProcedure<Sponsor>(registry, "Sponsor"); }

}  // namespace tolve
