#pragma once
// Labels and envelopes for the names tagged in the names list (tag set 1),
// and the window that starts them.
//
// LabelSortWindow offers mailing labels in first-name order (the button reads
// "...Sorted By Last Name"), mailing labels in zip-code order and shipping
// labels (through the company browse CompanyForm); it closes after one run.
// The mailing labels print the company, the name line, the street and the
// city line; the envelopes and shipping labels add the return address the
// company browses (CompanyForm, SelectCompanyEnvelope) leave in the globals.
// No report changes a record or a tag.
//
// Each report keeps its own line rules. A city line never loses its state or
// zip: a city too long for the line is shortened instead.
//
//   MailingCityLine("Springfield", "IL", "62701")  == "Springfield,IL 62701"
//   EnvelopeCityLine("Springfield", "IL", "62701") == "Springfield, IL 62701"
#include <string>
#include <string_view>

#include "platform/ui/registry.h"

namespace tolve {

// The lines of a mailing label: "First Last" (31 characters at most), and
// "City,ST Zip" with no blank after the comma (30 at most).
std::string MailingNameLine(std::string_view first, std::string_view last);
std::string MailingCityLine(std::string_view city, std::string_view state, std::string_view zip);

// The lines of an envelope: "First Last" and "City, ST Zip" (30 at most each).
std::string EnvelopeNameLine(std::string_view first, std::string_view last);
std::string EnvelopeCityLine(std::string_view city, std::string_view state, std::string_view zip);

// Registers LabelSortWindow, PrintLabelsByFirstName, PrintLabelsByZip,
// CompanyForm, PrintShippingLabel, SelectCompanyEnvelope and PrintEnvelopes.
void RegisterAddressLabelProcedures(ui::Registry& registry);

}  // namespace tolve
