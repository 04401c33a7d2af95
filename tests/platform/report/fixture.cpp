/*
 * Gives the report tests names to print, an environment to print in and ways to read a page back.
 * SetUp makes the GUI application before a test measures text, then a fresh folder and a fake
 * printer; TearDown sets another fake as the backend and lets the folder go. The page helpers look
 * only at text runs, and findRun's pointer leads into the page passed in, so that page must
 * outlive it.
 */
#include "fixture.h"

#include <cstdio>

#include "platform/values/decimal.h"
#include "tests/support/gui_app.h"

namespace tolve::report::testing {

const std::vector<Name>& names() {
  static const std::vector<Name> all = [] {
    std::vector<Name> v;
    const char* states[] = {"CA", "NY", "TX"};
    for (int i = 1; i <= 27; ++i) {
      char last[16];
      std::snprintf(last, sizeof last, "Last%02d", i);
      // 9 names per state, in order.
      v.push_back(
          Name{"First" + std::to_string(i), last, "City" + std::to_string(i), states[(i - 1) / 9], i * 10000 + 25});
    }
    return v;
  }();
  return all;
}

void NameBuffer::load(const Name& n) {
  first = n.first;
  last = n.last;
  city = n.city;
  state = n.state;
  amount = Decimal::fromUnits(n.amountCents, 2);
}

void ReportTest::SetUp() {
  tolve::testing::ensureGuiApp();
  folder_.emplace("report");
  dir = folder_->path;
  ASSERT_FALSE(dir.empty());
  printer = FakePrinter::install();
}

void ReportTest::TearDown() {
  PrinterTarget::instance().setBackend(std::make_shared<FakePrinter>());
  folder_.reset();
}

std::vector<PlacedText> texts(const Page& page) {
  std::vector<PlacedText> out;
  for (const PageItem& item : page.items)
    if (auto* t = std::get_if<TextRun>(&item)) out.push_back({t->text, t->x, t->y});
  return out;
}

const TextRun* findRun(const Page& page, const std::string& text) {
  for (const PageItem& item : page.items)
    if (auto* t = std::get_if<TextRun>(&item)) {
      // Only leading blanks are dropped, so "   1" is found as "1"; a trailing blank still makes
      // the texts differ, and the first match wins.
      std::string s = t->text;
      while (!s.empty() && s.front() == ' ') s.erase(s.begin());
      if (s == text) return t;
    }
  ADD_FAILURE() << "no text \"" << text << "\" on the page";
  return nullptr;
}

}  // namespace tolve::report::testing
