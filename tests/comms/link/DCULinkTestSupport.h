// A link engine driven by a test: bytes go in through the receive machine,
// the bytes it emits are recorded, and time is a clock the test moves.
#pragma once
#include "comms/link/DCUBase.h"
#include "tests/fakescale/BlockFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace tztest {

class ScriptedLink : public CDCUBase {
public:
  ScriptedLink() { SetClock([this] { return now; }); }
  explicit ScriptedLink(QObject* ownerWindow) : CDCUBase(ownerWindow) { SetClock([this] { return now; }); }

  int SendAChar(BYTE c) override
  {
    if (refuseAt >= 0 && static_cast<int>(sent.size()) >= refuseAt)
      return 0;
    sent.push_back(c);
    return 1;
  }

  // A received chunk, every byte through the receive machine; the codes it
  // returned. The chunk's arrival is noted, as a transport does.
  std::vector<int> Feed(const QByteArray& bytes)
  {
    NoteActivity();
    std::vector<int> codes;
    for (char c : bytes)
      codes.push_back(ReadWriteProtocolLayer(static_cast<BYTE>(c)));
    return codes;
  }

  // The same, in pieces of the chunk size, with the data characters of
  // headers and blocks taken in runs as the transports take them; the
  // codes of the bytes that went one at a time.
  std::vector<int> FeedInRuns(const QByteArray& bytes, qsizetype chunk)
  {
    std::vector<int> codes;
    const auto* data = reinterpret_cast<const BYTE*>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
      NoteActivity();
      const auto end = static_cast<std::size_t>(std::min(bytes.size(), at + chunk));
      for (auto i = static_cast<std::size_t>(at); i < end; ++i) {
        i += ReadDataRun(data + i, end - i);
        if (i < end)
          codes.push_back(ReadWriteProtocolLayer(data[i]));
      }
    }
    return codes;
  }

  // Runs the send machine until it leaves its sending states, one byte per
  // step or (inRuns) as the transports run it.
  BYTE SendAll(bool inRuns = false)
  {
    while (GetState() >= dculink::kSendStart && GetState() <= dculink::kSendCheckAfterETX) {
      if (inRuns)
        CheckAndSendData();
      else
        CheckAndSendDataByte();
    }
    return GetState();
  }

  QByteArray Sent() const { return QByteArray(reinterpret_cast<const char*>(sent.data()), qsizetype(sent.size())); }

  void Advance(int ms) { now += std::chrono::milliseconds(ms); }

  using CDCUBase::GetReceiveIndex;
  using CDCUBase::LifeToken;
  using CDCUBase::ResetReceiveBuffer;
  using CDCUBase::SetCancelFlag;
  using CDCUBase::StoreReceivedByte;

  Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
  std::vector<BYTE> sent;
  int refuseAt = -1; // refuse every character from this many sent on
};

// A file in a temporary folder.
struct TempFile {
  QTemporaryDir dir;
  std::string Path(const char* name = "link.dat") const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
  std::string Write(const QByteArray& bytes, const char* name = "link.dat") const
  {
    QFile file(QString::fromStdString(Path(name)));
    if (file.open(QIODevice::WriteOnly))
      file.write(bytes);
    return Path(name);
  }
  QByteArray Read(const char* name = "link.dat") const
  {
    QFile file(QString::fromStdString(Path(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

} // namespace tztest
