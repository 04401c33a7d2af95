// What is the server's own: stations as separate sessions, locks and their
// wait, keys through the key function, a connection killed or a server
// restarted under a session, stations on other machines ending, the setting,
// a file of the folder's files open while the data set is on the server.
// Run in the ".server" run only (the others skip them).
#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "fixture.h"
#include "platform/data/server/server_connection.h"
#include "platform/data/write_turn.h"
#include "platform/os/secret.h"
#include "platform/values/text.h"

namespace tolve::data::testing {
namespace {

class ServerTest : public DataTest {
 protected:
  void SetUp() override {
    if (!tolve::testing::serverRun()) GTEST_SKIP() << "the server's own (its .server run)";
    DataTest::SetUp();
    if (!tolve::testing::onServer()) GTEST_SKIP() << "no test server";
    createOpen(f);
  }
  // Runs SQL in a plain session of the server (an administrator's).
  static std::string admin(const std::string& sql) {
    PGconn* c = PQconnectdb(serverConnection().c_str());
    PGresult* r = PQexec(c, sql.c_str());
    std::string out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    EXPECT_TRUE(PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    return out;
  }
  // The data set's setting as it is now, kept apart from the useServer() calls that follow.
  struct Setting {
    std::string connection, schema;
  };
  static Setting setting() { return {serverConnection(), serverSchema()}; }
  static int backendOf(RecordFile& file) { return PQbackendPID(server::serverConnection(file.impl()).session()); }
  // The fixture's file keeping an index of the people owing an amount, and
  // how many such indexes the server has (a statement for admin()).
  struct PeopleOwing : People {
    PeopleOwing() { keepIndex("OWING", column(Amount) + " <> 0", {&ByName}); }
  };
  static std::string keptIndexCount() {
    return "SELECT count(*) FROM pg_indexes WHERE schemaname=" + server::quoteLiteral(serverSchema()) +
           " AND indexname LIKE '%X\\_OWING\\_BYNAME'";
  }
  static void dropKeptIndex() {
    admin("DROP INDEX " + server::quoteIdent(serverSchema()) + "." +
          server::quoteIdent(
              admin("SELECT indexname FROM pg_indexes WHERE schemaname=" + server::quoteLiteral(serverSchema()) +
                    " AND indexname LIKE '%X\\_OWING\\_BYNAME'")));
  }
  People f;
};

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A station holding the file keeps the other's lock and its writes out for
// the lock wait, and they are reported as on the data folder's files.
TEST_F(ServerTest, AnotherStationsLockIsReportedAfterTheWait) {
  addPerson(f, "Ann");
  People other;
  ASSERT_EQ(other.open(), 0);
  ASSERT_EQ(f.lock(2), 0);
  int rc = 0;
  double waited = secondsOf([&] { rc = other.lock(2); });
  EXPECT_EQ(rc, kFileLocked);
  EXPECT_GT(waited, 1.5);
  EXPECT_LT(waited, 6.0);
  other.clear();
  other.Name = "Bob";
  waited = secondsOf([&] { rc = other.add(); });
  EXPECT_EQ(rc, kFileLocked) << errorText() << " " << fileErrorText();
  EXPECT_GT(waited, 1.5);
  EXPECT_LT(waited, 6.0);
  ASSERT_EQ(f.unlock(), 0);
  EXPECT_EQ(other.add(), 0);
  EXPECT_EQ(other.lock(2), 0);
  EXPECT_EQ(other.unlock(), 0);
}

// Change detection between two sessions; a unique key refuses a value
// equal as keys compare (case, trailing spaces); nothing is written.
TEST_F(ServerTest, ChangesAreDetectedAndUniqueKeysHoldAcrossSessions) {
  const int64_t rec = addPerson(f, "Ann", "", 0, "ab1");
  People other;
  ASSERT_EQ(other.open(), 0);
  f.watch();
  ASSERT_EQ(f.getByPointer(rec), 0);
  ASSERT_EQ(other.getByPointer(rec), 0);
  other.City = "Oslo";
  ASSERT_EQ(other.put(), 0);
  f.City = "Rome";
  EXPECT_EQ(f.put(), kRecordChanged);
  ASSERT_EQ(f.getByPointer(rec), 0);
  EXPECT_EQ(f.City.trimmed(), "Oslo");

  other.clear();
  other.Name = "Copy";
  other.Code = "AB1  ";
  EXPECT_EQ(other.add(), kDuplicateKey);
  EXPECT_EQ(f.records(), 1);
}

// Keys order as the program's: case-insensitive through its upper-case
// table, accented letters in the code page's order, trailing spaces ignored,
// duplicates in file order; a key read and a keyset page find the same.
TEST_F(ServerTest, KeysOrderAsTheProgramsKeys) {
  const std::vector<std::string> names = {"b", "\xe9t\xe9", "A ", "a", "\xc9T\xc9", "Zed", "\x80uro", "ab", "B", "a"};
  std::vector<std::pair<std::string, int64_t>> added;
  added.reserve(names.size());
  for (const std::string& n : names) added.emplace_back(n, addPerson(f, n));
  std::stable_sort(added.begin(), added.end(),
                   [](const auto& a, const auto& b) { return text::compareNoCase(a.first, b.first) < 0; });
  std::vector<int64_t> expected;
  expected.reserve(added.size());
  for (const auto& a : added) expected.push_back(a.second);
  View v(f);
  v.setOrder(&f.ByName);
  ASSERT_EQ(v.open(), 0);
  EXPECT_EQ(readAll(v), expected);
  std::reverse(expected.begin(), expected.end());
  View back(f);
  back.setOrder(&f.ByName);
  ASSERT_EQ(back.open(), 0);
  EXPECT_EQ(readAll(back, false), expected);

  f.clear();
  f.Name = "\xc9T\xc9  ";
  ASSERT_EQ(f.get(f.ByName), 0);
  // The first of the equal names in file order.
  const auto first = std::find_if(added.begin(), added.end(), [](const auto& a) { return a.first == "\xe9t\xe9"; });
  ASSERT_NE(first, added.end());
  EXPECT_EQ(f.recordPointer(), first->second);
}

// The key function's keys compare as the program's keys, each text against
// every other: ASCII texts (which take a path of their own: every printable
// character, cases, trailing spaces) among texts with letters of the code
// page and beyond it that sort with them.
TEST_F(ServerTest, KeysOfAsciiTextsCompareAsTheProgramsAmongAllOthers) {
  std::vector<std::string> texts;  // at rest (UTF-8)
  for (char ch = ' '; ch <= '~'; ++ch) texts.push_back(std::string("e") + ch + "t");
  for (const char* s : {"",
                        " ",
                        "e",
                        "E  ",
                        "et",
                        "ETE",
                        "ete ",
                        "\xc3\xa9t\xc3\xa9",
                        "\xc3\x89T\xc3\x89 ",
                        "strasse",
                        "STRASSE",
                        "stra\303\237e",
                        "aeon",
                        "\xc3\x86on",
                        "fin",
                        "\xef\xac\x81n",
                        "lukasz",
                        "\xc5\x81ukasz",
                        "zoe",
                        "Zo\xc3\xab",
                        "\xe2\x82\xac",
                        "\x7f",
                        "e\xc2\xa0t"})
    texts.emplace_back(s);
  PGconn* c = PQconnectdb(serverConnection().c_str());
  const std::string array = server::textArray(texts);
  const char* values[1] = {array.c_str()};
  PGresult* r = PQexecParams(c,
                             ("SELECT " + server::keyExpression(server::quoteIdent(serverSchema()), "s") +
                              " FROM unnest($1::text[]) WITH ORDINALITY AS u(s, i) ORDER BY i")
                                 .c_str(),
                             1, nullptr, values, nullptr, nullptr, 0);
  ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
  ASSERT_EQ(PQntuples(r), std::ssize(texts));
  std::vector<std::string> keys;
  keys.reserve(texts.size());
  for (int i = 0; i < PQntuples(r); ++i) keys.emplace_back(PQgetvalue(r, i, 0));
  PQclear(r);
  PQfinish(c);
  const auto sign = [](int n) { return (n > 0) - (n < 0); };
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = 0; j < texts.size(); ++j)
      EXPECT_EQ(sign(keys[i].compare(keys[j])), sign(text::compareStoredNoCase(texts[i], texts[j])))
          << "\"" << texts[i] << "\" against \"" << texts[j] << "\"";
}

// A schema whose key function another version made (accented letters after
// Z) gets this version's at the data set's opening, its indexes made again
// in the present order; an opening that finds it current changes nothing.
TEST_F(ServerTest, AnOlderKeyFunctionIsReplacedAtOpening) {
  for (const char* name : {"Zo\xeb", "\xc9lodie", "Emile", "\330degaard", "Olsen"}) addPerson(f, name);
  const auto [connection, schema] = setting();
  const std::string key = server::quoteIdent(schema) + ".tolve_key";
  const std::string current = admin("SELECT prosrc FROM pg_proc WHERE oid = '" + key + "(text)'::regprocedure");
  admin("CREATE OR REPLACE FUNCTION " + key +
        "(text) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT upper(rtrim($1))'");
  admin("REINDEX SCHEMA " + server::quoteIdent(schema));
  ASSERT_EQ(f.close(), 0);
  ASSERT_EQ(useServer(connection, schema), 0) << serverError();
  EXPECT_EQ(admin("SELECT prosrc FROM pg_proc WHERE oid = '" + key + "(text)'::regprocedure"), current);
  ASSERT_EQ(f.open(), 0);
  View v(f);
  v.setOrder(&f.ByName);
  ASSERT_EQ(v.open(), 0);
  EXPECT_EQ(readAll(v), (std::vector<int64_t>{2, 3, 4, 5, 1}));
  // The index holds the present order: a key read through it finds the name.
  f.clear();
  f.Name =
      "\xf8"
      "DEGAARD";
  ASSERT_EQ(f.get(f.ByName), 0);
  EXPECT_EQ(f.recordPointer(), 4);
  const std::string made = admin("SELECT xmin::text FROM pg_proc WHERE oid = '" + key + "(text)'::regprocedure");
  ASSERT_EQ(f.close(), 0);
  ASSERT_EQ(useServer(connection, schema), 0) << serverError();
  EXPECT_EQ(admin("SELECT xmin::text FROM pg_proc WHERE oid = '" + key + "(text)'::regprocedure"), made);
  ASSERT_EQ(f.open(), 0);
}

// A data set's schema is set up in two exchanges after the connection's
// own, new or already there, and at a start that session then serves the
// first file's open: over a slow link every start waits for them. A
// schema name with a quote and a backslash is set up on a server whose
// literals take no backslash escapes, and on one whose literals do.
TEST_F(ServerTest, ADataSetIsSetUpInTwoExchanges) {
  const auto [connection, schema] = setting();
  ASSERT_EQ(f.close(), 0);
  const std::string prefix = schema.substr(0, schema.find('_')) + "_setup";
  const std::string escapes = " options='-c standard_conforming_strings=off'";
  struct Case {
    const char* what;
    std::string connection, schema;
    uint64_t exchanges;  // 0: not counted (its own setting costs a set-up exchange more)
  };
  for (const Case& c : {Case{"a new schema", connection, prefix, 3}, Case{"the same again", connection, prefix, 3},
                        Case{"a quote and a backslash", connection, prefix + "o'k\\", 3},
                        Case{"the same, escapes in literals", connection + escapes, prefix + "o'k\\", 0}}) {
    const uint64_t before = server::exchanges();
    ASSERT_EQ(useServer(c.connection, c.schema), 0) << c.what << ": " << serverError();
    if (c.exchanges) EXPECT_EQ(server::exchanges() - before, c.exchanges) << c.what;
    // The schema works: a record added is found by its key.
    People p;
    if (p.open() != 0) {
      ASSERT_EQ(p.create(), 0) << c.what << ": " << fileErrorText();
      ASSERT_EQ(p.open(), 0) << c.what;
    }
    addPerson(p, c.what);
    p.clear();
    p.Name = c.what;
    EXPECT_EQ(p.get(p.ByName), 0) << c.what;
    ASSERT_EQ(p.close(), 0);
  }
  // A station's start, in a process of its own with no session kept yet:
  // the set-up's session serves its first open, which then costs no
  // connection more than an open again (exit 0; 1: a step failed).
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 1;
    People p;
    if (useServer(connection, prefix) == 0) {
      const uint64_t first = server::exchanges();
      if (p.open() == 0 && p.close() == 0) {
        const uint64_t opened = server::exchanges() - first, again = server::exchanges();
        if (p.open() == 0) code = opened == server::exchanges() - again ? 0 : 2;
      }
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the first open made a connection of its own";
  ASSERT_EQ(useServer(connection, schema), 0) << serverError();
  for (const std::string& made : {prefix, prefix + "o'k\\"})
    admin("SET client_min_messages = warning; DROP SCHEMA IF EXISTS " + server::quoteIdent(made) + " CASCADE");
  ASSERT_EQ(f.open(), 0);
}

// A file keeping an index opens in one exchange, as one keeping none: the
// table's check asks for the kept index too. One the table lacks (made by no
// opening yet, or dropped since) is made at the next writable opening; a
// read-only opening makes nothing.
TEST_F(ServerTest, AFileKeepingAnIndexOpensInOneExchangeAndMakesOneItLacks) {
  ASSERT_EQ(f.close(), 0);
  const std::string kept = keptIndexCount();
  const auto opening = [](RecordFile& file, int mode) {
    const uint64_t before = server::exchanges();
    EXPECT_EQ(file.open(mode), 0) << fileErrorText();
    const uint64_t cost = server::exchanges() - before;
    EXPECT_EQ(file.close(), 0);
    return cost;
  };
  People plain;
  PeopleOwing owing;
  opening(plain, kReadWriteDenyNone);  // the statement prepared
  const uint64_t one = opening(plain, kReadWriteDenyNone);
  EXPECT_EQ(admin(kept), "0");
  opening(owing, 0x40);
  EXPECT_EQ(admin(kept), "0") << "a read-only opening makes nothing";
  opening(owing, kReadWriteDenyNone);
  EXPECT_EQ(admin(kept), "1");
  EXPECT_EQ(opening(owing, kReadWriteDenyNone), one) << "an opening with its kept index there";
  dropKeptIndex();
  EXPECT_EQ(admin(kept), "0");
  opening(owing, kReadWriteDenyNone);
  EXPECT_EQ(admin(kept), "1") << "made again";
  ASSERT_EQ(f.open(), 0);
}

// Files opened together are checked in one exchange, and their openings ask
// nothing more; what each was found to be counts as at a lone opening: a
// missing file is missing (and opens once made), one of another layout is
// refused, a kept index the table lacks is made. An opening after the
// scope asks again.
TEST_F(ServerTest, FilesOpenedTogetherAreCheckedInOneExchange) {
  struct Wider : People {
    Wider() : People("WIDE.TPS") { field("EXTRA", Extra); }
    StringVariable Extra{5};
  };
  ASSERT_EQ(f.close(), 0);
  {
    People wide("WIDE.TPS");
    ASSERT_EQ(wide.create(), 0) << fileErrorText();
  }
  PeopleOwing owing;
  People missing("MISSING.TPS");
  Wider wider;
  // The three opened, alone or together; what they cost.
  const auto round = [&](bool together) {
    const uint64_t before = server::exchanges();
    std::optional<OpeningTogether> scope;
    if (together) scope.emplace(std::vector<RecordFile*>{&owing, &missing, &wider});
    EXPECT_EQ(owing.open(), 0) << fileErrorText();
    EXPECT_EQ(missing.open(), kFileNotFound);
    EXPECT_EQ(wider.open(), kInvalidRecordDeclaration);
    EXPECT_EQ(owing.close(), 0);
    return server::exchanges() - before;
  };
  round(false);  // the kept index made, the statements prepared
  const uint64_t alone = round(false);
  EXPECT_EQ(alone - round(true), 2u) << "three checks in one exchange";
  EXPECT_EQ(round(false), alone) << "asked again after";
  {
    const OpeningTogether together({&missing});
    ASSERT_EQ(missing.create(), 0) << fileErrorText();
    EXPECT_EQ(missing.open(), 0) << fileErrorText();
  }
  dropKeptIndex();
  {
    const OpeningTogether together({&owing, &f});
    ASSERT_EQ(owing.open(), 0) << fileErrorText();
    ASSERT_EQ(f.open(), 0) << fileErrorText();
  }
  EXPECT_EQ(admin(keptIndexCount()), "1") << "made again";
}

// A session the server ends in the middle of a write: the write is reported
// failed, nothing of its transaction is stored, and the next write is done
// on a new session.
TEST_F(ServerTest, ASessionKilledMidWriteReportsItAndTheNextWriteIsDone) {
  addPerson(f, "before");
  ASSERT_EQ(f.lock(2), 0);
  f.clear();
  f.Name = "half";
  ASSERT_EQ(f.add(), 0);
  admin("SELECT pg_terminate_backend(" + std::to_string(backendOf(f)) + ")");
  f.clear();
  f.Name = "lost";
  EXPECT_NE(f.add(), 0);
  EXPECT_NE(f.unlock(), 0);
  EXPECT_NE(fileErrorText().find("lost"), std::string::npos) << fileErrorText();
  f.clear();
  f.Name = "after";
  ASSERT_EQ(f.add(), 0) << errorText() << " " << fileErrorText();
  EXPECT_EQ(f.records(), 2);
  People other;
  ASSERT_EQ(other.open(), 0);
  EXPECT_EQ(other.records(), 2);
  // Outside a transaction: a session ended between two reads is not noticed.
  admin("SELECT pg_terminate_backend(" + std::to_string(backendOf(f)) + ")");
  EXPECT_EQ(f.records(), 2);
  EXPECT_EQ(addPerson(f, "next") > 0, true);
}

// A removal whose session ends while it waits to drop the table says the
// connection was lost, never "Access Denied"; the file stays whole.
TEST_F(ServerTest, ARemovalCutOffByALostConnectionSaysSo) {
  addPerson(f, "Ann");
  f.close();
  // Another station reads the file in an open transaction: the drop waits for it.
  PGconn* reader = PQconnectdb(serverConnection().c_str());
  const std::string table = server::quoteIdent(serverSchema()) + "." + server::quoteIdent(f.storageName());
  PQclear(PQexec(reader, ("BEGIN; SELECT count(*) FROM " + table).c_str()));
  std::thread ender([] {
    for (int i = 0; i < 500; ++i) {
      const std::string ended = admin(
          "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
          "query LIKE 'DROP TABLE%'");
      if (ended != "0") return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const int code = f.remove();
  ender.join();
  PQclear(PQexec(reader, "ROLLBACK"));
  PQfinish(reader);
  EXPECT_EQ(code, kFileSystemError) << errorText();
  EXPECT_NE(fileErrorText().find("lost"), std::string::npos) << fileErrorText();
  ASSERT_EQ(f.open(), 0);
  EXPECT_EQ(f.records(), 1);
}

// A station's name holds while its process runs and ends with it, also
// killed: the server tells, without a look at the station's machine.
TEST_F(ServerTest, AStationsNameEndsWithItsSession) {
  const std::string me = stationName();
  EXPECT_EQ(me.rfind("server:", 0), 0u) << me;
  EXPECT_TRUE(stationAlive(me));
  int names[2], hold[2];
  ASSERT_EQ(::pipe(names), 0);
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string name = stationName();
    (void)!::write(names[1], name.data(), name.size());
    ::close(names[1]);
    char c;
    (void)!::read(hold[0], &c, 1);
    ::kill(::getpid(), SIGKILL);
  }
  ::close(names[1]);
  std::string other;
  char buffer[64];
  for (ssize_t n; (n = ::read(names[0], buffer, sizeof buffer)) > 0;) other.append(buffer, static_cast<size_t>(n));
  ASSERT_EQ(other.rfind("server:", 0), 0u) << other;
  EXPECT_NE(other, me);
  EXPECT_TRUE(stationAlive(other));
  ASSERT_EQ(::write(hold[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = !stationAlive(other);
    if (!gone) ::usleep(50000);
  }
  EXPECT_TRUE(gone);
  EXPECT_TRUE(stationAlive(me));
  for (int fd : {names[0], hold[0], hold[1]}) ::close(fd);
}

// On a warm station each step of a list costs one exchange with the server:
// the snapshot begun, the change counts of the files it reads and the page,
// together. The steps as a list takes them, in one read scope over the file
// and a second one (its tags): an opening, the next page, a locate at a
// typed value, a thumb (the page at a saved position); a read scope that
// reads nothing costs none. And the scope reads as one snapshot: another
// station's write after its first read is not in it.
TEST_F(ServerTest, EachStepOfAListIsOneExchange) {
  People tags;
  ASSERT_EQ(tags.open(), 0);
  for (int i = 0; i < 60; ++i) addPerson(f, "P" + std::to_string(100 + i));
  View v(f);
  v.setOrder(&f.ByName);
  f.send("QUICKSCAN=on");
  std::string saved;
  auto page = [&](const std::function<void()>& place) {
    ReadTransaction reading({&f, &tags});
    place();
    v.setReadAhead(10);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(v.next(), 0) << errorText() << " " << fileErrorText();
    EXPECT_NE(f.changeCount(), 0u);
    EXPECT_NE(tags.changeCount(), 0u);
  };
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"opening", [&] { ASSERT_EQ(v.open(), 0); }},
      {"next page", [&] { saved = v.position(); }},
      {"locate",
       [&] {
         f.Name = "P140";
         ASSERT_EQ(v.setAt(), 0);
       }},
      {"thumb", [&] { ASSERT_EQ(v.reset(saved), 0); }},
      {"nothing read", [] {}},
  };
  for (int round = 0; round < 2; ++round)  // the first warms the station
    for (const auto& [name, place] : steps) {
      SCOPED_TRACE(name);
      if (name == "opening") v.close();
      const uint64_t before = server::exchanges();
      if (name == "nothing read") {
        ReadTransaction idle({&f, &tags});
      } else {
        page(place);
      }
      if (round == 1) {
        EXPECT_EQ(server::exchanges() - before, name == "nothing read" ? 0u : 1u);
      }
    }
  {
    SCOPED_TRACE("one snapshot");
    ReadTransaction reading({&f, &tags});
    const int64_t before = f.records();
    const uint64_t count = tags.changeCount();
    People another;
    ASSERT_EQ(another.open(), 0);
    addPerson(another, "later");
    EXPECT_EQ(tags.records(), before);
    EXPECT_EQ(tags.changeCount(), count);
  }
  EXPECT_EQ(tags.records(), 61);
}

// A page whose scope wants its snapshot for no more ends the read in the
// page's own exchange: the session is idle after it, nothing is left to send
// at the scope's end, and a read after it takes a snapshot of its own.
TEST_F(ServerTest, APageThatEndsItsScopesReadEndsItInItsOwnExchange) {
  for (int i = 0; i < 20; ++i) addPerson(f, "P" + std::to_string(100 + i));
  View v(f);
  v.setOrder(&f.ByName);
  f.send("QUICKSCAN=on");
  ASSERT_EQ(v.open(), 0);
  for (int round = 0; round < 2; ++round) {  // the first prepares the page's statement
    SCOPED_TRACE(round);
    ASSERT_EQ(v.setStart(), 0);
    ReadTransaction reading({&f});
    reading.endWithNextRead();
    v.setReadAhead(10);
    const uint64_t before = server::exchanges();
    for (int i = 0; i < 10; ++i) ASSERT_EQ(v.next(), 0) << errorText();
    EXPECT_EQ(server::exchanges() - before, 1u);
    PGconn* session = server::serverConnection(f.impl()).held();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(PQtransactionStatus(session), PQTRANS_IDLE);
    EXPECT_NE(f.changeCount(), 0u);
    People another;
    ASSERT_EQ(another.open(), 0);
    addPerson(another, "later" + std::to_string(round));
    EXPECT_EQ(f.records(), 21 + round);
  }
}

// Inside a write transaction each write is one exchange with the server:
// its savepoint, the write and the savepoint's release go together. A
// protected value sealed after the transaction's first costs none more (the
// key was checked at the first); an add a unique key refuses none more
// either. A write the server refuses costs one more, to undo it alone, and
// the transaction goes on.
TEST_F(ServerTest, AWriteInsideATransactionIsOneExchange) {
  addPerson(f, "Ann", "", 0, "A1");
  const auto cost = [](const std::function<void()>& write) {
    const uint64_t before = server::exchanges();
    write();
    return server::exchanges() - before;
  };
  ASSERT_EQ(logout(1, {&f}), 0);
  f.clear();
  f.Name = "Ben";
  EXPECT_EQ(cost([&] { ASSERT_EQ(f.add(), 0) << fileErrorText(); }), 1u) << "an add";
  const int64_t ben = f.recordPointer();
  f.City = "Oslo";
  EXPECT_EQ(cost([&] { ASSERT_EQ(f.put(), 0) << fileErrorText(); }), 1u) << "a put";
  f.Card = "4111 1111";
  ASSERT_EQ(f.put(), 0) << fileErrorText();  // the transaction's first seal: the key checked
  f.Card = "5500 0000";
  EXPECT_EQ(cost([&] { ASSERT_EQ(f.put(), 0) << fileErrorText(); }), 1u) << "a seal after the first";
  f.clear();
  f.Name = "Cid";
  f.Card = "6011 0000";
  EXPECT_EQ(cost([&] { ASSERT_EQ(f.add(), 0) << fileErrorText(); }), 1u) << "an add sealing a value";
  const int64_t cid = f.recordPointer();
  f.clear();
  f.Name = "Copy";
  f.Code = "a1";
  EXPECT_EQ(cost([&] { EXPECT_EQ(f.add(), kDuplicateKey); }), 1u) << "an add a unique key refuses";
  ASSERT_EQ(f.getByPointer(ben), 0);
  f.Code = "A1";
  EXPECT_EQ(cost([&] { EXPECT_EQ(f.put(), kDuplicateKey); }), 2u) << "a put the server refuses";
  EXPECT_NE(fileErrorText().find("duplicate"), std::string::npos) << fileErrorText();
  ASSERT_EQ(f.getByPointer(cid), 0);
  EXPECT_EQ(cost([&] { ASSERT_EQ(f.erase(), 0) << fileErrorText(); }), 1u) << "an erase";
  ASSERT_EQ(commit(), 0) << errorText() << " " << fileErrorText();
  People other;
  ASSERT_EQ(other.open(), 0);
  EXPECT_EQ(other.records(), 2);
  ASSERT_EQ(other.getByPointer(ben), 0);
  EXPECT_EQ(other.City.trimmed(), "Oslo");
  EXPECT_EQ(other.Card.trimmed(), "5500 0000");
  EXPECT_EQ(other.Code.trimmed(), "");
}

// A server that cannot be reached is named with the reason; nothing changes.
// A password is never taken from the setting.
TEST_F(ServerTest, TheSettingIsCheckedAndAServerNotReachedIsNamed) {
  const auto [connection, schema] = setting();
  EXPECT_NE(useServer("host=/nonexistent/tolve-socket user=tolve dbname=tolve", "other"), 0);
  EXPECT_NE(serverError().find("/nonexistent/tolve-socket"), std::string::npos) << serverError();
  EXPECT_EQ(serverConnection(), connection);
  EXPECT_EQ(useServer(connection + " password=secret", schema), kAccessDenied);
  EXPECT_NE(serverError().find("password file"), std::string::npos) << serverError();
  EXPECT_EQ(serverConnection(), connection);
  EXPECT_EQ(f.records(), 0);
  f.close();
  EXPECT_EQ(f.open(), 0);
}

// A restart of the server in the middle of a session: the files open go on
// reading and writing on new sessions. (A private server of the test's own:
// the shared one serves other test programs at the same time.)
TEST_F(ServerTest, AServerRestartIsSurvived) {
  const std::string script = std::string(TOLVE_SOURCE_DIR) + "/scripts/test-server.sh";
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("tolve-restart-" + std::to_string(::getpid()))).string();
  ASSERT_EQ(std::system((script + " start " + folder + " > " + folder + ".conn").c_str()), 0);
  std::string connection;
  {
    std::ifstream in(folder + ".conn");
    std::getline(in, connection);
  }
  const auto [previous, schema] = setting();
  ASSERT_EQ(f.close(), 0);
  ASSERT_EQ(useServer(connection, "restart"), 0) << serverError();
  // The station's session begun with the setting is lost before its first use.
  ASSERT_EQ(std::system((script + " restart " + folder).c_str()), 0);
  {
    People g;
    createOpen(g);
    addPerson(g, "before");
    ASSERT_EQ(std::system((script + " restart " + folder).c_str()), 0);
    EXPECT_EQ(g.records(), 1) << errorText() << " " << fileErrorText();
    EXPECT_GT(addPerson(g, "after"), 0);
    ASSERT_EQ(g.lock(2), 0);
    EXPECT_EQ(g.unlock(), 0);
    View v(g);
    v.setOrder(&g.ByName);
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(readAll(v).size(), 2u);
  }
  useServer(previous, schema);
  std::system((script + " stop " + folder).c_str());
  std::filesystem::remove(folder + ".conn");
  ASSERT_EQ(f.open(), 0);
}

}  // namespace
}  // namespace tolve::data::testing

namespace tolve::data::testing {
namespace {

// A file moved from the data folder onto the server and back: every record
// with its pointer and version, its protected values as sealed, and no
// pointer the folder's file ever gave given again; a target not empty is
// refused, nothing copied.
// The other stations' change count moves once for a transaction's many
// writes: a count moved by each of them made a long copy or import slower
// with every record.
TEST_F(ServerTest, ATransactionsWritesMoveTheChangeCountOnce) {
  const std::string counts = "SELECT sum(n) FROM " + server::quoteIdent(serverSchema()) + ".\"tolve$counts\"";
  const int64_t before = std::stoll(admin(counts));
  ASSERT_EQ(logout(1, {&f}), 0);
  for (int i = 0; i < 300; ++i) ASSERT_GT(addPerson(f, "Ann"), 0);
  ASSERT_EQ(commit(), 0);
  EXPECT_EQ(std::stoll(admin(counts)), before + 1);
  ASSERT_GT(addPerson(f, "Bob"), 0);  // and once more for a write of its own
  EXPECT_EQ(std::stoll(admin(counts)), before + 2);
  People other;
  ASSERT_EQ(other.open(), 0);
  EXPECT_EQ(other.records(), 301);
}

TEST_F(ServerTest, AFileMovesBetweenTheFolderAndTheServerAsStored) {
  const auto [connection, schema] = setting();
  ASSERT_EQ(f.close(), 0);
  ASSERT_EQ(useServer(""), 0);
  People folder;
  createOpen(folder);
  for (const char* name : {"Ann", "Bob", "Cy", "Dee"}) addPerson(folder, name, "K\xf6ln", 3, "", "12.50");
  ASSERT_EQ(folder.getByPointer(2), 0);
  folder.Card = "4111 1111";
  ASSERT_EQ(folder.put(), 0);
  ASSERT_EQ(folder.getByPointer(4), 0);
  ASSERT_EQ(folder.erase(), 0);  // the highest pointer given is gone
  const std::string sealed = tolve::testing::storedRows(folder, "SELECT \"F_CARD\" FROM {table} WHERE rec=2")[0];
  ASSERT_TRUE(os::isSealed(sealed));

  ASSERT_EQ(useServer(connection, schema), 0);
  People server;
  createOpen(server);
  ASSERT_EQ(copyRecords(folder, server), 0) << errorText() << " " << fileErrorText();
  EXPECT_EQ(server.records(), 3);
  EXPECT_EQ(tolve::testing::storedRows(server, "SELECT \"F_CARD\" FROM {table} WHERE rec=2"),
            std::vector<std::string>{sealed});
  ASSERT_EQ(server.getByPointer(2), 0);
  EXPECT_EQ(server.Card.trimmed(), "4111 1111");
  EXPECT_EQ(server.City.trimmed(), "K\xf6ln");
  ASSERT_EQ(folder.getByPointer(2), 0);
  EXPECT_EQ(server.recordVersion(), folder.recordVersion());
  EXPECT_EQ(copyRecords(folder, server), kUnsupported);  // not empty: nothing copied
  EXPECT_EQ(server.records(), 3);
  EXPECT_EQ(addPerson(server, "Eve"), 5);

  // And back into a folder of its own.
  ASSERT_EQ(useServer(""), 0);
  const std::filesystem::path back = dir_ / "back";
  std::filesystem::create_directory(back);
  setDataFolder(back.string());
  People again;
  createOpen(again);
  ASSERT_EQ(copyRecords(server, again), 0) << errorText() << " " << fileErrorText();
  EXPECT_EQ(again.records(), 4);
  EXPECT_EQ(addPerson(again, "Fay"), 6);
  ASSERT_EQ(again.getByPointer(2), 0);
  EXPECT_EQ(again.Card.trimmed(), "4111 1111");
  again.close();
  server.close();
  setDataFolder(dir_.string());
  ASSERT_EQ(useServer(connection, schema), 0);
  ASSERT_EQ(f.open(), 0);
}

// A file open on the data folder's files after the data set moved to the
// server stays theirs: its turns are taken beside it, where the stations
// writing it look for them, not on the server.
TEST_F(ServerTest, AFileOpenInTheFolderTakesItsTurnsThere) {
  const auto [connection, schema] = setting();
  ASSERT_EQ(useServer(""), 0);
  People folder;
  createOpen(folder);
  ASSERT_EQ(useServer(connection, schema), 0);
  {
    const WriteTurn turn(folder);
    ASSERT_FALSE(turn.busy());
    // A walk of another station looking for its moment finds the turn held.
    const int fd = ::open((folder.path() + "-turns").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "no turn was taken beside the file";
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the turn is not held";
    ::close(fd);
  }
  folder.close();
}

// A station's first turn on the server is asked in the exchange that numbers
// the station (sent without waiting: its answer is read at the session's
// next use), and held: another station's try for the whole turn fails. The
// station's session was begun as the setting took effect: the turn waits for
// no connection of its own.
TEST_F(ServerTest, AStationsFirstTurnGoesInTheExchangeThatNumbersIt) {
  const auto [connection, schema] = setting();
  ASSERT_EQ(useServer(""), 0);
  ASSERT_EQ(useServer(connection, schema), 0);  // another setting: the station is numbered anew
  const std::string otherTries = "SELECT pg_try_advisory_lock(hashtext('tolve turn ' || " +
                                 server::quoteLiteral(schema) + "), hashtext(" + server::quoteLiteral(f.storageName()) +
                                 "))::text";
  const uint64_t before = server::exchanges();
  {
    const WriteTurn turn(f);
    ASSERT_FALSE(turn.busy());
    EXPECT_EQ(server::exchanges() - before, 1u);  // number and turn
    EXPECT_NE(stationName(), "server:0");         // their answer read, with no exchange of its own
    EXPECT_EQ(server::exchanges() - before, 1u);
    EXPECT_EQ(admin(otherTries), "false");
  }
  EXPECT_TRUE(stationAlive(stationName()));
}

// A turn on the server is asked without waiting for its answer, and held
// once answered: another station's try for the whole turn fails until it is
// given back. One asked while another station holds the whole turn (stopped
// in the moment it looks) is not waited for: the file's own lock is had at
// once, and nothing of the turn stays held.
TEST_F(ServerTest, ATurnIsAskedWithoutWaitingAndGivenBackAsAnswered) {
  const auto [connection, schema] = setting();
  const std::string whole = "pg_try_advisory_lock(hashtext('tolve turn ' || " + server::quoteLiteral(schema) +
                            "), hashtext(" + server::quoteLiteral(f.storageName()) + "))";
  stationName();  // the station's session is there: its turns need no exchange of their own
  {
    const WriteTurn turn(f);
    EXPECT_FALSE(turn.busy());
    stationName();  // the session's next use: the turn is answered by then
    EXPECT_EQ(admin("SELECT " + whole + "::text"), "false");
  }
  stationName();  // the turn's return is answered by then
  EXPECT_EQ(admin("SELECT " + whole + "::text"), "true");

  PGconn* other = PQconnectdb(connection.c_str());
  PQclear(PQexec(other, ("SELECT " + whole).c_str()));
  {
    const WriteTurn turn(f);
    EXPECT_FALSE(turn.busy());
    EXPECT_EQ(f.lock(2), 0) << fileErrorText();
    EXPECT_EQ(f.unlock(), 0);
  }
  PQfinish(other);
  stationName();
  EXPECT_EQ(admin("SELECT " + whole + "::text"), "true");
}

// What the key guard found in the folder's files (a file open there after
// the data set moved to the server) says nothing of the server's: a table
// holding values sealed under another key still refuses this station's key.
TEST_F(ServerTest, AKeyCheckedInTheFolderIsCheckedAgainOnTheServer) {
  const auto [connection, schema] = setting();
  People other("OTHER.TPS");
  createOpen(other);
  other.impl().conn->addMeta("keycheck", std::string(os::sealedMarker()) + "sealed under another key");
  ASSERT_EQ(useServer(""), 0);
  People folder;
  createOpen(folder);
  ASSERT_EQ(useServer(connection, schema), 0);
  folder.clear();
  folder.Name = "Ann";
  folder.Card = "4111 1111";
  ASSERT_EQ(folder.add(), 0) << fileErrorText();  // the folder's files are of one key
  folder.close();

  f.clear();
  f.Name = "Bob";
  f.Card = "4222 2222";
  EXPECT_EQ(f.add(), kProtectedUnwritable);
  EXPECT_NE(fileErrorText().find("does not match the schema " + schema), std::string::npos) << fileErrorText();
  EXPECT_EQ(f.records(), 0);
}

}  // namespace
}  // namespace tolve::data::testing

namespace tolve::data::testing {
namespace {

// A filter's SQL as the program writes it for SQLite runs on the server:
// text compared as keys compare it, SQLite's leading number of a text and
// its GLOB, a bare truth value; bound values stay bound.
TEST_F(ServerTest, FiltersWrittenForSqliteRunAsTheProgramMeansThem) {
  struct Case {
    std::string sql;
    std::vector<SqlValue> params;
    size_t count;
  };
  addPerson(f, "Ann", "Oslo", 1, "12");
  addPerson(f, "Bob", "oslo  ", 2, " 3x");
  addPerson(f, "Cy", "Rome", 3, "abc");
  addPerson(f, "Dee", "OSLO", 4, "0");
  addPerson(f, "Eve", "Bonn", 5, "");
  const std::string code = f.column(f.Code), city = f.column(f.City), day = f.column(f.Day);
  const std::vector<Case> cases = {
      {"(CAST(" + code + " AS INTEGER) > 0 AND ltrim(" + code + ", ' ') GLOB '[0-9]*')", {}, 2},
      {city + " = ?", {std::string("Oslo")}, 3},
      {city + " = ? COLLATE BINARY", {std::string("Oslo")}, 1},
      {"(" + city + ", " + day + ") >= (?, ?)", {std::string("OSLO"), int64_t{2}}, 3},
      {city + " IN (?, ?)", {std::string("rome"), std::string("BONN")}, 2},
      {"(" + city + " <> 'oslo') AND 0", {}, 0},
      {city + " <> 'oslo'", {}, 2},
  };
  for (const Case& c : cases) {
    View v(f);
    Filter filter;
    filter.sql = c.sql;
    filter.params = c.params;
    v.setFilter(filter);
    ASSERT_EQ(v.open(), 0) << c.sql;
    EXPECT_EQ(readAll(v).size(), c.count) << c.sql << ": " << errorText() << " " << fileErrorText();
  }
}

}  // namespace
}  // namespace tolve::data::testing

namespace tolve::data::testing {
namespace {

// The statements the engine sends for a page read from a key value, a
// locate by key and a filter on a key's field are planned by the server on
// the key's index, never as a scan of the table: the key expression of each
// query is the index's to the letter (a few thousand rows, analysed, so that
// the planner weighs them as in a business's file).
TEST_F(ServerTest, PageReadsLocatesAndFiltersAreIndexScansOfTheKey) {
  tolve::testing::storedRows(f, "INSERT INTO {table}(" + f.column(f.Name) + ", " + f.column(f.City) + ", " +
                                    f.column(f.Day) +
                                    ") SELECT 'Name ' || i, 'City ' || (i % 50), i FROM generate_series(1, 3000) AS i");
  tolve::testing::storedRows(f, "ANALYZE {table}");
  const std::string index = f.storageName() + "$K_BYNAME";
  PGconn* explainer = PQconnectdb(serverConnection().c_str());
  server::ServerConnection& c = server::serverConnection(f.impl());
  std::vector<std::pair<std::string, std::string>> plans;  // each SELECT of the table sent, with its plan
  c.onSend = [&](const server::ServerStatement& s) {
    if (s.sql().rfind("SELECT", 0) != 0 || s.sql().find(c.table()) == std::string::npos) return;
    PGresult* r = s.runOn(explainer, "EXPLAIN ");
    std::string plan = PQresultStatus(r) == PGRES_TUPLES_OK ? "" : PQresultErrorMessage(r);
    for (int i = 0; i < PQntuples(r); ++i) plan += PQgetvalue(r, i, 0) + std::string("\n");
    PQclear(r);
    plans.emplace_back(s.sql(), plan);
  };
  View page(f), filtered(f);
  page.setOrder(&f.ByName);
  Filter byName;
  byName.sql = f.column(f.Name) + " = ?";
  byName.params = {std::string("NAME 77  ")};
  filtered.setFilter(byName);
  const std::vector<std::pair<const char*, std::function<void()>>> reads = {
      {"a page read from a key value",
       [&] {
         ASSERT_EQ(page.open(), 0);
         f.Name = "name 2000";
         ASSERT_EQ(page.setAt(), 0);
         ASSERT_EQ(page.next(), 0);
         EXPECT_EQ(f.Name.trimmed(), "Name 2000");
       }},
      {"a locate by key",
       [&] {
         f.clear();
         f.Name = "NAME 1234";
         ASSERT_EQ(f.get(f.ByName), 0);
         EXPECT_EQ(f.Day.value(), 1234);
       }},
      {"a filter on a key's field",
       [&] {
         ASSERT_EQ(filtered.open(), 0);
         ASSERT_EQ(filtered.next(), 0);
         EXPECT_EQ(f.Day.value(), 77);
         EXPECT_EQ(filtered.next(), kRecordNotAvailable);
       }},
  };
  for (const auto& [what, read] : reads) {
    SCOPED_TRACE(what);
    plans.clear();
    read();
    EXPECT_FALSE(plans.empty());
    for (const auto& [sql, plan] : plans) {
      EXPECT_NE(plan.find("Index"), std::string::npos) << sql << "\n" << plan;
      EXPECT_NE(plan.find(index), std::string::npos) << sql << "\n" << plan;
      EXPECT_EQ(plan.find("Seq Scan"), std::string::npos) << sql << "\n" << plan;
    }
  }
  c.onSend = nullptr;
  PQfinish(explainer);
}

}  // namespace
}  // namespace tolve::data::testing
