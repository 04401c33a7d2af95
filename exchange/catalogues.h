#pragma once
// The fields the comma-separated transfers offer, by label: what the exports
// can write (with each field's default picture) and what the imports can fill.
// A label names its field through the data file's own lookup (findField), so
// a label never reaches SQL; the labels are spelled as the program always wrote
// them in heading lines ("MAI:CkeckName"), so older files match.
//
//   for (const ExportField& f : kNamesExportFields) ...  // "MAI:FirstName", "@s15"
#include <span>
#include <string_view>

namespace tolve {

struct ExportField {
  std::string_view label;
  std::string_view picture;  // the default picture
};

// What an export of names and of checks may write, in the order offered.
extern const std::span<const ExportField> kNamesExportFields;   // 85 fields of MAIL
extern const std::span<const ExportField> kChecksExportFields;  // 31 fields of CHECKS

// What each import may fill, in the order offered.
extern const std::span<const std::string_view> kNamesImportTargets;   // 101 fields of MAIL
extern const std::span<const std::string_view> kChecksImportTargets;  // 39 fields of CHECKS
extern const std::span<const std::string_view> kWebNamesTargets;      // 28 fields of MAIL
extern const std::span<const std::string_view> kWebChecksTargets;     // 27 fields of CHECKS
extern const std::span<const std::string_view> kWebOrdersTargets;     // 70 fields of ORDERS

}  // namespace tolve
