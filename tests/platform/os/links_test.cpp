/*
 * Checks how text from web, mail and phone fields becomes the link handed to the desktop, and
 * which text is refused with a message instead. The fixture puts a recording function in place of
 * the real opener, so each test compares the finished URL, or the lack of one, with the result its
 * caller gets. The recorder's answer can be switched to a refusal to follow the failure path. One
 * test outside the fixture runs without the recorder and so reaches the real opener.
 */
#include "platform/os/dial.h"
#include "platform/os/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolve::os;

namespace {

// Records what would have been opened; nothing reaches the desktop.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setLinkOpenerForTesting([this](const std::string& url) {
      opened.push_back(url);
      // Read at each call, not when the hook is set, so a test may change it after SetUp.
      return accept;
    });
  }
  // The hook holds this fixture's address, so it must be gone before the fixture is destroyed.
  void TearDown() override { setLinkOpenerForTesting({}); }
  std::vector<std::string> opened;
  bool accept = true;
};

// Outer blanks go and an inner one becomes %20. Scheme and host are lowercased while the path
// keeps its case, and the colon in "localhost:8080" starts a port, not a scheme.
TEST_F(LinkTest, WebFieldsOpenAsHttpLinks) {
  const struct {
    const char* field;
    const char* url;
  } cases[] = {
      {"www.example.com", "http://www.example.com"},
      {"  www.example.com/shop?item=7                ", "http://www.example.com/shop?item=7"},
      {"http://example.com/a b", "http://example.com/a%20b"},
      {"HTTPS://Example.com/Path", "https://example.com/Path"},
      {"example.com:8080/x", "http://example.com:8080/x"},
      {"localhost:8080", "http://localhost:8080"},
  };
  for (const auto& c : cases) {
    opened.clear();
    const OsResult r = openWebLink(c.field);
    EXPECT_TRUE(r) << c.field << ": " << r.message;
    // ASSERT, not EXPECT: opened[0] below must not be read from an empty list.
    ASSERT_EQ(opened.size(), 1u) << c.field;
    EXPECT_EQ(opened[0], c.url) << c.field;
  }
}

TEST_F(LinkTest, AnythingButAWebAddressIsRefusedWithAMessage) {
  const char* cases[] = {
      "",
      "                                        ",
      "file:///etc/passwd",
      "FILE:/etc/passwd",
      "javascript:alert(1)",
      "ftp://example.com/x",
      "smb://server/share",
      "/etc/passwd",
      "../secret.txt",
      "~/notes.txt",
      "C:\\WINDOWS\\system32\\calc.exe",
      "\\\\server\\share\\run.exe",
      "http:\\\\example.com",
      "http:///etc/passwd",
      "www.example.com\nfile:///etc/passwd",
  };
  for (const char* field : cases) {
    const OsResult r = openWebLink(field);
    EXPECT_FALSE(r) << field;
    EXPECT_FALSE(r.message.empty()) << field;
  }
  // Never cleared in the loop, so this one check covers every field above.
  EXPECT_TRUE(opened.empty());
}

TEST_F(LinkTest, AWebPageIsNeverAMailLink) {
  EXPECT_TRUE(openWebPage("www.example.com"));
  const OsResult mail = openWebPage("mailto:someone@example.com");
  EXPECT_FALSE(mail);
  EXPECT_FALSE(mail.message.empty());
  EXPECT_FALSE(openWebPage("file:///etc/passwd"));
  // Comparing the whole list also shows that neither refused address reached the opener.
  EXPECT_EQ(opened, std::vector<std::string>{"http://www.example.com"});
}

