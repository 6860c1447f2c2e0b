// Google Benchmark's main for benchmarks that drive Qt widgets: one QApplication, on Qt's
// offscreen platform unless another is asked for, lives for the whole run. It ends when main
// returns, before the exit handlers tear down Qt's own globals; an application kept in a static
// was destroyed after them and crashed the end of the run.
#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);  // takes Qt's own options out of argv
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
