// GenealogySearch: finds the distributors of one networking company (the
// company identity MAI:Tab4, letter case ignored) and tags them in the
// genealogy set; as a form it corrects the company identity of a found record.
#include "names/names_procedures.h"
#include "shell/dictionary/dictionary.h"
#include "shell/search/search_form.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

class GenealogySearch : public SearchForm {
 public:
  enum Control : int { kCompanyId = 2, kSearchType = 3, kBeginSearch = 4, kOk = 5, kCancel = 6 };

  GenealogySearch() : SearchForm("GenealogySearch", MAIL, Variant::EditsInPlace) {
    setButtons(kOk, kCancel, kSearchType, kBeginSearch);
    setFirstField(kCompanyId);
    criterion(kCompanyId, SearchFieldKind::String);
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
