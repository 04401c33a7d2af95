// AreaCodes, UpdateAreaCodes and UpdateAreaCode: telephone area codes with the
// state, city or region and time zone of each. AreaCodes only shows them (it
// gives its callers nothing); UpdateAreaCodes keeps the file through the form
// UpdateAreaCode. One browse class serves both lists.
#include <string>

#include "platform/ui/keys.h"
#include "platform/ui/runtime.h"
#include "reference/reference_procedures.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/form/form.h"
#include "windows/AreaCodes.h"
#include "windows/UpdateAreaCode.h"
#include "windows/UpdateAreaCodes.h"

namespace tolve {

namespace {

struct AreaCodeBrowseSettings {
  const char* name;
  int list, sheet, codeEntry, stateEntry, cityEntry;
  const char* updateForm;  // empty: a lookup, nothing changes and nothing is chosen
  int maintenance;         // the lookup's button to the maintenance browse, 0 none
};

// The highest area code the key holds.
constexpr long kHighestAreaCode = 999;

class AreaCodeBrowse : public Browse {
 public:
  explicit AreaCodeBrowse(const AreaCodeBrowseSettings& s) : Browse(s.name, AREACODE, s.list) {
    BrowseList& b = list();
    b.setSheet(s.sheet);
    // The number's tab has no thumb stops: only its ends move the list.
    b.addOrder(&AREACODE.KeyAreaCode, 1).locatorEntry = s.codeEntry;
    BrowseOrder& state = b.addOrder(&AREACODE.KeyState, 2);
    state.locatorEntry = s.stateEntry;
    state.stops = ThumbStops::Kind::Text;
    BrowseOrder& city = b.addOrder(&AREACODE.KeyCity, 3);
    city.locatorEntry = s.cityEntry;
    city.stops = ThumbStops::Kind::Text;
    b.addColumn(AREACODE.AreaCode, "@n3");
    b.addColumn(AREACODE.State, "@S2");
    b.addColumn(AREACODE.City, "@s30");
    b.addColumn(AREACODE.TimeZone, "@s10");
    b.updateForm = s.updateForm;
    if (b.updateForm.empty()) b.rightClickMenu = false;
    if (s.maintenance)
      onAccepted(s.maintenance, [this] {
        callProcedure("UpdateAreaCodes");
        closeWithResponse(Response::Cancelled);
      });
  }

 protected:
  // On the number's tab the typed digits are read as one number: a character
  // other than a digit leaves the locator as it was, and a number above the
  // highest area code goes to the end of the list instead of wrapping round.
  ui::AfterEvent HandleEvent() override {
    BrowseList& b = list();
    const int code = ui::CurrentKeyCode();
    const bool typed = ui::CurrentEvent() == ui::Event::AlertKey && ui::CurrentEventControl() == b.listControl() &&
                       b.currentOrder() == 1 && b.entries() > 0 && code != ui::KeyMouseLeftDouble &&
                       code != ui::KeyInsert && code != ui::KeyDelete && code != ui::KeyCtrlEnter &&
                       code != ui::KeyBackspace;
    if (typed) {
      const char ch = ui::CurrentKeyChar();
      if (ch < '0' || ch > '9') return ui::AfterEvent::CarryOutDefault;
      const std::string digits = b.order(1).locatorText + ch;
      const size_t first = digits.find_first_not_of('0');
      const std::string significant = first == std::string::npos ? std::string() : digits.substr(first);
      if (significant.size() > 9 || (!significant.empty() && std::stol(significant) > kHighestAreaCode)) {
        b.Scroll(ui::Event::ScrollBottom);  // and the typing starts anew
        RefreshWindow();
        return ui::AfterEvent::CarryOutDefault;
      }
    }
    return Browse::HandleEvent();
  }
};

namespace lookup = win::AreaCodes;
namespace keep = win::UpdateAreaCodes;

AreaCodeBrowseSettings areaCodes() {
  return {"AreaCodes",      lookup::List, lookup::Sheet,          lookup::ARE_AreaCode, lookup::ARE_State,
          lookup::ARE_City, "",           lookup::UpdateAreaCodes};
}

AreaCodeBrowseSettings updateAreaCodes() {
  return {"UpdateAreaCodes", keep::List,     keep::Sheet,      keep::ARE_AreaCode,
          keep::ARE_State,   keep::ARE_City, "UpdateAreaCode", 0};
}

namespace form = win::UpdateAreaCode;

// No recall: another station's change is warned and shown, the user's typing gone.
class UpdateAreaCode : public Form {
 public:
  UpdateAreaCode() : Form("UpdateAreaCode", AREACODE) {
    setButtons(form::OK, form::Cancel);
    setFirstField(form::ARE_AreaCode);
    setUnsavedChanges(UnsavedChanges::Silent);
    setTitles("Adding a AreaCode Record", "Changing a AreaCode Record");
  }
};

}  // namespace

void RegisterAreaCodes(ui::Registry& registry) {
  registry.registerProcedure("AreaCodes", [] {
    AreaCodeBrowse procedure(areaCodes());
    procedure.run();
  });
  registry.registerProcedure("UpdateAreaCodes", [] {
    AreaCodeBrowse procedure(updateAreaCodes());
    procedure.run();
  });
  registerProcedure<UpdateAreaCode>(registry, "UpdateAreaCode");
}

}  // namespace tolve
