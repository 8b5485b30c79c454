/*
 * Checks the text model behind the message window: how much it keeps, what it writes to a log
 * file, and how it describes each change. Whether to cut is decided from the length before an
 * append, so the content can pass 4000 characters until the next text comes. Logging runs beside
 * this and receives the appended texts, not the window's content.
 */
#include "ServiceToolTestSupport.h"

#include "servicetool/core/MessageWindowModel.h"

using namespace sttest;

TEST(MessageWindowLimits, CutsToTheLast2000OnlyWhenOver4000)
{
  MessageWindowModel window;
  window.append(QString(3990, u'a'));
  window.append(QString(10, u'b'));
  EXPECT_EQ(window.content().size(), 4000) << "4000 is not over the limit";
  window.append(QStringLiteral("0123456789"));
  EXPECT_EQ(window.content().size(), 4010) << "the append that passes 4000 keeps everything";
  // The 4010 characters held now are over the limit, so the last 2000 are kept and the new one
  // makes 2001.
  window.append(QStringLiteral("!"));
  EXPECT_EQ(window.content().size(), 2001);
  EXPECT_TRUE(window.content().endsWith(QStringLiteral("0123456789!")));

  window.clear();
  window.append(QString(5000, u'x'));
  // The window was empty before this append, so there was nothing to cut; the next append finds
  // 5000 and cuts.
  EXPECT_EQ(window.content().size(), 5000) << "one long text stays whole";
  window.append(QStringLiteral("y"));
  EXPECT_EQ(window.content().size(), 2001);
}

class MessageWindowLog : public ServiceToolTest
{
};

TEST_F(MessageWindowLog, LogsExactlyTheAppendedTexts)
{
  MessageWindowModel window;
  window.append(QStringLiteral("before "));
  const QString path = inFolder(QStringLiteral("messages.log"));
  QString error;
  ASSERT_TRUE(window.startLogging(path, &error)) << qPrintable(error);
  EXPECT_TRUE(window.logToDiskActive());
  window.append(QStringLiteral("first"));
  window.append(QStringLiteral("second\r\n"));
  // U+00E4 and U+0001 must each reach the file as one byte, without UTF-8 encoding and without
  // being replaced for display.
  window.append(QString::fromLatin1("\xE4\x01"));
  // The log is still open here, so the check passes only if each append has already reached the
  // file.
  EXPECT_EQ(readFile(path), QByteArray("firstsecond\r\n\xE4\x01")) << "written at once, 8-bit, nothing added";
  ASSERT_TRUE(window.stopLogging(&error));
  EXPECT_FALSE(window.logToDiskActive());
  window.append(QStringLiteral("after"));
  EXPECT_EQ(readFile(path), QByteArray("firstsecond\r\n\xE4\x01"));

  ASSERT_TRUE(window.startLogging(path, &error));
  EXPECT_EQ(readFile(path), QByteArray()) << "starting again with the same file empties it";
}

TEST_F(MessageWindowLog, FileThatCannotBeOpenedLeavesLoggingOff)
{
  MessageWindowModel window;
  QString error;
  // The folders are not created on the way; the call returns false and fills in the error text.
  EXPECT_FALSE(window.startLogging(inFolder(QStringLiteral("missing/folder/x.log")), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(window.logToDiskActive());
}

TEST(MessageWindowChanges, EachChangeSaysWhetherItAddedOrReplaced)
{
  MessageWindowModel window;
  // The first three steps add up to 4010, so "+d" cuts to 2000 and adds 1, and "+e" then starts at
  // 2001. A position of 0 comes both with a replacement and with an append to an empty window, so
  // a reader has to look at replaced first. After "+f" puts 5000 into the cleared window, "+g"
  // cuts again.
  const struct
  {
    const char* action; // "+text" appends, "clear" clears
    qsizetype repeat;
    bool replaced;
    qsizetype appendedFrom;
  } steps[] = {
    {"+a", 3000, false, 0},  {"+b", 1000, false, 3000}, {"+c", 10, false, 4000},
    {"+d", 1, true, 0},      {"+e", 5, false, 2001},    {"clear", 0, true, 0},
    {"+f", 5000, false, 0},  {"+g", 1, true, 0},
  };
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.action);
    if (qstrcmp(step.action, "clear") == 0)
      window.clear();
    else
      window.append(QString(step.repeat, QChar::fromLatin1(step.action[1])));
    EXPECT_EQ(window.lastChange().replaced, step.replaced);
    EXPECT_EQ(window.lastChange().appendedFrom, step.appendedFrom);
  }
}
