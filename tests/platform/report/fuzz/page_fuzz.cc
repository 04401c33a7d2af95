// Fuzzes the page-file reader: any bytes must either be refused or give a page;
// a page read once is written back as bytes that read as the same page.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/report/page.h"

using tolve::report::Page;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<Page> page = Page::deserialize(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!page) return 0;
  const std::string bytes = page->serialize();
  const std::optional<Page> again = Page::deserialize(bytes);
  if (!again || again->serialize() != bytes) abort();
  return 0;
}
