// ZipCode, ZipCode2 and UpdateZip: the zip codes with their city and state.
// ZipCode looks one up; called in select mode by the names form it hands the
// chosen city, state and zip to the names record. ZipCode2 keeps the file,
// UpdateZip adds, changes or deletes one zip code.
#include <string>
#include <tuple>

#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "reference/reference_procedures.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/form/form.h"
#include "windows/UpdateZip.h"
#include "windows/ZipCode.h"
#include "windows/ZipCode2.h"

namespace tolve {

namespace {

// The two browses' list: the orders by city, state and zip on the sheet's
// three tabs and the columns city, state and zip. A zero entry leaves its tab
// without a locator entry; the state tab then steps by the letter typed.
struct ZipTabs {
  int sheet, city, state, zip;
  ThumbStops::Kind cityStops;
};

// The sheet's tabs, one per order.
constexpr int kCityTab = 1, kStateTab = 2, kZipTab = 3;

void declareZipList(BrowseList& b, const ZipTabs& t) {
  b.setSheet(t.sheet);
  const std::tuple<data::Key*, int, int> orders[] = {
      {&ZIP.KeyCity, t.city, kCityTab}, {&ZIP.KeyState, t.state, kStateTab}, {&ZIP.KeyZip, t.zip, kZipTab}};
  for (const auto& [key, entry, tab] : orders) {
    BrowseOrder& o = b.addOrder(key, tab);
    o.locatorEntry = entry;
    if (entry == 0) o.locator = LocatorKind::Step;
    o.stops = ThumbStops::Kind::Text;
  }
  b.order(1).stops = t.cityStops;
  b.addColumn(ZIP.City, "@s20");
  b.addColumn(ZIP.State, "@s2");
  b.addColumn(ZIP.Zip, "@s5");
}

namespace lookup = win::ZipCode;

class ZipCode : public SelectBrowse {
 public:
  ZipCode() : SelectBrowse("ZipCode", ZIP, lookup::List, lookup::Select, /*hideOutsideSelect=*/true) {
    // The city tab's thumb has no stops: only its ends move the list.
    declareZipList(list(),
                   {lookup::Sheet, lookup::ZIP_City, lookup::ZIP_State, lookup::ZIP_Zip, ThumbStops::Kind::None});
    // Maintenance ends the lookup: the caller gets nothing, also in select mode.
    onAccepted(lookup::UpdateZipCodes, [this] {
      callProcedure("ZipCode2");
      closeWithResponse(Response::Cancelled);
    });
  }

 protected:
  // Called by the names form, the lookup opens on what was typed there: the
  // zip on the zip tab, else the city on the city tab; so a choice made at
  // once takes the typed zip's own record, not the file's first.
  void ProcedureSettings() override {
    SelectBrowse::ProcedureSettings();
    if (requestAtEntry != Request::Select) return;
    const std::string zip(text::trim(MAIL.Zip.text())), city(text::trim(MAIL.City.text()));
    if (zip.empty() && city.empty()) return;
    ZIP.clear();
    if (zip.empty()) {
      ZIP.City = city;
      return;
    }
    ZIP.Zip = zip;
    ui::SetProperty(*window(), lookup::Sheet, ui::PropSelected, static_cast<long>(kZipTab));
  }
  ui::AfterEvent HandleEvent() override {
    const bool select = ui::CurrentEvent() == ui::Event::Accepted && ui::CurrentEventControl() == list().buttons.select;
    const ui::AfterEvent after = SelectBrowse::HandleEvent();
    if (select && ownResponse == Response::Completed) {
      MAIL.City = ZIP.City.text();
      MAIL.State = ZIP.State.text();
      MAIL.Zip = ZIP.Zip.text();
    }
    return after;
  }
};

namespace keep = win::ZipCode2;

class ZipCode2 : public Browse {
 public:
  ZipCode2() : Browse("ZipCode2", ZIP, keep::List) {
    declareZipList(list(), {keep::Sheet, keep::ZIP_City, 0, keep::ZIP_Zip, ThumbStops::Kind::Text});
    list().addHotField(ZIP.Population);  // kept through a change though no window shows it
    list().updateForm = "UpdateZip";
  }
};

namespace form = win::UpdateZip;

class UpdateZip : public Form {
 public:
  UpdateZip() : Form("UpdateZip", ZIP) {
    setButtons(form::OK, form::Cancel);
    setFirstField(form::ZIP_City);
    setUnsavedChanges(UnsavedChanges::Silent);
    setTitles("Adding a Zip Record", "Changing a Zip Record");
    setRecallFields({&ZIP.City, &ZIP.State, &ZIP.Zip});
  }
};

}  // namespace

void RegisterZipCodes(ui::Registry& registry) {
  registerProcedure<ZipCode>(registry, "ZipCode");
  registerProcedure<ZipCode2>(registry, "ZipCode2");
  registerProcedure<UpdateZip>(registry, "UpdateZip");
}

}  // namespace tolve
