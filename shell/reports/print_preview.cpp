/*
 * Shows recorded report pages as a grid of thumbnails or one zoomed page, and lets the user mark,
 * delete and pick the pages to print. PrintPreview wraps the caller's page list in a Preview,
 * whose run() opens the window; events reach accepted() and alertKey(), which change the current
 * page, grid or zoom and let refresh() bring the controls in line. Deleting a page or confirming a
 * partial print shortens the caller's own list, so what is left in it is what gets printed.
 * NumberPages writes page numbers into the page files, and two small windows ask for a page or a
 * grid.
 */
#include "shell/reports/print_preview.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <functional>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/report/page.h"
#include "platform/report/render.h"
#include "platform/ui/keys.h"
#include "platform/ui/modal_window.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"
#include "shell/dictionary/globals.h"
#include "shell/positions/window_position.h"
#include "shell/reports/report_texts.h"
#include "windows/JumpToPage.h"
#include "windows/PrintPreview.h"
#include "windows/ReportDisplayLayout.h"

namespace tolve {

namespace {

// The preview's result as the response it leaves: printing completes the call.
Response ResponseOf(int result) { return result == PreviewPrint ? Response::Completed : Response::Cancelled; }

constexpr const char* kPreview = "PrintPreview";
constexpr const char* kPrintLabel = "PrintWindow";

// Preview window controls.
namespace ctl = win::PrintPreview;
// These controls are not kept between views: the code creates and destroys them as the zoom and
// grid change.
constexpr int kPageBox = PreviewPageBox, kPageImage = PreviewPageImage, kMeasureImage = PreviewMeasureImage;
// First ids of two runs, one id per grid cell. The layout window allows 10 by 10, so 100 ids from
// each of them must stay free of other controls.
constexpr int kThumbBox = PreviewThumbBox, kThumbImage = PreviewThumbImage;
// Print window controls.
namespace printing = win::PrintPreview::PrintWindow;

// The values choice_ takes in the print window; selected() treats a value it does not name as all
// pages.
enum PrintChoice { AllPages = 1, MarkedPages = 2, UnmarkedPages = 3, RangeOfPages = 4 };

// The order is that of the items in zoomMenu(), which casts an item's position to this type and
// back.
enum class Zoom { None, PageWidth, Z50, Z75, Z100, Z200, Z300 };

// 19 characters, the exact text NumberPages looks for; its replacement is padded to the same
// length.
constexpr std::string_view kPlaceholder = "Page xxxxx of xxxxx";
constexpr const char* kZoomCursor = "Zoom.cur";
// How far one arrow key moves a zoomed page, in the window's units.
constexpr long kScrollDown = 51, kScrollAcross = 52;

// The spin boxes of these windows take a value past their range as its
// nearest end, as their arrows would, and show it: their refusals need no
// message.
ui::AfterEvent afterClamping() {
  return ui::CurrentEvent() == ui::Event::Rejected ? ui::AfterEvent::SkipDefault : ui::AfterEvent::CarryOutDefault;
}

// Pads both sides to exactly `width`, an odd space going to the right: "Page 1 of 12" has 12
// characters, so in 19 it gets 3 spaces before and 4 after. Longer text is cut at the end.
std::string centred(const std::string& s, size_t width) {
  if (s.size() >= width) return s.substr(0, width);
  const size_t left = (width - s.size()) / 2;
  return std::string(left, ' ') + s + std::string(width - s.size() - left, ' ');
}

// Five digits at most, so that "Page " and " of " with two numbers never exceed the 19 characters
// of the placeholder.
std::string number5(long n) {
  std::string s = std::to_string(n);
  return s.size() > 5 ? s.substr(0, 5) : s;
}

// Page pictures as PNG bytes, rendered once per page and resolution.
class PictureCache {
 public:
  // Returns empty bytes when there is no Qt application to render with or the page file does not
  // load. That empty result is stored too, so a failed page is not tried again at that resolution.
  // Entries are not refreshed when a page file changes.
  std::string png(const std::string& file, int dpi) {
    auto key = std::make_pair(file, dpi);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::string bytes;
    if (QGuiApplication::instance()) {
      if (std::optional<report::Page> page = report::Page::load(file)) {
        QImage image = report::renderImage(*page, dpi);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        bytes.assign(data.constData(), static_cast<size_t>(data.size()));
      }
    }
    cache_[key] = bytes;
    return bytes;
  }

 private:
  std::map<std::pair<std::string, int>, std::string> cache_;
};

// The state and event handling of one preview window. Pages are numbered from 1 in current_ and in
// the method arguments, and from 0 in queue_ and marks_, hence the many "- 1". The methods that
// touch controls need w_, so they may run only once run() has set it.
class Preview {
 public:
  // Keeps a reference to the caller's list, which must outlive this object and shows the caller
  // each page removed. The marks start out all false, one per page.
  Preview(std::vector<std::string>& pages, std::function<bool()> whereTo)
      : queue_(pages), marks_(pages.size(), false), whereTo_(std::move(whereTo)) {}

  int run(std::string_view caption, bool keepCaption);

