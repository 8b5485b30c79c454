// The buffered file: open modes, the byte path across buffer boundaries,
// switching between reading and writing, seeking, failures.
#include "platform/file/File.h"
#include "platform/file/FileException.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Gives each test its own temporary folder, which is deleted with the fixture. The helpers use
// QFile, so what CFile writes is checked by other code than its own.
class FileTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  std::string Path(const char* name = "f.bin") const
  {
    return QString(m_dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
  }
  // A file that cannot be opened gives a marker text, so a missing file is not taken for an empty
  // one.
  static std::string ReadAll(const std::string& path)
  {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unreadable>");
  }
  static void WriteAll(const std::string& path, const std::string& bytes)
  {
    QFile file(QString::fromStdString(path));
    // WriteOnly empties an existing file first, so the file then holds just these bytes. The QFile
    // is closed as it goes out of scope, before CFile opens the path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  // Bytes that differ from their neighbours, so a slip of one shows.
  static std::string Pattern(std::size_t size)
  {
    std::string bytes(size, '\0');
    // i * 7 alone would repeat every 256 bytes; adding i / 251 breaks that. Byte 0 is 0 and byte
    // 256 is 1, so a shift by a whole block of 256 shows too.
    for (std::size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
  }

  QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileTest, OpenModesCreateTruncateOrKeepTheContents)
{
  const std::string path = Path();
  struct Case {
    UINT flags;
    bool opens;
    std::string after; // the file after writing "XY" at the start and closing
  };
  // Two bytes written at the start replace "co", hence "XYntent". modeCreate empties the file
  // unless modeNoTruncate is given with it.
  const Case cases[] = {
    {CFile::modeRead | CFile::shareDenyWrite, true, "content"},
    {CFile::modeWrite, true, "XYntent"},
    {CFile::modeReadWrite, true, "XYntent"},
    {CFile::modeCreate | CFile::modeWrite, true, "XY"},
    {CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, true, "XYntent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Written again for each case, since the case before may have changed the file.
    WriteAll(path, "content");
    CFile file;
    ASSERT_EQ(file.Open(path, c.flags), c.opens);
    // The mask takes the access mode out of the flags, so sharing and create bits play no part in
    // the comparison.
    const bool writable = (c.flags & 3) != CFile::modeRead;
    // On a file opened for reading PutByte returns false, whereas Write throws.
    EXPECT_EQ(file.PutByte('X') && file.PutByte('Y'), writable);
    if (!writable) {
      EXPECT_THROW(file.Write("XY", 2), CFileException);
    }
    file.Close();
    EXPECT_EQ(ReadAll(path), c.after);
  }
}

TEST_F(FileTest, OpenFailuresTellTheCause)
{
  struct Case {
    std::string path;
    UINT flags;
    int cause;
  };
  // modeWrite without modeCreate does not make a missing file. A missing folder has its own cause,
  // badPath, and a folder opened as a file gives accessDenied.
  const Case cases[] = {
    {Path("missing.bin"), CFile::modeRead, CFileException::fileNotFound},
    {Path("missing.bin"), CFile::modeWrite, CFileException::fileNotFound},
    {Path("no-folder/f.bin"), CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
    {m_dir.path().toStdString(), CFile::modeRead, CFileException::accessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.path, c.flags, &error));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(error.m_cause, c.cause);
    EXPECT_EQ(error.m_strFileName, c.path);
    try {
      // The constructor takes the same path and flags but throws instead of returning false; the
      // cause must be the same either way.
      CFile thrown(c.path, c.flags);
      ADD_FAILURE() << "opened";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, c.cause);
    }
  }
}

TEST_F(FileTest, BytePathCrossesBufferBoundaries)
{
  // Three full buffers and 17 bytes over: the byte path crosses three boundaries, and the last
  // part is still buffered when Close is called.
  const std::string bytes = Pattern(3 * CFile::kBufferSize + 17);
  {
    CFile file(Path(), CFile::modeCreate | CFile::modeWrite);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      ASSERT_TRUE(file.PutByte(static_cast<BYTE>(bytes[i])));
      if (i == CFile::kBufferSize + 5) {
        // Position and length count what is still in the buffer.
        EXPECT_EQ(file.GetPosition(), i + 1);
        EXPECT_EQ(file.GetLength(), i + 1);
      }
    }
    file.Close();
  }
  EXPECT_EQ(ReadAll(Path()), bytes);

  CFile file(Path(), CFile::modeRead);
  std::string back;
  // The result is kept in an int so that kEndOfFile stays distinct from every byte value, 0xFF
  // included.
  for (int c = file.GetByte(); c != CFile::kEndOfFile; c = file.GetByte())
    back += static_cast<char>(c);
  EXPECT_EQ(back, bytes);
  // Asking again at the end gives the same answer and does not move the position.
  EXPECT_EQ(file.GetByte(), CFile::kEndOfFile);
  EXPECT_EQ(file.GetPosition(), bytes.size());
}

TEST_F(FileTest, BlockReadsAndWritesMixWithTheBytePath)
{
  const std::string bytes = Pattern(2 * CFile::kBufferSize + 100);
  {
    CFile file(Path(), CFile::modeCreate | CFile::modeWrite);
    file.PutByte(static_cast<BYTE>(bytes[0]));
    file.Write(bytes.data() + 1, 10);
    // The 11 bytes before this may still be in the buffer and have to reach the file first, or the
    // blocks would change places.
    file.Write(bytes.data() + 11, CFile::kBufferSize + 50); // large: straight through
    const UINT written = 11 + CFile::kBufferSize + 50;
    file.Write(bytes.data() + written, static_cast<UINT>(bytes.size() - written));
  }
  EXPECT_EQ(ReadAll(Path()), bytes);

  CFile file(Path(), CFile::modeRead);
  std::string back(bytes.size() + 10, '\0');
  EXPECT_EQ(file.GetByte(), static_cast<BYTE>(bytes[0]));
  UINT got = file.Read(back.data() + 1, 20);
  got += file.Read(back.data() + 21, CFile::kBufferSize + 7);
  // This asks for more than is left. With 28 + kBufferSize bytes already read, kBufferSize + 72
  // remain, and Read returns that number.
  got += file.Read(back.data() + 21 + CFile::kBufferSize + 7, static_cast<UINT>(back.size()));
  EXPECT_EQ(got, bytes.size() - 1);
  back[0] = bytes[0];
  back.resize(bytes.size());
  EXPECT_EQ(back, bytes);
  // At the end Read returns 0 and does not throw.
  EXPECT_EQ(file.Read(back.data(), 10), 0u);
}

TEST_F(FileTest, WritingAfterReadingGoesWhereTheReaderStands)
{
  // The reader has read ahead a whole buffer; a write must land at the
  // position of the bytes handed out, not behind the read-ahead.
  WriteAll(Path(), "0123456789");
  CFile file(Path(), CFile::modeReadWrite);
  EXPECT_EQ(file.GetByte(), '0');
  EXPECT_EQ(file.GetByte(), '1');
  EXPECT_TRUE(file.PutByte('a'));
  EXPECT_TRUE(file.PutByte('b'));
  // The two writes replaced '2' and '3' at offsets 2 and 3, so the reader goes on at offset 4.
  EXPECT_EQ(file.GetByte(), '4'); // reading on after the writes
  EXPECT_EQ(file.GetPosition(), 5u);
  file.Close();
  EXPECT_EQ(ReadAll(Path()), "01ab456789");
}

TEST_F(FileTest, SeekMovesWithinAndBeyondTheBuffer)
{
  WriteAll(Path(), Pattern(CFile::kBufferSize * 2));
  const std::string bytes = Pattern(CFile::kBufferSize * 2);
  CFile file(Path(), CFile::modeReadWrite);
  EXPECT_EQ(file.GetLength(), bytes.size());
  // Reading one byte fills the buffer, so the seek to 100 starts with bytes already read ahead.
  file.GetByte();
  EXPECT_EQ(file.Seek(100, CFile::begin), 100u);
  EXPECT_EQ(file.GetByte(), static_cast<BYTE>(bytes[100]));
  // After reading byte 100 the position is 101, so one step back gives 100 and the same byte
  // again.
  EXPECT_EQ(file.Seek(-1, CFile::current), 100u);
  EXPECT_EQ(file.GetByte(), static_cast<BYTE>(bytes[100]));
  EXPECT_EQ(file.Seek(-3, CFile::end), bytes.size() - 3);
  EXPECT_EQ(file.GetByte(), static_cast<BYTE>(bytes[bytes.size() - 3]));
  // A target before the start is refused.
  EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);

  // Past the end: a write there extends the file.
  EXPECT_EQ(file.Seek(2, CFile::end), bytes.size() + 2);
  file.Write("z", 1);
  // Two bytes of gap and the one written make three more.
  EXPECT_EQ(file.GetLength(), bytes.size() + 3);
  file.SeekToBegin();
  EXPECT_EQ(file.GetByte(), static_cast<BYTE>(bytes[0]));
  // Only one byte was read since SeekToBegin, so position 1 lies within the new length and stays.
  file.SetLength(4);
  EXPECT_EQ(file.GetLength(), 4u);
  EXPECT_EQ(file.GetPosition(), 1u);
  file.Close();
  EXPECT_EQ(ReadAll(Path()), bytes.substr(0, 4));
}

