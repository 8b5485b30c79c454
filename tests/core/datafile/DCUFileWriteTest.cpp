// Writing block data files: exact bytes, field texts, limits and results.
#include "core/datafile/DCUFile.h"
#include "core/datafile/DCUFraming.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/core/datafile/DCUFileTestSupport.h"

#include <gtest/gtest.h>

#include <QTimer>

using tztest::Bytes;
using tztest::TestCodec;
using tztest::Xor;

namespace {

const Bytes SOH("\x01", 1);
const Bytes STX("\x02", 1);
const Bytes ETX("\x03", 1);
const Bytes DLE("\x10", 1);
const Bytes ETB("\x17", 1);

Bytes Field(const char* text, std::size_t size)
{
  Bytes field(text);
  field.resize(size, '\0');
  return field;
}

// The header TestCodec writes for file type 'P', product "Veldra Q" and
// version "P0100 v01.00" on 7 March 2024 at 09:05.
Bytes ExpectedHeader()
{
  return Bytes("\x60P") + Field("Veldra Q", 21) + "0000" + "07" + "03" + "2024" + "09" + "05" +
         Field("P0100 v01.00", 16);
}

class DCUFileWrite : public tztest::CodecFiles {
protected:
  void SetUp() override
  {
    CodecFiles::SetUp();
    m_codec.SetFileType('P');
    m_codec.SetProdName("Veldra Q");
    m_codec.SetVerName("P0100 v01.00");
  }

  // The characters one data block 'A' holds after the fields that write puts there.
  Bytes BlockText(const std::function<void(TestCodec&)>& write)
  {
    m_codec.writer = [&](TestCodec& codec) {
      codec.OpenBlock('A');
      write(codec);
    };
    EXPECT_EQ(Save(m_codec, Path()), CDCUFile::kDiskDone);
    const Bytes file = ReadAll(Path());
    const std::size_t start = 1 + dcu::kHeaderSize + 3; // SOH, header, STX 'A' '0'
    if (file.size() < start + 2)
      return "<too short>";
    return file.substr(start, file.size() - start - 2); // before ETX and the check byte
  }

  TestCodec m_codec;
};

} // namespace

TEST_F(DCUFileWrite, WritesHeaderBlocksEscapesAndCheckBytesExactly)
{
  m_codec.writer = [](TestCodec& codec) {
    codec.OpenBlock('A'); // data block
    codec.SendBinaryToAscii(65535, 3);
    codec.SendBinaryToAscii(static_cast<DWORD>(-1), 4);
    codec.SendString("Hi");
    codec.SendAsciiChar(0xA5);
    codec.SendAsciiChar(0x10);
    const BYTE group[3] = {0x12, 0x34, 0x56};
    codec.OutputGroup(group);
    codec.OpenBlock('H'); // bit 3 set: numeric block
    codec.SendBinaryToAscii(1234567890, 10);
    codec.SendBinaryToAscii(0xFFFFFFFF, 11);
    codec.SendBinaryToAsciiLongLong(42, 19);
    codec.SendBinaryToAsciiLongLong(static_cast<ULONGLONG>(-42), 20);
    codec.OpenBlock('B');
    const BYTE bytes[3] = {1, 2, 255};
    codec.SendArrayToAscii(bytes, 3);
    codec.SendMemBlock(reinterpret_cast<const BYTE*>("x\x7f"), 2);
  };
  ASSERT_EQ(Save(m_codec, Path()), CDCUFile::kDiskDone);

  // 0xA5 -> DLE ":" "5"; 0x10 -> DLE "1" "0"; 0x123456 in 6-bit groups 4, 35,
  // 17, 22, each plus 0x20 -> "$C16".
  const Bytes block1 = Bytes("A0") + "655" + "-001" + Bytes("Hi\0", 3) + DLE + ":5" + DLE + "10" + "$C16";
  const Bytes block2 = Bytes("H0") + "1234567890" + "-0000000001" + "0000000000000000042" + "-0000000000000000042";
  const Bytes block3 = Bytes("B0") + "001002255" + "x\x7f";
  // The first check byte runs on from the header through the first STX; later
  // ones cover a block from its type letter, without its STX.
  const Bytes upToCheck1 = ExpectedHeader() + STX + block1 + ETB;
  const Bytes expected = SOH + upToCheck1 + Bytes(1, static_cast<char>(Xor(upToCheck1))) + STX + block2 + ETB +
                         Bytes(1, static_cast<char>(Xor(block2 + ETB))) + STX + block3 + ETX +
                         Bytes(1, static_cast<char>(Xor(block3 + ETX)));
  EXPECT_EQ(ReadAll(Path()), expected);
  // Worked out by hand for the last block: 'B' 0x42 ^ '0' 0x30 ^ "001002255"
  // 0x31 ^ 'x' 0x78 ^ 0x7F ^ ETX 0x03 = 0x47.
  EXPECT_EQ(Xor(block3 + ETX), 0x47);
  EXPECT_EQ(CDCUFile::status.state, dcu::kWriteClosed);
}

