// GenealogySearch: finds the distributors of one networking company (the
// company identity MAI:Tab4, letter case ignored) and tags them in the
// genealogy set; as a form it corrects the company identity of a found record.
#include "names/names_procedures.h"
#include "shell/dictionary/dictionary.h"
#include "shell/search/search_form.h"
#include "shell/tagging/tagging.h"
#include "windows/GenealogySearch.h"

namespace tolve {

namespace {

namespace ctl = win::GenealogySearch;

class GenealogySearch : public SearchForm {
 public:
  GenealogySearch() : SearchForm("GenealogySearch", MAIL, Variant::EditsInPlace) {
    setButtons(ctl::OK, ctl::Cancel, ctl::SearchType, ctl::BeginSearch);
    setFirstField(ctl::MAI_Tab4);
    criterion(ctl::MAI_Tab4, SearchFieldKind::String);
    setTagging(GenealogyTagTable, MAIL.FirstName);
    setRecallFields({&MAIL.Tab4});
    setUnsavedChanges(UnsavedChanges::Saving);
  }
};

}  // namespace

void RegisterGenealogySearch(ui::Registry& registry) {
  registerProcedure<GenealogySearch>(registry, "GenealogySearch");
}

}  // namespace tolve