TEST_F(FileTest, AFailedWriteIsReportedByFlushAndClose)
{
  if (!QFile::exists(QStringLiteral("/dev/full")))
    GTEST_SKIP() << "no /dev/full";
  CFile file("/dev/full", CFile::modeWrite | CFile::modeCreate);
  // The device refuses what is written to it as if the disk were full, but this byte only reaches
  // the buffer, so the call succeeds.
  EXPECT_TRUE(file.PutByte('a')); // buffered
  try {
    file.Flush();
    ADD_FAILURE() << "flushed";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::diskFull);
  }
  // The failure stays: nothing more is taken, and Close reports it again.
  EXPECT_FALSE(file.PutByte('b'));
  EXPECT_THROW(file.Close(), CFileException);
  // Close throws, yet the file is closed afterwards.
  EXPECT_FALSE(file.IsOpen());

  // Without a Flush the failure shows when the full buffer has to be written out, at the latest
  // with byte kBufferSize + 1.
  CFile again("/dev/full", CFile::modeWrite | CFile::modeCreate);
  bool refused = false;
  for (UINT i = 0; i <= CFile::kBufferSize && !refused; ++i)
    refused = !again.PutByte('c');
  EXPECT_TRUE(refused);
  // Abort ends the use of the file without an exception, where Close would report the held failure
  // by throwing.
  again.Abort();
}

