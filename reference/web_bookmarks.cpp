// WebBookMarks and UpdateWeb: the user's web addresses by site name, every one
// on "All" and one category on each other tab, opened in the browser; the form
// adds, changes and deletes one bookmark.
#include <array>
#include <string>

#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "reference/reference_procedures.h"
#include "reference/shell_open.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/form/form.h"
#include "windows/UpdateWeb.h"
#include "windows/WebBookMarks.h"

namespace tolve {

namespace {

// The categories, in the order of the tabs after "All" and of the form's list.
constexpr std::array<const char*, 15> kCategories = {"General", "Search",   "News",     "Software", "Computers",
                                                     "Home",    "Local",    "Business", "Finance",  "Sports",
                                                     "Hobbies", "Shopping", "Travel",   "Politics", "Games"};

// The bookmarks of one category: the name exactly, trailing blanks ignored
// (stored text keeps none), letter case counting.
data::Filter categoryFilter(const std::string& category) {
  data::Filter f;
  f.sql = WEB.column(WEB.General) + " = ? COLLATE BINARY";
  f.params.emplace_back(category);
  f.predicate = [category] { return text::trimRight(WEB.General.text()) == category; };
  return f;
}

namespace browse = win::WebBookMarks;

class WebBookMarks : public Browse {
 public:
  WebBookMarks() : Browse("WebBookMarks", WEB, browse::List) {
    BrowseList& b = list();
    b.setSheet(browse::Sheet);
    b.addOrder(&WEB.KeySiteName, 1).locatorEntry = browse::WEB_SiteName;
    for (size_t i = 0; i < kCategories.size(); ++i) {
      BrowseOrder& o = b.addOrder(&WEB.KeySiteName, static_cast<int>(i) + 2);
      o.filter = categoryFilter(kCategories[i]);
      o.locatorEntry = browse::WEB_SiteName;
    }
    b.addColumn(WEB.SiteName, "@S30");
    b.addHotField(WEB.URL);  // the address travels with the row
    b.updateForm = "UpdateWeb";
    onAccepted(browse::GoToSite, [this] {
      ShellOpen(WEB.URL.text());
      PrepareCall();
    });
  }
};

namespace form = win::UpdateWeb;

class UpdateWeb : public Form {
 public:
  UpdateWeb() : Form("UpdateWeb", WEB) {
    setButtons(form::OK, form::Cancel);
    setFirstField(form::WEB_SiteName);
    setUnsavedChanges(UnsavedChanges::Silent);
    setTitles("Adding a Web Record", "Changing a Web Record");
    setRecallFields({&WEB.SiteName, &WEB.General, &WEB.URL});
  }

 protected:
  void SetDefaults() override {
    WEB.URL = "http://www.";
    WEB.General = kCategories[0];
  }
};

}  // namespace

void RegisterWebBookMarks(ui::Registry& registry) {
  registerProcedure<WebBookMarks>(registry, "WebBookMarks");
  registerProcedure<UpdateWeb>(registry, "UpdateWeb");
}

}  // namespace tolve
