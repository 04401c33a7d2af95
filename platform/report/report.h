#pragma once
// Reports: the structure (paper, area, bands and their controls, in thousandths
// of an inch) and the engine that prints bands onto pages. A finished page goes
// to the page queue (its page spool) when a queue is bound (the preview and
// PropFlushPreview print them later), else straight to the printer target.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/page.h"
#include "platform/report/page_spool.h"
#include "platform/values/decimal.h"
#include "platform/values/distance.h"
#include "platform/values/variable.h"

namespace tolve::report {

enum class ControlKind {
  String,      // constant text, or a bound variable shown through its picture
  Text,        // wrapped text of a bound variable or a constant, over several lines
  Image,       // a picture from a file (text) or from a bound blob/memo variable
  Line,        // from (x, y) to (x + width, y + height)
  Box,         // outline in `color`, optional fill
  Check,       // a tick box showing a bound variable (ticked when not blank or zero), label in text
  PageNumber,  // the number of the page it is printed on, through its picture
  Sum,         // a running total of a bound variable over the detail bands
};

enum class SumFunction { Sum, Count, Average, Minimum, Maximum };
enum class SumReset { Report, Page, Group };

struct Control {
  int number = 0;  // control number in the structure (0: none)
  ControlKind kind = ControlKind::String;
  int x = 0, y = 0, width = 0, height = 0;  // relative to the band; 0 width/height: sized by the content
  std::string text;                         // constant text, image file name, check box label
  std::string use;                          // its USE label as written ("CHE:Amount", "?Total"), or empty
  Variable* variable = nullptr;             // bound variable
  std::string picture;                      // "@s15", "n$*10.2", "d1"...; empty: the variable's own text
  std::optional<Font> font;                 // the report's font when not set
  Rgb color = kBlack;
  std::optional<Rgb> fill;  // boxes: the fill colour
  Align align = Align::Left;
  int decimalOffset = 0;  // Decimal: the point's distance from the right edge
  int thickness = 10;     // lines and outlines
  bool hidden = false;
  std::optional<std::string> checkedValue;  // check boxes: ticked when the variable holds it
  // Sum controls: the function, when its total starts again, the group it
  // follows (Reset Group: a group's number) and the detail band it counts
  // (0: every detail band).
  SumFunction function = SumFunction::Sum;
  SumReset reset = SumReset::Report;
  int resetGroup = 0;
  int tallyBand = 0;
};

enum class BandKind { Form, PageHeader, PageFooter, GroupHeader, GroupFooter, Detail };

// The number of a report's detail band by custom (DETAIL ... NUMBER(-2)).
inline constexpr int kDetailBand = -2;

struct Band {
  BandKind kind = BandKind::Detail;
  int number = 0;    // detail bands are printed by number (PrintBand)
  std::string name;  // or by name
  // Form, page header and page footer: place on the paper. Detail, group
  // header and footer: x and y are an offset inside the area; the width, when
  // smaller than the area's, flows the bands across then down (labels).
  int x = 0, y = 0, width = 0, height = 0;  // height: the minimum; wrapped text makes a band taller
  std::vector<Control> controls;
};

// A group: its header prints before the first detail of each run of equal
// values of `breakOn`, its footer after the last.
struct Group {
  int number = 0;
  Variable* breakOn = nullptr;
  std::optional<Band> header;
  std::optional<Band> footer;
};

struct ReportLayout {
  int paperCode = 1;                                  // a PaperCode
  Distance paperWidth = Distance::thousandths(8500);  // set from the code unless custom
  Distance paperHeight = Distance::thousandths(11000);
  Rect area{500, 500, 7500, 10000};  // where details flow
  Font font;                         // the default font
  std::optional<Band> form;          // printed first on every page, under everything
  std::optional<Band> pageHeader;
  std::optional<Band> pageFooter;
  std::vector<Group> groups;  // outermost first
  std::vector<Band> details;
  // What the label definition moved every control by: the labels' edges move with them.
  int shiftX = 0, shiftY = 0;
  int copies = 1;
  bool collate = false;
  std::string title;  // the print job's name
};

class Report {
 public:
  explicit Report(ReportLayout layout);
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // The structure; changes before the first band prints shape the report
  // (paper, area, band sizes, places of controls).
  ReportLayout& layout() { return layout_; }
  Band* detail(int number);
  Band* detail(std::string_view name);
  // Every control of the report in structure order, for changes by number.
  Control* control(int number);
  // Every variable the report's controls are bound to (hidden ones too) and
  // its groups break on, once each: what printing its bands reads.
  std::vector<const Variable*> variables();
  // How far down a band its shown controls reach: a string one line of its
  // font below its top, a wrapped text, line, box or picture its height.
  int contentBottom(const Band& band) const;
  // Moves everything the report prints by (dx, dy): the bands placed on the
  // paper and the area the details flow in.
  void shift(int dx, int dy);
  // Paper by code; 256 keeps the width and height set for it.
  void setPaper(int code);

