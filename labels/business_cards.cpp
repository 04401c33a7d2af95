#include "labels/business_cards.h"

#include "labels/card_picture.h"
#include "platform/report/render.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/form/form.h"
#include "shell/process/process.h"
#include "shell/stock/stock_report.h"
#include "windows/BrowsePrintBusinessCards.h"
#include "windows/UpdatePrintCards.h"

namespace tolve {

namespace {

namespace list = win::BrowsePrintBusinessCards;
namespace card = win::UpdatePrintCards;

// The eight reports, each behind its button of the list's first tab.
struct CardReportKind {
  const char* name;
  int button;
};

constexpr CardReportKind kCardReports[] = {
    {"PrintCardsStyle1", list::Style1}, {"PrintCardsStyle2", list::Style2},
    {"PrintCardsStyle3", list::Style3}, {"PrintCardsStyle4", list::Style4},
    {"PrintCardsStyle5", list::Style5}, {"PrintCardsStyle6", list::Style6},
    {"PrintCardsStyle7", list::Style7}, {"PrintReturnAddressLabels", list::ReturnAddressLabels},
};

// ---- The card list ----

class BrowsePrintBusinessCards : public Browse {
 public:
  BrowsePrintBusinessCards() : Browse("BrowsePrintBusinessCards", CARDS, list::List) {
    BrowseList& b = list();
    b.setSheet(list::Sheet);
    b.addOrder(&CARDS.KeyBusinessName, 1).stops = ThumbStops::Kind::Text;
    b.addOrder(&CARDS.KeyName, 2).stops = ThumbStops::Kind::Text;
    b.addColumn(CARDS.BusinessName, "@S40");
    b.addColumn(CARDS.Name, "@S40");
    b.addColumn(CARDS.Address, "@S40");
    b.addColumn(CARDS.CityStateZip, "@S40");
    b.addColumn(CARDS.Phone, "@s15");
    b.addColumn(CARDS.Fax, "@S15");
    b.addColumn(CARDS.Email, "@s30");
    b.addColumn(CARDS.WebSite, "@s30");
    b.updateForm = "UpdatePrintCards";
    b.extraPopupItems = {{"Cop&y", list::Copy}};
    for (const CardReportKind& r : kCardReports) callsOnAccepted(r.button, r.name);
    callsOnAccepted(list::Help, "HelpBrowse");
    useResizer(WindowResizer::EverythingScales);
    fixMinimumSize();
  }

 protected:
  ui::AfterEvent HandleEvent() override {
    if (ui::CurrentEvent() == ui::Event::Accepted && ui::CurrentEventControl() == list::ClearAll) {
      // The list closes after every clearing run, finished or cancelled.
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      callProcedure("ClearAllCards");
      return ui::AfterEvent::CarryOutDefault;
    }
    return Browse::HandleEvent();
  }
  void CloseDownProcedure() override { ownResponse = Response::Cancelled; }
};

// ---- One card ----

class UpdatePrintCards : public Form {
 public:
  UpdatePrintCards() : Form("UpdatePrintCards", CARDS) {
    setButtons(card::OK, card::Cancel);
    setFirstField(card::CAR_BUSINESSNAME);
    setUnsavedChanges(UnsavedChanges::Silent);
    useResizer(WindowResizer::ByControlType);
    fixMinimumSize();
  }

 protected:
  ui::Bindings Bindings() override { return {.byLabel = {{"ImageFileName", &fileName_}}}; }

  // A new card, a copied one too, starts without a photograph.
  void SetDefaults() override { CARDS.Photograph.clear(); }

  void ShowActionText() override {
    if (workingRequest == Request::Insert)
      ui::SetProperty(*window(), 0, ui::PropText, "Adding a Cards Record");
    else if (workingRequest == Request::Change)
      ui::SetProperty(*window(), 0, ui::PropText, "Changing a Cards Record");
  }

  void ProcedureSettings() override {
    Form::ProcedureSettings();
    globals().ImageFileName = "";
    fileName_ = "";
    showPhotograph();
  }

  ui::AfterEvent HandleEvent() override {
    const ui::Event e = ui::CurrentEvent();
    const int control = ui::CurrentEventControl();
    if (e == ui::Event::Accepted && !acceptAllRunning()) {
      if (control == card::ImageFileName) {
        loadNamed(/*fit=*/true);
        return ui::AfterEvent::CarryOutDefault;
      }
      if (control == card::ChooseFile) {
        chooseFile();
        return ui::AfterEvent::CarryOutDefault;
      }
    }
    if (e == ui::Event::Accepted && control == card::Help) {
      callProcedure("HelpBrowse");
      return ui::AfterEvent::CarryOutDefault;
    }
    return Form::HandleEvent();
  }

