#pragma once
// A card's photograph read from a picture file the user names: the file's own
// bytes (what the card keeps and the card reports print) and the picture's
// size, or why it cannot be used. GIF, BMP, JPEG and PCX are taken. A file
// too large, a picture declaring a size beyond the limits of every picture
// reader (platform/images), or one that does not decode is refused, without
// decoding more than its header when its declared size is too large.
//
//   CardPicture p = ReadCardPicture("/home/me/face.jpg");
//   if (p.error.empty()) CARDS.Photograph = p.bytes;
#include <cstdint>
#include <string>

namespace tolve {

struct CardPicture {
  std::string bytes;
  int width = 0, height = 0;  // pixels
  std::string error;          // empty when the picture can be used
};

CardPicture ReadCardPicture(const std::string& path);

// The photograph's box on the form, in dialog units, after the picture's own
// size: at most 100 high, then at most 100 wide, keeping the ratio
// (fractions dropped). 300 x 150 gives 100 x 50, 80 x 60 stays.
void FitPictureBox(int& width, int& height);

}  // namespace tolve
