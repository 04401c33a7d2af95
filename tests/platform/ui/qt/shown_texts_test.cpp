// What the Qt backend shows for the program's values: resource pictures named
// with a leading "~", spin boxes through their pictures, and the signs of the
// "Symbol" face.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include "platform/ui/qt/dialog_text.h"
#include "platform/ui/qt/picture_loader.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/variable.h"
#include "tests/support/gui_app.h"

namespace tolve::ui::qt {
namespace {

// Registers its own backend for each test. On the way out the windows are closed first, while the
// backend is still registered and alive, and only then is it unregistered.
struct QtShown : ::testing::Test {
  QtShown() { SetBackend(&backend); }
  ~QtShown() override {
    CloseAllWindows();
    SetBackend(nullptr);
  }
  // Must stay above `backend`, so that the QApplication exists before any of the backend's members
  // are built.
  QApplication* app = tolve::testing::ensureGuiApp();
  QtBackend backend;
};

TEST_F(QtShown, ATildeNamesAResourcePictureOnly) {
  // The name without "~" gives the reference picture; QImage's == then compares contents, so each
  // variant has to yield the same pixels.
  const QImage plain = loadPicture("Blueb.ico");
  ASSERT_FALSE(plain.isNull());
  // Case and a leading space make no difference to the lookup.
  for (const char* name : {"~Blueb.ico", "~blueb.ico", " ~BLUEB.ICO"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(loadPicture(name), plain);
  }
  // A "~" with nothing after it, or with an unknown name, gives a null image and no error.
  EXPECT_TRUE(loadPicture("~").isNull());
  EXPECT_TRUE(loadPicture("~NoSuchPicture.ico").isNull());

  // A file on disk is found by its path, never by a "~" name.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("disk.png"));
  ASSERT_TRUE(plain.save(file, "PNG"));
  EXPECT_FALSE(loadPicture(file.toStdString()).isNull());
  EXPECT_TRUE(loadPicture("~" + file.toStdString()).isNull());
}

TEST_F(QtShown, SpinBoxesShowAndStepThroughTheirPictures) {
  const char* structure = R"(
WINDOW "Spins" AT(,,200,80) SYSTEM
  SPIN AT(10,10,40,10) USE(EXT) PICTURE(@P###PB) RANGE(0,999)
  SPIN AT(10,30,50,10) USE(WIDTH) PICTURE(@n7.3) RANGE(0,16)
END
)";
  StringVariable ext(3);
  DecimalVariable width(7, 3);
  // 85 units with one decimal place is 8.5, which @n7.3 shows as 8.500.
  width = Decimal::fromUnits(85, 1);
  // The variables are bound by position: the first USE gets `ext`, the second `width`. Both are
  // locals that the window's fields refer to, so they are declared before it.
  auto w = LoadWindowFromText(structure, "Spins", {.inOrder = {&ext, &width}});
  OpenWindowStructure(*w);
  DisplayControls(*w, 0, 0);
  auto* extBox = qobject_cast<QAbstractSpinBox*>(backend.widget(*w, w->find("EXT")));
  auto* widthBox = qobject_cast<QAbstractSpinBox*>(backend.widget(*w, w->find("WIDTH")));
  ASSERT_TRUE(extBox && widthBox);
  EXPECT_EQ(extBox->text(), QString());  // a blank extension, not "0"
  EXPECT_EQ(widthBox->text(), QStringLiteral("8.500"));

  // A step goes to the runtime, which stores it and shows it back.
  extBox->stepBy(1);
  // Stepping up from blank counts as going from 0 to 1, and the picture's three places pad that to
  // "001".
  EXPECT_EQ(ext.text(), "001");
  EXPECT_EQ(extBox->text(), QStringLiteral("001"));
  widthBox->stepBy(1);
  // 95 units with one place is 9.5: a step adds a whole 1, not one unit of the last decimal.
  EXPECT_EQ(width.number(), Decimal::fromUnits(95, 1));
  EXPECT_EQ(widthBox->text(), QStringLiteral("9.500"));

  // The range bounds the arrows.
  ext = "999";
  width = Decimal(16);
  // Carries the newly assigned values to the boxes before they are stepped.
  DisplayControls(*w, 0, 0);
  EXPECT_EQ(extBox->text(), QStringLiteral("999"));
  extBox->stepBy(1);
  EXPECT_EQ(ext.text(), "999");
  // Three steps up from the top of RANGE(0,16) leave 16 in place.
  widthBox->stepBy(3);
  EXPECT_EQ(width.number(), Decimal(16));
  ext = "";
  DisplayControls(*w, 0, 0);
  // A box that has shown a number must be able to go back to blank.
  EXPECT_EQ(extBox->text(), QString());
}

TEST_F(QtShown, SymbolFaceCodesShowAsTheirSigns) {
  const char* structure = R"(
WINDOW "Glyphs" AT(,,100,40) SYSTEM
  STRING AT(10,10,10,10) USE(?Glyph)
END
)";
  auto w = LoadWindowFromText(structure, "Glyphs");
  OpenWindowStructure(*w);
  const int glyph = w->find("?Glyph");
  auto* label = qobject_cast<QLabel*>(backend.widget(*w, glyph));
  ASSERT_TRUE(label);
  SetProperty(*w, glyph, PropFontName, "Symbol");
  // `code` is the one-byte character the program sets, `sign` the Unicode text the label must then
  // show.
  struct Case {
    const char* code;
    const char16_t* sign;
  };
  // Codes such as 0x3D look the same in both sets, while 0xB9 must become the not-equal sign
  // U+2260.
  for (const Case& c :
       {Case{"\x3D", u"="}, Case{"\xB9", u"\u2260"}, Case{"\x3E", u">"}, Case{"\x3C", u"<"}, Case{"\xB3", u"\u2265"},
        Case{"\xA3", u"\u2264"}, Case{"\xAB", u"\u2194"}, Case{"\xE0", u"\u25CA"}, Case{"\xAE", u"\u2192"},
        Case{"\xAC", u"\u2190"}, Case{"\xD9", u"\u2227"}, Case{"\xDA", u"\u2228"}}) {
    SetProperty(*w, glyph, PropText, c.code);
    // The cast through unsigned char prints 0xB9 as 185 in a failure, even where char is signed.
    EXPECT_EQ(label->text(), QString::fromUtf16(c.sign)) << static_cast<int>(static_cast<unsigned char>(c.code[0]));
  }
  // The face decides, whichever is set first.
  SetProperty(*w, glyph, PropFontName, "Arial");
  // Changing the face alone redraws the text, so the label must be worked out again from the code
  // and not from the sign shown before.
  EXPECT_EQ(label->text(), QStringLiteral("\u00DA"));  // the last code as a plain character
  SetProperty(*w, glyph, PropText, "\xB9");
  // The face's name is matched without regard to case, and here it arrives after the text.
  SetProperty(*w, glyph, PropFontName, "symbol");
  EXPECT_EQ(label->text(), QStringLiteral("\u2260"));
}

// "&&" and a lone "&" show as "&" in every text that has access keys, and in
// titles and texts that have none; "&" before a letter marks the access key.
TEST_F(QtShown, AmpersandsShowAsTheSignAndOnlyALetterTakesTheKey) {
  // Mixes doubled, lone and marking ampersands over controls that Qt treats differently: some read
  // "&" as a key mark, others show it as it stands.
  const char* structure = R"(
WINDOW "Save && Quit & Go" AT(,,200,120) SYSTEM
  SHEET AT(4,4,190,60) USE(?Sheet)
    TAB "&Name & Address File " USE(?NameTab)
      PROMPT "&City:" AT(10,24) USE(?CityPrompt)
      ENTRY AT(40,24,60,10) USE(City)
      STRING "Names & Information" AT(10,40) USE(?Heading)
    END
  END
  GROUP "Bank & Drafts" AT(4,66,190,30) USE(?Group)
    BUTTON "Rock && Roll" AT(10,76,60,14) USE(?Rock)
  END
END
)";
  StringVariable city(20);
  auto w = LoadWindowFromText(structure, "Amp", {.inOrder = {&city}});
  OpenWindowStructure(*w);
  DisplayControls(*w, 0, 0);
  // A window title has no access keys, so Qt gets single signs: "&&" is reduced and the lone "&"
  // stays.
  EXPECT_EQ(backend.frame(*w)->windowTitle(), QStringLiteral("Save & Quit & Go"));
  auto* sheet = qobject_cast<QTabWidget*>(backend.widget(*w, w->find("?Sheet")));
  ASSERT_TRUE(sheet);
  // The mark before N is kept, while the "&" before a space is doubled so that Qt draws it. The
  // trailing space survives.
  EXPECT_EQ(sheet->tabText(0), QStringLiteral("&Name && Address File "));
  EXPECT_EQ(QKeySequence::mnemonic(sheet->tabText(0)), QKeySequence(Qt::ALT | Qt::Key_N));
  auto* group = qobject_cast<QGroupBox*>(backend.widget(*w, w->find("?Group")));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->title(), QStringLiteral("Bank && Drafts"));
  // Without the doubling, Qt could take the lone "&" as a key mark.
  EXPECT_TRUE(QKeySequence::mnemonic(group->title()).isEmpty());
  auto* rock = qobject_cast<QAbstractButton*>(backend.widget(*w, w->find("?Rock")));
  ASSERT_TRUE(rock);
  // An "&&" already in the text passes through as it is and is not doubled again.
  EXPECT_EQ(rock->text(), QStringLiteral("Rock && Roll"));
  auto* heading = qobject_cast<QLabel*>(backend.widget(*w, w->find("?Heading")));
  ASSERT_TRUE(heading);
  // QLabel treats "&" as a key mark only when it has a buddy, so a plain text needs a single one.
  EXPECT_EQ(heading->text(), QStringLiteral("Names & Information"));
  auto* prompt = qobject_cast<QLabel*>(backend.widget(*w, w->find("?CityPrompt")));
  ASSERT_TRUE(prompt);
  EXPECT_EQ(QKeySequence::mnemonic(prompt->text()), QKeySequence(Qt::ALT | Qt::Key_C));

  // An "&" at the very end has no letter to mark, so it is doubled too.
  EXPECT_EQ(accessKeyText(QStringLiteral("Rock &")), QStringLiteral("Rock &&"));
  // The other direction: the key mark is dropped and "&&" becomes one sign.
  EXPECT_EQ(withoutAccessKeys(QStringLiteral("&Name && Address")), QStringLiteral("Name & Address"));
}

}  // namespace
}  // namespace tolve::ui::qt
