// The print service's client library (CUPS), loaded when the program first
// asks after printers or prints, not at every start (os::LoadedLibrary:
// linked, it brings some twenty libraries of its own, a few hundredths of a
// second of every start). The functions the program calls are defined here
// with cups.h's declarations and forward to the library's own; where the
// library cannot be loaded, the print service answers as one that is not
// running, and its last error says why.
#include <cups/cups.h>

#include "platform/os/loaded_library.h"

namespace {

const tolve::os::LoadedLibrary& cups() {
  static const tolve::os::LoadedLibrary library("libcups.so.2", "The print service's client library");
  return library;
}

}  // namespace

extern "C" {

// ---- Printers and their options ----

int cupsGetDests2(http_t* http, cups_dest_t** dests) { TOLVE_FORWARD(cups(), cupsGetDests2, 0, http, dests); }
void cupsFreeDests(int num_dests, cups_dest_t* dests) { TOLVE_FORWARD_VOID(cups(), cupsFreeDests, num_dests, dests); }
cups_dest_t* cupsGetDest(const char* name, const char* instance, int num_dests, cups_dest_t* dests) {
  TOLVE_FORWARD(cups(), cupsGetDest, nullptr, name, instance, num_dests, dests);
}
cups_dinfo_t* cupsCopyDestInfo(http_t* http, cups_dest_t* dest) {
  TOLVE_FORWARD(cups(), cupsCopyDestInfo, nullptr, http, dest);
}
void cupsFreeDestInfo(cups_dinfo_t* dinfo) { TOLVE_FORWARD_VOID(cups(), cupsFreeDestInfo, dinfo); }
ipp_attribute_t* cupsFindDestSupported(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, const char* option) {
  TOLVE_FORWARD(cups(), cupsFindDestSupported, nullptr, http, dest, dinfo, option);
}
int cupsGetDestMediaBySize(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, int width, int length, unsigned flags,
                           cups_size_t* size) {
  TOLVE_FORWARD(cups(), cupsGetDestMediaBySize, 0, http, dest, dinfo, width, length, flags, size);
}
pwg_media_t* pwgMediaForPWG(const char* pwg) { TOLVE_FORWARD(cups(), pwgMediaForPWG, nullptr, pwg); }
int ippGetCount(ipp_attribute_t* attr) { TOLVE_FORWARD(cups(), ippGetCount, 0, attr); }
const char* ippGetString(ipp_attribute_t* attr, int element, const char** language) {
  TOLVE_FORWARD(cups(), ippGetString, nullptr, attr, element, language);
}
int cupsAddOption(const char* name, const char* value, int num_options, cups_option_t** options) {
  TOLVE_FORWARD(cups(), cupsAddOption, num_options, name, value, num_options, options);
}
const char* cupsGetOption(const char* name, int num_options, cups_option_t* options) {
  TOLVE_FORWARD(cups(), cupsGetOption, nullptr, name, num_options, options);
}
void cupsFreeOptions(int num_options, cups_option_t* options) {
  TOLVE_FORWARD_VOID(cups(), cupsFreeOptions, num_options, options);
}

// ---- Jobs ----

int cupsCreateJob(http_t* http, const char* name, const char* title, int num_options, cups_option_t* options) {
  TOLVE_FORWARD(cups(), cupsCreateJob, 0, http, name, title, num_options, options);
}
http_status_t cupsStartDocument(http_t* http, const char* name, int job_id, const char* docname, const char* format,
                                int last_document) {
  TOLVE_FORWARD(cups(), cupsStartDocument, HTTP_STATUS_ERROR, http, name, job_id, docname, format, last_document);
}
http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length) {
  TOLVE_FORWARD(cups(), cupsWriteRequestData, HTTP_STATUS_ERROR, http, buffer, length);
}
ipp_status_t cupsFinishDocument(http_t* http, const char* name) {
  TOLVE_FORWARD(cups(), cupsFinishDocument, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, http, name);
}
ipp_status_t cupsCancelJob2(http_t* http, const char* name, int job_id, int purge) {
  TOLVE_FORWARD(cups(), cupsCancelJob2, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, http, name, job_id, purge);
}

// ---- Errors ----

ipp_status_t cupsLastError() { TOLVE_FORWARD(cups(), cupsLastError, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE); }
const char* cupsLastErrorString() { TOLVE_FORWARD(cups(), cupsLastErrorString, cups().failure().c_str()); }
const char* ippErrorString(ipp_status_t error) { TOLVE_FORWARD(cups(), ippErrorString, "", error); }

}  // extern "C"
