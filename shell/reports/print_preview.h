#pragma once
// The print preview of a list report's recorded pages: one page at a zoom or
// a grid of thumbnails, page moves, jump to a page, delete and mark pages,
// then print all pages, the marked or unmarked ones or a range, or leave
// without printing. It works on the caller's page queue (page-file names in
// page order): it only removes entries, and what is left when it returns
// PreviewPrint is what the caller prints.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolve {

enum PrintPreviewResult : int {
  PreviewPrint = 1,  // the user confirmed printing
  PreviewNoPrint = 2,
};

// Shows the preview (windows/PrintPreview.win). With `keepCaption` false and a
// caption that is not blank, the window's caption becomes `caption`. Returns
// PreviewPrint or PreviewNoPrint and leaves it in ProcedureResponse too. An
// empty queue shows nothing and returns PreviewNoPrint. A confirmed print
// always leaves at least one page in the queue. It opens on a whole page at
// the screen's height (or at the size the user last left it), every report
// alike; the zoom menu then shows a page at a zoom. `whereTo`, when given,
// is asked once the user confirmed printing (the printer dialog): false (a
// Cancel there) goes back to the preview, every page kept.
int PrintPreview(std::vector<std::string>& pages, std::string_view caption, bool keepCaption = false,
                 const std::function<bool()>& whereTo = {});

// Controls the preview makes at run time beside its structure's own: the
// page shown at a zoom in its box, and thumbnail k (0, 1, ...) as image
// PreviewThumbImage + k in box PreviewThumbBox + k.
inline constexpr int PreviewPageBox = 101, PreviewPageImage = 102, PreviewMeasureImage = 100;
inline constexpr int PreviewThumbBox = 104, PreviewThumbImage = 204;

// Asks for a page (1..pageCount); the current page when cancelled.
int JumpToPage(int currentPage, int pageCount);

// Edits how many thumbnails are shown across and down (1..10 each).
void ReportDisplayLayout(long& across, long& down);

// Writes "Page <n> of <count>" (centred in 19 characters) over the first
// "Page xxxxx of xxxxx" of each page file, at most once per page. A page file
// that cannot be read or has no placeholder is left as it is.
void NumberPages(const std::vector<std::string>& pages);

}  // namespace tolve
