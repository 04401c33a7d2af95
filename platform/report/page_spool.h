#pragma once
// Where a report's queued pages wait for the preview or the printer: one
// unnamed file in the temporary folder (unnamed_file.h), so that no other
// process, and nothing after a crash or a kill, can read a page, which may
// carry a payee, an amount or a whole MICR line. A page in the queue is named
// by a text ("tolve-spool:3/page00001.tpg") that Page::load and Page::save
// understand for as long as its spool lives; a rewritten page (its page
// numbers) takes the name's place again. The pages go with the spool.
//
//   PageSpool spool;
//   std::string error;
//   const std::string name = spool.add(page.serialize(), error);  // empty on failure
//   std::optional<Page> back = Page::load(name);
//   // the spool destroyed: Page::load(name) finds nothing
//
// What runs killed before there was a spool left in the temporary folder is
// removed at start (abandoned_files.h).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tolve::report {

class PageSpool {
 public:
  PageSpool();
  ~PageSpool();
  PageSpool(const PageSpool&) = delete;
  PageSpool& operator=(const PageSpool&) = delete;

  // Keeps a page's bytes; its name, or empty with `error` (why, in words)
  // when the spool cannot take it.
  std::string add(std::string_view bytes, std::string& error);

  // Whether `name` names a spooled page (whether or not its spool still lives).
  static bool isSpooled(std::string_view name);
  // A spooled page's bytes; nothing when its spool has gone or cannot be read.
  static std::optional<std::string> read(std::string_view name);
  // Puts new bytes under a spooled page's name; false when its spool has gone
  // or cannot take them.
  static bool replace(std::string_view name, std::string_view bytes);

 private:
  struct Extent {
    int64_t offset = 0;
    int64_t size = 0;
  };
  bool write(std::string_view bytes, Extent& at, std::string& error);
  std::optional<std::string> readAt(const Extent& at) const;

  int id_;
  int fd_ = -1;
  int64_t end_ = 0;
  int pages_ = 0;
  std::map<std::string, Extent, std::less<>> extents_;
};

}  // namespace tolve::report
