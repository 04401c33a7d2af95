// The business-card file end to end: adding a card with a photograph from
// each kind of picture file, the photograph kept through every way of not
// choosing a new one, copying, deleting with confirmation, clearing the file,
// and the eight card and label reports on their sheets.
#include <QImage>
#include <fstream>

#include "labels/card_picture.h"
#include "tests/support/picture_files.h"
#include "labels_fixture.h"
#include "windows/BrowsePrintBusinessCards.h"
#include "windows/ProgressWindow.h"
#include "windows/UpdatePrintCards.h"

namespace tolve::testing {
namespace {

namespace browse = win::BrowsePrintBusinessCards;
namespace form = win::UpdatePrintCards;
namespace progress = win::ProgressWindow;

// Binary mode keeps the bytes as they are on disk, so the result can be compared with a stored
// photograph. A file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binary mode again, and the string is written by its length, so the zero bytes inside the GIF and
// the BMP header are not taken for an end. An existing file is replaced.
void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A BMP header that declares a picture of `side` x `side` pixels and holds none.
std::string hugeBmp(int32_t side) {
  std::string b(54, '\0');
  // Stores the lowest byte first, as BMP requires: 12000 is 0x2EE0 and becomes E0 2E 00 00.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  // Both the file length and the start of the pixels are 54, the size of the header alone, so the
  // header agrees with a file that has no pixel bytes.
  put32(2, 54);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(side));
  put32(22, static_cast<uint32_t>(side));
  b[26] = 1;
  b[28] = 24;
  return b;
}

// A 1 x 1 GIF (Qt reads GIF but does not write it).
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
    "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
    "D\x01\x00;",
    43);

// Gives each test a folder of sample pictures, a way to add cards directly and a way to read them
// back. The report tests below build on it too.
class CardsTest : public LabelsAreaTest {
 protected:
  void SetUp() override {
    // The base goes first, because the pictures are written below its dir_.
    LabelsAreaTest::SetUp();
    pictures = dir_ / "pictures";
    std::filesystem::create_directories(pictures);
    // Twice as wide as high on purpose: the report test relies on this shape when it expects 500 x
    // 250 on paper.
    QImage wide(300, 150, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(QString::fromStdString(picture("wide.bmp")), "BMP"));
    QImage tall(40, 90, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    ASSERT_TRUE(tall.save(QString::fromStdString(picture("tall.jpg")), "JPEG"));
    writeAll(picture("dot.gif"), kGif);
    // The last three files serve different ends: huge.bmp has a proper header but declares too
    // many pixels, old.pcx is a picture that must be accepted, and notes.txt can be opened but is
    // no picture.
    writeAll(picture("huge.bmp"), hugeBmp(12000));
    writeAll(picture("old.pcx"), MakePictureFile(PictureKind::Pcx, 30, 20));
    writeAll(picture("notes.txt"), "not a picture");
  }
  std::string picture(const std::string& name) const { return (pictures / name).string(); }

  // `photo` holds the bytes of a whole picture file, not a path; an empty string makes a card
  // without a photograph.
  struct Card {
    std::string business, name;
    std::string photo;  // bytes
  };
  // Adds cards without going through the form. The fixed title, phone and e-mail are searched for
  // by their text in the style test below, so a change here must be made there as well.
  std::vector<int64_t> addCards(const std::vector<Card>& cards) {
    return addRecords(CARDS, cards, [](const Card& c) {
      CARDS.BusinessName = c.business;
      CARDS.Name = c.name;
      CARDS.Address = "1 Main St";
      CARDS.CityStateZip = "Springfield, IL 62701";
      CARDS.Phone = "555-0100";
      CARDS.Title = "Owner";
      CARDS.Email = "a@b.example";
      CARDS.Photograph.setText(c.photo);
    });
  }
  // Every card as "business|name|photo bytes", in business-name order.
  std::vector<std::string> cards() {
    // The third part of each row is the photograph's length and not its content, so "Acme|Ann|0"
    // is a card without one. If the view does not open, the list is empty, and the file is still
    // released.
    AcquireFile(CARDS);
    std::vector<std::string> out;
    data::View v(CARDS);
    v.setOrder(&CARDS.KeyBusinessName);
    if (v.open() == 0)
      while (v.next() == 0)
        out.push_back(std::string(CARDS.BusinessName.trimmed()) + "|" + std::string(CARDS.Name.trimmed()) + "|" +
                      std::to_string(CARDS.Photograph.value().size()));
    v.close();
    ReleaseFile(CARDS);
    return out;
  }
  // The picture the form is showing, as the bytes of its file; empty when it shows none.
  static std::string shownPhoto(ui::Window& w) { return ui::GetProperty(w, form::Photograph, ui::PropImageData); }

  std::filesystem::path pictures;
};

TEST(CardPictureBox, FitsWithinAHundredDialogUnitsKeepingTheRatio) {
  struct Case {
    int w, h, fw, fh;
  };
  // The longer side comes down to 100 and the other follows: 300 x 150 gives 100 and 150 * 100 /
  // 300 = 50. A picture that already fits, such as 80 x 60, is not enlarged.
  for (const Case& c :
       {Case{300, 150, 100, 50}, Case{150, 300, 50, 100}, Case{120, 90, 100, 75}, Case{80, 60, 80, 60}}) {
    // FitPictureBox changes its arguments in place, so it works on copies and the case keeps its
    // input for the failure message.
    int w = c.w, h = c.h;
    FitPictureBox(w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.fw, c.fh)) << c.w << " x " << c.h;
  }
}