 private:
  bool acceptAllRunning() const { return ui::GetPropertyInt(*window(), 0, ui::PropAcceptAll) != 0; }

  void showPhotograph() { ui::SetProperty(*window(), card::Photograph, ui::PropImageData, CARDS.Photograph.value()); }

  // The picture named in the entry becomes the card's photograph. A blank
  // name, the name already loaded, or a file that cannot be read leaves the
  // photograph as it is (the last is reported).
  void loadNamed(bool fit) {
    const std::string name(text::trim(fileName_.value()));
    globals().ImageFileName = name.substr(0, 40);
    if (name.empty() || name == loaded_) return;
    CardPicture picture = ReadCardPicture(name);
    if (!picture.error.empty()) {
      ui::ShowMessage(
          "The picture " + name + " was not loaded: " + picture.error + ".|The card keeps the photograph it had.",
          "Picture Not Loaded", ui::IconExclamation, ui::ButtonOk);
      return;
    }
    loaded_ = name;
    CARDS.Photograph.setText(picture.bytes);
    showPhotograph();
    if (fit) {
      // Pixels to dialog units of the form's font (four to a character's
      // width, eight to its height).
      int w = picture.width * 4 / kBaseUnitX, h = picture.height * 8 / kBaseUnitY;
      FitPictureBox(w, h);
      ui::SetProperty(*window(), card::Photograph, ui::PropWidth, std::to_string(w));
      ui::SetProperty(*window(), card::Photograph, ui::PropHeight, std::to_string(h));
    }
  }

  void chooseFile() {
    std::string chosen(text::trim(fileName_.value()));
    if (!ui::ShowFileDialog("Choose a File", chosen, "Image Files|*.GIF;*.BMP;*.JPG;*.PCX", ui::FileDialogOpen) ||
        text::isBlank(chosen))
      return;
    fileName_ = chosen;
    ui::DisplayControls(*window(), 0, 0);
    loadNamed(/*fit=*/false);
  }

  // The form font's average character width and height in pixels.
  static constexpr int kBaseUnitX = 6, kBaseUnitY = 13;

  StringVariable fileName_{255};  // the whole path, not cut to the global's 40
  std::string loaded_;            // the file whose picture the card took last
};

// ---- Clearing the file ----

class ClearAllCards : public Process {
 public:
  ClearAllCards() : Process("ClearAllCards", CARDS) {
    setText("Clearing All Cards");
    setOrder(&CARDS.KeyBusinessName);
    setMeasure(Measure::Records, Total::FileRecords, 25);
    setAction(Action::Delete);
  }

 protected:
  int ProcessRecord() override { return CARDS.erase(); }
};

// ---- The card and label reports ----

// The characters a report picture ("@s15" or "s15") shows.
size_t pictureWidth(const std::string& pic) {
  const picture::Picture p = picture::parse(pic.empty() || pic[0] == '@' ? pic : "@" + pic);
  return static_cast<size_t>(std::max(0, p.width));
}

// The photograph prints half an inch square at its declared place.
constexpr int kPhotographSide = 500;

class CardReport : public SpecialStockReport {
 public:
  explicit CardReport(const CardReportKind& kind) : SpecialStockReport(kind.name, CARDS, Variant::B) {
    setOrder(&CARDS.KeyBusinessName);
  }

 protected:
  report::ReportBindings ReportBindings() override {
    report::ReportBindings b;
    for (const data::Field& f : CARDS.fields()) b.byLabel.emplace_back("CAR:" + f.label, f.variable);
    return b;
  }

  void ApplyLabelDefinition() override {
    if (report::Band* band = report()->detail(detailBand()))
      for (report::Control& c : band->controls) {
        if (c.kind == report::ControlKind::Image) c.width = c.height = kPhotographSide;
        // A right-justified field without a width ends where its picture's
        // full length of digits would: the numbers and addresses line up on
        // the right, and a phone number that fills its field fits.
        if (c.kind == report::ControlKind::String && c.align == report::Align::Right && c.width == 0 && c.variable)
          c.width = static_cast<int>(
              report::textWidth(c.font ? *c.font : report()->layout().font, std::string(pictureWidth(c.picture), '0')));
      }
    SpecialStockReport::ApplyLabelDefinition();
  }
};

}  // namespace

void RegisterBusinessCardProcedures(ui::Registry& registry) {
  registerProcedure<BrowsePrintBusinessCards>(registry, "BrowsePrintBusinessCards");
  registerProcedure<UpdatePrintCards>(registry, "UpdatePrintCards");
  registerProcedure<ClearAllCards>(registry, "ClearAllCards");
  for (const CardReportKind& kind : kCardReports)
    registry.registerProcedure(kind.name, [&kind] {
      CardReport r(kind);
      r.run();
    });
}

}  // namespace tolve
