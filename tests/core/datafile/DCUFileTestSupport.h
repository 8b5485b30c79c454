// What the block data file tests share: a codec with a fixed clock that writes
// what a test gives it and records the blocks it reads, and temporary files.
#pragma once
#include "core/datafile/DCUFile.h"
#include "core/datafile/DCUFraming.h"
#include "platform/file/File.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace tztest {

using Bytes = std::string;

// XOR of the bytes, as a check byte is computed.
inline BYTE Xor(const Bytes& bytes)
{
  BYTE x = 0;
  for (char c : bytes)
    x = static_cast<BYTE>(x ^ static_cast<BYTE>(c));
  return x;
}

class TestCodec : public CDCUFile {
public:
  struct Block {
    BYTE type;
    UINT version;
    Bytes data;
  };

  std::function<void(TestCodec&)> writer;
  // Runs after each block is recorded (a test may cancel here).
  std::function<void(TestCodec&)> onBlock;
  std::vector<Block> blocks;
  int uploads = 0;

  void SendDataBlock() override
  {
    if (writer)
      writer(*this);
  }

  int UploadFiles(BYTE* block) override
  {
    ++uploads;
    return CDCUFile::UploadFiles(block);
  }

  void LoadDataBlock(BYTE* data, BYTE type) override
  {
    // The block's bytes end where the read ones do.
    const std::size_t length = GetReceivedLengthFrom(data);
    blocks.push_back({type, GetCurrentBlockVersion(), Bytes(reinterpret_cast<const char*>(data), length)});
    if (onBlock)
      onBlock(*this);
  }

protected:
  // 7 March 2024, 09:05.
  std::tm GetHeaderTime() const override
  {
    std::tm when{};
    when.tm_mday = 7;
    when.tm_mon = 2;
    when.tm_year = 124;
    when.tm_hour = 9;
    when.tm_min = 5;
    return when;
  }
};

class CodecFiles : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  std::string Path(const char* name = "data.dat") const
  {
    return QString(m_dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
  }
  static Bytes ReadAll(const std::string& path)
  {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : Bytes("<unreadable>");
  }
  static void WriteAll(const std::string& path, const Bytes& bytes)
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
  }

  // Saves through codec into a new file; returns the result.
  int Save(TestCodec& codec, const std::string& path)
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    codec.SetOutputFile(file, nullptr, 0);
    const int result = codec.SaveDCUFileToDisk();
    file.Close();
    return result;
  }
  // Loads the file through codec; returns the result.
  static int Load(TestCodec& codec, const std::string& path)
  {
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    codec.SetOutputFile(file, nullptr, 0);
    return codec.LoadDCUFileFromDisk();
  }
  // A reader that accepts the header that TestCodec writes by default.
  static void Expect(TestCodec& codec, BYTE fileType = 'P', const char* product = "Veldra Q")
  {
    codec.SetFileType(fileType);
    codec.SetProdName(product);
  }

  QTemporaryDir m_dir;
};

} // namespace tztest
