// What the tests of conversions stepping in memory share: a fixed header
// clock (so two roads write the same bytes), one conversion through the
// front door with what it left (result, passes stepped, the file, the
// messages) and the count of the files a walk steps over.
#pragma once
#include "convert/framework/FileConvert.h"
#include "convert/framework/Hostbase.h"
#include "tests/support/RecordingPrompt.h"

#include <QFile>

#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tztest {

inline std::tm FixedWalkClock()
{
  std::tm time{};
  time.tm_year = 126;
  time.tm_mon = 5;
  time.tm_mday = 1;
  time.tm_hour = 9;
  return time;
}

struct WalkOutcome {
  bool done = false;
  int error = 0;
  int stepped = 0;
  std::string bytes;
  std::vector<std::string> messages;
};

// in converted to target (out empty: loaded for it) with the letters given,
// the passes in memory or through files; inspect sees the facade afterwards.
inline WalkOutcome ConvertOnRoad(const std::string& in, const std::string& out, int target, bool inMemory,
                                 const char* letters, const RecordingPrompt& prompt,
                                 const std::function<void(CFileConvert&)>& inspect = {})
{
  const std::size_t before = prompt.Calls().size();
  CFileConvert facade(in, out, target, 0, 'N');
  facade.SuppressDialogs(1);
  facade.DisableBackups();
  facade.SetStepInMemory(inMemory);
  WalkOutcome outcome;
  outcome.done = facade.Create(0, letters) == 1;
  outcome.error = facade.GetLastError();
  outcome.stepped = facade.PassesStepped();
  if (!out.empty() && QFile::exists(QString::fromStdString(out))) {
    std::ifstream file(out, std::ios::binary);
    outcome.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  const std::vector<RecordingPrompt::Call> calls = prompt.Calls();
  for (std::size_t i = before; i < calls.size(); ++i)
    outcome.messages.push_back(calls[i].text);
  if (inspect)
    inspect(facade);
  return outcome;
}

// The files between the passes of a walk (the first pass reads the file, the
// last writes the result) that the generations given by steps hand over in
// memory: steps(written) for the file of generation written.
inline int FilesSteppedOver(int from, int to, const std::function<bool(int written)>& steps)
{
  int files = 0;
  const int step = to > from ? 1 : -1;
  for (int g = from + step; g != to; g += step)
    files += steps(g) ? 1 : 0;
  return files;
}

} // namespace tztest