TEST_F(CardsTest, AddingACardTakesItsPhotographFromEachKindOfPictureFile) {
  // Each pass opens the browse anew and adds one card. The cards pile up over the passes and are
  // checked together at the end.
  for (const char* file : {"wide.bmp", "tall.jpg", "dot.gif", "old.pcx"}) {
    SCOPED_TRACE(file);
    Script script;
    script.on("BrowsePrintBusinessCards").press(browse::Insert).press(browse::Close);
    // The file's name doubles as the business name, so every row of the final list shows which
    // picture it came from.
    script.on("UpdatePrintCards")
        .check([](ui::Window& w) {
          EXPECT_EQ(ui::GetProperty(w, 0, ui::PropText), "Adding a Cards Record");
          EXPECT_EQ(shownPhoto(w), "");
        })
        .type(form::CAR_BUSINESSNAME, file)
        .type(form::ImageFileName, picture(file))
        .check([&](ui::Window& w) {
          // The form must hold the file's own bytes, with no conversion to another format, for PCX
          // as well.
          EXPECT_EQ(shownPhoto(w), readAll(picture(file)));
          // The control is shrunk to the picture: the 300 x 150 bitmap may take at most 100 units
          // either way.
          EXPECT_LE(ui::GetPropertyInt(w, form::Photograph, ui::PropWidth), 100);
          EXPECT_LE(ui::GetPropertyInt(w, form::Photograph, ui::PropHeight), 100);
        })
        .press(form::OK);
    call(script, "BrowsePrintBusinessCards");
  }
  // Business-name order, not the order of adding. The middle part is blank because no person's
  // name was typed.
  EXPECT_EQ(cards(), (std::vector<std::string>{"dot.gif||" + std::to_string(kGif.size()),
                                               "old.pcx||" + std::to_string(readAll(picture("old.pcx")).size()),
                                               "tall.jpg||" + std::to_string(readAll(picture("tall.jpg")).size()),
                                               "wide.bmp||" + std::to_string(readAll(picture("wide.bmp")).size())}));
}

