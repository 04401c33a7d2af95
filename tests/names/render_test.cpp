// The names list and the names form rendered by the Qt backend offscreen with
// a fixture of names: the PNGs show the list's rows and the form's fields.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLineEdit>
#include <QTabWidget>

#include "names_fixture.h"
#include "platform/ui/qt/list_view.h"
#include "platform/report/micr/micr_font.h"
#include "platform/ui/qt/qt_backend.h"
#include "tests/support/qt_render.h"
#include "windows/BrowseLevels.h"
#include "windows/CheckAppointments.h"
#include "windows/MLMPanel.h"
#include "windows/UpdateContacts.h"

namespace tolve::testing {
namespace {

namespace browse_levels = win::BrowseLevels;
namespace mlm_panel = win::MLMPanel;
namespace update_contacts = win::UpdateContacts;

// Checks windows in two ways: by the values their Qt widgets hold and by the pixels of a
// screenshot. Four names are stored before each test, and a test may first complete some of them
// or add others through the shared MAIL record. It then calls render() with a lambda that looks
// into the open window. There a widget is found by its control number, shoot() gives the picture,
// and the widget's rectangle is mapped to the frame's coordinates before ink() measures that part
// of it. The two tests whose windows depend on the current day set the clock before rendering and
// reset it afterwards.
class NamesRender : public RenderTest<NamesTest> {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The first names are already in alphabetical order while the last names are not (Smith, Ames,
    // Lopez, Young), so a list sorted by last name would fail the row checks below.
    addNames({{"Anna", "Smith", "Smith Bakery", "Peoria", "IL", "61602"},
              {"Carl", "Ames", "Ames Tools", "Boston", "MA", "02101"},
              {"Mia", "Lopez", "Lopez & Co", "Denver", "CO", "80201"},
              {"Zoe", "Young", "Young Farms", "Austin", "TX", "73301"}});
  }
};

TEST_F(NamesRender, TheNamesListShowsItsRows) {
  render("BrowseMAIL", Request::None, [&](ui::Window& w) {
    // The cast is not checked at run time: it holds only while this control is built as a
    // ListView. A null widget stays null through it and is caught on the next line.
    auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, browse::List));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 4u);
    const char* firsts[] = {"Anna", "Carl", "Mia", "Zoe"};
    // rows() counts from 0 while rowRect() below counts from 1. Cell 1 is the first name, trimmed
    // of its padding.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(list->rows()[i].cells[1].trimmed().toStdString(), firsts[i]);
    const QImage shot = shoot(w, "BrowseMAIL.png");
    ASSERT_FALSE(shot.isNull());
    // Each row of the fixture is drawn with text; the band under the last is empty.
    const QPoint origin = list->viewport()->mapTo(backend.frame(w), QPoint(0, 0));
    for (int row = 2; row <= 4; ++row) EXPECT_GT(ink(shot, list->rowRect(row).translated(origin)), 30) << "row " << row;
    // With four rows, row 5 is the first empty band. Two pixels on the left and twenty on the
    // right are left out, so that whatever is drawn along those edges does not count as text.
    EXPECT_EQ(ink(shot, list->rowRect(5).translated(origin).adjusted(2, 0, -20, 0)), 0);
  });
}

TEST_F(NamesRender, TheNamesFormShowsItsFields) {
  // The record is found by its first name and loaded before the changes, so put() writes Mia's
  // record back with only the phone and its label altered. Writing without the get() would have no
  // current record to update.
  AcquireFile(MAIL);
  MAIL.clear();
  MAIL.FirstName = "Mia";
  ASSERT_EQ(MAIL.get(MAIL.KeyFirstName), 0);
  MAIL.HomePhone = "(303) 555-0123";
  MAIL.Phone1 = "Home Phone";
  ASSERT_EQ(MAIL.put(), 0);
  ReleaseFile(MAIL);
  // No list picks the record here: the form is opened for a change on what MAIL still holds, which
  // is Mia's record from the put() above.
  render("UpdateMAIL", Request::Change, [&](ui::Window& w) {
    const std::pair<int, const char*> fields[] = {{form::MAI_FirstName, "Mia"},
                                                  {form::MAI_LastName, "Lopez"},
                                                  {form::MAI_CompanyName, "Lopez & Co"},
                                                  {form::MAI_City, "Denver"},
                                                  {form::MAI_HomePhone, "(303) 555-0123"}};
    const QImage shot = shoot(w, "UpdateMAIL.png");
    ASSERT_FALSE(shot.isNull());
    for (const auto& [use, value] : fields) {
      // qobject_cast gives null both for a missing widget and for one that is not a line edit, so
      // the next check covers both cases.
      auto* edit = qobject_cast<QLineEdit*>(backend.widget(w, use));
      ASSERT_NE(edit, nullptr) << use;
      EXPECT_EQ(edit->text().trimmed().toStdString(), value);
      // The edit's rectangle starts at (0, 0) in its own coordinates, but the picture is of the
      // frame, so its corner has to be mapped first. The area is then narrowed by two pixels on
      // each side to keep the border from passing for text.
      const QRect area(edit->mapTo(backend.frame(w), QPoint(0, 0)), edit->size());
      EXPECT_GT(ink(shot, area.adjusted(2, 2, -2, -2)), 20) << use;
    }
  });
}