 private:
  // `page` must lie from 1 to the size of the list. Trailing spaces are cut because the entries
  // may be padded.
  std::string file(long page) const { return std::string(text::trimRight(queue_[static_cast<size_t>(page - 1)])); }
  bool zoomed() const { return zoom_ != Zoom::None; }
  // True when the current page is the one page in view. Deleting and marking act on current_ and
  // are refused in a larger grid, where the user could not tell which page is meant.
  bool onePageShown() const { return zoomed() || (across_.value() == 1 && down_.value() == 1); }
  long windowWidth() const { return ui::GetPropertyInt(*w_, 0, ui::PropWidth); }
  long windowHeight() const { return ui::GetPropertyInt(*w_, 0, ui::PropHeight); }
  // The pages show below the toolbar, which lies on the window's client area.
  long top() const {
    const ui::ControlPosition bar = ui::GetControlPosition(*w_, ctl::PreviewToolbar);
    return bar.y + bar.height;
  }
  // Keeps the toolbar above pages that scroll under it.
  void keepToolbarOnTop() {
    ui::SetControlPosition(*w_, ctl::PreviewToolbar, ui::GetControlPosition(*w_, ctl::PreviewToolbar));
  }

  void measurePage();
  // Sizes the window to show a whole page at the screen's height.
  void fitToScreen();
  void showPage(int image, long page, int dpi);
  void refresh();
  void removeThumbnails();
  void removeSingleView();
  void placeThumbnails();
  void fillThumbnails();
  void applyZoom();
  void showZoomedPage();
  void placeZoomedImage();
  void showMarkState();
  void deleteCurrentPage();
  void toggleMark();
  void askPrintRange();
  bool selected(long page, int choice) const;
  void dropUnselectedPages(int choice);
  void zoomMenu();
  void scroll(long dv, long dh);
  void clampSpin(int control);
  // The handling of a press or a spin box's value, and of a key or a click on a page.
  void accepted(ui::ModalWindow& preview, int control);
  void alertKey(int control);
  void setEnabled(int control, bool on) { ui::SetProperty(*w_, control, ui::PropDisabled, on ? 0L : 1L); }