TEST_F(CardsTest, ThePhotographSurvivesEveryWayOfNotChoosingANewOne) {
  const std::string photo = readAll(picture("tall.jpg"));
  addCards({{"Acme", "Ann", photo}});
  Script script;
  // Change is pressed twice, and each press takes the next "UpdatePrintCards" block: first the
  // attempts that must leave the photograph alone, then a real replacement.
  script.on("BrowsePrintBusinessCards").press(browse::Change).press(browse::Change).press(browse::Close);
  // The attempts run in one visit to the form: a blank name, a cancelled dialog, a missing file, a
  // file that is no picture and one that is too large. The photograph is compared again after the
  // last of them, before OK saves the card.
  script.on("UpdatePrintCards")
      .check([&](ui::Window& w) { EXPECT_EQ(shownPhoto(w), photo); })
      .focus(form::ImageFileName)
      .type(form::ImageFileName, "")  // a blank name
      .press(form::ChooseFile)
      .cancelFile()  // a cancelled dialog
      .type(form::ImageFileName, picture("missing.jpg"))
      .answerMessage(ui::ButtonOk, "cannot be opened")
      .type(form::ImageFileName, picture("notes.txt"))
      .answerMessage(ui::ButtonOk, "not a GIF, BMP, JPEG or PCX")
      .type(form::ImageFileName, picture("huge.bmp"))  // declares 12000 x 12000
      .answerMessage(ui::ButtonOk, "too large")
      .focus(form::CAR_NAME)
      .check([&](ui::Window& w) { EXPECT_EQ(shownPhoto(w), photo); })
      .press(form::OK);
  // The photograph only, from a path longer than the 40 characters of the
  // global name, chosen in the dialog.
  const std::string deep = (pictures / "a folder with a rather long name" / "and another one" / "wide.bmp").string();
  // The folders must exist before the copy, which does not create them.
  std::filesystem::create_directories(std::filesystem::path(deep).parent_path());
  std::filesystem::copy_file(picture("wide.bmp"), deep);
  // Nothing else on the card is touched, so OK has to save it on the strength of the new
  // photograph alone.
  script.on("UpdatePrintCards").press(form::ChooseFile).answerFile(deep).press(form::OK);
  call(script, "BrowsePrintBusinessCards");
  // The length is now that of wide.bmp: the file was loaded from its full path.
  EXPECT_EQ(cards(), (std::vector<std::string>{"Acme|Ann|" + std::to_string(readAll(deep).size())}));
  // The global keeps the first 40 characters only. Loading the picture by this name would fail for
  // a path as long as this one.
  EXPECT_EQ(globals().ImageFileName.value(), deep.substr(0, 40));
}

TEST_F(CardsTest, ACopyStartsWithoutAPhotographAndDeletingAsksFirst) {
  addCards({{"Acme", "Ann", readAll(picture("tall.jpg"))}, {"Zeta", "Zoe", ""}});
  Script script;
  // After the copy the list reads Acme, Acme, Zeta, so row 3 is Zeta. Delete is pressed twice: the
  // first question is cancelled and must leave the row in place for the second.
  script.on("BrowsePrintBusinessCards")
      .selectRow(browse::List, 1)
      .press(browse::Copy)
      .selectRow(browse::List, 3)
      .press(browse::Delete)
      .answerMessage(ui::ButtonCancel, "confirm deletion")
      .press(browse::Delete)
      .answerMessage(ui::ButtonOk, "confirm deletion")
      .press(browse::Close);
  // The copy takes over the business name but not the photograph. Only the person's name is
  // changed, so two cards with the same business name must be accepted.
  script.on("UpdatePrintCards")
      .check([](ui::Window& w) {
        EXPECT_EQ(std::string(CARDS.BusinessName.trimmed()), "Acme");
        EXPECT_EQ(shownPhoto(w), "");
      })
      .type(form::CAR_NAME, "Ann Copy")
      .press(form::OK);
  call(script, "BrowsePrintBusinessCards");
  const std::string jpg = std::to_string(readAll(picture("tall.jpg")).size());
  // Zeta is gone, the original still has its photograph, and the copy has a length of 0.
  EXPECT_EQ(cards(), (std::vector<std::string>{"Acme|Ann|" + jpg, "Acme|Ann Copy|0"}));
}

