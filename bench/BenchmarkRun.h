// Runs the benchmarks of a program once its application object stands.
#pragma once
#include <benchmark/benchmark.h>

namespace tzbench {

inline int RunBenchmarks(int& argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

} // namespace tzbench