  std::vector<std::string>& queue_;
  // Runs parallel to queue_: an entry erased from one must be erased from the other at the same
  // place.
  std::vector<bool> marks_;
  std::function<bool()> whereTo_;  // asked once printing is confirmed
  ui::Window* w_ = nullptr;        // the preview window while run() shows it
  PictureCache pictures_;
  long current_ = 1;
  // The size of queue_ as a signed number; whoever erases pages has to update it.
  long count_ = 0;
  LongVariable across_, down_;
  // The grid the present thumbnail controls were made for, 0 by 0 when there are none. refresh()
  // compares it with across_ and down_ to see whether to build anew.
  long builtAcross_ = 0, builtDown_ = 0;
  // The number of thumbnail cells that exist, also the step of the page buttons; 0 while a page is
  // zoomed.
  long slots_ = 0;
  bool singleBuilt_ = false;
  Zoom zoom_ = Zoom::None;
  // Size of the zoomed picture relative to the natural size in pageWidth_ and pageHeight_.
  double factor_ = 1;
  long pageWidth_ = 0, pageHeight_ = 0;
  // Height over width of page 1, applied to every thumbnail cell.
  double ratio_ = 1;
  // How many pages are marked; when it is not 0, the print window enables its marked and unmarked
  // choices.
  long marked_ = 0;
  long vScroll_ = 0, hScroll_ = 0;
  LongVariable choice_, from_, to_;
  // Set when the user has confirmed printing and whereTo_ did not refuse; run() turns it into its
  // result.
  bool confirmed_ = false;
};

// The image data is what is drawn; the file's name goes along as the control's text.
void Preview::showPage(int image, long page, int dpi) {
  const std::string name = file(page);
  ui::SetProperty(*w_, image, ui::PropImageData, pictures_.png(name, dpi));
  ui::SetProperty(*w_, image, ui::PropText, name);
}

// Must run before fitToScreen() and any placing of pages, which divide by ratio_ or multiply by
// the sizes found here. Page 1 stands for all pages.
void Preview::measurePage() {
  // The natural size of page 1's picture, in dialog units: the backend's when
  // it knows it, else the paper at screen resolution in the usual units.
  std::optional<report::Page> first = report::Page::load(file(1));
  // Paper sizes are in thousandths of an inch, with letter paper assumed when page 1 does not
  // load.
  const double paperW = first ? first->width : 8500, paperH = first ? first->height : 11000;
  // A hidden control that exists just long enough to be asked for the size of its picture.
  ui::CreateControl(*w_, kMeasureImage, ui::ControlKind::Image);
  ui::SetProperty(*w_, kMeasureImage, ui::PropHide, 1L);
  showPage(kMeasureImage, 1, 96);
  pageWidth_ = ui::GetPropertyInt(*w_, kMeasureImage, ui::PropMaxWidth);
  pageHeight_ = ui::GetPropertyInt(*w_, kMeasureImage, ui::PropMaxHeight);
  ui::DestroyControl(*w_, kMeasureImage);
  if (pageWidth_ <= 0 || pageHeight_ <= 0) {
    // Letter paper: 8500 * 96 / 1000 is 816 pixels, and 816 / 1.375 gives 593 units; the height is
    // 1056 pixels, and 1056 / 1.75 gives 603. The ratio is then about 1.017.
    pageWidth_ = static_cast<long>(paperW * 96 / 1000 / 1.375);
    pageHeight_ = static_cast<long>(paperH * 96 / 1000 / 1.75);
  }
  ratio_ = static_cast<double>(pageHeight_) / static_cast<double>(std::max(1L, pageWidth_));
}

void Preview::fitToScreen() {
  const long roomW = ui::GetPropertyInt(*w_, 0, ui::PropScreenWidth);
  // A few units short of the screen's height: the window manager's frame may
  // be a little larger than the backend can know before it is shown.
  const long roomH = ui::GetPropertyInt(*w_, 0, ui::PropScreenHeight) - 6;
  if (roomW <= 0 || roomH <= 0) return;  // no screen to fit
  // The screen's height; as wide as a whole page at that height needs (the
  // thumbnail's cell: the room below the toolbar, less the cells' gaps), and
  // never narrower than the structure, whose toolbar holds every button.
  const long design = ui::GetPropertyInt(*w_, 0, ui::PropWidth);
  // Has to match what placeThumbnails() subtracts for a single row, where 3 * 1 - 1 makes the 2;
  // otherwise the width chosen here would not fit the page's height.
  const long pageH = roomH - 18 - 2;  // as the thumbnails take it
  // With roomH 400 and a ratio of 1.017, pageH is 380, the page is 373 wide and the window wants
  // 376. A narrower structure width raises nothing, a wider one wins, and the screen's width caps
  // both.
  const long width = std::min(roomW, std::max(design, static_cast<long>(static_cast<double>(pageH) / ratio_) + 2 + 1));
  // The size first, then the place for it (the backend keeps a window whole on its screen).
  ui::SetProperty(*w_, 0, ui::PropWidth, width);
  ui::SetProperty(*w_, 0, ui::PropHeight, roomH);
  ui::SetProperty(*w_, 0, ui::PropXPos, (roomW - width) / 2);
  ui::SetProperty(*w_, 0, ui::PropYPos, 0L);
}

void Preview::removeThumbnails() {
  // Boxes and images were created in pairs, so they go in pairs, counted by slots_ and not by the
  // grid now asked for.
  for (long k = 0; k < slots_; ++k) {
    ui::DestroyControl(*w_, kThumbBox + static_cast<int>(k));
    ui::DestroyControl(*w_, kThumbImage + static_cast<int>(k));
  }
  slots_ = 0;
  // A grid of 0 by 0 differs from any real one, so the next refresh without zoom creates the
  // thumbnails again.
  builtAcross_ = builtDown_ = 0;
}

void Preview::removeSingleView() {
  // Makes the call harmless when no zoomed page is up, as on each refresh of the grid.
  if (!singleBuilt_) return;
  ui::DestroyControl(*w_, kPageImage);
  ui::DestroyControl(*w_, kPageBox);
  singleBuilt_ = false;
}

// Sizes all cells alike, as large as the grid allows while keeping the page's shape, and sets them
// out row by row from the top left. The controls for across * down cells must already exist.
void Preview::placeThumbnails() {
  const long across = across_.value(), down = down_.value();
  // Each cell is followed by a gap of 3, less 1 overall: two across in a width of 400 leaves (400
  // - 5) / 2 = 197 per cell, at x 1 and 201.
  long cellW = (windowWidth() - (3 * across - 1)) / across;
  long cellH = (windowHeight() - 18 - (3 * down - 1)) / down;
  // A page relatively taller than its cell is limited by the height, so the width shrinks to suit;
  // otherwise the width is the limit and the height follows.
  if (cellW > 0 && ratio_ > static_cast<double>(cellH) / static_cast<double>(cellW))
    cellW = static_cast<long>(static_cast<double>(cellH) / ratio_);
  else
    cellH = static_cast<long>(static_cast<double>(cellW) * ratio_);
  // Many cells in a small window can work out at zero or less; a control still gets at least one
  // unit.
  cellW = std::max(1L, cellW);
  cellH = std::max(1L, cellH);
  long y = top() + 1;
  int k = 0;
  for (long row = 0; row < down; ++row, y += cellH + 3) {
    long x = 1;
    for (long col = 0; col < across; ++col, ++k, x += cellW + 3) {
      // Box and image share one place, the box giving the white sheet and black edge behind the
      // picture.
      for (int c : {kThumbBox + k, kThumbImage + k}) ui::SetControlPosition(*w_, c, {x, y, cellW, cellH});
      ui::SetProperty(*w_, kThumbBox + k, ui::PropColor, 0L);
      ui::SetProperty(*w_, kThumbBox + k, ui::PropFillColor, 0xFFFFFFL);
      ui::SetProperty(*w_, kThumbImage + k, ui::PropCursor, kZoomCursor);
    }
  }
}

// Puts pages from current_ on into the cells. Cells past the last page are hidden, not destroyed,
// so paging back can show them again without a rebuild.
void Preview::fillThumbnails() {
  long lastShown = current_;
  for (long k = 0; k < slots_; ++k) {
    const long page = current_ + k;
    const int box = kThumbBox + static_cast<int>(k), image = kThumbImage + static_cast<int>(k);
    if (page > count_) {
      ui::SetProperty(*w_, box, ui::PropHide, 1L);
      ui::SetProperty(*w_, image, ui::PropHide, 1L);
    } else {
      // A page alone in the window is rendered at twice the resolution of the small ones in a
      // grid.
      showPage(image, page, slots_ == 1 ? 72 : 36);
      ui::SetProperty(*w_, box, ui::PropHide, 0L);
      ui::SetProperty(*w_, image, ui::PropHide, 0L);
      lastShown = page;
    }
  }
  if (count_ > 1) {
    setEnabled(ctl::PreviousPage, current_ != 1);
    setEnabled(ctl::NextPage, count_ >= current_ + slots_);
  }
  // With 6 pages in a grid of 4, starting at page 5 shows "Pages 5-6 of 6"; starting at page 6
  // shows "Page 6 of 6".
  std::string zone =
      slots_ == 1 || current_ == count_
          ? "Page " + std::to_string(current_) + " of " + std::to_string(count_)
          : "Pages " + std::to_string(current_) + "-" + std::to_string(lastShown) + " of " + std::to_string(count_);
  ui::SetProperty(*w_, 0, ui::PropStatusZoneText, zone, 5);
}

// Sets factor_ and the zoom's status text from zoom_. The zoomed image must exist, since its
// horizontal scroll bar is switched here.
void Preview::applyZoom() {
  struct Mode {
    Zoom zoom;
    double factor;
    const char* text;
  };
  static const Mode modes[] = {{Zoom::Z50, 0.5, "Zoom (50%%)"},
                               {Zoom::Z75, 0.75, "Zoom (75%%)"},
                               {Zoom::Z100, 1, "Zoom (100%%)"},
                               {Zoom::Z200, 2, "Zoom (200%%)"},
                               {Zoom::Z300, 3, "Zoom (300%%)"}};
  if (zoom_ == Zoom::PageWidth) {
    // The picture becomes as wide as the window, so there is nothing to scroll sideways: a window
    // of 400 and a page of 593 give about 0.67.
    factor_ = static_cast<double>(windowWidth()) / static_cast<double>(std::max(1L, pageWidth_));
    ui::SetProperty(*w_, kPageImage, ui::PropHScroll, 0L);
    ui::SetProperty(*w_, 0, ui::PropStatusZoneText, "Page Width", 2);
    return;
  }
  for (const Mode& m : modes) {
    if (m.zoom != zoom_) continue;
    factor_ = m.factor;
    ui::SetProperty(*w_, kPageImage, ui::PropHScroll, 1L);
    ui::SetProperty(*w_, 0, ui::PropStatusZoneText, ui::shownText(m.text), 2);
  }
}

// Moves the picture under the toolbar by negative offsets to scroll it. The order matters: the
// offsets are limited first, then used for the position, then shown in the scroll bars.
void Preview::placeZoomedImage() {
  const long width = static_cast<long>(static_cast<double>(pageWidth_) * factor_),
             height = static_cast<long>(static_cast<double>(pageHeight_) * factor_);
  // The limit is the part of the picture that does not fit. A height of 603 in a space of 300
  // allows 303, so a sixth press of the down key, asking for 306, stops at 303. A picture that
  // fits stays at 0.
  vScroll_ = std::clamp(vScroll_, 0L, std::max(0L, height - (windowHeight() - top())));
  hScroll_ = std::clamp(hScroll_, 0L, std::max(0L, width - windowWidth()));
  ui::SetProperty(*w_, kPageImage, ui::PropMaxWidth, width);
  ui::SetProperty(*w_, kPageImage, ui::PropMaxHeight, height);
  ui::SetControlPosition(*w_, kPageImage, {-hScroll_, top() - vScroll_, width, height});
  keepToolbarOnTop();
  ui::SetProperty(*w_, kPageImage, ui::PropVScrollPos, vScroll_);
  ui::SetProperty(*w_, kPageImage, ui::PropHScrollPos, hScroll_);
}

void Preview::showZoomedPage() {
  // Comes first because both the resolution and the size below depend on factor_.
  applyZoom();
  // 50% asks for 48 dpi and 200% for 192; 300% would be 288 and is held to 200, the image control
  // stretching the picture to its full size.
  showPage(kPageImage, current_, std::clamp(static_cast<int>(96 * factor_), 36, 200));
  ui::SetProperty(*w_, 0, ui::PropStatusZoneText, "Page " + std::to_string(current_) + " of " + std::to_string(count_),
                  5);
  placeZoomedImage();
  if (count_ > 1) {
    setEnabled(ctl::PreviousPage, current_ != 1);
    setEnabled(ctl::NextPage, current_ != count_);
  }
}

void Preview::showMarkState() {
  const bool marked = marks_[static_cast<size_t>(current_ - 1)];
  ui::SetProperty(*w_, ctl::MarkPage, ui::PropIcon, marked ? "Cross.ico" : "Tick.ico");
  ui::SetProperty(*w_, ctl::MarkPage, ui::PropMessage, marked ? "Unmark Page" : "Mark Page");
  ui::SetProperty(*w_, 0, ui::PropStatusZoneText, marked ? "Marked" : "", 4);
}

// Brings the controls in line with current_, zoom_ and the grid, and may be called after any
// change to them. Just one of the two views exists at a time: each branch removes the other's
// controls before creating its own.
void Preview::refresh() {
  // Callers may leave current_ past the end, for instance after a deletion; it is put right here
  // before it is used as an index.
  current_ = std::clamp(current_, 1L, std::max(1L, count_));
  if (!zoomed()) {
    removeSingleView();
    // Controls are created only for a changed grid. Paging or resizing reuses them and merely
    // places and fills them again.
    if (across_.value() != builtAcross_ || down_.value() != builtDown_) {
      removeThumbnails();
      const long n = across_.value() * down_.value();
      for (long k = 0; k < n; ++k) {
        ui::CreateControl(*w_, kThumbBox + static_cast<int>(k), ui::ControlKind::Box);
        ui::CreateControl(*w_, kThumbImage + static_cast<int>(k), ui::ControlKind::Image);
        // A click on an image arrives as an alert key, which alertKey() turns into a zoom.
        ui::AlertKey(*w_, kThumbImage + static_cast<int>(k), ui::KeyMouseLeftClick);
      }
      slots_ = n;
      builtAcross_ = across_.value();
      builtDown_ = down_.value();
    }
    placeThumbnails();
    keepToolbarOnTop();
    fillThumbnails();
    ui::SetProperty(*w_, 0, ui::PropStatusZoneText, "No Zoom", 2);
    if (slots_ == 1) showMarkState();
    return;
  }
  removeThumbnails();
  if (!singleBuilt_) {
    ui::CreateControl(*w_, kPageBox, ui::ControlKind::Box);
    ui::SetProperty(*w_, kPageBox, ui::PropColor, 0L);
    ui::SetProperty(*w_, kPageBox, ui::PropFillColor, 0xFFFFFFL);
    ui::CreateControl(*w_, kPageImage, ui::ControlKind::Image);
    ui::SetProperty(*w_, kPageImage, ui::PropVScroll, 1L);
    ui::SetProperty(*w_, kPageImage, ui::PropHScroll, 1L);
    ui::SetProperty(*w_, kPageImage, ui::PropColor, 0xFFFFFFL);
    ui::SetProperty(*w_, kPageImage, ui::PropCursor, kZoomCursor);
    ui::AlertKey(*w_, kPageImage, ui::KeyMouseLeftClick);
    singleBuilt_ = true;
    // Scrolling starts at the top left when the zoomed view is built, and is then kept while the
    // user pages or changes the zoom factor.
    vScroll_ = hScroll_ = 0;
  }
  ui::SetControlPosition(*w_, kPageBox, {0, top(), windowWidth(), windowHeight() - top()});
  showZoomedPage();
  showMarkState();
}

void Preview::deleteCurrentPage() {
  // The last page left stays: a preview without pages could only print nothing.
  if (count_ <= 1) {
    ui::SoundBeep();
    return;
  }
  const size_t i = static_cast<size_t>(current_ - 1);
  // A deleted page takes its mark with it, so the marked count stays true.
  if (marks_[i]) --marked_;
  queue_.erase(queue_.begin() + static_cast<long>(i));
  marks_.erase(marks_.begin() + static_cast<long>(i));
  --count_;
  // The page before the deleted one is shown next: deleting page 3 of 5 shows page 2 of 4.
  // Deleting page 1 shows the page that took its place.
  if (current_ != 1) --current_;
}

void Preview::toggleMark() {
  const size_t i = static_cast<size_t>(current_ - 1);
  marks_[i] = !marks_[i];
  marked_ += marks_[i] ? 1 : -1;
  showMarkState();
}

// Whether a page belongs to the print choice. It reads marks_ by position, so marks_ must still
// match the list when it is called. The range includes both ends; From after To selects nothing.
bool Preview::selected(long page, int choice) const {
  const bool marked = marks_[static_cast<size_t>(page - 1)];
  switch (choice) {
    case MarkedPages:
      return marked;
    case UnmarkedPages:
      return !marked;
    case RangeOfPages:
      return page >= from_.value() && page <= to_.value();
    default:
      return true;
  }
}

// Shows the print window and leaves the answer in confirmed_. Each opening starts from all pages,
// while the range typed last is kept. Pages are dropped only after both this window and whereTo_
// have agreed.
void Preview::askPrintRange() {
  choice_ = AllPages;
  confirmed_ = false;
  ui::ModalWindow pw(kPreview, {.inOrder = {&to_, &from_, &choice_}}, kPrintLabel);
  pw.open();
  if (marked_ != 0) {
    ui::SetProperty(*pw, printing::MarkedPages, ui::PropDisabled, 0L);
    ui::SetProperty(*pw, printing::UnmarkedPages, ui::PropDisabled, 0L);
  }
  // Set at each opening, since deleting pages lowers the highest page allowed.
  for (int spin : {printing::Print_To, printing::Print_From}) ui::SetProperty(*pw, spin, ui::PropRangeHigh, count_);
  pw.run([&] {
    switch (ui::CurrentEvent()) {
      case ui::Event::Rejected: {
        const int c = ui::CurrentEventControl();
        if (c == printing::Print_To || c == printing::Print_From) {
          LongVariable& v = c == printing::Print_To ? to_ : from_;
          // A value above the range becomes the highest page, any other refused value the lowest.
          v = ui::RejectCode() == ui::RejectRangeHigh ? ui::GetPropertyInt(*pw, c, ui::PropRangeHigh)
                                                      : ui::GetPropertyInt(*pw, c, ui::PropRangeLow);
          ui::DisplayControls(*pw, c, c);
        }
        break;
      }
      case ui::Event::Accepted:
        if (ui::CurrentEventControl() == printing::PrintOk) {
          long chosen = 0;
          // Counts the pages the choice would print before accepting it, so an empty print cannot
          // close the window.
          for (long p = 1; p <= count_; ++p) chosen += selected(p, static_cast<int>(choice_.value())) ? 1 : 0;
          if (chosen == 0) {
            // A choice that leaves no page (a range with From after To, say)
            // prints nothing: say so and let the user choose again.
            const ReportDisplayStrings& t = reportDisplayStrings();
            ui::ShowMessage(t.NothingToPrntText, t.NothingToPrntTitle, ui::IconWarning, ui::ButtonOk);
            break;
          }
          confirmed_ = true;
          pw.close();
        } else if (ui::CurrentEventControl() == printing::PrintCancel) {
          confirmed_ = false;
          pw.close();
        }
        break;
      default:
        break;
    }
    // After each event, not just a change of choice, the two range boxes are enabled for a page
    // range and disabled for the rest.
    const bool range = choice_.value() == RangeOfPages;
    ui::SetProperty(*pw, printing::Print_To, ui::PropDisabled, range ? 0L : 1L);
    ui::SetProperty(*pw, printing::Print_From, ui::PropDisabled, range ? 0L : 1L);
    ui::DisplayControls(*pw, 0, 0);
    return afterClamping();
  });
  // Where the pages go is asked before any is let go: a Cancel there keeps the preview whole.
  if (confirmed_ && whereTo_ && !whereTo_()) confirmed_ = false;
  if (confirmed_ && choice_.value() != AllPages) dropUnselectedPages(static_cast<int>(choice_.value()));
}

// Deletes the files of the pages not chosen and takes them out of the list, so the caller prints
// what remains.
void Preview::dropUnselectedPages(int choice) {
  // From the last page down: erasing page p shifts only the pages behind it, which have been
  // tested already, so the numbers still to come stay right.
  for (long p = count_; p >= 1; --p) {
    if (selected(p, choice)) continue;
    std::error_code ec;
    // With the error code given, a file that cannot be removed raises no exception, and its page
    // leaves the list all the same.
    std::filesystem::remove(file(p), ec);
    queue_.erase(queue_.begin() + (p - 1));
    marks_.erase(marks_.begin() + (p - 1));
  }
  count_ = static_cast<long>(queue_.size());
}

void Preview::zoomMenu() {
  static const char* items[] = {"No Zoom", "Page Width", "50%%", "75%%", "100%%", "200%%", "300%%"};
  std::string menu;
  for (int i = 0; i < 7; ++i) {
    // The separator is not counted in the menu's answer, so answers 1 to 7 match the seven items.
    if (i == 1) menu += "|-";
    if (i > 0) menu += "|";
    // Marks the zoom in use.
    if (static_cast<int>(zoom_) == i) menu += "+";
    menu += ui::shownText(items[i]);
  }
  const int chosen = ui::PopupMenu(menu);
  // Anything else means no item was picked, and the zoom stays.
  if (chosen < 1 || chosen > 7) return;
  // Answer 4 is "75%%", at index 3, which is Zoom::Z75.
  zoom_ = static_cast<Zoom>(chosen - 1);
  refresh();
}

void Preview::scroll(long dv, long dh) {
  // The grid does not scroll, and its image control does not exist then.
  if (!singleBuilt_) return;
  vScroll_ += dv;
  hScroll_ += dh;
  placeZoomedImage();
}

// Replaces a refused value with the nearer end of the box's own range and shows it; the caller
// refreshes the grid.
void Preview::clampSpin(int control) {
  LongVariable& v = control == ctl::Preview_Across ? across_ : down_;
  v = ui::RejectCode() == ui::RejectRangeHigh ? ui::GetPropertyInt(*w_, control, ui::PropRangeHigh)
                                              : ui::GetPropertyInt(*w_, control, ui::PropRangeLow);
  ui::DisplayControls(*w_, control, control);
}

void Preview::accepted(ui::ModalWindow& preview, int control) {
  switch (control) {
    case ctl::PrintButton:
      askPrintRange();
      // Not confirmed covers a cancel in either dialog: the preview stays open with its pages.
      if (confirmed_)
        preview.close();
      else
        refresh();
      break;
    case ctl::ExitButton:
      preview.close();
      break;
    case ctl::ZoomButton:
      zoomMenu();
      break;
    case ctl::JumpButton:
      // Gives back the current page when the user cancels, so no test is needed.
      current_ = JumpToPage(static_cast<int>(current_), static_cast<int>(count_));
      refresh();
      break;
    case ctl::LastPage:
      current_ = count_;
      // The posted press cannot move past the end, since current_ is already the last page; it
      // serves to refresh the view.
      ui::PostEvent(*w_, ui::Event::Accepted, ctl::NextPage);
      break;
    case ctl::NextPage:
      if (!zoomed()) {
        // Moves by a whole grid, if a page is there: of 10 pages in a grid of 4 it goes from 1 to
        // 5 to 9 and stays.
        if (current_ + slots_ <= count_) current_ += slots_;
      } else if (current_ < count_) {
        ++current_;
      }
      refresh();
      break;
    case ctl::PreviousPage:
      if (!zoomed())
        current_ = std::max(1L, current_ - slots_);
      else if (current_ > 1)
        --current_;
      refresh();
      break;
    case ctl::FirstPage:
      current_ = 1;
      // As with the last page, the posted press changes nothing on page 1 but refreshes.
      ui::PostEvent(*w_, ui::Event::Accepted, ctl::PreviousPage);
      break;
    case ctl::LayoutButton: {
      long across = across_.value(), down = down_.value();
      ReportDisplayLayout(across, down);
      across_ = across;
      down_ = down;
      ui::DisplayControls(*w_, 0, 0);
      refresh();
      break;
    }
    case ctl::DeletePage:
      if (onePageShown()) {
        deleteCurrentPage();
        refresh();
      }
      break;
    case ctl::MarkPage:
      if (onePageShown()) toggleMark();
      break;
    case ctl::Preview_Across:
    case ctl::Preview_Down:
      // A value typed into a spin box acts like its arrows.
      zoom_ = Zoom::None;
      refresh();
      break;
    default:
      break;
  }
}

// The page keys are posted as presses of the buttons, so both take the same path through
// accepted(). Arrow keys scroll a zoomed page, and a click switches between the grid and a zoomed
// page.
void Preview::alertKey(int control) {
  switch (ui::CurrentKeyCode()) {
    case ui::KeyPgUp:
      ui::PostEvent(*w_, ui::Event::Accepted, ctl::PreviousPage);
      break;
    case ui::KeyPgDn:
      ui::PostEvent(*w_, ui::Event::Accepted, ctl::NextPage);
      break;
    case ui::KeyUp:
      scroll(-kScrollDown, 0);
      break;
    case ui::KeyDown:
      scroll(kScrollDown, 0);
      break;
    case ui::KeyLeft:
      scroll(0, -kScrollAcross);
      break;
    case ui::KeyRight:
      scroll(0, kScrollAcross);
      break;
    case ui::KeyMouseLeftClick:
      if (control == kPageImage) {
        zoom_ = Zoom::None;
        refresh();
      } else if (control >= kThumbImage && control < kThumbImage + slots_) {
        // The cell's place is its distance from the first page shown: the third cell of a grid
        // starting at page 5 is page 7.
        current_ += control - kThumbImage;
        zoom_ = Zoom::PageWidth;
        refresh();
      }
      break;
    default:
      break;
  }
}

// Opens the window, handles its events until it closes and returns PreviewPrint or PreviewNoPrint.
// The setup order matters: w_ before any helper, the page measured before the window is sized, and
// a first refresh before events are handled.
int Preview::run(std::string_view caption, bool keepCaption) {
  count_ = static_cast<long>(queue_.size());
  // Leaves before a window is opened; measuring would need page 1.
  if (count_ == 0) return PreviewNoPrint;
  across_ = 1;
  down_ = 1;
  from_ = 1;
  to_ = 1;
  ui::ModalWindow preview(kPreview, {.inOrder = {&across_, &down_}});
  // Points into the local window, so it must not be used after run() returns.
  w_ = &*preview;
  ui::SetMouseCursor(ui::CursorWait);
  preview.open();
  const std::string_view shown = text::trimRight(caption);
  if (!keepCaption && !shown.empty()) ui::SetProperty(*w_, 0, ui::PropText, shown);
  ui::SetProperty(*w_, 0, ui::PropMinWidth, 315L);
  measurePage();
  // The size that fits the screen is just for a window with no saved position to restore.
  if (!RestoreWindowPosition("tolve.INI", kPreview, *w_)) fitToScreen();
  for (int key : {ui::KeyPgUp, ui::KeyPgDn, ui::KeyUp, ui::KeyDown, ui::KeyLeft, ui::KeyRight})
    ui::AlertKey(*w_, 0, key);
  NumberPages(queue_);  // before any page is drawn, so every picture shows its number
  current_ = 1;
  zoom_ = Zoom::None;  // one whole page in its window
  ui::SetMouseCursor(ui::CursorArrow);
  ui::DisplayControls(*w_, 0, 0);
  refresh();
  preview.run([&] {
    const int control = ui::CurrentEventControl();
    switch (ui::CurrentEvent()) {
      case ui::Event::Accepted:
        accepted(preview, control);
        break;
      case ui::Event::NewSelection:
        if (control == ctl::Preview_Across || control == ctl::Preview_Down) {
          zoom_ = Zoom::None;
          refresh();
        }
        break;
      case ui::Event::Rejected:
        if (control == ctl::Preview_Across || control == ctl::Preview_Down) {
          // The value is put in range before refresh() reads it to build the grid.
          clampSpin(control);
          zoom_ = Zoom::None;
          refresh();
        }
        break;
      case ui::Event::Sized:
        // Cell sizes, the page-width factor and the scroll limits all depend on the window's size.
        refresh();
        break;
      case ui::Event::CloseWindow:
        // The size the user left it at is the one it opens at next.
        SaveWindowPosition("tolve.INI", kPreview, *w_);
        break;
      case ui::Event::AlertKey:
        alertKey(control);
        break;
      default:
        break;
    }
    return afterClamping();
  });
  const int result = confirmed_ ? PreviewPrint : PreviewNoPrint;
  globals().ProcedureResponse = ResponseOf(result);
  return result;
}

}  // namespace

// The caller's list may come back shorter, and files of pages left out of a partial print are gone
// from disk. `whereTo` may be empty; otherwise a false answer returns the user to the preview.
int PrintPreview(std::vector<std::string>& pages, std::string_view caption, bool keepCaption,
                 const std::function<bool()>& whereTo) {
  Preview preview(pages, whereTo);
  const int result = preview.run(caption, keepCaption);
  // Covers the empty list too, for which run() returns before it sets the response.
  globals().ProcedureResponse = ResponseOf(result);
  return result;
}

// Returns the page asked for, from 1 to the page count, or `currentPage` unchanged when the window
// is cancelled or closed.
int JumpToPage(int currentPage, int pageCount) {
  namespace jump = win::JumpToPage;
  LongVariable page;
  page = currentPage;
  ui::ModalWindow w("JumpToPage", {.inOrder = {&page}});
  w.open();
  ui::SetProperty(*w, jump::Jump_Page, ui::PropRangeLow, 1L);
  ui::SetProperty(*w, jump::Jump_Page, ui::PropRangeHigh, static_cast<long>(std::max(1, pageCount)));
  ui::DisplayControls(*w, 0, 0);
  int result = currentPage;
  w.run([&] {
    if (ui::CurrentEvent() == ui::Event::Rejected && ui::CurrentEventControl() == jump::Jump_Page) {
      page = ui::RejectCode() == ui::RejectRangeHigh ? std::max(1, pageCount) : 1;
      ui::DisplayControls(*w, jump::Jump_Page, jump::Jump_Page);
    } else if (ui::CurrentEvent() == ui::Event::Accepted) {
      if (ui::CurrentEventControl() == jump::JumpOk) {
        // Limited once more on OK, whatever the variable holds by then; a count of 0 is taken as
        // 1.
        result = static_cast<int>(std::clamp<int64_t>(page.value(), 1, std::max(1, pageCount)));
        w.close();
      } else if (ui::CurrentEventControl() == jump::JumpCancel) {
        w.close();
      }
    }
    return afterClamping();
  });
  return result;
}

// Takes the present grid in its arguments and writes the new one back. The values are written
// however the window is closed, so closing it does not undo what was entered.
void ReportDisplayLayout(long& across, long& down) {
  namespace layout = win::ReportDisplayLayout;
  LongVariable a, d;
  a = across;
  d = down;
  ui::ModalWindow w("ReportDisplayLayout", {.inOrder = {&a, &d}});
  w.open();
  ui::DisplayControls(*w, 0, 0);
  w.run([&] {
    const int c = ui::CurrentEventControl();
    if (ui::CurrentEvent() == ui::Event::Rejected && (c == layout::Layout_Across || c == layout::Layout_Down)) {
      (c == layout::Layout_Across ? a : d) = ui::RejectCode() == ui::RejectRangeHigh ? 10 : 1;
      ui::DisplayControls(*w, c, c);
    } else if (ui::CurrentEvent() == ui::Event::Accepted && c == layout::LayoutOk) {
      w.close();
    }
    return afterClamping();
  });
  // Keeps the grid at 1 to 10 each way, so there is at least one thumbnail and no more than 100.
  across = std::clamp<long>(a.value(), 1, 10);
  down = std::clamp<long>(d.value(), 1, 10);
}

// Writes each page's place into its file. Running it again changes nothing on a page already
// numbered, as its placeholder is gone, so pages deleted later do not renumber the rest.
void NumberPages(const std::vector<std::string>& pages) {
  const long count = static_cast<long>(pages.size());
  for (long i = 1; i <= count; ++i) {
    const std::string name(text::trimRight(pages[static_cast<size_t>(i - 1)]));
    std::optional<report::Page> page = report::Page::load(name);
    // An unreadable page is passed over but still counts, so the pages after it keep their
    // numbers.
    if (!page) continue;
    const std::string numbered = centred("Page " + number5(i) + " of " + number5(count), kPlaceholder.size());
    for (report::PageItem& item : page->items) {
      // Page items are of several kinds; just text can hold the placeholder.
      auto* run = std::get_if<report::TextRun>(&item);
      if (!run) continue;
      const size_t at = run->text.find(kPlaceholder);
      if (at == std::string::npos) continue;
      run->text.replace(at, kPlaceholder.size(), numbered);
      // A file is rewritten only when its placeholder was found, and the search stops there, so
      // one placeholder per page is filled in.
      page->save(name);
      break;
    }
  }
}

}  // namespace tolve
