// HelpBrowse and UpdateHelp, Information and UpdateInformation: the help and
// the information topics, each a name and a text the users write themselves.
// One browse and one form serve both files, each configured twice: the help
// list locates by the name typed and leads to the information topics; the
// information list leads to the product's windows. Both open the manual.
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "reference/manual.h"
#include "reference/reference_procedures.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/form/form.h"
#include "windows/HelpBrowse.h"
#include "windows/Information.h"
#include "windows/UpdateHelp.h"
#include "windows/UpdateInformation.h"

namespace tolve {

namespace {

struct TopicBrowseSettings {
  const char* name;
  data::RecordFile& file;
  data::Key& key;
  Variable& topic;
  const char* form;
  int list, sheet;
  int locatorEntry;  // 0: no locator of any kind
  int startControl;
  int manual;  // "  Print The Manual"
  bool closesAfterManual;
  // Buttons that call a procedure; `closes`: the browse closes when it returns.
  struct Call {
    int control;
    const char* procedure;
    bool closes;
  };
  std::vector<Call> calls;
};

class TopicBrowse : public Browse {
 public:
  explicit TopicBrowse(const TopicBrowseSettings& s) : Browse(s.name, s.file, s.list) {
    BrowseList& b = list();
    b.setSheet(s.sheet);
    BrowseOrder& o = b.addOrder(&s.key, 1);
    o.stops = ThumbStops::Kind::Text;
    o.locatorEntry = s.locatorEntry;
    if (s.locatorEntry == 0) o.locator = LocatorKind::None;
    b.addColumn(s.topic, "@s40");
    b.updateForm = s.form;
    b.rightClickMenu = false;
    setStartControl(s.startControl);
    useResizer(WindowResizer::ByControlType);
    fixMinimumSize();
    const bool closes = s.closesAfterManual;
    onAccepted(s.manual, [this, closes] {
      PrepareCall();
      OpenManual();
      forceRefresh = true;
      RefreshWindow();
      if (closes) closeWithResponse(Response::Cancelled);
    });
    for (const TopicBrowseSettings::Call& c : s.calls) {
      std::string procedure = c.procedure;
      const bool after = c.closes;
      onAccepted(c.control, [this, procedure, after] {
        callProcedure(procedure);
        if (after) closeWithResponse(Response::Cancelled);
      });
    }
  }

 protected:
  void CloseDownProcedure() override { ownResponse = Response::Cancelled; }
};

struct TopicFormSettings {
  const char* name;
  data::RecordFile& file;
  Variable& topic;
  int ok, cancel, first;
};

class TopicForm : public Form {
 public:
  explicit TopicForm(const TopicFormSettings& s) : Form(s.name, s.file), topic_(s.topic) {
    setButtons(s.ok, s.cancel);
    setFirstField(s.first);
    setUnsavedChanges(UnsavedChanges::Silent);
    setRecallFields({&s.topic});  // the name only: a text is never recalled
  }

 protected:
  // A topic without a name would drop out of the list (its key leaves blank
  // names out), never to be seen again: it is refused.
  void CompleteForm() override {
    if ((requestAtEntry == Request::Insert || requestAtEntry == Request::Change) && text::isBlank(topic_.text())) {
      ui::ShowMessage("Please enter a name for this topic. A topic without a name cannot be listed.", "Topic Name",
                      ui::IconExclamation, ui::ButtonOk);
      selectFirstField();
      return;
    }
    Form::CompleteForm();
  }

 private:
  Variable& topic_;
};

namespace help = win::HelpBrowse;
namespace info = win::Information;

TopicBrowseSettings helpBrowse() {
  return {"HelpBrowse",
          HELP,
          HELP.KeyHelp,
          HELP.Help,
          "UpdateHelp",
          help::List,
          help::Sheet,
          help::HEL_Help,
          help::Change,
          help::PrintManual,
          /*closesAfterManual=*/true,
          {{help::Information, "Information", true}}};
}

TopicBrowseSettings informationBrowse() {
  return {"Information",
          INFORMAT,
          INFORMAT.KeyInformationFile,
          INFORMAT.InformationFile,
          "UpdateInformation",
          info::List,
          info::Sheet,
          0,
          info::Insert,
          info::PrintManual,
          /*closesAfterManual=*/false,
          {{info::NeedAnything, "NeedAnthing", false}, {info::WhereToOrder, "SellingZUN", false}}};
}

template <class P, class Settings>
void registerConfigured(ui::Registry& registry, const std::string& name, Settings (*settings)()) {
  registry.registerProcedure(name, [settings] {
    P procedure(settings());
    procedure.run();
  });
}

TopicFormSettings updateHelp() {
  return {"UpdateHelp", HELP, HELP.Help, win::UpdateHelp::OK, win::UpdateHelp::Cancel, win::UpdateHelp::HEL_Help};
}

TopicFormSettings updateInformation() {
  namespace f = win::UpdateInformation;
  return {"UpdateInformation", INFORMAT, INFORMAT.InformationFile, f::OK, f::Cancel, f::INF_InformationFile};
}

}  // namespace

void RegisterTopics(ui::Registry& registry) {
  registerConfigured<TopicBrowse>(registry, "HelpBrowse", &helpBrowse);
  registerConfigured<TopicBrowse>(registry, "Information", &informationBrowse);
  registerConfigured<TopicForm>(registry, "UpdateHelp", &updateHelp);
  registerConfigured<TopicForm>(registry, "UpdateInformation", &updateInformation);
}

}  // namespace tolve
