// Reading block data files: fields back as written, every failure code,
// header checks, escapes by scale type, cancel.
#include "core/app/AppCore.h"
#include "core/datafile/CancelException.h"
#include "core/datafile/DCUFile.h"
#include "core/datafile/DCUFraming.h"
#include "core/app/Log.h"
#include "tests/core/datafile/DCUFileTestSupport.h"

#include <gtest/gtest.h>

#include <QTimer>

using tztest::Bytes;
using tztest::TestCodec;
using tztest::Xor;

namespace {

Bytes Ch(int c)
{
  return Bytes(1, static_cast<char>(c));
}

const Bytes SOH = Ch(0x01);
const Bytes STX = Ch(0x02);
const Bytes ETX = Ch(0x03);
const Bytes DLE = Ch(0x10);
const Bytes ETB = Ch(0x17);

// A header as the reader compares it: type 'P', product "Veldra Q".
Bytes Header(const char* product = "Veldra Q", char type = 'P')
{
  Bytes header = Bytes("\x60") + type + product;
  header.resize(23, '\0');
  header += Bytes("0000") + "07" + "03" + "2024" + "09" + "05";
  header.resize(dcu::kHeaderSize, '\0');
  return header;
}

// A file of the given blocks (each from its type letter on), framed and
// checked as a writer frames them.
Bytes File(const std::vector<Bytes>& blocks, const Bytes& header = Header())
{
  Bytes file = SOH;
  Bytes covered = header;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Bytes end = i + 1 < blocks.size() ? ETB : ETX;
    covered += (i == 0 ? STX : Bytes()) + blocks[i] + end;
    file += (i == 0 ? Bytes() : STX) + covered + Ch(Xor(covered));
    covered.clear();
  }
  return file;
}

class DCUFileRead : public tztest::CodecFiles {
protected:
  void SetUp() override
  {
    CodecFiles::SetUp();
    Expect(m_reader);
  }

  int LoadBytes(const Bytes& bytes)
  {
    WriteAll(Path("in.dat"), bytes);
    return Load(m_reader, Path("in.dat"));
  }

  TestCodec m_reader;
};

} // namespace

TEST_F(DCUFileRead, ReadsBackWhatWasWrittenFieldForField)
{
  TestCodec writer;
  Expect(writer);
  writer.writer = [](TestCodec& codec) {
    codec.OpenBlock('A');
    codec.SendBinaryToAscii(655, 3);
    codec.SendBinaryToAscii(static_cast<DWORD>(-1234), 6);
    codec.SendString("caf\xE9");
    const BYTE bytes[4] = {0, 16, 128, 255};
    codec.SendArrayToAscii(bytes, 4);
    codec.SendMemBlock(bytes, 4);
    codec.OpenBlock('H');
    codec.SendBinaryToAscii(static_cast<DWORD>(-7), 11);
    codec.SendBinaryToAsciiLongLong(9999999999999ull, 19);
    codec.SendBinaryToAsciiLongLong(static_cast<ULONGLONG>(-123456789012345ll), 20);
  };
  ASSERT_EQ(Save(writer, Path()), CDCUFile::kDiskDone);

  ASSERT_EQ(Load(m_reader, Path()), CDCUFile::kDiskDone);
  ASSERT_EQ(m_reader.blocks.size(), 2u);

  const auto& first = m_reader.blocks[0];
  EXPECT_EQ(first.type, 'A');
  EXPECT_EQ(first.version, 0u);
  const BYTE* data = reinterpret_cast<const BYTE*>(first.data.data());
  EXPECT_EQ(ReadAsciiToBinary(data, 3), 655);
  EXPECT_EQ(ReadAsciiToBinary(data + 3, 6), -1234);
  EXPECT_EQ(Bytes(reinterpret_cast<const char*>(data + 9)), "caf\xE9");
  BYTE array[4] = {};
  EXPECT_EQ(ReadAsciiToArray(data + 14, array, 4), 12u);
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(array), 4), Bytes("\x00\x10\x80\xFF", 4));
  EXPECT_EQ(first.data.substr(26), Bytes("\x00\x10\x80\xFF", 4));

  const auto& second = m_reader.blocks[1];
  EXPECT_EQ(second.type, 'H');
  data = reinterpret_cast<const BYTE*>(second.data.data());
  EXPECT_EQ(ReadAsciiToBinary(data, 11), -7);
  EXPECT_EQ(ReadAsciiToBinaryLongLong(data + 11, 19), 9999999999999ll);
  EXPECT_EQ(ReadAsciiToBinaryLongLong(data + 30, 20), -123456789012345ll);
  EXPECT_EQ(second.data.size(), 50u);
}

