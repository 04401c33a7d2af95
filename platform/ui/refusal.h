#pragma once
// What a field says when it refuses what the user typed: its name as the user
// knows it and what it takes - the largest (or smallest) value a number holds,
// as its picture and its variable allow, or the form of a date, a time or a
// pattern. The runtime shows it when a refusal is not handled otherwise (the
// default action of EVENT:Rejected), with the typed text kept for correction.
//
//   Refusal r = describeRefusal(w, amount, "999999.99", RejectPicture);
//   // r.caption "Value Too Large",
//   // r.text "999999.99 is too large for Pay Exactly.|The largest value it takes is $99,999.99."
#include <string>
#include <string_view>

namespace tolve::ui {

class Window;

// The name of a field as the user sees it: the text of the nearest prompt
// before it that names it ("&Company Name:" gives "Company Name"), else the
// title of the group box it stands in, else its USE label without its prefix
// ("CHE:Amount": "Amount").
std::string fieldName(const Window& w, int control);

struct Refusal {
  std::string caption;
  std::string text;  // lines separated by "|", as ShowMessage takes them
};
// What to say about `typed`, refused by control `control` for `reason` (a RejectReason).
Refusal describeRefusal(const Window& w, int control, std::string_view typed, int reason);

}  // namespace tolve::ui
