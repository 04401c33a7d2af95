// Names of events, keys, properties and control kinds.
#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/props.h"

namespace tolve::ui {

// Searches the table from the top. An event without an entry still gets a usable text, its number
// after the prefix, so a message never comes out empty when an enumerator is added before its
// name.
std::string eventName(Event e) {
  static const std::pair<Event, const char*> names[] = {
      {Event::None, "None"},
      {Event::Accepted, "Accepted"},
      {Event::NewSelection, "NewSelection"},
      {Event::ScrollUp, "ScrollUp"},
      {Event::ScrollDown, "ScrollDown"},
      {Event::PageUp, "PageUp"},
      {Event::PageDown, "PageDown"},
      {Event::ScrollTop, "ScrollTop"},
      {Event::ScrollBottom, "ScrollBottom"},
      {Event::Locate, "Locate"},
      {Event::MouseDown, "MouseDown"},
      {Event::MouseUp, "MouseUp"},
      {Event::MouseIn, "MouseIn"},
      {Event::MouseOut, "MouseOut"},
      {Event::MouseMove, "MouseMove"},
      {Event::AlertKey, "AlertKey"},
      {Event::PreAlertKey, "PreAlertKey"},
      {Event::Dragging, "Dragging"},
      {Event::Drag, "Drag"},
      {Event::Drop, "Drop"},
      {Event::ScrollDrag, "ScrollDrag"},
      {Event::TabChanging, "TabChanging"},
      {Event::Rejected, "Rejected"},
      {Event::Selected, "Selected"},
      {Event::CloseWindow, "CloseWindow"},
      {Event::CloseDown, "CloseDown"},
      {Event::OpenWindow, "OpenWindow"},
      {Event::LoseFocus, "LoseFocus"},
      {Event::GainFocus, "GainFocus"},
      {Event::Timer, "Timer"},
      {Event::Moved, "Moved"},
      {Event::Sized, "Sized"},
      {Event::Restored, "Restored"},
      {Event::Maximized, "Maximized"},
      {Event::Iconized, "Iconized"},
      {Event::Completed, "Completed"},
  };
  for (const auto& [ev, name] : names)
    if (ev == e) return std::string("EVENT:") + name;
  return "EVENT:" + std::to_string(static_cast<int>(e));
}

// Letter case is dropped and no KeyShift is added: 'c' and 'C' both give KeyA + 2, which is 0x43.
// A caller that needs the shift state must add it itself.
int keyCodeOf(char c) {
  // The character functions below are undefined for negative values, which a plain char above 127
  // can have; hence the cast first.
  unsigned char u = static_cast<unsigned char>(c);
  // The limit of 128 keeps out accented letters that a locale may count as alphabetic; their
  // distance from 'A' would give a code beyond the 26 letter keys.
  if (std::isalpha(u) && u < 128) return KeyA + (std::toupper(u) - 'A');
  if (std::isdigit(u)) return Key0 + (u - '0');
  if (c == ' ') return KeySpace;
  if (c == '\'') return KeyQuote;
  return 0;
}

// Splits the modifiers off the code, then names the key that is left. For example, 734 is 0x2DE:
// KeyCtrl is set and the low byte 0xDE is KeyQuote, which gives "KeyCtrlQuote".
std::string keyName(int code) {
  static const std::pair<int, const char*> names[] = {
      {KeyMouseLeftClick, "MouseLeftClick"},
      {KeyMouseRightClick, "MouseRightClick"},
      {KeyMouseCenterClick, "MouseCenterClick"},
      {KeyMouseLeftDouble, "MouseLeftDouble"},
      {KeyMouseRightDouble, "MouseRightDouble"},
      {KeyBackspace, "Backspace"},
      {KeyTab, "Tab"},
      {KeyEnter, "Enter"},
      {KeyEsc, "Esc"},
      {KeySpace, "Space"},
      {KeyPgUp, "PgUp"},
      {KeyPgDn, "PgDn"},
      {KeyEnd, "End"},
      {KeyHome, "Home"},
      {KeyLeft, "Left"},
      {KeyUp, "Up"},
      {KeyRight, "Right"},
      {KeyDown, "Down"},
      {KeyInsert, "Insert"},
      {KeyDelete, "Delete"},
      {KeyQuote, "Quote"},
  };
  if (code == 0) return "Key0x0";
  std::string prefix = "Key";
  int base = code;
  // The double clicks start at 0x1001 and must stay whole: cut to the low byte, KeyMouseLeftDouble
  // would be named as a plain left click. With a modifier added, as in 0x1101, such a code matches
  // no entry and is printed in hex.
  if (code < 0x1000) {
    // The order of these tests fixes the order of the words: 0x341 gives "KeyCtrlShiftA".
    if (code & KeyCtrl) prefix += "Ctrl";
    if (code & KeyAlt) prefix += "Alt";
    if (code & KeyShift) prefix += "Shift";
    base = code & 0xFF;
  }
  for (const auto& [c, name] : names)
    if (c == base) return prefix + name;
  if (base >= KeyA && base < KeyA + 26) return prefix + static_cast<char>('A' + base - KeyA);
  if (base >= Key0 && base < Key0 + 10) return prefix + static_cast<char>('0' + base - Key0);
  // The function keys count from 1, so 0x7B gives 0x7B - 0x70 + 1, or F12.
  if (base >= KeyF1 && base < KeyF1 + 12) return prefix + "F" + std::to_string(base - KeyF1 + 1);
  char buf[32];
  // Prints the full code rather than the base and drops the prefix built above, so the modifiers
  // survive in the digits: 0x2BA gives "Key0x2BA".
  std::snprintf(buf, sizeof buf, "Key0x%X", code);
  return buf;
}

// The property's number is the index into the table, so the entries must stand in the order of the
// enum. PropChoice shares its number with PropSelected and is therefore named "PropSelected".
std::string propName(Prop p) {
  static const char* const names[] = {
      "PropNone",           "PropType",         "PropText",       "PropUse",
      "PropScreenText",     "PropPicture",      "PropTip",        "PropMessage",
      "PropStatusZoneText", "PropStatusZones",  "PropIcon",       "PropIconList",
      "PropCursor",         "PropDisabled",     "PropHide",       "PropReadOnly",
      "PropRequired",       "PropDefault",      "PropImmediate",  "PropChecked",
      "PropTouched",        "PropAcceptAll",    "PropAlertKey",   "PropTimer",
      "PropAutoWidth",      "PropAutoHeight",   "PropFlat",       "PropXPos",
      "PropYPos",           "PropWidth",        "PropHeight",     "PropMinWidth",
      "PropMinHeight",      "PropMaxWidth",     "PropMaxHeight",  "PropMaximized",
      "PropIconized",       "PropResizable",    "PropSelected",   "PropItems",
      "PropVisibleRows",    "PropVScroll",      "PropHScroll",    "PropVScrollPos",
      "PropHScrollPos",     "PropRangeLow",     "PropRangeHigh",  "PropProgress",
      "PropFrom",           "PropColumnText",   "PropFontName",   "PropFontSize",
      "PropFontStyle",      "PropFontColor",    "PropColor",      "PropFillColor",
      "PropSelectedColor",  "PropImageData",    "PropDeferMoves", "PropHandle",
      "PropScreenWidth",    "PropScreenHeight",
  };
  // Stops the build when a property is added without a name, or the reverse. It compares only the
  // counts, so the position of a new entry has to be matched to the enum by hand.
  static_assert(sizeof(names) / sizeof(names[0]) == PropLast, "a name for every property");
  int i = static_cast<int>(p);
  // Properties travel as numbers, so one outside the enum can arrive; it must not index the table.
  // PropLast itself, 62, comes out as "Prop62".
  if (i >= 0 && i < PropLast) return names[i];
  return "Prop" + std::to_string(i);
}

namespace {
// Serves both directions, kind to keyword and keyword to kind. Two kinds share STRING, so the way
// back from that word is not unique and kindFromKeyword settles it.
const std::pair<ControlKind, const char*> kKinds[] = {
    {ControlKind::VariableString, "STRING"},
    {ControlKind::String, "STRING"},
    {ControlKind::Image, "IMAGE"},
    {ControlKind::Region, "REGION"},
    {ControlKind::Line, "LINE"},
    {ControlKind::Box, "BOX"},
    {ControlKind::Entry, "ENTRY"},
    {ControlKind::Button, "BUTTON"},
    {ControlKind::Prompt, "PROMPT"},
    {ControlKind::Option, "OPTION"},
    {ControlKind::Check, "CHECK"},
    {ControlKind::Group, "GROUP"},
    {ControlKind::List, "LIST"},
    {ControlKind::Combo, "COMBO"},
    {ControlKind::Spin, "SPIN"},
    {ControlKind::Text, "TEXT"},
    {ControlKind::Menu, "MENU"},
    {ControlKind::Item, "ITEM"},
    {ControlKind::Radio, "RADIO"},
    {ControlKind::MenuBar, "MENUBAR"},
    {ControlKind::ToolBar, "TOOLBAR"},
    {ControlKind::Progress, "PROGRESS"},
    {ControlKind::Sheet, "SHEET"},
    {ControlKind::Tab, "TAB"},
    {ControlKind::Panel, "PANEL"},
};
}  // namespace

// A kind without an entry, such as None, gives an empty text.
std::string kindKeyword(ControlKind k) {
  for (const auto& [kind, word] : kKinds)
    if (kind == k) return word;
  return "";
}

// Ignores letter case by raising a copy of the word to capitals, the form the table holds. An
// unknown word gives None.
ControlKind kindFromKeyword(std::string_view word) {
  std::string up(word);
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Must come before the search: VariableString stands first in the table and would win. As a
  // result a VariableString turned into its keyword and back becomes a String.
  if (up == "STRING") return ControlKind::String;
  for (const auto& [kind, w] : kKinds)
    if (up == w) return kind;
  return ControlKind::None;
}

// Differs from takesFocus in which part of a radio group counts: here it is the Option, since
// pressing a radio sets its option's value, and the Radio is left out.
bool takesInput(ControlKind k) {
  switch (k) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::Combo:
    case ControlKind::Check:
    case ControlKind::Option:
      return true;
    default:
      return false;
  }
}

// Here the single Radio counts and its Option does not. List, Button and Sheet can hold the focus
// too, although takesInput refuses them.
bool takesFocus(ControlKind k) {
  switch (k) {
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Spin:
    case ControlKind::Combo:
    case ControlKind::Check:
    case ControlKind::Radio:
    case ControlKind::List:
    case ControlKind::Button:
    case ControlKind::Sheet:
      return true;
    default:
      return false;
  }
}

// Only the kinds listed count as containers; Box and Panel fall to the default despite their look,
// and so does a menu's Item. A new kind is no container until it is added here.
bool isContainerKind(ControlKind k) {
  switch (k) {
    case ControlKind::Option:
    case ControlKind::Group:
    case ControlKind::Sheet:
    case ControlKind::Tab:
    case ControlKind::Menu:
    case ControlKind::MenuBar:
    case ControlKind::ToolBar:
      return true;
    default:
      return false;
  }
}

}  // namespace tolve::ui
