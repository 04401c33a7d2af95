#pragma once
// A fresh temporary folder per test (tests/support) with the comma-separated
// engine set up, and its import closed before the folder goes; file helpers.
#include <string>

#include "shell/csv/csv_engine.h"
#include "tests/support/temp_dir.h"

struct CsvTempDir : tolve::testing::TempDir {
  CsvTempDir() : TempDir("csv") { tolve::CsvModuleInit(); }
  ~CsvTempDir() { tolve::CsvCloseImport(); }
};

using tolve::testing::readBytes;
