#pragma once
// The test forms over ZIP (recall, silent), INVENTOR (a unique key, the
// closing variant chosen by the test) and CHECKS (auto-numbered), registered
// in a test registry, and a second station: another connection to the same
// data file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/values/text.h"
#include "shell/files/open_data_file.h"
#include "shell/form/form.h"
#include "shell/registry/procedure_registry.h"
#include "shell/warnings/standard_warning.h"
#include "shell/writes/record_writes.h"
#include "tests/support/shell/probe.h"

namespace tolve::testing {

class TestZipForm : public Form {
 public:
  TestZipForm() : Form("TestZipForm", ZIP) {
    setButtons(9, 10);
    setFirstField(2);
    setUnsavedChanges(UnsavedChanges::Silent);
    setRecallFields({&ZIP.City, &ZIP.State, &ZIP.Zip});
  }
};

class TestItemForm : public Form {
 public:
  static inline UnsavedChanges variant = UnsavedChanges::Confirming;
  TestItemForm() : Form("TestItemForm", INVENTOR) {
    setButtons(7, 8);
    setFirstField(4);
    setTabSheet(1);
    setUnsavedChanges(variant);
  }
  static inline const char* lateDescription = nullptr;  // a default set after the copy is taken

 protected:
  void SetLateDefaults() override {
    if (lateDescription) INVENTOR.Disc = lateDescription;
  }
};

class TestCheckForm : public Form {
 public:
  TestCheckForm() : Form("TestCheckForm", CHECKS) {
    setButtons(5, 6);
    setFirstField(2);
    setUnsavedChanges(UnsavedChanges::Saving);
    setAutoNumber(CHECKS.KeyCheckID, CHECKS.CheckID);
  }

 protected:
  void SetDefaults() override { CHECKS.Funds = "Payable In U.S. Funds"; }
};

class FormTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    registerProcedure<TestZipForm>(registry, "TestZipForm");
    registerProcedure<TestItemForm>(registry, "TestItemForm");
    registerProcedure<TestCheckForm>(registry, "TestCheckForm");
    TestItemForm::variant = Form::UnsavedChanges::Confirming;
    TestItemForm::lateDescription = nullptr;
    ClearSavedErrorState();
  }
  void TearDown() override {
    for (data::RecordFile* f : held_) ReleaseFile(*f);
    held_.clear();
    ShellTest::TearDown();
  }
  // Keeps a file open for the test, as a browse beneath the form would.
  void hold(data::RecordFile& f) {
    AcquireFile(f);
    held_.push_back(&f);
  }

  // Every record of a file, read through another connection: the listed
  // fields, trimmed and joined by "|", in record order.
  template <class F>
  static std::vector<std::string> rows(std::initializer_list<const char*> fields) {
    return stationRows<F>(fields);
  }

  std::vector<data::RecordFile*> held_;
};

}  // namespace tolve::testing
