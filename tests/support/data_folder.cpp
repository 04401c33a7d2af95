#include "data_folder.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/data/record_file.h"
#include "platform/os/secret.h"

namespace tolve::testing {

namespace {

// The schema a parent process's test made, inherited through the environment
// at this process's start (the parent sets it as it makes one).
const std::string& inheritedSchema() {
  static const std::string schema = [] {
    const char* s = std::getenv("TOLVE_TEST_SCHEMA");
    return std::string(s ? s : "");
  }();
  return schema;
}
[[maybe_unused]] const bool kInheritedRead = !inheritedSchema().empty();

std::string newSchemaName() {
  static int count = 0;
  std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++count);
  if (const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string("_") + t->test_suite_name() + "_" + t->name();
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  if (name.size() > 63) name.resize(63);
  return name;
}

void dropSchema(const std::string& connection, const std::string& schema) {
  PGconn* c = PQconnectdb(connection.c_str());
  if (PQstatus(c) == CONNECTION_OK) {
    PQclear(PQexec(c, "SET lock_timeout = 5000"));
    std::string quoted = "\"";
    for (char ch : schema) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    PQclear(PQexec(c, ("DROP SCHEMA IF EXISTS " + quoted + "\" CASCADE").c_str()));
  }
  PQfinish(c);
}

}  // namespace

bool serverRun() {
  const char* engine = std::getenv("TOLVE_TEST_ENGINE");
  return engine && std::string(engine) == "server";
}

bool onServer() { return serverRun() && !data::serverConnection().empty(); }

DataFolder::DataFolder(const std::string& tag) : dir_(tag) {
  data::setDataFolder(dir_.path.string());
  os::setSecretKeyFileForTesting((dir_.path / "secret.key").string());
  if (!serverRun()) return;
  const char* skip = std::getenv("TOLVE_TEST_SERVER_SKIP");
  const char* connection = std::getenv("TOLVE_TEST_SERVER");
  std::string why;
  if (skip && *skip)
    why = skip;
  else if (!connection || !*connection)
    why = "no test server: TOLVE_TEST_SERVER is not set (test.sh starts one)";
  if (why.empty()) {
    ownSchema_ = inheritedSchema().empty();
    schema_ = ownSchema_ ? newSchemaName() : inheritedSchema();
    if (data::useServer(connection, schema_) != 0) {
      why = "the test server cannot be used: " + data::serverError();
      schema_.clear();
      ownSchema_ = false;
    } else if (ownSchema_) {
      ::setenv("TOLVE_TEST_SCHEMA", schema_.c_str(), 1);
    }
  }
  // Skipped, yet run on in the folder (a constructor cannot leave the test).
  if (!why.empty())
    ::testing::internal::AssertHelper(::testing::TestPartResult::kSkip, __FILE__, __LINE__, why.c_str()) =
        ::testing::Message();
}

DataFolder::~DataFolder() {
  if (!schema_.empty()) {
    const std::string connection = data::serverConnection();
    data::useServer("");
    if (ownSchema_) {
      ::unsetenv("TOLVE_TEST_SCHEMA");
      dropSchema(connection, schema_);
    }
  }
  os::setSecretKeyFileForTesting("");
  data::setDataFolder("");
}

}  // namespace tolve::testing