TEST_F(CardsTest, TheNameTabListsByNameThePopupOffersCopyAndAnEmptyListOnlyAdd) {
  // The two orders are opposed: Acme leads by business, Zeta by its person Ann. The first row
  // alone therefore tells which order the tab uses.
  addCards({{"Acme", "Zoe", ""}, {"Zeta", "Ann", ""}});
  auto first = [](ui::Window& w) { return std::string(text::trimRight(w.listSource(browse::List)->cell(1, 1))); };
  Script script;
  script.on("BrowsePrintBusinessCards")
      .check([&](ui::Window& w) { EXPECT_EQ(first(w), "Acme"); })
      .selectTab(browse::Sheet, 2)
      .check([&](ui::Window& w) { EXPECT_EQ(first(w), "Zeta"); })
      .rightClickRow(browse::List, 1)
      .answerPopup("Cop&y")
      .press(browse::Close);
  // Choosing Copy in the popup opens the form; cancelling it leaves the two cards as they were.
  script.on("UpdatePrintCards").press(form::Cancel);
  call(script, "BrowsePrintBusinessCards");
  ASSERT_EQ(script.popups().size(), 1u);
  std::vector<std::string> items;
  // Writes the menu as plain text: "-" for a separator and a leading "~" for a disabled item. The
  // expected list has no "~", so all four commands must be enabled while a row is selected.
  for (const ui::PopupItem& i : script.popups()[0].items)
    items.push_back(i.separator ? "-" : (i.enabled ? "" : "~") + i.text);
  EXPECT_EQ(items, (std::vector<std::string>{"&Add", "&Change", "&Delete", "-", "Cop&y"}));
  AcquireFile(CARDS);
  CARDS.empty();
  ReleaseFile(CARDS);
  Script empty;
  empty.on("BrowsePrintBusinessCards")
      .check([](ui::Window& w) {
        // These three act on a selected card, so they must be disabled when there is none.
        for (int b : {browse::Change, browse::Delete, browse::Copy})
          EXPECT_NE(ui::GetPropertyInt(w, b, ui::PropDisabled), 0) << b;
      })
      .press(browse::Close);
  call(empty, "BrowsePrintBusinessCards");
}

TEST_F(CardsTest, ClearingDeletesEveryCardWithoutAQuestionAndACancelKeepsTheRest) {
  std::vector<Card> many;
  many.reserve(60);
  // Names B100 to B159 all have the same length, so their text order is also their number order.
  for (int i = 0; i < 60; ++i) many.push_back({"B" + std::to_string(100 + i), "N", ""});
  addCards(many);
  {
    Script script;
    script.on("BrowsePrintBusinessCards").press(browse::ClearAll);
    // The cancel is pressed while the run is under way, with enough cards left for it to stop
    // somewhere in the middle.
    script.on("ClearAllCards").wait(1).press(progress::Progress_Cancel);
    call(script, "BrowsePrintBusinessCards");  // closes after the run
    const size_t left = cards().size();
    // How far the run gets before the cancel is not fixed, so only the range is checked: some
    // cards are already gone and stay gone, and some remain.
    EXPECT_GT(left, 0u);
    EXPECT_LT(left, 60u);
  }
  {
    // The second run has no cancel and clears what the first one left. No answer is queued, since
    // no question may come.
    Script script;
    script.on("BrowsePrintBusinessCards").press(browse::ClearAll);
    call(script, "BrowsePrintBusinessCards");
    EXPECT_TRUE(cards().empty());
  }
}

// ---- The card and label reports ----