// In a mailto link '?' starts the headers and '&' separates them, so both are escaped and the text
// stays one recipient. '%' becomes %25, so it cannot begin an escape of its own. The single byte
// E9 is converted to UTF-8 first, giving %C3%A9.
TEST_F(LinkTest, MailAddressCannotAddHeadersOrAttachments) {
  const struct {
    const char* address;
    const char* url;
  } cases[] = {
      {"jane@example.com", "mailto:jane@example.com"},
      {"jane@example.com                                      ", "mailto:jane@example.com"},
      {"MailTo:jane@example.com", "mailto:jane@example.com"},
      {"jane@example.com?attach=/home/u/.ssh/id_rsa", "mailto:jane@example.com%3Fattach=/home/u/.ssh/id_rsa"},
      {"a@b.com&bcc=spy@evil.com", "mailto:a@b.com%26bcc=spy@evil.com"},
      {"a@b.com&cc=x@y.com?subject=x", "mailto:a@b.com%26cc=x@y.com%3Fsubject=x"},
      {"a@b.com#frag", "mailto:a@b.com%23frag"},
      {"100%@example.com", "mailto:100%25@example.com"},
      {"ren\xE9@example.com", "mailto:ren%C3%A9@example.com"},
  };
  for (const auto& c : cases) {
    opened.clear();
    EXPECT_TRUE(openMailLink(c.address)) << c.address;
    ASSERT_EQ(opened.size(), 1u) << c.address;
    EXPECT_EQ(opened[0], c.url) << c.address;
  }
  // A "mailto:" web field is a mail link, with the same protection.
  opened.clear();
  EXPECT_TRUE(openWebLink("mailto:jane@example.com?subject=x"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "mailto:jane@example.com%3Fsubject=x");

  // A line break is refused outright, not escaped.
  EXPECT_FALSE(openMailLink("jane@example.com\r\nBcc: spy@evil.com"));
}

// No address is said, as no web address is, and nothing is handed to the desktop.
TEST_F(LinkTest, BlankAddressesAreSaidNotOpened) {
  // The prefix is recognised in either letter case, and blanks alone after it count as no address.
  for (const char* blank : {"", "        ", "mailto:", "MailTo:   "}) {
    const OsResult r = openMailLink(blank);
    EXPECT_FALSE(r) << blank;
    EXPECT_EQ(r.message, "There is no e-mail address to write to.") << blank;
  }
  EXPECT_EQ(openWebLink("   ").message, "There is no web address to open.");
  EXPECT_TRUE(opened.empty());
}

TEST_F(LinkTest, DesktopRefusalIsReportedNotSuccess) {
  accept = false;
  for (const OsResult& r : {openWebLink("www.example.com"), openMailLink("a@b.com"), dial("555-1234")}) {
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message, "The link could not be opened.");
  }
  // The recorder notes a URL before answering, so three entries show that each call got as far as
  // the opener.
  EXPECT_EQ(opened.size(), 3u);
}

// Without a desktop (no GUI application object) the real opener reports failure, not a crash.
TEST(LinkWithoutDesktop, ReportsThatTheLinkWasNotOpened) {
  // Needs the hook removed by the fixture's TearDown, whichever tests ran earlier.
  const OsResult r = openWebLink("www.example.com");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.message, "The link could not be opened.");
}

// Blanks are dropped, while brackets, dots, hyphens and commas stay. '#' would start a fragment,
// so it is sent as %23.
TEST_F(LinkTest, DialHandsTheNumberAsATelLink) {
  const struct {
    const char* number;
    const char* url;
  } cases[] = {
      {"555-1234       ", "tel:555-1234"},       {"(801) 555-1234", "tel:(801)555-1234"},
      {"+1 801.555.1234", "tel:+1801.555.1234"}, {"*67 555 1234#", "tel:*675551234%23"},
      {"9,,5551234", "tel:9,,5551234"},
  };
  for (const auto& c : cases) {
    opened.clear();
    const OsResult r = dial(c.number, "Jane Doe");
    EXPECT_TRUE(r) << c.number << ": " << r.message;
    ASSERT_EQ(opened.size(), 1u) << c.number;
    EXPECT_EQ(opened[0], c.url) << c.number;
  }
}

// Punctuation without a digit is no number, and a trailing line break is refused although trailing
// blanks are accepted.
TEST_F(LinkTest, DialRefusesWhatIsNotAPhoneNumber) {
  const char* cases[] = {"",         "               ", "()-",        "555-1234 ext 5", "555;rm -rf /",
                         "555/1234", "5551234\n",       "tel:5551234"};
  for (const char* number : cases) {
    const OsResult r = dial(number, "Jane Doe");
    EXPECT_FALSE(r) << number;
    EXPECT_FALSE(r.message.empty()) << number;
  }
  EXPECT_TRUE(opened.empty());
}

}  // namespace
