#pragma once
// A finished report page: a display list of text runs, lines, boxes and images,
// every place and size in thousandths of an inch from the paper's top left.
// Pages are saved as page files (our own compact binary format) so that a
// report's pages can wait in a page queue for the preview or the printer; a
// report's own queue keeps them in its page spool (page_spool.h), whose page
// names save() and load() take as they take a file's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolve::report {

// 0xRRGGBB.
using Rgb = uint32_t;
constexpr Rgb kBlack = 0x000000;
constexpr Rgb kWhite = 0xFFFFFF;

struct Font {
  std::string face = "Arial";
  double size = 10;  // points
  bool bold = false, italic = false, underline = false, strikeOut = false;
  friend bool operator==(const Font&, const Font&) = default;
};

enum class Align : uint8_t { Left, Right, Center, Decimal };

// A rectangle on the page (or in a band).
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// One line of text drawn in its box; the text is Windows-1252 as the program
// holds it, stored byte for byte so a placeholder can be rewritten in place.
// A run with a clip draws no ink outside it: the report engine gives every
// run its control's box within the label and the paper, and cuts the text to
// the characters that fit.
struct TextRun {
  int x = 0, y = 0, width = 0, height = 0;
  std::string text;
  Font font;
  Rgb color = kBlack;
  Align align = Align::Left;  // Decimal is resolved by the engine into Left
  std::optional<Rect> clip = std::nullopt;
};

struct LineItem {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int thickness = 10;
  Rgb color = kBlack;
};

struct BoxItem {
  int x = 0, y = 0, width = 0, height = 0;
  int thickness = 10;
  std::optional<Rgb> border = kBlack;  // none: no outline
  std::optional<Rgb> fill;             // none: not filled
};

// An image as encoded bytes (PNG, JPEG, BMP, GIF...), drawn scaled to its box.
struct ImageItem {
  int x = 0, y = 0, width = 0, height = 0;
  std::string data;
};

using PageItem = std::variant<TextRun, LineItem, BoxItem, ImageItem>;

struct Page {
  int width = 8500, height = 11000;  // the paper
  std::vector<PageItem> items;       // in drawing order

  // Page files. save() returns false, leaving any file of that name as it
  // was, when the file cannot be written completely;
  // load() returns nothing for a file that is missing, damaged or not a page file.
  bool save(const std::string& path) const;
  static std::optional<Page> load(const std::string& path);
  std::string serialize() const;
  static std::optional<Page> deserialize(std::string_view bytes);
};

// The page's texts top to bottom, left to right: the runs that share a line
// joined by one blank, one line of output per line of the page, each ended by "\n".
std::string pageText(const Page& page);

}  // namespace tolve::report
