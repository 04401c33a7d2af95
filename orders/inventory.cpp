// The inventory: LookUp1 to LookUp8 (the invoice lines' item lookups, one
// procedure eight times over one window structure), InventoryFileBrowse and
// its form UpdateINVENTOR.
#include "orders/inventory_list.h"
#include "orders/orders_procedures.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/form/form.h"
#include "windows/InventoryFileBrowse.h"
#include "windows/LookUp.h"
#include "windows/UpdateINVENTOR.h"

namespace tolve {

// Adds to the caller's list and leaves everything else, such as the update form, to the caller.
// Both orders get the same locator kind and differ only in key and entry control.
void DeclareInventoryList(BrowseList& b, int sheet, LocatorKind locator, int itemEntry, int discEntry) {
  b.setSheet(sheet);
  const std::pair<data::Key*, int> orders[] = {{&INVENTOR.KeyItem, itemEntry}, {&INVENTOR.KeyDisc, discEntry}};
  int tab = 0;
  for (const auto& [key, entry] : orders) {
    // The position in the array decides the tab: KeyItem gets tab 1 and KeyDisc tab 2. Reordering
    // the array would put the orders under the wrong tabs of the sheet.
    BrowseOrder& o = b.addOrder(key, ++tab);
    o.locator = locator;
    o.locatorEntry = entry;
    o.stops = ThumbStops::Kind::Text;
  }
  b.addColumn(INVENTOR.Item, "@s8");
  b.addColumn(INVENTOR.Disc, "@s20");
  b.addColumn(INVENTOR.Price, "@n-10.2");
}

namespace {

// ---- The item lookups ---------------------------------------------------------------

struct LookUpMember {
  const char* name;
  long listColor;       // 0xRRGGBB
  long textColor = -1;  // the window's text, -1: the structure's
  const char* icon = "";
};

// One row per procedure, with members left out taking the defaults above; LookUp8 spells out -1
// only to reach the icon. The table has static storage, which the references kept by LookUp and by
// the registered lambdas depend on.
constexpr LookUpMember kLookUps[] = {
    {"LookUp1", 0xD3D3FC}, {"LookUp2", 0xCAD2FD, 0x0080FF},
    {"LookUp3", 0xDBD9FD}, {"LookUp4", 0xDDDEFD},
    {"LookUp5", 0xDAD9FD}, {"LookUp6", 0xD7D7FF},
    {"LookUp7", 0xDFDFFF}, {"LookUp8", 0xE1E1FF, -1, "Check.ico"},
};

class LookUp : public SelectBrowse {
 public:
  // Keeps a reference to the row, not a copy, so the row must outlive the object. The procedure
  // name comes from the row, while the window structure is the shared "LookUp", so it has to be
  // set explicitly.
  explicit LookUp(const LookUpMember& m)
      : SelectBrowse(m.name, INVENTOR, win::LookUp::List, win::LookUp::Select, true), member_(m) {
    setWindowResource("LookUp");
    bindsFileFields(INVENTOR);  // the tabs' entries show the highlighted item
    DeclareInventoryList(list(), win::LookUp::Sheet, LocatorKind::Step);
  }

 protected:
  // Applies the row's differences to the loaded window; control 0 addresses the window itself.
  // LookUp1 changes only the list colour, LookUp2 also the text colour, and LookUp8 the list
  // colour and the icon.
  void ProcedureSettings() override {
    ui::Window& w = *window();
    ui::SetProperty(w, win::LookUp::List, ui::PropColor, member_.listColor);
    if (member_.textColor >= 0) ui::SetProperty(w, 0, ui::PropFontColor, member_.textColor);
    if (*member_.icon) ui::SetProperty(w, 0, ui::PropIcon, member_.icon);
  }

 private:
  const LookUpMember& member_;
};

// ---- The inventory list and form ----------------------------------------------------------

namespace ctl = win::InventoryFileBrowse;

class InventoryFileBrowse : public SelectBrowse {
 public:
  // Unlike the lookups, this list gives both tabs a locator entry and names an update form, so
  // records can be maintained from it.
  InventoryFileBrowse() : SelectBrowse("InventoryFileBrowse", INVENTOR, ctl::List, ctl::Select, true) {
    bindsFileFields(INVENTOR);
    BrowseList& b = list();
    DeclareInventoryList(b, ctl::Sheet, LocatorKind::Incremental, ctl::INV_Item, ctl::INV_Disc);
    b.updateForm = "UpdateINVENTOR";
  }
};

class UpdateINVENTOR : public Form {
 public:
  UpdateINVENTOR() : Form("UpdateINVENTOR", INVENTOR) {
    setButtons(win::UpdateINVENTOR::OK, win::UpdateINVENTOR::Cancel);
    setFirstField(win::UpdateINVENTOR::INV_Item);
    setUnsavedChanges(UnsavedChanges::Silent);
  }

 protected:
  // Sets the title from workingRequest; for a request other than insert or change the structure's
  // own title stays.
  void ProcedureSettings() override {
    if (workingRequest == Request::Insert)
      ui::SetProperty(*window(), 0, ui::PropText, "Adding a INVENTOR Record");
    else if (workingRequest == Request::Change)
      ui::SetProperty(*window(), 0, ui::PropText, "Changing a INVENTOR Record");
  }
};

}  // namespace

void RegisterInventory(ui::Registry& registry) {
  for (const LookUpMember& m : kLookUps)
    registry.registerProcedure(m.name, [&m] {
      // m refers to the row in kLookUps, not to a loop copy, so it is still valid when the
      // procedure is called later. Each call builds a fresh LookUp that ends with the call.
      LookUp p(m);
      p.run();
    });
  registerProcedure<InventoryFileBrowse>(registry, "InventoryFileBrowse");
  registerProcedure<UpdateINVENTOR>(registry, "UpdateINVENTOR");
}

}  // namespace tolve
