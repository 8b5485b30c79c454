// What the service tool's tests share: a prompt that records messages instead
// of showing them, a private program folder, and a clean state per test.
#pragma once

#include "servicetool/core/Delay.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ProgramFolder.h"
#include "servicetool/core/ServicePrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace sttest {

struct RecordedMessage
{
  QString text;
  MsgIcon icon;
  MsgButtons buttons;
  QString title;
};

class RecordingPrompt : public ServicePrompt
{
public:
  MsgResult messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                       const QString& title) override
  {
    messages.push_back({text, icon, buttons, title});
    if (onMessage)
      onMessage();
    return answer;
  }

  std::vector<RecordedMessage> messages;
  MsgResult answer = MsgResult::Ok;
  std::function<void()> onMessage;
};

inline void writeFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
  ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every test starts with an empty settings store, no language file chosen,
// no product title and its messages recorded.
class ServiceToolTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    language::setLanguageFileName(QString());
    language::setProductTitle(QString());
    setServicePrompt(&prompt);
  }
  void TearDown() override
  {
    setServicePrompt(nullptr);
    setProgramFolder(QString());
    language::setLanguageFileName(QString());
    language::setProductTitle(QString());
  }

  // Points the program folder at a fresh temporary folder.
  QString usePrivateProgramFolder()
  {
    EXPECT_TRUE(folder.isValid());
    setProgramFolder(folder.path());
    return folder.path();
  }
  QString inFolder(const QString& name) const { return QDir(folder.path()).filePath(name); }

  RecordingPrompt prompt;
  QTemporaryDir folder;
};

// Waits in the tool's own way (events go on) and polls as well: what the
// simulated scale's thread records wakes no event here.
inline bool WaitFor(const std::function<bool()>& done, int boundMs = 10000)
{
  const QDeadlineTimer deadline(boundMs);
  while (!deadline.hasExpired())
    if (FrmSumm::delayUntil(0.01, done))
      return true;
  return done();
}

} // namespace sttest
