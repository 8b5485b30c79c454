// What the tests of conversions stepping in memory share: a folder of their
// own for work files, one conversion through the
// front door with what it left (result, passes stepped, the file, the
// messages) and the count of the files a walk steps over.
#pragma once
#include "convert/framework/FileConvert.h"
#include "convert/framework/Hostbase.h"
#include "tests/support/RecordingPrompt.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tztest {

// Work files of the conversions made while one lives go into a folder of
// its own (TMPDIR), so a test can see that a road in memory leaves none; the
// folder the process had comes back however the test ends. Made unusable,
// the folder is a file: a road that needs a work file fails.
class WorkFileFolder {
public:
  explicit WorkFileFolder(bool unusable = false) : m_saved(qgetenv("TMPDIR"))
  {
    QString folder = m_folder.path();
    if (unusable) {
      folder += QStringLiteral("/not a folder");
      QFile file(folder);
      file.open(QIODevice::WriteOnly);
    }
    qputenv("TMPDIR", folder.toLocal8Bit());
  }
  ~WorkFileFolder()
  {
    if (m_saved.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", m_saved);
  }
  WorkFileFolder(const WorkFileFolder&) = delete;
  WorkFileFolder& operator=(const WorkFileFolder&) = delete;
  bool IsValid() const { return m_folder.isValid(); }
  QString Path() const { return m_folder.path(); }

private:
  QTemporaryDir m_folder;
  QByteArray m_saved;
};

// What run gives where no work file can be made at all: a road that needs
// one fails.
template <class Run>
auto WithoutWorkFiles(Run run)
{
  const WorkFileFolder none(true);
  return run();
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
