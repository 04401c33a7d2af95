#pragma once
// How a window's controls lie over one another on Qt. The structures were
// drawn for dialogs that put the first-declared control on top, and they use
// sheets, group boxes, panels and pictures as frames behind what they hold
// (a list may be declared before the sheet drawn around it). So, decided once
// for every window when it is built:
//  - frames (sheets, group and option boxes, panels, boxes, lines, pictures)
//    lie beneath texts (strings, prompts), and texts beneath the controls
//    the user works (entries, lists, buttons, checks, regions...), which are
//    see-through where they draw nothing (a region over a picture);
//  - within each of these, a control whose place holds another's whole place
//    frames it and lies beneath it (a sheet beneath the panel on it);
//  - elsewhere the control declared first is on top;
//  - a picture that would cover a control on a sheet's page lies beneath
//    the sheet (the sheet's controls lie on its pages, not beside it).
// No sheet, group box or picture hides a control it frames or takes its
// clicks. The toolbar stays over everything; a control made at run time goes
// on top of what is there, in the order made. A text takes no click of its
// own unless it alerts a mouse key or shows a tip: a click on it reaches what
// lies beneath (the tab of a sheet a hint runs over, a region).
//
//   stackControls(v);       // after every control of the structure is placed
//   letClicksThrough(v, n); // whenever a text's alert keys or tip change
#include "platform/ui/qt/view.h"

namespace tolve::ui::qt {

void stackControls(View& v);
void letClicksThrough(View& v, int n);

}  // namespace tolve::ui::qt
