// The main of every benchmark program: sockets, timers and the links' waits run
// on Qt's event loop, which needs the application object.
#include "bench/BenchmarkRun.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  return tzbench::RunBenchmarks(argc, argv);
}