TEST_F(DCUFileWrite, FieldWritersWriteExactlyTheirWidth)
{
  struct Case {
    DWORD value;
    BYTE width;
    const char* text;
  };
  const Case cases[] = {
    {65535, 3, "655"},          // more digits than the width: the last ones are lost
    {65535, 5, "65535"},        {7, 5, "00007"},
    {65536 + 12, 3, "012"},     // an unsigned 16-bit field keeps the low 16 bits
    {static_cast<DWORD>(-1), 4, "-001"},
    {static_cast<DWORD>(-32768), 6, "-32768"},
    {32767, 4, "3276"},         {static_cast<DWORD>(-5), 6, "-00005"},
    {4294967295u, 10, "4294967295"},
    {0xFFFFFFFF, 11, "-0000000001"},
    {12, 11, "00000000012"},
    {123, 7, ""},               // widths other than 3, 4, 5, 6, 10, 11 write nothing
    {123, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " width " << int(c.width));
    EXPECT_EQ(BlockText([&](TestCodec& codec) { codec.SendBinaryToAscii(c.value, c.width); }), c.text);
  }

  struct LongCase {
    ULONGLONG value;
    BYTE width;
    const char* text;
  };
  const LongCase longCases[] = {
    {0, 19, "0000000000000000000"},
    {18446744073709551615ull, 19, "1844674407370955161"},
    {static_cast<ULONGLONG>(-1), 20, "-0000000000000000001"},
    {9223372036854775807ull, 20, "09223372036854775807"},
    {5, 18, ""},
  };
  for (const LongCase& c : longCases) {
    SCOPED_TRACE(testing::Message() << c.value << " width " << int(c.width));
    EXPECT_EQ(BlockText([&](TestCodec& codec) { codec.SendBinaryToAsciiLongLong(c.value, c.width); }), c.text);
  }
}

TEST_F(DCUFileWrite, HeaderFromSetHeaderParamsPassesFileIdentification)
{
  for (int scaleType : {0, 1, 2}) {
    SCOPED_TRACE(scaleType);
    const int index = GetLastVersionIndex(scaleType);
    TestCodec codec;
    codec.SetHeaderParams('S', scaleType, index);
    EXPECT_EQ(codec.GetProdName(), GetAProduct(index, scaleType));
    codec.SetVerName(GetAVersionLong(index));
    codec.writer = [](TestCodec& c) { c.OpenBlock('A'); };
    ASSERT_EQ(Save(codec, Path()), CDCUFile::kDiskDone);

    const Bytes file = ReadAll(Path());
    char kind = 0;
    char version[16] = {};
    EXPECT_EQ(CheckHeaderLib(reinterpret_cast<const BYTE*>(file.data() + 1), &kind, version), scaleType);
    EXPECT_EQ(kind, 'S');
    EXPECT_STREQ(version, GetAVersionLong(index));
  }
  // No product for an index outside the tables: an empty name.
  TestCodec codec;
  codec.SetHeaderParams('P', 0, 99);
  EXPECT_EQ(codec.GetProdName(), "");
}

TEST_F(DCUFileWrite, ProductAndVersionNamesAreCutToTheirFields)
{
  m_codec.SetProdName("A product name longer than twenty");
  m_codec.SetVerName("A version name longer than fifteen");
  EXPECT_EQ(m_codec.GetProdName(), "A product name longe");
  EXPECT_EQ(m_codec.GetVerName(), "A version name ");
  m_codec.writer = [](TestCodec& codec) { codec.OpenBlock('A'); };
  ASSERT_EQ(Save(m_codec, Path()), CDCUFile::kDiskDone);
  const Bytes file = ReadAll(Path());
  EXPECT_EQ(file.substr(1 + 2, 21), Field("A product name longe", 21));
  EXPECT_EQ(file.substr(1 + 39, 16), Field("A version name ", 16));

  // A new codec starts with names of blanks.
  TestCodec fresh;
  EXPECT_EQ(fresh.GetProdName(), std::string(20, ' '));
  EXPECT_EQ(fresh.GetVerName(), std::string(15, ' '));
}