TEST_F(NamesRender, TheContactFormShowsEachTabFilled) {
  // The font has to be there before the form is built; otherwise Qt would put another family in
  // its place and the family check at the end would fail.
  ASSERT_TRUE(report::installMicrScreenFont());
  // Day 80000 is 01/09/20. The appointment is stored as the day number 80001, one day later, and
  // the form must show it as 01/10/20.
  date::setClock(80000, 1);
  AcquireFile(MAIL);
  MAIL.clear();
  MAIL.FirstName = "Mia";
  ASSERT_EQ(MAIL.get(MAIL.KeyFirstName), 0);
  MAIL.FollowUp = "Call Back";
  MAIL.ContDay = 80003;
  MAIL.EMail1 = "mia@example.com";
  MAIL.Transit = "071000013";
  MAIL.AccountNumber = "12345678";
  MAIL.AppoitmentType = "Business";
  MAIL.AppointmentDate = "80001";
  MAIL.AppointmentTime = "0930";
  ASSERT_EQ(MAIL.put(), 0);
  ReleaseFile(MAIL);
  render("UpdateContacts", Request::Change, [&](ui::Window& w) {
    // One field of each tab, in the sheet's order, with what it shows.
    const std::tuple<int, int, const char*> fields[] = {{1, update_contacts::MAI_EMail1, "mia@example.com"},
                                                        {2, update_contacts::MAI_CompanyName, "Lopez & Co"},
                                                        {2, update_contacts::MAI_Transit, "071000013"},
                                                        {3, update_contacts::MAI_AppoitmentType, "Business"},
                                                        {3, update_contacts::MAI_AppointmentDate, "01/10/20"}};
    // Tabs 2 and 3 come twice, so their pictures are taken again under the same file name.
    for (const auto& [tab, use, value] : fields) {
      // The tab must be selected before the picture is taken, as a field on another tab is hidden
      // and would leave no ink.
      ui::SetProperty(w, update_contacts::Sheet, ui::PropSelected, static_cast<long>(tab));
      const QImage shot = shoot(w, ("UpdateContacts" + std::to_string(tab) + ".png").c_str());
      ASSERT_FALSE(shot.isNull());
      auto* edit = qobject_cast<QLineEdit*>(backend.widget(w, use));
      ASSERT_NE(edit, nullptr) << use;
      // isVisibleTo() asks whether the edit would be visible if the frame were, so it tests the
      // tab's choice and not whether the frame itself is on show.
      EXPECT_TRUE(edit->isVisibleTo(backend.frame(w))) << use;
      EXPECT_EQ(edit->text().trimmed().toStdString(), value);
      const QRect area(edit->mapTo(backend.frame(w), QPoint(0, 0)), edit->size());
      EXPECT_GT(ink(shot, area.adjusted(2, 2, -2, -2)), 20) << use;
    }
    // The bank's numbers show in the MICR outlines, one pitch per character.
    for (const int use : {update_contacts::MAI_Transit, update_contacts::MAI_AccountNumber}) {
      // Only the font is read here, so it does not matter that the loop above left tab 3 selected
      // while the transit number is on tab 2.
      auto* edit = qobject_cast<QLineEdit*>(backend.widget(w, use));
      ASSERT_NE(edit, nullptr);
      // QFontInfo tells the family Qt really uses, where the edit's own font would only repeat the
      // one asked for.
      EXPECT_EQ(QFontInfo(edit->font()).family(), report::kMicrScreenFamily) << use;
      const QFontMetricsF m(edit->font());
      // In a proportional font the 1 is often narrower than the 0, so equal advances point to a
      // fixed pitch.
      EXPECT_DOUBLE_EQ(m.horizontalAdvance(QStringLiteral("1")), m.horizontalAdvance(QStringLiteral("0"))) << use;
    }
  });
  // A failed ASSERT inside the lambda leaves only the lambda, so the clock is still reset here for
  // the tests that follow.
  date::resetClock();
}

