#pragma once
// Access keys: the character after a lone "&" in a control's text ("&City:"
// has C, "Names && Notes" none), the controls of a window that own each, what
// Alt with it does, and the letters a window's controls share.
//
// A button, check box or radio owns its key itself; a prompt's key goes to the
// control after it that takes the focus (its field); a group box's or option
// box's to the first control in it that takes the focus; a tab's chooses the
// tab; a menu of the menu bar opens. Alt with a key one control owns acts on it
// (a button is pressed, a check box toggled, a radio chosen); a key several own
// moves among them without pressing anything; a key none owns does nothing.
// The runtime carries this out (input::key) for every backend.
//
//   accessKeyOf("&City:")                   // 'C'
//   accessKeyHolders(window, 'C')           // the usable owners, in the window's order
//   accessKeyClashes(window)                // letters two controls shown together share
#include <string>
#include <string_view>
#include <vector>

namespace tolve::ui {

class Window;

// The access key of a text, upper case; 0 when it has none.
char accessKeyOf(std::string_view text);

struct AccessKey {
  enum class Act { Press, Focus, ChooseTab, OpenMenu };
  int control = 0;  // the control whose text holds the key
  int target = 0;   // what it acts on: the field a prompt names, the first control of a group, or the control
  Act act = Act::Focus;
  size_t at = 0;  // where `control` stands in the window's order
};

// The controls of `w` that own `key` and can take it now (shown and enabled,
// their field too), in the window's order.
std::vector<AccessKey> accessKeyHolders(const Window& w, char key);

// The control a prompt names: of those after it in the window's order that
// take the focus, up to the next prompt, the one whose field the prompt's
// words name ("&Transit:" names CHE:Transit, not the one-character symbol
// box before it), else the first; 0 when none follows.
int promptTarget(const Window& w, int prompt);

// Letters that controls which can show at the same time own together (controls
// on different tabs of one sheet never do), whatever is hidden or disabled
// now: each clash in the window's order, its controls in that order.
struct AccessKeyClash {
  char key = 0;
  std::vector<int> controls;
};
std::vector<AccessKeyClash> accessKeyClashes(const Window& w);

}  // namespace tolve::ui
