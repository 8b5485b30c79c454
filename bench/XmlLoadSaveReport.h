// What the XML data-file benchmarks share: xmllint's streaming parse of the
// same file as the yardstick, and the counters of one load and one save.
#pragma once
#include "bench/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <string>

namespace tzbench {

// Seconds that `xmllint --stream --noout path` took; negative when it is not
// there or refused the file.
inline double XmllintSeconds(const QString& xmllint, const std::string& path)
{
  if (xmllint.isEmpty())
    return -1.0;
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  const auto start = std::chrono::steady_clock::now();
  process.start(xmllint, {QStringLiteral("--stream"), QStringLiteral("--noout"), QString::fromStdString(path)});
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return -1.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline QString FindXmllint()
{
  return QStandardPaths::findExecutable(QStringLiteral("xmllint"));
}

inline double FileBytes(const std::string& path)
{
  return static_cast<double>(QFileInfo(QString::fromStdString(path)).size());
}

// The seconds a run's iterations took, summed.
struct LoadSaveSeconds {
  double load = 0;
  double save = 0;
  double xmllint = 0;
  bool xmllintRan = true;

  // xmllint over path once more (outside the timed part).
  void AddXmllint(const QString& xmllint, const std::string& path)
  {
    if (!xmllintRan)
      return;
    const double seconds = XmllintSeconds(xmllint, path);
    xmllintRan = seconds >= 0;
    if (xmllintRan)
      this->xmllint += seconds;
  }
};

// The iterations of a load-and-save benchmark: fresh() makes what one
// iteration loads into (a converter, not timed; null ends the run with an
// error), load(it) and save(it) are timed and give a text that fails the run
// (empty: it went); after each, xmllint parses file outside the timed part.
template <class Fresh, class Load, class Save>
LoadSaveSeconds TimeLoadSave(benchmark::State& state, const std::string& file, Fresh fresh, Load load, Save save)
{
  const QString xmllint = FindXmllint();
  using Clock = std::chrono::steady_clock;
  LoadSaveSeconds seconds;
  for (auto _ : state) {
    auto target = fresh();
    if (!target) {
      state.SkipWithError("no family to load into");
      break;
    }
    const auto start = Clock::now();
    const std::string loadFailure = load(*target);
    const auto middle = Clock::now();
    const std::string saveFailure = save(*target);
    const auto end = Clock::now();
    seconds.load += std::chrono::duration<double>(middle - start).count();
    seconds.save += std::chrono::duration<double>(end - middle).count();
    if (!loadFailure.empty() || !saveFailure.empty()) {
      state.SkipWithError((loadFailure.empty() ? saveFailure : loadFailure).c_str());
      break;
    }
    state.PauseTiming();
    target.reset();
    seconds.AddXmllint(xmllint, file);
    state.ResumeTiming();
  }
  return seconds;
}

// load_ms, save_ms, xmllint_ms and load_vs_xmllint (when xmllint ran),
// file_bytes, peak_rss and rss_growth (from peakBefore).
inline void ReportLoadSave(benchmark::State& state, const LoadSaveSeconds& seconds, double fileBytes,
                           double peakBefore)
{
  const double peakAfter = PeakResidentBytes();
  state.counters["load_ms"] = benchmark::Counter(seconds.load * 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["save_ms"] = benchmark::Counter(seconds.save * 1000.0, benchmark::Counter::kAvgIterations);
  if (seconds.xmllintRan && seconds.xmllint > 0) {
    state.counters["xmllint_ms"] = benchmark::Counter(seconds.xmllint * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["load_vs_xmllint"] = seconds.load / seconds.xmllint;
  }
  state.counters["file_bytes"] =
    benchmark::Counter(fileBytes, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["peak_rss"] =
    benchmark::Counter(peakAfter, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["rss_growth"] =
    benchmark::Counter(peakAfter - peakBefore, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

} // namespace tzbench
