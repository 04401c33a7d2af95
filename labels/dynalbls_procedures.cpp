/*
 * Lists the label and paper definitions and edits one at a time, with both procedures working
 * directly on the DYNALBLS record buffer. The browse checks a press of Print before its base class
 * may complete the selection, and it posts the choices of its right-click menu back as button
 * presses, so menu and buttons take one path. The form turns the chosen paper into sizes, pulls
 * typed measurements into range as their controls are accepted, and redraws what it changed. Both
 * are registered by name, and the browse refers to its form by that name.
 */
#include "labels/dynalbls_procedures.h"

#include <string>

#include "platform/report/printer.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/labels/label_definition.h"
#include "shell/reports/choose_printer.h"
#include "windows/BrowseDynaLbls.h"
#include "windows/UpdateDynaLbls.h"

namespace tolve {

namespace {

// BrowseDynaLbls controls.
namespace browse = win::BrowseDynaLbls;

// UpdateDynaLbls controls.
namespace form = win::UpdateDynaLbls;

// Lengths are given as whole thousandths of an inch, so inches(3600) is 3.6 inches and no
// floating-point literal is needed.
constexpr Distance thou(int n) { return Distance::thousandths(n); }
Decimal inches(int thousandths) { return thou(thousandths).inInchesDecimal(); }

// The rule is stated twice, as a test of the record in the buffer and as an SQL condition with one
// bound parameter. Change both together, or the two would select different records.
data::Filter typeFilter(int type) {
  data::Filter f;
  f.predicate = [type] { return DYNALBLS.LabelType.value() == type; };
  f.sql = DYNALBLS.column(DYNALBLS.LabelType) + " = ?";
  f.params.emplace_back(static_cast<int64_t>(type));
  return f;
}

}  // namespace

// ---- BrowseDynaLbls ----

BrowseDynaLbls::BrowseDynaLbls() : SelectBrowse("BrowseDynaLbls", DYNALBLS, browse::List, browse::Print) {
  BrowseList& b = list();
  b.setSheet(browse::CurrentTab);
  b.addOrder(&DYNALBLS.LabelNameKey, 1).stops = ThumbStops::Kind::Text;
  // Both type tabs walk the same key and differ only in their filter: type 1 on the second tab,
  // type 2 on the third. A definition of another type appears on the first tab only.
  BrowseOrder& dot = b.addOrder(&DYNALBLS.LabelTypeNameKey, 2);
  dot.filter = typeFilter(1);
  dot.stops = ThumbStops::Kind::Number;
  BrowseOrder& laser = b.addOrder(&DYNALBLS.LabelTypeNameKey, 3);
  laser.filter = typeFilter(2);
  laser.stops = ThumbStops::Kind::Number;
  b.addColumn(DYNALBLS.LabelName, "@s33");
  b.addColumn(typeText_, "@s6");
  b.addColumn(DYNALBLS.PaperName, "@s20");
  b.addColumn(DYNALBLS.PaperWidth, "@n7.3");
  b.addColumn(DYNALBLS.PaperHeight, "@n7.3");
  b.addColumn(DYNALBLS.LabelWidth, "@n7.3");
  b.addColumn(DYNALBLS.LabelHeight, "@n7.3");
  b.addColumn(DYNALBLS.TopMargin, "@n-7.3");
  b.addColumn(DYNALBLS.LeftMargin, "@n-7.3");
  b.updateForm = "UpdateDynaLbls";
  b.selectOnEmptyHandled = true;  // Print says why nothing can be chosen
  // Every record read is shown; its type's text is made for the Type column.
  b.judge = [this] {
    // One variable stands behind the whole column, so it is assigned again for each record judged.
    // A type other than 1 or 2 blanks it; otherwise the previous record's text would remain.
    const long type = DYNALBLS.LabelType.value();
    typeText_ = type == 1 ? "DotMtx" : type == 2 ? "Laser" : "";
    return RecordTake;
  };
}

ui::AfterEvent BrowseDynaLbls::HandleEvent() {
  // Print with no definition to choose says so and chooses nothing.
  if (ui::CurrentEvent() == ui::Event::Accepted && ui::CurrentEventControl() == browse::Print &&
      requestAtEntry == Request::Select && list().entries() == 0) {
    ui::ShowMessage(
        "No label definition is chosen, so nothing can be printed.|Add one with Insert (or choose another tab), "
        "then choose it in the list and press Print.",
        "Label Definitions", ui::IconExclamation, ui::ButtonOk);
    return ui::AfterEvent::CarryOutDefault;
  }
  // Print on a definition whose label cannot hold the face of the report
  // asking says so and chooses nothing.
  if (ui::CurrentEvent() == ui::Event::Accepted && ui::CurrentEventControl() == browse::Print &&
      requestAtEntry == Request::Select && !FaceBeingPrinted().what.empty()) {
    // The size check reads DYNALBLS, so the highlighted definition is brought into the buffer
    // first. A label that is large enough goes on to the base class, which handles the press.
    list().ReadSelectedRecord();
    if (RefuseLabelTooSmall(DYNALBLS, FaceBeingPrinted())) return ui::AfterEvent::CarryOutDefault;
  }
  // The list's right-click menu names Print, greyed unless a definition can be chosen.
  if (ui::CurrentEvent() == ui::Event::NewSelection && ui::CurrentEventControl() == browse::List &&
      ui::CurrentKeyCode() == ui::KeyMouseRightClick) {
    // The key code is cleared once it is used, so that later code does not see the same right
    // click again.
    ui::SetCurrentKeyCode(0);
    const bool any = list().entries() > 0;
    // A leading "~" greys an item and "-" is a separator. With an empty list only Insert stays
    // available; Print also needs the browse to have been called to select.
    std::string menu = any ? "&Insert|&Change|&Delete|-|" : "&Insert|~&Change|~&Delete|-|";
    menu += any && requestAtEntry == Request::Select ? "&Print" : "~&Print";
    static constexpr int kTargets[] = {browse::Insert, browse::Change, browse::Delete, browse::Print};
    const int chosen = ui::PopupMenu(menu);
    // Choices count from 1 and skip the separator, so Print is 4 and takes kTargets[3]. A result
    // outside 1 to 4 posts nothing. Posting Accepted sends Print through the checks above.
    if (chosen >= 1 && chosen <= 4) ui::PostEvent(*window(), ui::Event::Accepted, kTargets[chosen - 1]);
    return ui::AfterEvent::CarryOutDefault;
  }
  return SelectBrowse::HandleEvent();
}

// ---- UpdateDynaLbls ----

UpdateDynaLbls::UpdateDynaLbls() : Form("UpdateDynaLbls", DYNALBLS) {
  setButtons(form::OK, form::Cancel);
  setFirstField(2);
  setUnsavedChanges(UnsavedChanges::Silent);
}

void UpdateDynaLbls::SetDefaults() {
  DynalblsFile& d = DYNALBLS;
  d.LabelName = "New Label Definition";
  d.PaperName = "1    8.5x11";
  d.LabelType = 1;
  // These are starting values: paperChosen overwrites both once it finds a size for the paper's
  // code, except for custom paper on opening.
  d.PaperWidth = inches(3600);
  d.PaperHeight = inches(11000);
  d.LabelWidth = inches(3500);
  d.LabelHeight = inches(1000);
  d.TopMargin = inches(0);
  d.LeftMargin = inches(0);
}

// Control 0 is the window itself, so this sets its caption. Requests other than Insert and Change
// leave the caption as it was.
void UpdateDynaLbls::ShowActionText() {
  if (workingRequest == Request::Insert)
    ui::SetProperty(*window(), 0, ui::PropText, "Adding a DynaLbls Record");
  else if (workingRequest == Request::Change)
    ui::SetProperty(*window(), 0, ui::PropText, "Changing a DynaLbls Record");
}

void UpdateDynaLbls::ProcedureSettings() {
  Form::ProcedureSettings();
  paperChosen(true);
  ui::DisplayControls(*window(), 0, 0);
}

// Takes the code from the paper's name and the size from the code. Code 256 is custom paper;
// picking it in the list, unlike opening a definition that has it, does write the size found for
// it, which the user can then type over.
void UpdateDynaLbls::paperChosen(bool opening) {
  DynalblsFile& d = DYNALBLS;
  const int code = PaperCodeOf(d.PaperName.value());
  Decimal width, height;
  if (!PaperSizeOfCode(code, width, height)) return;  // an unknown code changes nothing
  // This comes before the early return below, so the custom size is also shown when a definition
  // with custom paper is opened.
  ui::SetProperty(*window(), form::CustomGroup, ui::PropHide, code == 256 ? 0L : 1L);
  // A custom paper's size is the user's: opening the definition keeps it.
  if (code == 256 && opening) return;
  d.PaperWidth = width;
  d.PaperHeight = height;
}

void UpdateDynaLbls::choosePrinter() {
  report::PrinterTarget& target = report::PrinterTarget::instance();
  std::optional<ui::PrinterChoice> chosen = ChoosePrinter("Choose a Printer...", ui::PrinterRequest::Setup);
  if (!chosen) return;
  // The printer chosen becomes the program's current printer too.
  target.setPrinterName(chosen->printer);
  // The name is read back from the target after it was set, so the record follows the program's
  // current printer; at most its first 30 characters are stored.
  DYNALBLS.PrinterName = target.printerName().substr(0, 30);
  ui::DisplayControls(*window(), form::DYN_PrinterName, form::DYN_PrinterName);
}

// Any control may be passed, since those without a range leave at the default case. A label width
// of 0.1 becomes 0.25, a left margin of 3 becomes 2.5, and a value exactly on a limit stays.
void UpdateDynaLbls::keepInRange(int control) {
  DynalblsFile& d = DYNALBLS;
  DecimalVariable* v = nullptr;
  Distance low, high;
  switch (control) {
    case form::DYN_PaperWidth:
      v = &d.PaperWidth;
      low = thou(250);
      high = thou(16000);
      break;
    case form::DYN_PaperHeight:
      v = &d.PaperHeight;
      low = thou(250);
      high = thou(16000);
      break;
    case form::DYN_LabelWidth:
      v = &d.LabelWidth;
      low = thou(250);
      high = thou(16000);
      break;
    case form::DYN_LabelHeight:
      v = &d.LabelHeight;
      low = thou(250);
      high = thou(16000);
      break;
    case form::DYN_TopMargin:
      v = &d.TopMargin;
      low = thou(0);
      high = thou(5000);
      break;
    case form::DYN_LeftMargin:
      v = &d.LeftMargin;
      low = thou(0);
      high = thou(2500);
      break;
    case form::DYN_XPrintAdj:
      v = &d.XPrintAdj;
      low = thou(-3000);
      high = thou(3000);
      break;
    case form::DYN_YPrintAdj:
      v = &d.YPrintAdj;
      low = thou(-3000);
      high = thou(3000);
      break;
    default:
      return;
  }
  const Distance t = Inches(v->value());
  if (t < low)
    *v = low.inInchesDecimal();
  else if (t > high)
    *v = high.inInchesDecimal();
  else
    return;
  ui::DisplayControls(*window(), control, control);
}

// Unlike the browse, this passes every event on to the base class, after its own work, so a
// measurement is already in range when Form handles the event.
ui::AfterEvent UpdateDynaLbls::HandleEvent() {
  const int control = ui::CurrentEventControl();
  switch (ui::CurrentEvent()) {
    case ui::Event::NewSelection:
      if (control == form::DYN_PaperName) {
        // The pick must reach the buffer first: paperChosen reads PaperName there and would
        // otherwise look up the previous paper.
        ui::UpdateFromControls(form::DYN_PaperName, form::DYN_PaperName);
        paperChosen(false);
        ui::DisplayControls(*window(), 0, 0);
      }
      break;
    case ui::Event::Selected:
      // The printer is chosen as the "..." button gets the focus.
      if (control == form::ChoosePrinter) choosePrinter();
      break;
    case ui::Event::Accepted:
      keepInRange(control);
      break;
    default:
      break;
  }
  return Form::HandleEvent();
}

void RegisterLabelDefinitionProcedures(ui::Registry& registry) {
  registerProcedure<BrowseDynaLbls>(registry, "BrowseDynaLbls");
  registerProcedure<UpdateDynaLbls>(registry, "UpdateDynaLbls");
}

}  // namespace tolve
