#pragma once
// The test browse over MAIL (tests/resources/windows/TestBrowse.win), built on the
// skeleton as a real browse would be: two orders on a sheet, a tag column,
// the update form's buttons, tagging, select and a call to another procedure.
#include <string>
#include <vector>

#include "browse_fixture.h"
#include "shell/browse/browse.h"
#include "windows/TestBrowse.h"

namespace tolve::testing {

class TestBrowse : public SelectBrowse {
 public:
  TestBrowse() : SelectBrowse("TestBrowse", MAIL, win::TestBrowse::List, win::TestBrowse::Select) {
    BrowseList& b = list();
    b.setSheet(win::TestBrowse::Sheet);
    b.addOrder(&MAIL.KeyFirstName, 1).stops = ThumbStops::Kind::Text;
    BrowseOrder& last = b.addOrder(&MAIL.KeyLastName, 2);
    last.locator = LocatorKind::Step;
    last.locatorEntry = win::TestBrowse::MAI_LastName;
    b.addTagColumn();
    b.addColumn(MAIL.FirstName);
    b.addColumn(MAIL.LastName);
    b.addColumn(MAIL.CompanyName);
    b.setTagging(NamesTagTable, MAIL.FirstName);
    b.updateForm = "TestUpdate";
    b.searchForm = "TestSearch";
    callsOnAccepted(win::TestBrowse::Call, "Elsewhere");
  }

 protected:
  ui::Bindings Bindings() override { return {.byLabel = {{"MAI:LastName", &MAIL.LastName}}}; }
};

// What the list shows: column 2 (first name), 3 (last name); the highlighted row.
inline std::vector<std::string> shownColumn(ui::Window& w, int column) {
  std::vector<std::string> out;
  ui::ListSource* s = w.listSource(win::TestBrowse::List);
  for (int r = 1; s && r <= s->rows(); ++r) out.push_back(s->cell(r, column));
  return out;
}
inline std::string shownName(ui::Window& w, int row) {
  ui::ListSource* s = w.listSource(win::TestBrowse::List);
  return s && row >= 1 && row <= s->rows() ? s->cell(row, 2) + " " + s->cell(row, 3) : std::string();
}
inline int selectedRow(ui::Window& w) {
  return static_cast<int>(w.propertyInt(win::TestBrowse::List, ui::PropSelected));
}
inline std::string highlightedName(ui::Window& w) { return shownName(w, selectedRow(w)); }
inline std::vector<std::string> shownNames(ui::Window& w) {
  std::vector<std::string> out;
  ui::ListSource* s = w.listSource(win::TestBrowse::List);
  for (int r = 1; s && r <= s->rows(); ++r) out.push_back(shownName(w, r));
  return out;
}

// Names with duplicate first names, added out of order; the Kyles in file
// order are Hill, Fox, Gray.
inline std::vector<std::pair<std::string, std::string>> fixtureNames() {
  return {{"Tom", "Quinn"}, {"Kyle", "Hill"},  {"Carton", "Ames"}, {"Rita", "Nash"},   {"Kyle", "Fox"},
          {"Dana", "Cole"}, {"Sam", "Price"},  {"Ella", "Dunn"},   {"Tray", "Reed"},   {"Chase", "Brown"},
          {"Kyle", "Gray"}, {"Lena", "Irwin"}, {"Mona", "Jones"},  {"Frank", "Evans"}, {"Nora", "King"},
          {"Omar", "Lee"},  {"Paul", "Moss"},  {"Sam", "Oakes"}};
}

}  // namespace tolve::testing
