// Stand-ins for what the file manager is given: a frame, editor documents
// with a count of records per kind, a converter that writes a fixed file and
// connections to scales answered from a table.
#pragma once
#include "keyboard/filemanager/FileManagerPorts.h"
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/VersionReply.h"

#include <QByteArray>
#include <QFile>

#include <map>
#include <string>
#include <vector>

namespace fmtest {

// The scale answers the version query as a scale of the generation's
// protocol ("P0400", "P6000").
inline void AnswerVersionQueryAs(fakescale::FakeScale& scale, const QByteArray& protocol)
{
  fakescale::versionreply::ScaleInfo info;
  info.protocol = protocol;
  scale.SetVersionReply(
    fakescale::versionreply::Reply("Veldra Q " + protocol.mid(1), fakescale::versionreply::Record(info)));
}

// A block file sent over the link as the scale gets it: the mode letter in
// the header and the first check byte (an XOR) made to match.
inline QByteArray SentAs(QByteArray file, char letter)
{
  namespace bl = fakescale::blocklink;
  const qsizetype letterAt = 1 + bl::kModeLetterIndex;
  const qsizetype checkAt = file.indexOf(bl::ETB, letterAt) + 1;
  file[checkAt] = static_cast<char>(file[checkAt] ^ file[letterAt] ^ letter);
  file[letterAt] = letter;
  return file;
}

class FakeFrame : public IFileManagerFrame {
public:
  int Medium() const override { return medium; }
  std::string CurrentScaleIP() const override { return scaleIP; }
  std::string DataFileName() const override { return dataFile; }
  bool LoadDataFile(const std::string& path, bool received) override
  {
    loads.push_back({path, received});
    // What a receive hands over must still be there when it is loaded.
    QFile file(QString::fromStdString(path));
    loadedBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return loadResult;
  }
  void StopBackups() override { ++stops; }
  void StartBackups() override { ++starts; }

  struct Load {
    std::string path;
    bool received;
  };
  int medium = 1;
  std::string scaleIP;
  std::string dataFile;
  bool loadResult = true;
  std::vector<Load> loads;
  QByteArray loadedBytes;
  int stops = 0;
  int starts = 0;
};

class FakeDocs : public IFileManagerDocs {
public:
  bool HasChanged(int type) const override { return changed.count(type) && changed.at(type); }
  bool EditorGeneration(int, int& versionIndex, int& scaleType) const override
  {
    versionIndex = version;
    scaleType = type;
    return true;
  }
  int Gather(int type, int choice) override
  {
    gathered.push_back({type, choice});
    return records.count(type) ? records.at(type) : 0;
  }
  void LoadInto(CFileConvert&, unsigned) override {}
  bool SaveKeyboardsXml(const std::string& path) override
  {
    xmlSaves.push_back(path);
    return xmlResult;
  }

  int version = 6;
  int type = 0;
  std::map<int, bool> changed;
  std::map<int, int> records;
  std::vector<std::pair<int, int>> gathered;
  std::vector<std::string> xmlSaves;
  bool xmlResult = true;
};

class FakeConverter : public IFileManagerConverter {
public:
  int Convert(const ConvertJob& job, IFileManagerDocs&) override
  {
    jobs.push_back(job);
    if (result != 0)
      return result;
    QFile file(QString::fromStdString(job.path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? 0 : -6;
  }
  std::string ErrorText() const override { return "converter said no"; }
  void Stop() override { ++stops; }

  QByteArray bytes = "converted";
  int result = 0;
  std::vector<ConvertJob> jobs;
  int stops = 0;
};

class FakeComms : public IFileManagerComms {
public:
  void SetEvents(IFileManagerEvents* e) override { events = e; }
  ScaleVersion QueryVersion(const std::string& ip) override
  {
    queried.push_back(ip);
    // A scale not in the table is switched off: its port refuses the connection.
    return versions.count(ip) ? versions.at(ip) : ScaleVersion{-14, false, 0, 'N', 10061, false};
  }
  int StartSend(const std::string& ip, const ScaleVersion&, const DataKind& kind, const std::string& file) override
  {
    QFile sent(QString::fromStdString(file));
    sends.push_back({ip, kind.type, sent.open(QIODevice::ReadOnly) ? sent.readAll() : QByteArray()});
    return startResult;
  }
  int StartReceive(const std::string& ip, const ScaleVersion&, const DataKind& kind, unsigned flags,
                   const std::string& file) override
  {
    receives.push_back({ip, kind.type, {}});
    receiveFlags = flags;
    receiveFile = file;
    return startResult;
  }
  void EndTransfer() override { ++ends; }
  void Cancel() override { ++cancels; }
  bool TransferRunning() const override { return running; }
  int LastSocketError() const override { return socketError; }
  bool AwaitingScaleAnswer() const override { return awaitingAnswer; }
  int FirstTableError() const override { return tableError; }
  void ShowTableReport(const std::string& ip) override { reports.push_back(ip); }

  struct Transfer {
    std::string ip;
    int type;
    QByteArray bytes;
  };
  IFileManagerEvents* events = nullptr;
  std::map<std::string, ScaleVersion> versions;
  std::vector<std::string> queried;
  std::vector<Transfer> sends;
  std::vector<Transfer> receives;
  unsigned receiveFlags = 0;
  std::string receiveFile;
  int startResult = 0;
  int ends = 0;
  int cancels = 0;
  bool running = false;
  int socketError = 0;
  bool awaitingAnswer = false;
  int tableError = 0;
  std::vector<std::string> reports;
};

} // namespace fmtest
