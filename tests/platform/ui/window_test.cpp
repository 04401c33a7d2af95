// Loading a window: numbering, kinds, bindings and the properties that the
// structure sets.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/variable.h"

namespace tolve::ui {
namespace {

TEST(Window, NumbersControlsInStructureOrderWithExplicitNumbersAndUnnumberedSeparators) {
  auto w = LoadWindowFromText(
      "WINDOW \"Main\"\n"
      "  MENUBAR\n"
      "    MENU \"&Exit\"\n"
      "      ITEM \"E&xit\" USE(?Exit) STD(Close)\n"
      "      ITEM SEPARATOR\n"
      "    END\n"
      "    5 MENU \"&Browse\"\n"
      "      ITEM \"&Names\" USE(?Names)\n"
      "    END\n"
      "  END\n"
      "  35 BUTTON \"x\" USE(?Tool35)\n"
      "  21 BUTTON \"y\"\n"
      "  STRING \"z\"\n"
      "END\n",
      "Main");
  EXPECT_EQ(w->order(), (std::vector<int>{1, 2, 3, 5, 6, 35, 21, 22}));
  EXPECT_EQ(w->find("?Exit"), 3);
  EXPECT_EQ(w->find("names"), 6);
  EXPECT_EQ(w->findByText("E&xit"), 3);
  EXPECT_EQ(w->findByText("Exit"), 2);  // the menu comes first
  EXPECT_EQ(w->control(6)->parent, 5);
  EXPECT_EQ(w->firstControl(), 1);
  EXPECT_EQ(w->lastControl(), 35);
  EXPECT_EQ(w->propertyInt(22, PropType), 2);
  EXPECT_EQ(w->propertyInt(4, PropType), 0);  // no control 4
  EXPECT_EQ(w->propertyInt(3, PropType), 20);
}

TEST(Window, SampleHasEveryKindAndBindsItsVariablesInControlOrder) {
  StringVariable name(20), kind(1), agree(1), choice(10), city(15);
  DecimalVariable amount(9, 2);
  LongVariable due, count, progress;
  MemoVariable notes(200);
  auto w = LoadWindow("Sample",
                      {.inOrder = {&name, &amount, &due, &kind, &agree, &notes, &choice, &count, &city, &progress}});
  std::set<ControlKind> kinds;
  for (int n : w->order()) kinds.insert(w->control(n)->kind);
  EXPECT_EQ(kinds.size(), 25u);  // every kind of controls.h
  EXPECT_EQ(w->control(w->find("SAM:Name"))->variable, &name);
  EXPECT_EQ(w->control(w->find("SAM:Due"))->kind, ControlKind::VariableString);
  EXPECT_EQ(w->control(w->find("SAM:Progress"))->variable, &progress);

  // Too few or unknown variables are the procedure's mistake, told at once.
  EXPECT_THROW(LoadWindow("Sample", {.inOrder = {&name}}), StructureError);
  EXPECT_THROW(LoadWindow("Sample", {.byLabel = {{"SAM:Nobody", &name}}}), StructureError);
  auto byLabel = LoadWindow("Sample", {.byLabel = {{"sam:city", &city}}});
  EXPECT_EQ(byLabel->control(byLabel->find("SAM:City"))->variable, &city);
}

TEST(Window, StructureAttributesBecomeProperties) {
  auto w = LoadWindow("Sample");
  int name = w->find("SAM:Name"), list = w->find("?List");
  EXPECT_EQ(w->property(0, PropText), "Sample Window");
  EXPECT_EQ(w->property(0, PropWidth), "320");
  EXPECT_FALSE(w->hasProperty(0, PropXPos));  // left to the system
  EXPECT_EQ(w->property(0, PropFontName), "Arial");
  EXPECT_EQ(w->propertyInt(0, PropStatusZones), 2);
  EXPECT_EQ(w->property(name, PropPicture), "@s20");
  EXPECT_EQ(w->propertyInt(name, PropRequired), 1);
  EXPECT_EQ(w->propertyInt(w->find("?OkButton"), PropDefault), 1);
  EXPECT_EQ(w->propertyInt(w->find("SAM:Count"), PropRangeHigh), 10);
  EXPECT_EQ(w->propertyInt(w->find("?Frame"), PropFillColor), 0xFFFFFF);
  EXPECT_EQ(w->propertyInt(w->find("?Rule"), PropColor), 0x808080);
  ASSERT_EQ(w->columns(list).size(), 3u);
  EXPECT_EQ(w->columns(list)[1].align, 'R');
  EXPECT_TRUE(w->columns(list)[2].icons);
  EXPECT_EQ(w->property(list, PropColumnText, 1), "Name");
  EXPECT_EQ(w->propertyInt(list, PropVisibleRows), 4);  // 52 units high, a heading row, rows of 10
}

// A list's headings come from the structure, its cells from the procedure: a
// source that fills other columns than the structure declares is refused.
TEST(Window, AListSourceMustFillTheColumnsTheStructureDeclares) {
  struct Source : ListSource {
    int count;
    std::set<int> icons;
    Source(int c, std::set<int> i) : count(c), icons(std::move(i)) {}
    int rows() const override { return 0; }
    int columns() const override { return count; }
    std::string cell(int, int) const override { return {}; }
    bool showsIcons(int column) const override { return icons.contains(column); }
  };
  struct Case {
    int columns;
    std::set<int> icons;
    std::string error;  // empty: accepted
  };
  // Sample's list: "Name", "Amount", and an icon column.
  const Case cases[] = {
      {3, {3}, ""},
      {4, {3}, "Sample: the list ?List has 3 columns in its structure, 4 in its procedure"},
      {2, {}, "Sample: the list ?List has 3 columns in its structure, 2 in its procedure"},
      {3, {}, "Sample: column 3 of the list ?List has icons in its structure (ICON), none in its procedure"},
      {3, {1, 3}, "Sample: column 1 of the list ?List has icons in its procedure, none in its structure (no ICON)"},
  };
  for (const Case& c : cases) {
    auto w = LoadWindow("Sample");
    const int list = w->find("?List");
    Source source(c.columns, c.icons);
    if (c.error.empty()) {
      EXPECT_NO_THROW(w->setListSource(list, &source));
      EXPECT_EQ(w->listSource(list), &source);
      continue;
    }
    try {
      w->setListSource(list, &source);
      ADD_FAILURE() << "accepted: " << c.error;
    } catch (const StructureError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_EQ(w->listSource(list), nullptr);
  }
}

TEST(Window, OnlyTheChosenTabShowsItsControls) {
  auto w = LoadWindow("Sample");
  int sheet = w->find("?Sheet"), city = w->find("SAM:City"), second = w->find("?SecondText");
  EXPECT_TRUE(w->isVisible(city));
  EXPECT_FALSE(w->isVisible(second));
  w->storeProperty(sheet, PropSelected, "2");
  EXPECT_FALSE(w->isUsable(city));
  EXPECT_TRUE(w->isVisible(second));
  // Hiding or disabling a holder reaches what it holds.
  w->storeProperty(w->find("?NotesGroup"), PropDisabled, "1");
  EXPECT_TRUE(w->isVisible(w->find("SAM:Notes")));
  EXPECT_FALSE(w->isUsable(w->find("SAM:Notes")));
}

TEST(Window, ControlsMadeAndRemovedAtRunTime) {
  auto w = LoadWindowFromText("WINDOW\n  BUTTON \"a\"\nEND\n", "T");
  EXPECT_EQ(w->createControl(101, ControlKind::Box), 101);
  EXPECT_EQ(w->createControl(0, ControlKind::Image, 101), 102);
  EXPECT_THROW(w->createControl(101, ControlKind::Box), std::logic_error);
  EXPECT_EQ(w->createControl(110, ControlKind::Line), 110);
  w->destroyControl(101);  // takes the image it holds along
  EXPECT_EQ(w->control(101), nullptr);
  EXPECT_EQ(w->control(102), nullptr);
  // The controls after the removed ones are still found by their numbers.
  ASSERT_NE(w->control(110), nullptr);
  EXPECT_EQ(w->control(110)->kind, ControlKind::Line);
  ASSERT_NE(w->control(1), nullptr);
  EXPECT_EQ(w->control(1)->kind, ControlKind::Button);
  w->destroyControl(110);
  EXPECT_EQ(w->lastControl(), 1);
  EXPECT_EQ(w->createControl(101, ControlKind::Box), 101);
  EXPECT_EQ(w->control(101)->kind, ControlKind::Box);
}

// A structure is read once; every window loaded from it starts as the
// structure has it, whatever became of the windows loaded before.
TEST(Window, EachLoadStartsFromItsStructure) {
  StringVariable name(20), city(15);
  auto first = LoadWindow("Sample", {.byLabel = {{"SAM:Name", &name}}});
  const int text = first->find("SAM:Name"), sheet = first->find("?Sheet");
  first->storeProperty(0, PropText, "Changed");
  first->storeProperty(sheet, PropSelected, "2");
  first->bind(first->find("SAM:City"), &city);
  first->destroyControl(first->find("?OkButton"));
  EXPECT_EQ(first->createControl(900, ControlKind::Box), 900);

  auto second = LoadWindow("Sample", {}, {}, "Other");
  EXPECT_EQ(second->name(), "Other");
  EXPECT_EQ(second->property(0, PropText), "Sample Window");
  EXPECT_EQ(second->propertyInt(sheet, PropSelected), 1);
  // Its controls are found by number as the structure's are.
  ASSERT_NE(second->control(text), nullptr);
  ASSERT_NE(first->control(text), nullptr);
  EXPECT_EQ(second->control(text)->variable, nullptr);
  EXPECT_EQ(second->control(second->find("SAM:City"))->variable, nullptr);
  EXPECT_NE(second->find("?OkButton"), 0);
  EXPECT_EQ(second->control(900), nullptr);
  // A structure that failed to load fails again.
  EXPECT_THROW(LoadWindow("NoSuchStructure"), StructureError);
  EXPECT_THROW(LoadWindow("NoSuchStructure"), StructureError);
  EXPECT_THROW(LoadWindow("Sample", {}, "NoSuchLabel"), StructureError);
}

}  // namespace
}  // namespace tolve::ui