class CardReportsTest : public CardsTest {
 protected:
  // Eleven cards: two with the same business name, a photograph on the first only.
  void elevenCards() {
    std::vector<Card> c;
    c.reserve(11);
    // Firm 10 to Firm 19: two digits throughout, so that sorting as text gives the same order as
    // sorting by number.
    for (int i = 0; i < 10; ++i) c.push_back({"Firm " + std::to_string(10 + i), "Person " + std::to_string(i), ""});
    // The eleventh card repeats Firm 10 and is added last, so it has to be sorted to the front. It
    // also makes one card more than a sheet of ten holds.
    c.push_back({"Firm 10", "Second", ""});
    c[0].photo = readAll(picture("wide.bmp"));
    addCards(c);
  }
  // The business names printed, page by page, with the place of each.
  struct Printed {
    // Pages count from 0; x and y are in thousandths of an inch, like the pitch they are compared
    // with.
    std::string text;
    int page, x, y;
  };
  // The prefix "Firm " picks out the business names, as no other text on these cards starts with
  // it. The result keeps the order in which the pages and their runs come.
  std::vector<Printed> businessNames() const {
    std::vector<Printed> out;
    const auto pages = printedPages();
    for (size_t p = 0; p < pages.size(); ++p)
      for (const auto& r : runs(pages[p]))
        if (r.text.rfind("Firm ", 0) == 0) out.push_back({r.text, static_cast<int>(p), r.x, r.y});
    return out;
  }
};

