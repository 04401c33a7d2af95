// A library loaded on first use: its functions are found and called through
// the stand-in's forwarding; a library that is not there answers the
// stand-in's failure value and says which library and why.
#include "platform/os/loaded_library.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tolve::os {
namespace {

const LoadedLibrary& libc() {
  static const LoadedLibrary library("libc.so.6", "The C library");
  return library;
}

const LoadedLibrary& missing() {
  static const LoadedLibrary library("libtolve-no-such-library.so.0", "The missing library");
  return library;
}

// Stand-ins as a library's stand-in file defines them.
int viaLibc(const char* digits) { TOLVE_FORWARD(libc(), atoi, -1, digits); }
int viaMissing(const char* digits) { TOLVE_FORWARD(missing(), atoi, -1, digits); }

TEST(LoadedLibraryTest, ForwardsToTheLoadedLibraryAndSaysWhyOneCannotBeLoaded) {
  EXPECT_TRUE(libc().loaded());
  EXPECT_EQ(libc().failure(), "");
  EXPECT_EQ(viaLibc("42"), 42);
  EXPECT_EQ(libc().symbol("tolve_no_such_function"), nullptr);

  EXPECT_FALSE(missing().loaded());
  EXPECT_EQ(missing().symbol("atoi"), nullptr);
  EXPECT_EQ(viaMissing("42"), -1);
  EXPECT_NE(missing().failure().find("The missing library (libtolve-no-such-library.so.0) cannot be loaded"),
            std::string::npos)
      << missing().failure();
}

}  // namespace
}  // namespace tolve::os
