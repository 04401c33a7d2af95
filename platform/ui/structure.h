#pragma once
// The text format of window (and report) structures: one record per line.
//
//   ! a comment (also "#"); blank lines are skipped; a line ending in "\" goes on
//   ! on the next line
//   WINDOW "Caption" AT(0,0,316,200) FONT("Arial",8) TIMER(300) SYSTEM
//     BUTTON "&OK" AT(10,10,40,14) USE(?OkButton) DEFAULT
//     12 ENTRY AT(60,30,80,10) USE(MAI:FirstName) PICTURE(@s15) REQ
//     SHEET AT(2,2,300,180) USE(?Sheet)
//       TAB "General" USE(?Tab1)
//         STRING "Name:" AT(8,20)
//       END
//     END
//   END
//
// A record is: an optional number, its kind (a word), an optional text in double
// quotes ("" inside it stands for one "), then attributes: words, each with an
// optional argument list in parentheses. Arguments are separated by commas and
// may be empty; an argument is a quoted text or any run of characters other
// than "," and ")" (spaces around it are dropped), so @n$10.2, ?Ok and
// MAI:FirstName need no quotes. Records of container kinds (the caller says
// which) hold the records up to their matching END.
//
// The parser knows no kinds; the window loader (window.h) and the report loader
// give the records their meaning.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolve::ui {

struct Attribute {
  std::string name;               // upper case
  std::vector<std::string> args;  // as written, quotes removed
  bool hasArgs = false;           // written with parentheses
  std::string arg(size_t i) const { return i < args.size() ? args[i] : std::string(); }
};

struct Record {
  std::string kind;                   // upper case
  std::optional<int> number;          // explicit number written before the kind
  std::optional<std::string> text;    // the quoted text
  std::vector<Attribute> attributes;  // in written order
  std::vector<Record> children;       // records of a container
  int line = 0;                       // line of the source where the record starts

  const Attribute* attribute(std::string_view name) const;  // first one of that name (any case)
  bool has(std::string_view name) const { return attribute(name) != nullptr; }
};

class StructureError : public std::runtime_error {
 public:
  StructureError(const std::string& where, int line, const std::string& what);
  int line() const { return line_; }

 private:
  int line_;
};

// Parses a whole text into its top-level records. `where` names the source in
// errors ("windows/BrowseMAIL.win"). Throws StructureError with the line.
std::vector<Record> parseStructure(std::string_view text, std::string_view where,
                                   const std::function<bool(std::string_view kind)>& isContainer);

}  // namespace tolve::ui