TEST_F(CardReportsTest, EveryReportPrintsEveryCardInBusinessNameOrderOnTheChosenSheet) {
  elevenCards();
  // The pitch is the label size of the sheet times 1000: 3.5 in across gives 3500 and 1.95 in down
  // gives 1950.
  struct Case {
    const char* report;
    bool photograph;
    Definition sheet;
    int across, down;  // the pitch, thousandths of an inch
  };
  Definition cards;  // 10 cards a sheet, cut a little shorter than designed: the rows follow the sheet
  cards.labelWidth = "3.5";
  cards.labelHeight = "1.95";
  cards.left = "0.75";
  cards.top = "0.5";
  Definition labels;  // 30 labels a sheet
  labels.labelWidth = "2.75";
  labels.labelHeight = "1";
  labels.left = "0.188";
  const Case cases[] = {
      {.report = "PrintCardsStyle1", .photograph = true, .sheet = cards, .across = 3500, .down = 1950},
      {.report = "PrintCardsStyle2", .photograph = true, .sheet = cards, .across = 3500, .down = 1950},
      {.report = "PrintCardsStyle3", .photograph = true, .sheet = cards, .across = 3500, .down = 1950},
      {.report = "PrintCardsStyle4", .photograph = true, .sheet = cards, .across = 3500, .down = 1950},
      {.report = "PrintCardsStyle5", .photograph = true, .sheet = cards, .across = 3500, .down = 1950},
      {.report = "PrintCardsStyle6", .photograph = true, .sheet = cards, .across = 3500, .down = 1950},
      {.report = "PrintCardsStyle7", .photograph = true, .sheet = cards, .across = 3500, .down = 1950},
      {.report = "PrintReturnAddressLabels", .photograph = false, .sheet = labels, .across = 2750, .down = 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // Pages of the report before would otherwise be counted with this one's.
    printer->jobs.clear();
    definition = c.sheet;
    Script script;
    choose(script, "", false);
    call(script, c.report);
    EXPECT_EQ(response(), Response::Completed);
    const std::vector<Printed> names = businessNames();
    // Stops here if the count is wrong, because the checks below index into the list.
    ASSERT_EQ(names.size(), 11u);
    std::vector<std::string> order;
    order.reserve(names.size());
    for (const auto& n : names) order.push_back(n.text);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // The sort check accepts equal neighbours, so this makes sure that both cards of Firm 10 were
    // printed.
    EXPECT_EQ(std::count(order.begin(), order.end(), "Firm 10"), 2);
    // Two across (three for the labels), flowing onto a second page for the cards.
    EXPECT_EQ(names[1].x - names[0].x, c.across);
    // With two across, names[2] is the first card of the second row; with three, names[3] is. Its
    // distance from names[0] is the pitch down the sheet.
    const size_t perRow = c.photograph ? 2 : 3;
    EXPECT_EQ(names[perRow].y - names[0].y, c.down);
    // Ten cards a page; thirty labels.
    EXPECT_EQ(names.back().page, c.photograph ? 1 : 0);
    // The first card's photograph in its half-inch square, its shape kept
    // (300 x 150); none on the others.
    std::vector<report::ImageItem> photos;
    for (const auto& page : printedPages())
      for (const auto& i : images(page)) photos.push_back(i);
    if (c.photograph) {
      ASSERT_EQ(photos.size(), 1u);
      EXPECT_EQ(std::make_pair(photos[0].width, photos[0].height), std::make_pair(500, 250));
      // The report carries the picture file's bytes unchanged, and only the printed size is
      // scaled.
      EXPECT_EQ(photos[0].data, readAll(picture("wide.bmp")));
    } else {
      EXPECT_TRUE(photos.empty());
    }
  }
}

TEST_F(CardReportsTest, StyleOneLeavesOutTitleEmailAndWebSiteAndLabelsPrintFourLines) {
  // A single card, so a text that is found can only be its own.
  addCards({{"Acme", "Ann", ""}});
  for (const char* report : {"PrintCardsStyle1", "PrintReturnAddressLabels", "PrintCardsStyle2"}) {
    SCOPED_TRACE(report);
    printer->jobs.clear();
    // Each on its own sheet: a card is cut at its edges.
    const bool labels = std::string(report) == "PrintReturnAddressLabels";
    // Set for every pass, because the definition carries over from one report to the next.
    definition.labelWidth = labels ? "2.75" : "3.5";
    definition.labelHeight = labels ? "1" : "2";
    definition.left = labels ? "0.188" : "0.75";
    Script script;
    choose(script, "", false);
    call(script, report);
    ASSERT_EQ(printedPages().size(), 1u);
    const auto rs = runs(printedPages()[0]);
    // Of these three reports only style 2 prints the title and the e-mail address. The phone is on
    // both cards but not on the label.
    const bool full = std::string(report) == "PrintCardsStyle2";
    EXPECT_EQ(find(rs, "Owner") != nullptr, full);
    EXPECT_EQ(find(rs, "a@b.example") != nullptr, full);
    EXPECT_EQ(find(rs, "555-0100") != nullptr, std::string(report) != "PrintReturnAddressLabels");
    const report::TextRun* business = find(rs, "Acme");
    ASSERT_NE(business, nullptr);
    if (full) {
      // Right-justified phone and e-mail end at the right edge of their
      // picture's full width, inside the card.
      const report::TextRun* phone = find(rs, "555-0100");
      const report::TextRun* email = find(rs, "a@b.example");
      ASSERT_NE(phone, nullptr);
      ASSERT_NE(email, nullptr);
      EXPECT_EQ(phone->align, report::Align::Right);
      // The width belongs to the field and not to the few characters in it; right justification
      // needs that full width to line up.
      EXPECT_GT(phone->width, 700);
      // The card starts 750 from the left and is 3500 wide, so its right edge lies at 4250, and
      // the e-mail field must end before it.
      EXPECT_LT(email->x + email->width, 750 + 3500);
    }
    // The typeface, colour and centring are checked for the two card styles only.
    if (std::string(report) != "PrintReturnAddressLabels") {
      EXPECT_EQ(business->font.face, "MS Serif");
      EXPECT_EQ(business->color, 0x800000u);
      EXPECT_EQ(business->align, report::Align::Center);
    }
  }
}

TEST_F(CardReportsTest, AnEmptyFileSaysNothingToPrintBeforeAskingAnything) {
  // No card is added here, so each report finds the file empty and must stop at its one message.
  for (const char* report : {"PrintCardsStyle3", "PrintReturnAddressLabels"}) {
    SCOPED_TRACE(report);
    Script script;  // no definition, no printer dialog, no preview question
    script.on("").answerMessage(ui::ButtonOk, "Nothing to Print.");
    call(script, report);
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_EQ(script.messages().size(), 1u);
  }
  // Checked after both reports: neither may have asked for a label definition or started a print
  // job.
  EXPECT_EQ(definitionsAsked, 0);
  EXPECT_TRUE(printer->jobs.empty());
}

}  // namespace
}  // namespace tolve::testing