TEST_F(DCUFileRead, EveryByteValueReadsBack)
{
  // 0x10 among them: written escaped, it reads back. (Scale type 4 is only
  // ever read: its blocks carry DLE as data.)
  Bytes all;
  for (int b = 0; b < 256; ++b) {
    if (b != 0x01 && b != 0x02 && b != 0x03 && b != 0x17)
      all += static_cast<char>(b);
  }
  for (int scaleType : {0, 1, 2, 3}) {
    SCOPED_TRACE(scaleType);
    TestCodec writer;
    Expect(writer);
    writer.SetScaleType(scaleType);
    writer.writer = [&](TestCodec& codec) {
      codec.OpenBlock('A');
      codec.SendMemBlock(reinterpret_cast<const BYTE*>(all.data()), static_cast<BYTE>(all.size()));
    };
    ASSERT_EQ(Save(writer, Path()), CDCUFile::kDiskDone);
    TestCodec reader;
    Expect(reader);
    reader.SetScaleType(scaleType);
    ASSERT_EQ(Load(reader, Path()), CDCUFile::kDiskDone);
    ASSERT_EQ(reader.blocks.size(), 1u);
    EXPECT_EQ(reader.blocks[0].data, all);
  }
}

TEST_F(DCUFileRead, LargeFilesReadBackAcrossBufferBoundaries)
{
  // Blocks of many lengths, numeric and data, with escapes and NULs, over
  // several of the file's buffers, so that runs of characters meet buffer
  // refills on writing and reading alike.
  std::vector<std::pair<BYTE, Bytes>> blocks;
  unsigned seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  std::size_t total = 0;
  while (total < 3 * CFile::kBufferSize) {
    const bool numeric = next() % 3 == 0;
    const std::size_t length = next() % 1500;
    Bytes data;
    for (std::size_t i = 0; i < length; ++i) {
      BYTE b = 0;
      if (numeric)
        b = static_cast<BYTE>(next() % 11 == 0 ? '-' : '0' + next() % 10);
      else if (next() % 4 == 0)
        b = static_cast<BYTE>(next() % 256);
      else
        b = static_cast<BYTE>(0x20 + next() % 0x60);
      if (b == 0x01 || b == 0x02 || b == 0x03 || b == 0x17)
        b = 0x10;
      data += static_cast<char>(b);
    }
    blocks.emplace_back(numeric ? 'H' : 'A', data);
    total += data.size();
  }

  TestCodec writer;
  Expect(writer);
  writer.writer = [&](TestCodec& codec) {
    for (const auto& [type, data] : blocks) {
      codec.OpenBlock(type);
      if (type == 'A')
        codec.SendString(data.substr(0, data.size() / 2).c_str()); // up to its first NUL, then a NUL
      else
        codec.SendMemBlock(reinterpret_cast<const BYTE*>(data.data()),
                           static_cast<BYTE>(std::min<std::size_t>(data.size(), 255)));
      const std::size_t from = type == 'A' ? data.size() / 2 : std::min<std::size_t>(data.size(), 255);
      for (std::size_t at = from; at < data.size(); at += 200)
        codec.SendMemBlock(reinterpret_cast<const BYTE*>(data.data() + at),
                           static_cast<BYTE>(std::min<std::size_t>(200, data.size() - at)));
    }
  };
  ASSERT_EQ(Save(writer, Path()), CDCUFile::kDiskDone);
  ASSERT_EQ(Load(m_reader, Path()), CDCUFile::kDiskDone);
  ASSERT_EQ(m_reader.blocks.size(), blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    Bytes expected = blocks[i].second;
    if (blocks[i].first == 'A') {
      // The C string ends at the first NUL of its half; one NUL follows it.
      const Bytes half = expected.substr(0, expected.size() / 2);
      expected = Bytes(half.c_str()) + Bytes(1, '\0') + expected.substr(expected.size() / 2);
    }
    EXPECT_EQ(m_reader.blocks[i].type, blocks[i].first);
    ASSERT_EQ(m_reader.blocks[i].data, expected);
  }
}

