#pragma once
// What a file's conversion from an earlier format says while it runs. A file
// of an earlier format converts at its first opening (RecordFile::open),
// which takes a while on a large file: the hook hears, on the thread that
// opens the file, its name ("MAIL.TPS") and the percentage done, 0 first and
// 100 last, so that the caller can show what it does. Empty (the default):
// nothing is heard.
//
//   data::setConversionProgress([&](const std::string& file, int percent) { show(file, percent); });
//   file.open();
//   data::setConversionProgress({});
#include <functional>
#include <string>

namespace tolve::data {

using ConversionProgress = std::function<void(const std::string& file, int percent)>;
void setConversionProgress(ConversionProgress progress);

}  // namespace tolve::data
