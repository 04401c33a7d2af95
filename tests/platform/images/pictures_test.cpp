// The picture readers: each kind the program takes decodes to its colours;
// malformed PCX files and pictures that declare a huge size are refused
// without allocating for them.
#include <gtest/gtest.h>

#include <string>

#include "platform/images/picture.h"
#include "tests/support/gui_app.h"
#include "tests/support/picture_files.h"

namespace tolve::testing {
namespace {

namespace img = tolve::images;

class Pictures : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so this runs ahead of every test body.
  Pictures() { ensureGuiApp(); }
};

// Low byte first, as PCX and GIF store their numbers: 5000 (0x1388) becomes 88 13. The string must
// already reach past `at + 1`, since nothing here grows it.
void set16(std::string& s, size_t at, int v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// High byte first, the order JPEG uses: 60000 becomes EA 60.
void setBig16(std::string& s, size_t at, int v) {
  s[at] = static_cast<char>((v >> 8) & 0xFF);
  s[at + 1] = static_cast<char>(v & 0xFF);
}

TEST_F(Pictures, EveryKindDecodesToItsColours) {
  for (PictureKind kind : {PictureKind::Gif, PictureKind::Bmp, PictureKind::Jpeg, PictureKind::Pcx}) {
    SCOPED_TRACE(PictureExtension(kind));
    const QImage p = img::DecodePicture(MakePictureFile(kind, 41, 7));
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p.size(), QSize(41, 7));
    // Red on the left and blue on the right, so swapped channels or a mirrored row would fail. The
    // bounds are loose because JPEG does not keep colours exactly.
    EXPECT_GT(qRed(p.pixel(2, 3)), 200);
    EXPECT_LT(qBlue(p.pixel(2, 3)), 60);
    EXPECT_GT(qBlue(p.pixel(38, 3)), 200);
    EXPECT_LT(qRed(p.pixel(38, 3)), 60);
  }
}

// A PCX of 4 x 2 pixels, 8 bits in one plane, as the malformed cases start from.
std::string smallPcx() { return MakePictureFile(PictureKind::Pcx, 4, 2); }

TEST_F(Pictures, MalformedPcxFilesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
  };
  // Offsets are those of the 128-byte PCX header: 3 bits a pixel, 4 left edge, 8 right, 10 bottom,
  // 65 planes, 66 bytes a line. Edges are inclusive, so the 4 x 2 file has right 3 and bottom 1,
  // and a right edge equal to the side limit is one pixel too wide. In the run case 0xC4 announces
  // four pixels, but the file ends before their value.
  const Case cases[] = {
      {"shorter than its header", [](std::string& s) { s.resize(100); }},
      {"not the maker's mark", [](std::string& s) { s[0] = 0x0B; }},
      {"not run-length coded", [](std::string& s) { s[2] = 0; }},
      {"an unknown version", [](std::string& s) { s[1] = 7; }},
      {"16 bits a pixel", [](std::string& s) { s[3] = 16; }},
      {"8 bits in two planes", [](std::string& s) { s[65] = 2; }},
      {"no planes", [](std::string& s) { s[65] = 0; }},
      {"right edge before the left", [](std::string& s) { set16(s, 4, 10); }},
      {"wider than the limit", [](std::string& s) { set16(s, 8, img::kMaxPictureSide); }},
      {"more pixels than the limit",
       [](std::string& s) {
         // 5000 x 5000 pixels; the line length is raised to match, so that lines too short for the
         // width are not the cause of refusal.
         set16(s, 8, 4999);
         set16(s, 10, 4999);
         set16(s, 66, 5000);
       }},
      {"65536 pixels a side", [](std::string& s) { set16(s, 8, 0xFFFF), set16(s, 10, 0xFFFF); }},
      {"lines shorter than the width", [](std::string& s) { set16(s, 66, 2); }},
      {"lines far longer than the width", [](std::string& s) { set16(s, 66, 4000); }},
      {"data ending in a run's count", [](std::string& s) { s.resize(129), s[128] = '\xC4'; }},
      {"data ending early", [](std::string& s) { s.resize(130); }},
      {"a height its data cannot hold", [](std::string& s) { set16(s, 10, 4000); }},
  };
  // The untouched file must decode, or the refusals below would prove nothing about each change.
  ASSERT_TRUE(img::DecodePcx(smallPcx()).has_value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string s = smallPcx();
    c.spoil(s);
    EXPECT_FALSE(img::DecodePcx(s).has_value());
    EXPECT_TRUE(img::DecodePicture(s).isNull());
  }
}

TEST_F(Pictures, APictureDeclaringAHugeSizeIsRefused) {
  struct Case {
    PictureKind kind;
    std::function<void(std::string&)> enlarge;
  };
  const Case cases[] = {
      {PictureKind::Gif,
       [](std::string& s) {
         set16(s, 6, 60000), set16(s, 8, 60000);                              // the screen
         // The image block follows 10 + 3 header bytes and a 12-byte colour table; its width and
         // height lie 5 and 7 bytes in.
         set16(s, 10 + 3 + 12 + 5, 60000), set16(s, 10 + 3 + 12 + 7, 60000);  // the image
       }},
      {PictureKind::Bmp,
       [](std::string& s) {
         s[18] = s[22] = 0;
         s[19] = s[23] = static_cast<char>(0xEA);  // 60000 = 0xEA60
         s[20] = s[24] = 0;
         s[18] = s[22] = 0x60;
       }},
      {PictureKind::Jpeg,
       [](std::string& s) {
         // The frame header is searched for because the segments before it vary in length. A
         // failed assertion leaves only this lambda.
         const size_t sof = s.find("\xFF\xC0");
         ASSERT_NE(sof, std::string::npos);
         // Height comes first, then width, after the marker, a two-byte length and the precision
         // byte.
         setBig16(s, sof + 5, 60000), setBig16(s, sof + 7, 60000);
       }},
      {PictureKind::Pcx, [](std::string& s) { set16(s, 8, 59999), set16(s, 10, 59999); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PictureExtension(c.kind));
    std::string s = MakePictureFile(c.kind, 16, 16);
    c.enlarge(s);
    EXPECT_TRUE(img::DecodePicture(s).isNull());
  }
  // A file beyond the size any picture is taken at.
  std::string large = MakePictureFile(PictureKind::Bmp, 4, 4);
  // Still begins as a valid 4 x 4 picture; only its length, one byte over, is out of bounds.
  large.resize(img::kMaxPictureBytes + 1);
  EXPECT_TRUE(img::DecodePicture(large).isNull());
}

}  // namespace
}  // namespace tolve::testing
