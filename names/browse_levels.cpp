// BrowseLevels: the distributors (level other than 0) by network level, with
// the highlighted one's networking company and downline counts; the genealogy
// search tags names in the genealogy set, which the browse empties when it
// opens and can show alone and report. It has no update form: Insert, Delete,
// Ctrl+Enter and a double click open nothing.
#include "names/names_procedures.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/tagging/tagging.h"
#include "windows/BrowseLevels.h"

namespace tolve {

namespace {

// The names with a level: the filter the browse and its thumb stops read under.
data::Filter LevelFilter() {
  data::Filter f;
  f.sql = MAIL.keptCondition("LEVELS");  // the file keeps an index of the names with a level
  f.predicate = [] { return MAIL.Level.value() != 0; };
  return f;
}

namespace ctl = win::BrowseLevels;

class BrowseLevels : public Browse {
 public:
  BrowseLevels() : Browse("BrowseLevels", MAIL, ctl::List) {
    clearsTagsOnEntry();
    BrowseList& b = list();
    b.setSheet(ctl::Sheet);
    BrowseOrder& levels = b.addOrder(&MAIL.KeyLevel, 1);
    levels.filter = LevelFilter();
    levels.locatorEntry = ctl::MAI_Level;
    levels.stops = ThumbStops::Kind::Number;
    b.addColumn(MAIL.Level, "@n2");
    b.addColumn(MAIL.FirstName, "@s15");
    b.addColumn(MAIL.LastName, "@s15");
    b.addColumn(MAIL.Sponsor, "@s20");
    b.addColumn(MAIL.CompanyName, "@s30");
    b.addColumn(MAIL.City, "@s15");
    b.addColumn(MAIL.State, "@s2");
    b.addColumn(MAIL.Zip);
    b.addColumn(MAIL.HomePhone, "@P(###)-###-####P");
    b.addColumn(MAIL.WorkPhone, "@P(###)-###-####P");
    for (Variable* v : {static_cast<Variable*>(&MAIL.Tab4), static_cast<Variable*>(&MAIL.LevelCount1),
                        static_cast<Variable*>(&MAIL.LevelCount2), static_cast<Variable*>(&MAIL.LevelCount3),
                        static_cast<Variable*>(&MAIL.LevelCount4), static_cast<Variable*>(&MAIL.LevelCount5),
                        static_cast<Variable*>(&MAIL.LevelCount6), static_cast<Variable*>(&MAIL.LevelCount7),
                        static_cast<Variable*>(&MAIL.LevelCount8), static_cast<Variable*>(&MAIL.LevelCount9),
                        static_cast<Variable*>(&MAIL.LevelCount10)})
      b.addHotField(*v);
    b.setTagging(GenealogyTagTable, MAIL.FirstName);
    b.readsFields({&MAIL.Level});  // the filter's rule
    b.searchForm = "GenealogySearch";
    callsOnAccepted(ctl::Dial, "Phones");
    callsOnAccepted(ctl::PrintGenealogy, "PrintGenealogy");
    callsOnAccepted(ctl::Help, "HelpBrowse");
  }
};

}  // namespace

void RegisterBrowseLevels(ui::Registry& registry) { registerProcedure<BrowseLevels>(registry, "BrowseLevels"); }

}  // namespace tolve