TEST_F(DCUFileWrite, FramingFailuresGiveResult2AndKeepTheirCode)
{
  struct Case {
    const char* what;
    std::function<void(TestCodec&)> write;
    WORD code;
  };
  const Case cases[] = {
    {"no block opened", [](TestCodec&) {}, dcu::kCloseNotOpen},
    {"control character as data",
     [](TestCodec& c) {
       c.OpenBlock('A');
       c.SendAsciiChar(0x17);
     },
     dcu::kWriteControlChar},
    {"letter in a numeric block", [](TestCodec& c) { c.OpenBlock('H'); c.SendAsciiChar('x'); }, dcu::kNoCode},
    {"block too long",
     [](TestCodec& c) {
       c.OpenBlock('A');
       for (int i = 0; i < 9999; ++i)
         c.SendAsciiChar('a');
     },
     dcu::kBlockTooLong},
    {"block too long in one field",
     [](TestCodec& c) {
       c.OpenBlock('A');
       c.SendString(std::string(9998, 'a')); // its NUL is one too many
     },
     dcu::kBlockTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_codec.writer = c.write;
    EXPECT_EQ(Save(m_codec, Path()), CDCUFile::kWriteFailed);
    EXPECT_EQ(CDCUFile::status.state, dcu::kFailed);
    EXPECT_EQ(CDCUFile::status.count, c.code);
    EXPECT_EQ(m_codec.GetLastWriteFailure(), c.code) << "the save keeps its own code";
  }
  m_codec.writer = [](TestCodec& c) { c.OpenBlock('A'); };
  EXPECT_EQ(Save(m_codec, Path()), CDCUFile::kDiskDone);
  EXPECT_EQ(m_codec.GetLastWriteFailure(), CDCUFile::kNoWriteFailure);
}

TEST_F(DCUFileWrite, WithoutABlockTheFileHoldsSohAndTheHeaderOnly)
{
  EXPECT_EQ(Save(m_codec, Path()), CDCUFile::kWriteFailed);
  EXPECT_EQ(ReadAll(Path()), SOH + ExpectedHeader());
}

TEST_F(DCUFileWrite, AfterAFailureNothingMoreIsWritten)
{
  m_codec.writer = [](TestCodec& codec) {
    codec.OpenBlock('A');
    EXPECT_EQ(codec.WriteDCUFile('a'), 1);
    EXPECT_EQ(codec.WriteDCUFile(0x02), 0);
    EXPECT_EQ(codec.WriteDCUFile('b'), 0);
    codec.OpenBlock('B');
  };
  EXPECT_EQ(Save(m_codec, Path()), CDCUFile::kWriteFailed);
  EXPECT_EQ(ReadAll(Path()), SOH + ExpectedHeader() + STX + "A0a");
}

TEST_F(DCUFileWrite, ABlockOpenedAfterTheCloseFailsWithCode7)
{
  m_codec.writer = [](TestCodec& codec) { codec.OpenBlock('A'); };
  CFile file(Path(), CFile::modeCreate | CFile::modeWrite);
  m_codec.SetOutputFile(file, nullptr, 0);
  ASSERT_EQ(m_codec.SaveDCUFileToDisk(), CDCUFile::kDiskDone);
  m_codec.OpenBlock('B');
  EXPECT_EQ(CDCUFile::status.state, dcu::kFailed);
  EXPECT_EQ(CDCUFile::status.count, dcu::kBlockAfterClose);
}

TEST_F(DCUFileWrite, HeaderRefusesItsFiveHundredAndFirstCharacter)
{
  CFile file(Path(), CFile::modeCreate | CFile::modeWrite);
  m_codec.SetOutputFile(file, nullptr, 0);
  CDCUFile::status = {dcu::kWriteHeader, 0};
  for (int i = 0; i < 500; ++i)
    ASSERT_EQ(m_codec.WriteDCUFile('h'), 1) << i;
  EXPECT_EQ(m_codec.WriteDCUFile('h'), 0);
  EXPECT_EQ(CDCUFile::status.count, dcu::kHeaderTooLong);
  file.Close();
  EXPECT_EQ(ReadAll(Path()), SOH + Bytes(500, 'h'));
}

TEST_F(DCUFileWrite, EscapedBytesCountAsTheReaderCountsThem)
{
  // A block holds 9998 characters after its type letter and version digit;
  // an escaped byte takes two of them, so 4999 fit and the 5000th does not.
  const auto escapedBytes = [](int count) {
    return [count](TestCodec& codec) {
      codec.OpenBlock('A');
      for (int i = 0; i < count; ++i)
        codec.SendAsciiChar(0xC3);
    };
  };
  m_codec.writer = escapedBytes(4999);
  EXPECT_EQ(Save(m_codec, Path()), CDCUFile::kDiskDone);
  m_codec.writer = escapedBytes(5000);
  EXPECT_EQ(Save(m_codec, Path()), CDCUFile::kWriteFailed);
  EXPECT_EQ(CDCUFile::status.count, dcu::kBlockTooLong);
}

TEST_F(DCUFileWrite, CancelEndsTheSaveWithResult10OnceOnly)
{
  m_codec.writer = [](TestCodec& codec) {
    codec.OpenBlock('A');
    codec.SendAsciiChar('a');
    codec.StopFileProcessing();
    codec.OpenBlock('B'); // throws
    codec.SendAsciiChar('b');
  };
  EXPECT_EQ(Save(m_codec, Path()), CDCUFile::kCancelled);
  // The block was opened before the cancel was seen; the caller removes the file.
  const Bytes file = ReadAll(Path());
  EXPECT_EQ(file.substr(file.size() - 3), Bytes("\x02" "B0"));

  // The cancel was consumed: the next save runs to its end.
  m_codec.writer = [](TestCodec& codec) { codec.OpenBlock('A'); };
  EXPECT_EQ(Save(m_codec, Path()), CDCUFile::kDiskDone);
}

TEST_F(DCUFileWrite, AStopFromTheWindowReachesASaveOfManyBlocks)
{
  // The window's events run while the blocks go out, at the pace of the
  // checks rather than at every block: a stop the window posts ends the save.
  constexpr int kBlocks = 1'000'000;
  int opened = 0;
  m_codec.writer = [&](TestCodec& codec) {
    QTimer::singleShot(0, [&codec] { codec.StopFileProcessing(); });
    for (opened = 0; opened < kBlocks; ++opened) {
      codec.OpenBlock('A');
      codec.SendAsciiChar('a');
    }
  };
  EXPECT_EQ(Save(m_codec, Path()), CDCUFile::kCancelled);
  EXPECT_LT(opened, kBlocks);
}

TEST_F(DCUFileWrite, WritesAtTheFilePositionAndLeavesTheFileOpen)
{
  m_codec.writer = [](TestCodec& codec) { codec.OpenBlock('A'); };
  CFile file(Path(), CFile::modeCreate | CFile::modeWrite);
  file.Write("lead", 4);
  m_codec.SetOutputFile(file, nullptr, 0);
  ASSERT_EQ(m_codec.SaveDCUFileToDisk(), CDCUFile::kDiskDone);
  ASSERT_TRUE(file.IsOpen());
  // Everything written is in the file when the save returns.
  const Bytes saved = ReadAll(Path());
  EXPECT_EQ(saved.substr(0, 5), Bytes("lead\x01"));
  file.Write("tail", 4);
  file.Close();
  EXPECT_EQ(ReadAll(Path()), saved + "tail");
}

TEST_F(DCUFileWrite, AFileThatRefusesWritesFailsTheSave)
{
  if (!QFile::exists(QStringLiteral("/dev/full")))
    GTEST_SKIP() << "no /dev/full";
  // Enough characters to fill the file's buffer, so the refusal meets a write
  // as well as the final flush.
  for (int blocks : {1, 40}) {
    SCOPED_TRACE(blocks);
    m_codec.writer = [blocks](TestCodec& codec) {
      for (int b = 0; b < blocks; ++b) {
        codec.OpenBlock('A');
        for (int i = 0; i < 5000; ++i)
          codec.SendAsciiChar('a');
      }
    };
    CFile full("/dev/full", CFile::modeWrite | CFile::modeCreate);
    m_codec.SetOutputFile(full, nullptr, 0);
    EXPECT_EQ(m_codec.SaveDCUFileToDisk(), CDCUFile::kWriteFailed);
    EXPECT_EQ(CDCUFile::status.count, dcu::kFileEnded);
    EXPECT_EQ(m_codec.GetLastWriteFailure(), dcu::kFileEnded);
    full.Abort();
  }

  TestCodec noFile;
  noFile.writer = [](TestCodec& codec) { codec.OpenBlock('A'); };
  EXPECT_EQ(noFile.SaveDCUFileToDisk(), CDCUFile::kWriteFailed);
}
