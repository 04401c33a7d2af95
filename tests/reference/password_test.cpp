// The password keeper end to end: adding, changing and deleting entries, the
// masked list, the locator entry, the web address opened as the file holds it,
// what counts as a change, the recall; and the secrets at rest: never in clear
// in any file, a clear record from before sealed at its save, another user's
// key and a missing key.
#include <gtest/gtest.h>
#include <filesystem>

#include "platform/os/secret.h"
#include "platform/ui/keys.h"
#include "reference_fixture.h"
#include "tests/support/temp_dir.h"
#include "windows/Password.h"
#include "windows/UpdatePassword.h"

namespace tolve::testing {
namespace {

namespace password = win::Password;
namespace update_password = win::UpdatePassword;

// Address and comments may be left out of an entry and are then empty.
struct Entry {
  std::string title, user, password, address{}, comments{};
};

class Keeper : public ReferenceTest {
 protected:
  std::vector<int64_t> add(const std::vector<Entry>& entries) {
    return addRecords(PASSWORD, entries, [](const Entry& e) {
      PASSWORD.SoftwareTitle = e.title;
      PASSWORD.UserID = e.user;
      PASSWORD.Password = e.password;
      PASSWORD.WebSiteAddress = e.address;
      PASSWORD.Comments = e.comments;
    });
  }
  // The rows are read through the file class, so a password sealed under the current key comes
  // back in clear and can be compared as plain text. The right key has to be in place when this is
  // called. The address is not part of a row.
  static Rows rows() { return stationRows<PasswordFile>({"SoftwareTitle", "UserID", "Password", "Comments"}); }
  // The `ver` of each record: a write raises it.
  static int64_t version(int64_t rec) {
    const auto v =
        storedRows(PasswordFile().storageName(), "SELECT ver FROM {table} WHERE rec = " + std::to_string(rec));
    return v.empty() ? -1 : std::stoll(v[0]);
  }
  // Every byte of every file in the data and settings folders, and on the
  // server every stored row of the file.
  std::string everyFile() const {
    // The contents are joined into one string that the tests search for a secret as plain bytes.
    // The walk goes down into subfolders, so side files such as a database log are covered too. On
    // a server the rows are not in the folder and have to be fetched separately.
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
      if (e.is_regular_file()) all += readBytes(e.path());
    if (onServer()) all += storedBytes(PasswordFile().storageName());
    return all;
  }
};

// The list is read after the insert and before the other steps, so it shows all three entries by
// title: Bank, Mail, Shop. That order also decides that row 2 is the new entry and row 3 the one
// to delete.
TEST_F(Keeper, EntriesAreAddedChangedAndDeletedAndTheListMasksThePassword) {
  add({{"Bank", "ann", "correct horse"}, {"Shop", "ann2", ""}});
  Rows titles, users, masks;
  Script script;
  script.on("Password")
      .press(password::Insert)
      .check([&](ui::Window& w) {
        titles = column(w, password::List, 1);
        users = column(w, password::List, 2);
        masks = column(w, password::List, 3);
      })
      .selectRow(password::List, 2)  // Mail
      .press(password::Change)
      .selectRow(password::List, 3)  // Shop
      .press(password::Delete)
      .answerMessage(ui::ButtonOk, "confirm deletion")
      .press(password::Close);
  script.on("UpdatePassword")
      .check([](ui::Window& w) { EXPECT_EQ(w.property(0, ui::PropText), "Adding a PassWord Record"); })
      .type(update_password::PAS_SoftwareTitle, "Mail")
      .type(update_password::PAS_UserID, "a.smith")
      .type(update_password::PAS_Password, "x")
      .type(update_password::PAS_WebSiteAddress, "mail.example")
      .press(update_password::OK);
  script.on("UpdatePassword")
      .check(
          [](ui::Window& w) { EXPECT_EQ(shown(w, update_password::PAS_Password), "x"); })  // in clear in the form only
      .type(update_password::PAS_Password, "a much longer password")
      .press(update_password::OK);
  call(script, "Password");
  EXPECT_EQ(titles, (Rows{"Bank", "Mail", "Shop"}));
  EXPECT_EQ(users, (Rows{"ann", "a.smith", "ann2"}));
  // The mask has eight stars both for "correct horse" and for the single letter x, so it does not
  // give away the length. An empty password shows no stars.
  EXPECT_EQ(masks, (Rows{"********", "********", ""}));
  EXPECT_EQ(rows(), (Rows{"Bank|ann|correct horse|", "Mail|a.smith|a much longer password|"}));
}

// The two bank titles share their first twelve characters, "Bank of the ", and differ after them.
// The highlight is read from the user column, where "b" stands for the Northern one. Selecting a
// row afterwards leaves the typed title in the entry, cut after the S of States, its thirtieth
// character.
TEST_F(Keeper, ALongTitleInTheEntryLocatesByAllOfItAndKeepsThirtyCharacters) {
  add({{"Alpha", "a", ""}, {"Bank of the Northern Prairie States", "b", ""}, {"Bank of the Zenith", "c", ""}});
  std::string at, entry;
  Script script;
  script.on("Password")
      .type(password::PAS_SoftwareTitle, "Bank of the Northern Prairie States")
      .check([&](ui::Window& w) { at = highlightedCell(w, password::List, 2); })
      .selectRow(password::List, 1)
      .check([&](ui::Window& w) { entry = shown(w, password::PAS_SoftwareTitle); })
      .press(password::Close);
  call(script, "Password");
  EXPECT_EQ(at, "b");
  EXPECT_EQ(entry, "Bank of the Northern Prairie S");
}

TEST_F(Keeper, TheInternetLinkOpensTheAddressTheFileHoldsNow) {
  const auto p = add({{"Shop", "ann", "pw", "shop.example"}});
  Script script;
  script.on("Password")
      .check([&](ui::Window&) {
        // The change is made when the list is already on screen with the old shop.example. The
        // link must therefore read the record again at the press; an address kept from filling the
        // list would open the old site.
        PasswordFile station;
        ASSERT_EQ(station.open(), 0);
        ASSERT_EQ(station.getByPointer(p[0]), 0);
        station.WebSiteAddress = "https://new-shop.example/login";
        ASSERT_EQ(station.put(), 0);
      })
      .press(password::InternetLink)
      .press(password::Close);
  call(script, "Password");
  EXPECT_EQ(links, std::vector<std::string>{"https://new-shop.example/login"});
}

TEST_F(Keeper, ACommentsOnlyChangeIsWrittenAnUnchangedEntryIsNot) {
  const auto p = add({{"Bank", "ann", "pw", "", "first note"}, {"Shop", "bob", "pw2"}});
  // The versions are taken before the windows run. Comparing the rows would not reveal a needless
  // write of the same values, but the version would, so Shop's has to stay equal while Bank's has
  // to rise.
  const int64_t bank = version(p[0]), shop = version(p[1]);
  Script script;
  script.on("Password")
      .press(password::Change)
      .selectRow(password::List, 2)
      .press(password::Change)
      .press(password::Close);
  script.on("UpdatePassword")
      .selectTab(update_password::Sheet, 2)
      .type(update_password::PAS_Comments, "second note")
      .press(update_password::OK);
  script.on("UpdatePassword").press(update_password::OK);
  call(script, "Password");
  EXPECT_GT(version(p[0]), bank);
  EXPECT_EQ(version(p[1]), shop);
  EXPECT_EQ(rows()[0], "Bank|ann|pw|second note");
}

// The first form saves Bank and so supplies the values to recall; the second is open on Shop.
// Bank's text in an entry therefore proves a recall, and Shop's own text proves that none took
// place.
TEST_F(Keeper, CtrlQuoteRecallsTheFourEntriesButNotTheComments) {
  add({{"Bank", "ann", "pw1", "bank.example", "bank notes"}, {"Shop", "bob", "pw2", "shop.example", "shop notes"}});
  std::vector<std::string> recalled;
  Script script;
  script.on("Password")
      .press(password::Change)
      .selectRow(password::List, 2)
      .press(password::Change)
      .press(password::Close);
  script.on("UpdatePassword").press(update_password::OK);
  auto& second = script.on("UpdatePassword");
  // The comments are on the second tab of the form, the other four entries on the first, and the
  // tab has to be selected before the entry can take the focus. The callback copies use because it
  // runs after the loop has ended.
  for (const int use : {update_password::PAS_SoftwareTitle, update_password::PAS_UserID, update_password::PAS_Password,
                        update_password::PAS_WebSiteAddress, update_password::PAS_Comments})
    second.selectTab(update_password::Sheet, use == update_password::PAS_Comments ? 2 : 1)
        .focus(use)
        .key(use, ui::KeyCtrlQuote)
        .check([&recalled, use](ui::Window& w) { recalled.push_back(shown(w, use)); });
  second.press(update_password::Cancel);
  call(script, "Password");
  EXPECT_EQ(recalled, (std::vector<std::string>{"Bank", "ann", "pw1", "bank.example", "shop notes"}));
}

TEST_F(Keeper, NoSavedSecretIsInAnyFileAndAClearRecordIsSealedAtItsSave) {
  // Bank and Old start with no password, and their secrets are written in clear below. Shop gets
  // its password through the file class, as the contrast: a secret that was sealed from the start.
  const auto p = add({{"Bank", "ann", ""}, {"Old", "old", ""}, {"Shop", "bob", "Sesame-Open-123"}});
  // Records from before protection, with their secrets in clear.
  {
    const PasswordFile station;
    // The update goes to the table by SQL because a save through the file class would seal the
    // values. The column names are taken from the file's own fields. The card number is set as
    // well, though the form script does not touch it, to show that a save seals it along with the
    // password.
    const auto clear = [&](int64_t rec, const char* password, const char* card) {
      storedRows(station.storageName(), "UPDATE {table} SET " + station.column(station.Password) + " = '" + password +
                                            "', " + station.column(station.CardNumber) + " = '" + card +
                                            "' WHERE rec = " + std::to_string(rec));
    };
    clear(p[0], "Clear-Pass-456", "4111222233334444");
    clear(p[1], "Gone-Pass-789", "5500666677778888");
  }
  Rows masks;
  std::string inForm;
  Script script;
  script.on("Password")
      .check([&](ui::Window& w) { masks = column(w, password::List, 3); })
      .press(password::Change)
      .selectRow(password::List, 2)  // Old: deleted with its clear secrets
      .press(password::Delete)
      .answerMessage(ui::ButtonOk, "confirm deletion")
      .press(password::Close);
  // The edit changes just the user name. That is enough to have the record written, and the write
  // has to seal the secrets that were not edited.
  script.on("UpdatePassword")
      .check([&](ui::Window& w) { inForm = shown(w, update_password::PAS_Password); })
      .type(update_password::PAS_UserID, "ann.smith")
      .press(update_password::OK);
  call(script, "Password");
  EXPECT_EQ(masks, (Rows{"********", "********", "********"}));
  EXPECT_EQ(inForm, "Clear-Pass-456");
  EXPECT_EQ(rows(), (Rows{"Bank|ann.smith|Clear-Pass-456|", "Shop|bob|Sesame-Open-123|"}));
  // With the windows closed: neither the saved password nor the clear ones
  // from before, saved or deleted, are anywhere on disk, database, log or settings.
  for (const char* secret :
       {"Sesame-Open-123", "Clear-Pass-456", "4111222233334444", "Gone-Pass-789", "5500666677778888"})
    EXPECT_EQ(everyFile().find(secret), std::string::npos) << secret;
}

// The list still shows stars for a value it cannot open, while the form tells the user and leaves
// the password blank. Saving that form must not store the blank over the sealed value, or the
// owner of the first key would lose it.
TEST_F(Keeper, UnderAnotherKeyASecretIsShownBlankToldAndKeptThroughASave) {
  add({{"Bank", "ann", "Sesame-Open-123"}});
  // Another user's key: the values sealed under the first do not open.
  os::setSecretKeyFileForTesting(path("another.key"));
  // The test's key path now names another file, and a new key is made there. The first key's file
  // is left alone, so it can be used again at the end.
  ASSERT_TRUE(os::createSecretKey());
  Rows masks;
  std::string inForm;
  Script script;
  script.on("Password")
      .check([&](ui::Window& w) { masks = column(w, password::List, 3); })
      .press(password::Change)
      .press(password::Close);
  script.on("UpdatePassword")
      .answerMessage(ui::ButtonOk, "cannot be read")
      .check([&](ui::Window& w) { inForm = shown(w, update_password::PAS_Password); })
      .selectTab(update_password::Sheet, 2)
      .type(update_password::PAS_Comments, "changed under the other key")
      .press(update_password::OK);
  call(script, "Password");
  EXPECT_EQ(masks, Rows{"********"});
  EXPECT_EQ(inForm, "");
  // The original key opens the value unchanged; the comments were saved.
  os::setSecretKeyFileForTesting({});
  // One row proves both halves: the password opens again under the first key, and the comments
  // typed under the other key were saved.
  EXPECT_EQ(rows(), Rows{"Bank|ann|Sesame-Open-123|changed under the other key"});
}

// The key is moved away and not deleted, because the entry sealed before has to be readable again
// at the end. Saving must fail with a message and leave the typed title in the form, so the user
// loses nothing.
TEST_F(Keeper, WithoutAKeyNothingIsWrittenAndTheFormStaysOpen) {
  add({{"Bank", "ann", "Sesame-Open-123"}});
  const std::filesystem::path key = os::secretKeyFile();
  std::filesystem::rename(key, path("kept.key"));
  Script script;
  script.on("Password").press(password::Insert).press(password::Close);
  script.on("UpdatePassword")
      .type(update_password::PAS_SoftwareTitle, "Shop")
      .type(update_password::PAS_Password, "New-Secret-789")
      .press(update_password::OK)
      .answerMessage(ui::ButtonOk)
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, update_password::PAS_SoftwareTitle), "Shop"); })
      .press(update_password::Cancel);
  call(script, "Password");
  // No new key may appear in place of the missing one: it could not open what the first key has
  // sealed. This has to be checked before the kept key is moved back.
  EXPECT_FALSE(std::filesystem::exists(key));
  std::filesystem::rename(path("kept.key"), key);
  // The key is back by now, as reading the password needs it. The sole row shows that Shop was not
  // stored, and the search after it that the typed password was not left in a file either.
  EXPECT_EQ(rows(), Rows{"Bank|ann|Sesame-Open-123|"});
  EXPECT_EQ(everyFile().find("New-Secret-789"), std::string::npos);
}

}  // namespace
}  // namespace tolve::testing