TEST_F(DCUFileRead, BareDleIsDataOnlyInBlocksOfScaleType4)
{
  const Bytes file = File({Bytes("A0x") + DLE + "1" + "0y"});
  m_reader.SetScaleType(4);
  ASSERT_EQ(LoadBytes(file), CDCUFile::kDiskDone);
  EXPECT_EQ(m_reader.blocks.at(0).data, Bytes("x") + DLE + "10y");

  TestCodec other;
  Expect(other);
  other.SetScaleType(0);
  ASSERT_EQ(Load(other, Path("in.dat")), CDCUFile::kDiskDone);
  EXPECT_EQ(other.blocks.at(0).data, Bytes("x") + DLE + "y");

  // In a header a DLE always starts an escape.
  Bytes header = Header();
  header.replace(10, 1, DLE + "41");
  m_reader.SetProdName("Veldra QA");
  m_reader.blocks.clear();
  ASSERT_EQ(LoadBytes(File({"A0"}, header)), CDCUFile::kDiskDone);
}

TEST_F(DCUFileRead, HeaderAndAFullFirstBlockFitTheBuffer)
{
  // 55 header bytes and a block of 10000 characters arrive in one read.
  const Bytes data(9998, 'd');
  ASSERT_EQ(LoadBytes(File({"A0" + data, "B0e"})), CDCUFile::kDiskDone);
  ASSERT_EQ(m_reader.blocks.size(), 2u);
  EXPECT_EQ(m_reader.blocks[0].data, data);
  // Nothing of the long block is left behind the short one.
  EXPECT_EQ(m_reader.blocks[1].data, "e");
  EXPECT_EQ(m_reader.GetBlockBuffer()[3], 0);
  // Only a pointer into the bytes read has a length: the zeros after them
  // are no block's.
  const BYTE* buffer = m_reader.GetBlockBuffer();
  EXPECT_EQ(m_reader.GetReceivedLengthFrom(buffer), 3u);
  EXPECT_EQ(m_reader.GetReceivedLengthFrom(buffer + 3), 0u);
  EXPECT_EQ(m_reader.GetReceivedLengthFrom(buffer + 4), 0u);
  EXPECT_EQ(m_reader.GetReceivedLengthFrom(nullptr), 0u);
}

