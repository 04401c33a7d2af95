#pragma once
// The program's texts for menus, message boxes and file dialogs, turned into
// what Qt shows. Program text is Windows-1252; Qt's is Unicode.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/backend.h"

class QWidget;

namespace tolve::ui::qt {

// Windows-1252 <-> Qt.
QString toQt(std::string_view cp1252);
std::string fromQt(const QString& s);

// A window text: "%%" shows as one "%".
QString windowText(std::string_view cp1252);

// A control's text as Qt's access keys read it: "&&" and a lone "&" (before
// a blank, a sign or the end) show as "&"; "&" before a letter or digit marks
// the access key. accessKeyText("&Name & Address") is "&Name && Address".
QString accessKeyText(const QString& text);
// What such a text shows where no access key is drawn (a window's title, a
// text with no control to reach): "&Name && Address" is "Name & Address".
QString withoutAccessKeys(const QString& text);
// A window's title: its text as shown, "&&" and a lone "&" as "&".
QString titleText(std::string_view cp1252);

// A window text in the "Symbol" face: its character codes stand for that
// face's signs (0xB9 not equal, 0xB3 greater or equal, 0xAE an arrow...), shown
// as the Unicode characters of those signs, since no such face is at hand here.
QString symbolText(std::string_view codes);
bool isSymbolFace(std::string_view face);

// File dialog filters ("PDF Files", "*.PDF"), ("Text", "*.txt;*.csv") as Qt's
// "PDF Files (*.PDF *.pdf);;Text (*.txt *.TXT *.csv *.CSV)": names match
// without regard to case, as the program has always expected.
QString fileFilter(const std::vector<FileFilter>& filters);

// The extension a file saved under `filters` takes when its name has none:
// the first filter's, in lower case ("*.CSV" gives "csv"); empty when that
// filter names no single extension ("*.*", "*.txt;*.csv").
QString defaultSuffix(const std::vector<FileFilter>& filters);

// The save dialog: the file the user chooses to write (empty when none),
// asked before an existing one is replaced; a name typed without an
// extension takes its filter's (defaultSuffix), so "report" is "report.pdf".
QString chooseFileToSave(QWidget* parent, const QString& title, const QString& start,
                         const std::vector<FileFilter>& filters);

}  // namespace tolve::ui::qt
