#pragma once
// The program's texts for menus, message boxes and file dialogs, turned into
// what Qt shows. Program text is Windows-1252; Qt's is Unicode.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace tolve::ui::qt {

// Windows-1252 <-> Qt.
QString toQt(std::string_view cp1252);
std::string fromQt(const QString& s);

// A window text: "%%" shows as one "%".
QString windowText(std::string_view cp1252);

// A message text: "|" starts a new line.
QString messageText(std::string_view cp1252);

// One item of a popup menu text "item|item|...": "-" alone is a separator;
// a leading "~" greys the item, a leading "+" checks it, a leading "-" makes it
// an unchecked check item; "&" marks the mnemonic as in any menu text.
struct PopupItem {
  QString text;
  bool separator = false;
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
};
std::vector<PopupItem> parsePopup(std::string_view cp1252);

// A file dialog filter "Name|*.ext|Other|*.a;*.b" as Qt's "Name (*.ext);;Other (*.a *.b)".
QString fileFilter(std::string_view cp1252);

}  // namespace tolve::ui::qt