  // Finished pages are kept in the report's page spool (page_spool.h) and
  // named in `queue`; they go when the report is closed. Pages only to be
  // printed (`toPreview` false) are held in memory under such names instead
  // until it is closed: flushPreview() prints them as it prints spooled
  // pages. Without a queue the pages go to the printer target as they are
  // finished.
  void setPreviewQueue(std::vector<std::string>* queue, bool toPreview = true);

  // Prints a detail band with the variables' current values; group breaks,
  // page breaks, headers and footers follow from it. False when a page could
  // not be recorded or printed (see error()).
  bool printBand(int number);
  bool printBand(std::string_view name);
  // Ends the report's last page: footers of the groups still open, the page
  // footer. Nothing when no band has been printed since the last page.
  bool endPage();
  // Prints the pages named in the queue through the printer target
  // (its copies and collation) as one job.
  bool flushPreview();
  // Properties by number (PropFlushPreview, PropPaperSize, PropPaperWidth and
  // PropPaperHeight in tenths of a millimetre).
  bool setProperty(int prop, std::string_view value);
  std::string property(int prop) const;
  // Properties of the report's parts by number, with the window runtime's
  // property numbers: part 0 is the report itself (its place and size are the
  // area the details flow in), else a control or a band by its number.
  // PropXPos, PropYPos, PropWidth, PropHeight, PropText, PropPicture and
  // PropHide. False (or empty) for a part or property the report lacks.
  bool setPartProperty(int part, int prop, std::string_view value);
  std::string partProperty(int part, int prop);

  // Ends a job printing page by page (its last page is printed first) and
  // drops the report's queued pages. Also done by the destructor.
  bool close();

  int pageNumber() const { return pageNumber_; }  // of the page being made, or the last made
  int pagesFinished() const { return pagesFinished_; }
  const std::string& error() const { return error_; }

 private:
  struct Tally {
    Decimal total;
    Decimal best;
    int64_t count = 0;
  };

  Band* findDetail(int number, std::string_view name);
  Band* band(int number);
  bool printDetail(const Band& band);
  bool printFlowing(const Band& band, bool counts = false);
  bool startPage();
  bool finishPage();
  // Draws a band with its top left corner at (left, top) on the paper; its
  // texts stay inside `cell`, the label or band they belong to.
  void draw(const Band& band, Distance left, Distance top, Rect cell);
  // For each control of the band sized by its text, where it must stop (in
  // the band): a blank short of the next control to its right on its line;
  // kNoStop when none is.
  static constexpr int kNoStop = 1 << 30;
  const std::vector<int>& rightStops(const Band& band);
  std::vector<int> measureStops(const Band& band) const;
  struct StopsKept {
    const Band* band;
    size_t signature;
    std::vector<int> stops;
  };
  std::vector<StopsKept> stopsKept_;
  // A band placed on the paper (form, page header, footer): its box, to the
  // paper's edge where it has no size.
  Rect paperBox(const Band& band) const;
  // A band's height on the page: at least its own, taller where wrapped text needs it.
  Distance measure(const Band& band) const;
  std::vector<std::string> wrap(const Control& c, const std::string& text) const;
  std::string valueText(const Control& c) const;
  bool ticked(const Control& c) const;
  std::string sumText(const Control& c) const;
  void tally(const Band& detail);
  void resetTallies(SumReset reset, int group);
  void forEachSum(const std::function<void(const Control&, Tally&)>& fn);
  bool deliver(const Page& page);
  bool fail(std::string message);
  std::vector<Control*> allControls();
  const Font& fontOf(const Control& c) const { return c.font ? *c.font : layout_.font; }

  ReportLayout layout_;
  std::vector<std::string>* queue_ = nullptr;
  std::unique_ptr<PageSpool> spool_;
  bool queueToFiles_ = true;
  std::map<std::string, Page, std::less<>> held_;  // the pages of a queue not previewed, by name
  std::unique_ptr<class PrintSession> direct_;
  std::optional<Page> page_;
  int pageNumber_ = 0;
  int pagesFinished_ = 0;
  // The flow of bands on the page being made: where the next band goes down
  // the area, and the row of bands flowing across (labels) and its height.
  Distance cursorY_;
  int column_ = 0;
  Distance rowTop_, rowHeight_;
  bool bandOnPage_ = false;
  std::vector<std::optional<std::string>> groupValues_;  // per group, the value of the run open
  std::vector<std::pair<const Control*, Tally>> tallies_;
  // Footers print after the next record is in the buffer: their bound
  // controls show the values of the last detail printed, kept here.
  std::vector<const Control*> footerControls_;
  bool footerControlsKnown_ = false;
  std::map<const Control*, std::string> lastValues_;
  void rememberFooterValues();
  const std::string* remembered(const Control& c) const;
  std::string wrappedText(const Control& c) const;
  std::string error_;
  bool closed_ = false;
};

}  // namespace tolve::report