TEST_F(FileTest, RenameReplacesTheTargetAndRemoveDeletes)
{
  WriteAll(Path("new.tmp"), "new");
  WriteAll(Path("data.bin"), "old");
  CFile::Rename(Path("new.tmp"), Path("data.bin"));
  EXPECT_EQ(ReadAll(Path("data.bin")), "new");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("new.tmp"))));
  // The source was moved away by the first rename, so there is nothing left to rename.
  EXPECT_THROW(CFile::Rename(Path("new.tmp"), Path("data.bin")), CFileException);
  CFile::Remove(Path("data.bin"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("data.bin"))));
  EXPECT_THROW(CFile::Remove(Path("data.bin")), CFileException);
}

TEST_F(FileTest, AFileInMemoryWritesItsBytesAfreshAndReadsThemBack)
{
  const std::string pattern = Pattern(2 * CFile::kBufferSize + 9);
  std::vector<BYTE> bytes = {'o', 'l', 'd'};
  {
    CFile file;
    // The file works on the caller's vector, which has to outlive it. The vector is looked at
    // again only after Close.
    file.OpenInMemory(bytes, CFile::modeCreate | CFile::modeWrite, "pass");
    // Written afresh: nothing of what the bytes held stays.
    for (const char c : pattern.substr(0, 10))
      ASSERT_TRUE(file.PutByte(static_cast<BYTE>(c)));
    file.Write(pattern.data() + 10, static_cast<UINT>(pattern.size() - 10));
    EXPECT_EQ(file.GetLength(), pattern.size());
    file.SeekToBegin();
    // One byte is cut off, then four are written from three before the old end: two replace bytes
    // and two are new, so the result is one byte longer than the pattern.
    file.SetLength(pattern.size() - 1);
    // Written again in place, in the middle and up to the end and past it.
    file.Seek(5, CFile::begin);
    file.Write("XY", 2);
    file.Seek(static_cast<LONGLONG>(pattern.size()) - 3, CFile::begin);
    file.Write("tail", 4);
    file.Close();
  }
  std::string expected = pattern.substr(0, pattern.size() - 3) + "tail";
  expected.replace(5, 2, "XY");
  EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == expected);

  CFile file;
  file.OpenInMemory(bytes, CFile::modeRead, "pass");
  EXPECT_EQ(file.GetLength(), bytes.size());
  std::string back;
  for (int c = file.GetByte(); c != CFile::kEndOfFile; c = file.GetByte())
    back += static_cast<char>(c);
  EXPECT_TRUE(back == expected);
  // Reading had reached the end, and a seek back makes it possible again. The three bytes are two
  // of the pattern and the 'X' at offset 5.
  file.Seek(3, CFile::begin);
  char three[3] = {};
  EXPECT_EQ(file.Read(three, 3), 3U);
  EXPECT_EQ(std::string(three, 3), expected.substr(3, 3));
  // Read only: the bytes are never written to.
  EXPECT_THROW(file.Write("x", 1), CFileException);
  file.Close();
  EXPECT_EQ(bytes.size(), expected.size());
}