TEST_F(NamesRender, TheAppointmentsListShowsItsRowsWithTheirMarks) {
  date::setClock(80000, 1);
  AcquireFile(MAIL);
  // Against a clock at 80000 these are ten days past, today and ten days ahead, one for each mark.
  // Mia gets no appointment, which is why three rows are expected from four names.
  const std::pair<const char*, const char*> dated[] = {{"Anna", "79990"}, {"Carl", "80000"}, {"Zoe", "80010"}};
  for (const auto& [first, appointment] : dated) {
    // Clearing first keeps the appointment of the name before out of the record that is searched
    // for.
    MAIL.clear();
    MAIL.FirstName = first;
    ASSERT_EQ(MAIL.get(MAIL.KeyFirstName), 0);
    MAIL.AppointmentDate = appointment;
    MAIL.AppointmentTime = "1000";
    MAIL.AM = "1";
    ASSERT_EQ(MAIL.put(), 0);
  }
  ReleaseFile(MAIL);
  render("CheckAppointments", Request::None, [&](ui::Window& w) {
    auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, win::CheckAppointments::List));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 3u);
    // Ten days before 01/09/20 is 12/30/19, so the earliest appointment comes first. The time
    // stored as "1000" is shown as "10:00".
    EXPECT_EQ(list->rows()[0].cells[0].trimmed().toStdString(), "12/30/19");
    EXPECT_EQ(list->rows()[1].cells[1].trimmed().toStdString(), "10:00");
    const QImage shot = shoot(w, "CheckAppointments.png");
    ASSERT_FALSE(shot.isNull());
    const QPoint origin = list->viewport()->mapTo(backend.frame(w), QPoint(0, 0));
    // Each row shows its date with its mark in front; the band under the last is empty.
    for (int row = 1; row <= 3; ++row) EXPECT_GT(ink(shot, list->rowRect(row).translated(origin)), 30) << "row " << row;
    EXPECT_EQ(ink(shot, list->rowRect(4).translated(origin).adjusted(2, 0, -20, 0)), 0);
    // The marks are three different colours: past red, today blue, coming green.
    auto markColour = [&](int row) {
      // Looks through fifteen pixel columns at the left of the row, where the mark stands, and
      // gives the most saturated colour. White, black and grey have no saturation, so neither
      // background nor plain text can win over the mark.
      const QRect r = list->rowRect(row).translated(origin);
      QColor best;
      // Starting below zero lets the first pixel be taken even when it is grey, so the result is a
      // valid colour in a row without a mark too.
      int saturation = -1;
      for (int x = r.left() + 1; x < r.left() + 16; ++x)
        for (int y = r.top() + 1; y < r.bottom(); ++y) {
          const QColor c = shot.pixelColor(x, y);
          if (c.hsvSaturation() > saturation) {
            saturation = c.hsvSaturation();
            best = c;
          }
        }
      return best;
    };
    const QColor past = markColour(1), today = markColour(2), coming = markColour(3);
    // Only the stronger of two channels is compared, so the exact shade may change without
    // breaking the test.
    EXPECT_GT(past.red(), past.blue());
    EXPECT_GT(today.blue(), today.red());
    EXPECT_GT(coming.green(), coming.red());
  });
  date::resetClock();
}

TEST_F(NamesRender, TheLevelsBrowseShowsItsRowsAndCounts) {
  // Runs the lambda for level 1 and for level 2, giving Lena and Omar. The browse must then show
  // these two out of six stored names.
  addRecords(MAIL, std::vector<int>{1, 2}, [](int level) {
    MAIL.FirstName = level == 1 ? "Lena" : "Omar";
    MAIL.LastName = "Network";
    MAIL.Level = level;
    MAIL.Tab4 = "ACME";
    MAIL.LevelCount2.setText("12.00");
  });
  render("BrowseLevels", Request::None, [&](ui::Window& w) {
    auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, browse_levels::List));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 2u);
    EXPECT_EQ(list->rows()[0].cells[1].trimmed().toStdString(), "Lena");
    EXPECT_EQ(list->rows()[1].cells[1].trimmed().toStdString(), "Omar");
    const QImage shot = shoot(w, "BrowseLevels.png");
    ASSERT_FALSE(shot.isNull());
    QWidget* count = backend.widget(w, browse_levels::MAI_L2);
    ASSERT_NE(count, nullptr);
    const QRect place(count->mapTo(backend.frame(w), QPoint(0, 0)), count->size());
    EXPECT_GT(ink(shot, place), 10) << "the count of level 2";
    // The list is measured by its outer rectangle here, not by its viewport as in the tests above.
    QWidget* rows = list;
    EXPECT_GT(ink(shot, QRect(rows->mapTo(backend.frame(w), QPoint(0, 0)), rows->size())), 100);
  });
}

TEST_F(NamesRender, TheNetworkPanelShowsItsButtonsOnTheWallpaper) {
  // MAIL stays open around the whole rendering and is released only after the panel is done.
  AcquireFile(MAIL);
  render("MLMPanel", Request::None, [&](ui::Window& w) {
    const QImage shot = shoot(w, "MLMPanel.png");
    ASSERT_FALSE(shot.isNull());
    for (const int use : {mlm_panel::Sponsor, mlm_panel::DownlineOnScreen, mlm_panel::SearchUpline, mlm_panel::View,
                          mlm_panel::ClearViewAbove, mlm_panel::Close}) {
      QWidget* b = backend.widget(w, use);
      ASSERT_NE(b, nullptr) << use;
      EXPECT_TRUE(b->isVisible()) << use;
    }
    // The stone wallpaper shows around the buttons.
    EXPECT_GT(ink(shot, QRect(0, 0, shot.width(), 4)), shot.width());
  });
  ReleaseFile(MAIL);
}

}  // namespace
}  // namespace tolve::testing
