#pragma once
// The program's texts for menus, message boxes and file dialogs, turned into
// what Qt shows. Program text is Windows-1252; Qt's is Unicode.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/backend.h"

namespace tolve::ui::qt {

// Windows-1252 <-> Qt.
QString toQt(std::string_view cp1252);
std::string fromQt(const QString& s);

// A window text: "%%" shows as one "%".
QString windowText(std::string_view cp1252);

// A window text in the "Symbol" face: its character codes stand for that
// face's signs (0xB9 not equal, 0xB3 greater or equal, 0xAE an arrow...), shown
// as the Unicode characters of those signs, since no such face is at hand here.
QString symbolText(std::string_view codes);
bool isSymbolFace(std::string_view face);

// File dialog filters ("PDF Files", "*.PDF"), ("Text", "*.txt;*.csv") as Qt's
// "PDF Files (*.PDF *.pdf);;Text (*.txt *.TXT *.csv *.CSV)": names match
// without regard to case, as the program has always expected.
QString fileFilter(const std::vector<FileFilter>& filters);

}  // namespace tolve::ui::qt
