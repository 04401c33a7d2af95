#pragma once
// Properties of windows, controls and the system target, read and set by
// number (GetProperty / SetProperty). Values are text; numbers are their
// decimal text ("1", "-5"). A property never set reads as "" (0 as a number).
// Some properties are indexed: PropAlertKey (slot 1..255), PropIconList (icon
// n), PropStatusZoneText (zone n), PropColumnText (column n of a list).
#include <string>

namespace tolve::ui {

enum Prop : int {
  PropNone = 0,
  // Identity and text.
  PropType = 1,        // control kind type code (read only); 0 for no such control
  PropText,            // caption of the window, text of a control, file of an image
  PropUse,             // the USE label of a control ("?OkButton", "MAI:FirstName") (read only)
  PropScreenText,      // what the control shows now (read only)
  PropPicture,         // display and entry picture of a control ("@s20")
  PropTip,             // tool tip
  PropMessage,         // status-bar message shown while the control has the focus
  PropStatusZoneText,  // window: text of status-bar zone n (index)
  PropStatusZones,     // window: number of status-bar zones (read only)
  PropIcon,            // icon file of a window or button; system target: default window icon
  PropIconList,        // list: icon file n (index 1..)
  PropCursor,          // mouse cursor over the window or control ("" = arrow)
  // State.
  PropDisabled,
  PropHide,
  PropReadOnly,
  PropRequired,
  PropDefault,    // the default button (Enter presses it)
  PropImmediate,  // list/entry: report every change at once
  PropChecked,    // menu item check mark
  PropTouched,    // control's value changed by the user since the last display
  PropAcceptAll,  // window: an accept-all pass is running (read only for programs)
  PropAlertKey,   // window or control: alert key in slot n (index 1..255); 0 clears
  PropTimer,      // window: timer interval in hundredths of a second; 0 stops it
  PropAutoWidth,
  PropAutoHeight,
  PropFlat,
  // Position and size in dialog units; the window's are its own on the screen.
  PropXPos,
  PropYPos,
  PropWidth,
  PropHeight,
  PropMinWidth,  // window: the smallest size the user can give it
  PropMinHeight,
  PropMaxWidth,  // window: largest size; image: natural (drawn) size
  PropMaxHeight,
  PropMaximized,
  PropIconized,
  PropResizable,
  // Lists, sheets, spins, progress.
  PropSelected,  // list: highlighted row (1..), sheet: chosen tab (1..), option: chosen radio
  PropChoice = PropSelected,
  PropItems,        // list: rows it holds now (read only)
  PropVisibleRows,  // list: rows that fit in its height (read only)
  PropVScroll,      // 1 = vertical scroll bar shown
  PropHScroll,
  PropVScrollPos,  // scroll thumb position 0..100 (image: pixels scrolled)
  PropHScrollPos,
  PropRangeLow,  // spin, progress
  PropRangeHigh,
  PropProgress,    // progress bar value when it is bound to no variable
  PropFrom,        // combo or list: fixed items "a|b|c"
  PropColumnText,  // list: heading of column n (index)
  // Look.
  PropFontName,
  PropFontSize,
  PropFontStyle,  // weight 400 normal, 700 bold; + FontItalic, + FontUnderline
  PropFontColor,  // colours are 0xRRGGBB as numbers; -1 = none (the system's)
  PropColor,      // background
  PropFillColor,  // box fill
  PropSelectedColor,
  PropImageData,  // image: picture bytes to show instead of a file
  // System target (control 0 of no window, see SetSystemProperty).
  PropDeferMoves,  // number of control moves to collect before applying them
  PropHandle,      // native handle (backend specific)
  // Window (read only): the largest own area the window can have on its
  // screen (the screen less its panels, the window's frame, menu and status
  // bars), in the window's dialog units; 0 where the backend has no screen.
  PropScreenWidth,
  PropScreenHeight,
  PropLast
};

constexpr int FontNormal = 400;
constexpr int FontBold = 700;
constexpr int FontItalic = 0x1000;
constexpr int FontUnderline = 0x2000;
constexpr int ColorNone = -1;
// A width or height of this value asks for the control's natural size.
constexpr long DefaultExtent = -2147483647L - 1;

// "PropText" and so on.
std::string propName(Prop p);

}  // namespace tolve::ui
