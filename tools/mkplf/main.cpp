// tolve-mkplf <source.txt> <folder/PLF.TPS>: writes the product information
// file from its text source (see product_source.h). The program never creates
// this file; the run command prepares the data folder with it.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/mkplf/product_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tolve-mkplf <product source> <data folder>/PLF.TPS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tolve-mkplf: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  tolve::mkplf::ProductSource source;
  std::string error;
  if (!tolve::mkplf::parseProductSource(text.str(), source, error)) {
    std::fprintf(stderr, "tolve-mkplf: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!tolve::mkplf::writeProductFile(source, argv[2], error)) {
    std::fprintf(stderr, "tolve-mkplf: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
