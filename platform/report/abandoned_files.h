#pragma once
// What printing processes that were killed left in the temporary folder and
// that may hold bank numbers: the page folders of runs from before the page
// spool ("tolve-pages-XXXXXX", page_spool.h), the PDF files of their printer
// jobs ("tolve.XXXXXX") and the files beside those (pdf_file.h). Only the
// user's own are touched, and only what such a run makes.
//
//   report::RemoveAbandonedPageFiles();  // at start, before anything prints
namespace tolve::report {

// Removes them; returns how many files were removed.
int RemoveAbandonedPageFiles();

}  // namespace tolve::report
