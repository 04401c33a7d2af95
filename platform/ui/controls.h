#pragma once
// Control kinds with their type codes (PropType), and the control record a
// window holds for each of its controls.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/structure.h"

namespace tolve {
class Variable;
}

namespace tolve::ui {

enum class ControlKind : int {
  None = 0,
  VariableString = 1,  // STRING showing a variable through a picture
  String = 2,          // STRING with constant text
  Image = 3,
  Region = 4,  // mouse-sensitive area
  Line = 5,
  Box = 6,
  Entry = 8,
  Button = 9,
  Prompt = 10,
  Option = 11,  // option group of radios
  Check = 12,
  Group = 13,
  List = 14,
  Combo = 15,
  Spin = 16,
  Text = 17,  // multi-line text
  Menu = 19,
  Item = 20,  // menu item
  Radio = 21,
  MenuBar = 22,
  ToolBar = 23,
  Progress = 35,
  Sheet = 37,
  Tab = 38,
  Panel = 39,
};

// The keyword of a kind in structures ("ENTRY"), and back (None when unknown).
std::string kindKeyword(ControlKind k);
ControlKind kindFromKeyword(std::string_view word);

// Controls that take the user's input and so take part in the accept-all pass.
bool takesInput(ControlKind k);
// Controls that can hold the focus.
bool takesFocus(ControlKind k);
// Kinds that hold other controls (up to END in structures).
bool isContainerKind(ControlKind k);

struct Control {
  int number = 0;
  ControlKind kind = ControlKind::None;
  int parent = 0;                // the control that holds it (sheet, tab, group, menu...), 0 = the window
  std::string use;               // USE label as written ("?OkButton", "MAI:FirstName"), may be empty
  Variable* variable = nullptr;  // the bound variable, if any
  std::string shown;             // what the control shows now (its display text)
  // A text the user typed that the control refused (its RejectReason, 0:
  // none): it stays shown, for correction, while the variable keeps
  // `refusedOver`'s value; the accept-all pass stops on it again.
  int refused = 0;
  std::string refusedOver;
  bool separator = false;             // a menu separator (has number 0 and is not addressable)
  std::vector<Attribute> attributes;  // as written in the structure (flags such as STD, VALUE, COLUMN)
  // Properties by (Prop, index); see props.h.
  std::map<std::pair<int, int>, std::string> props;
};

}  // namespace tolve::ui
