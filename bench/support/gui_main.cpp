// The main of a benchmark program whose reports or windows measure their texts
// through the fonts: a GUI application on the offscreen platform, its heap
// kept for reuse as the program's main keeps it (both sides of every row).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/os/heap.h"

int main(int argc, char** argv) {
  tolve::os::keepFreedMemory();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