TEST_F(DCUFileRead, EveryFailureCodeGivesResult3)
{
  struct Case {
    const char* what;
    Bytes file;
    WORD code;
  };
  const Bytes good = File({"A0abc", "B0def"});
  Bytes badCheck = good;
  badCheck[badCheck.size() - 1] ^= 0x55;
  Bytes noStx = good;
  // SOH, header, STX "A0abc" ETB, check byte, then the second STX.
  noStx[1 + dcu::kHeaderSize + 8] = 'X';
  const Case cases[] = {
    {"header of 501 characters", SOH + Bytes(501, 'h') + STX + "A0" + ETX + Ch(0), dcu::kHeaderTooLong},
    {"neither SOH nor STX first", Bytes("X") + Header(), dcu::kNoStartOfFile},
    {"ETX inside the header", SOH + "\x60P" + ETX, dcu::kControlInHeader},
    {"ETB inside a header escape", SOH + "\x60P" + DLE + "8" + ETB, dcu::kControlInHeader},
    {"SOH inside a block", SOH + Header() + STX + "A0a" + SOH, dcu::kControlInBlock},
    {"STX inside a block escape", SOH + Header() + STX + "A0" + DLE + "8" + STX, dcu::kControlInBlock},
    {"no STX after a check byte", noStx, dcu::kNoStxAfterBlock},
    {"final check byte wrong", badCheck, dcu::kCheckByteMismatch},
    {"block check byte wrong", [&] {
       Bytes f = good;
       f[1 + dcu::kHeaderSize + 7] ^= 0x01;
       return f;
     }(), dcu::kCheckByteMismatch},
    {"empty file", Bytes(), dcu::kFileEnded},
    {"ends before the final check byte", good.substr(0, good.size() - 1), dcu::kFileEnded},
    {"block of 10001 characters", SOH + Header() + STX + "A0" + Bytes(9999, 'd') + ETX + Ch(0), dcu::kBlockTooLong},
    {"escape past the block's end", SOH + Header() + STX + "A0" + Bytes(9997, 'd') + DLE + "85", dcu::kBlockTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_reader.blocks.clear();
    EXPECT_EQ(LoadBytes(c.file), CDCUFile::kReadFailed);
    EXPECT_EQ(CDCUFile::status.state, dcu::kFailed);
    EXPECT_EQ(CDCUFile::status.count, c.code);
  }
  // The boundaries themselves read: a header of 500 characters passes the
  // framing (and is then rejected as a header), a block of 10000 is fine.
  EXPECT_EQ(LoadBytes(SOH + Bytes(500, 'h') + STX + "A0" + ETX + Ch(Xor(Bytes(500, 'h') + STX + "A0" + ETX))),
            CDCUFile::kRejected);
  EXPECT_EQ(LoadBytes(File({"A0" + Bytes(9998, 'd')})), CDCUFile::kDiskDone);
}

TEST_F(DCUFileRead, AFailureIsLoggedOnceWithItsCode)
{
  const QString logPath = QString::fromStdString(Path("tz418.log"));
  {
    CAppCore app;
    app.SetLog(std::make_unique<CLog>(logPath.toStdString(), 0, 0));
    EXPECT_EQ(LoadBytes(File({"A0abc"}).substr(0, 20)), CDCUFile::kReadFailed);
  }
  const Bytes log = ReadAll(logPath.toStdString());
  const Bytes entry = GetLangString(3, "dcuError", 5521) + " 14";
  ASSERT_NE(log.find(entry), Bytes::npos) << log;
  EXPECT_EQ(log.find(entry), log.rfind(entry));
}

TEST_F(DCUFileRead, HeaderOfAnotherProductOrKindIsRejected)
{
  const Bytes file = File({"A0a"});
  struct Case {
    const char* product;
    BYTE type;
    int result;
  };
  const Case cases[] = {
    {"Veldra Q", 'P', CDCUFile::kDiskDone},
    {"Veldra q", 'P', CDCUFile::kRejected}, // case matters
    {"Veldra", 'P', CDCUFile::kRejected},
    {"Veldra Q", 'S', CDCUFile::kRejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    TestCodec reader;
    Expect(reader, c.type, c.product);
    WriteAll(Path("in.dat"), file);
    EXPECT_EQ(Load(reader, Path("in.dat")), c.result);
  }
  // A product name filling its field without a NUL matches nothing.
  Bytes header = Header();
  header.replace(2, 21, Bytes(21, 'N'));
  Expect(m_reader, 'P', "NNNNNNNNNNNNNNNNNNNN");
  EXPECT_EQ(LoadBytes(File({"A0a"}, header)), CDCUFile::kRejected);
}

TEST_F(DCUFileRead, BlocksWithABadTypeLetterOrVersionDigitAreRejected)
{
  struct Case {
    Bytes block;
    int result;
  };
  const Case cases[] = {
    {"A7x", CDCUFile::kDiskDone}, {"\x7F" "0x", CDCUFile::kDiskDone}, {" 0x", CDCUFile::kDiskDone},
    {"\x1F" "0x", CDCUFile::kRejected}, {"AZx", CDCUFile::kRejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    m_reader.blocks.clear();
    // As the first block (through the header check) and as a later one.
    EXPECT_EQ(LoadBytes(File({c.block})), c.result);
    EXPECT_EQ(LoadBytes(File({"A0", c.block})), c.result);
  }
  EXPECT_EQ(LoadBytes(File({"A7x"})), CDCUFile::kDiskDone);
  EXPECT_EQ(m_reader.GetCurrentBlockVersion(), 7u);
}

TEST_F(DCUFileRead, ASingleBlockFileIsUploadedOnlyThroughTheHeaderCheck)
{
  ASSERT_EQ(LoadBytes(File({"A0only"})), CDCUFile::kDiskDone);
  EXPECT_EQ(m_reader.uploads, 1);
  ASSERT_EQ(m_reader.blocks.size(), 1u);
  EXPECT_EQ(m_reader.blocks[0].data, "only");
}

TEST_F(DCUFileRead, CheckBytesAreReadByPositionWhateverTheirValue)
{
  // Block 'B' '0' 'g' ETB has check byte 0x42 ^ 0x30 ^ 0x67 ^ 0x17 = 0x02 (STX).
  const Bytes file = File({"A0", "B0g", "C0"});
  ASSERT_EQ(file[1 + dcu::kHeaderSize + 5 + 5], '\x02');
  ASSERT_EQ(LoadBytes(file), CDCUFile::kDiskDone);
  EXPECT_EQ(m_reader.blocks.size(), 3u);
}

TEST_F(DCUFileRead, ReadsFromTheFilePosition)
{
  WriteAll(Path("in.dat"), "lead" + File({"A0a"}) + "tail");
  CFile file(Path("in.dat"), CFile::modeRead);
  file.Seek(4, CFile::begin);
  m_reader.SetOutputFile(file, nullptr, 0);
  ASSERT_EQ(m_reader.LoadDCUFileFromDisk(), CDCUFile::kDiskDone);
  char rest[5] = {};
  EXPECT_EQ(file.Read(rest, 4), 4u);
  EXPECT_STREQ(rest, "tail");
}

TEST_F(DCUFileRead, CancelOrBadDataEndTheLoadWithResult10)
{
  const Bytes file = File({"A0a", "B0b", "C0c"});
  // A cancel is seen after the first block that follows the header's.
  m_reader.StopFileProcessing();
  EXPECT_EQ(LoadBytes(file), CDCUFile::kCancelled);
  EXPECT_EQ(m_reader.blocks.size(), 2u);

  // Consumed: the next load runs through.
  m_reader.blocks.clear();
  EXPECT_EQ(LoadBytes(file), CDCUFile::kDiskDone);
  EXPECT_EQ(m_reader.blocks.size(), 3u);

  m_reader.blocks.clear();
  m_reader.onBlock = [](TestCodec& codec) {
    if (codec.blocks.size() == 2)
      AfxThrowCancelException(CCancelException::badData, 0);
  };
  EXPECT_EQ(LoadBytes(file), CDCUFile::kCancelled);
}

TEST_F(DCUFileRead, AStopFromTheWindowReachesALoadOfManyBlocks)
{
  // As for a save: the window's events run at the pace of the checks.
  const std::vector<Bytes> blocks(300'000, Bytes("A0a"));
  const Bytes file = File(blocks);
  QTimer::singleShot(0, [this] { m_reader.StopFileProcessing(); });
  EXPECT_EQ(LoadBytes(file), CDCUFile::kCancelled);
  EXPECT_LT(m_reader.blocks.size(), blocks.size());
}

TEST_F(DCUFileRead, ALoadNestedInAnotherOnTheSameThreadLeavesTheOuterState)
{
  const Bytes file = File({"A0a", "B0b", "C0c"});
  WriteAll(Path("inner.dat"), File({"X0x"}));
  int inner = -1;
  m_reader.onBlock = [&](TestCodec& codec) {
    if (codec.blocks.size() != 2)
      return;
    TestCodec nested;
    Expect(nested);
    inner = Load(nested, Path("inner.dat"));
  };
  EXPECT_EQ(LoadBytes(file), CDCUFile::kDiskDone);
  EXPECT_EQ(inner, CDCUFile::kDiskDone);
  EXPECT_EQ(m_reader.blocks.size(), 3u);
}
