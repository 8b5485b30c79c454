// Small files of every kind the identification tells apart, written into a
// test's own folder: block data files (through the codec, or byte by byte
// for damaged ones), database and XML data files, key-layout files, bitmaps,
// workbooks and firmware images.
#pragma once
#include "core/datafile/DCUFile.h"
#include "core/workbook/ExcelSheet.h"
#include "core/store/FileSystem.h"
#include "platform/file/File.h"
#include "platform/vertz418/VersionTables.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlWriter.h"
#include "tests/core/images/BmpFixture.h"
#include "tests/support/FirmwareImageFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace tztest {

// A codec that writes one data block.
class OneBlockCodec : public CDCUFile {
public:
  void SendDataBlock() override
  {
    OpenBlock('A');
    SendString("record");
  }
};

// The 55 header bytes of a block data file.
inline std::string DcuHeader(char letter, const char* product, const char* version)
{
  std::string header(55, '\0');
  header[0] = '\x60';
  header[1] = letter;
  std::memcpy(&header[2], product, std::min<std::size_t>(std::strlen(product), 20));
  header.replace(23, 16, "0000070320240905");
  std::memcpy(&header[39], version, std::min<std::size_t>(std::strlen(version), 15));
  return header;
}

// Bytes of 0x80 and above as they stand in a file: DLE, "0" + high nibble, "0" + low nibble.
inline std::string Escaped(const std::string& bytes)
{
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      out += '\x10';
      out += static_cast<char>('0' + (b >> 4));
      out += static_cast<char>('0' + (b & 0x0F));
    } else {
      out += c;
    }
  }
  return out;
}

// A whole block file around header bytes (unescaped): one block, closed by
// ETX and its check byte unless closed is false.
inline std::string BlockFileBytes(const std::string& header, bool closed = true)
{
  std::string body = Escaped(header) + "\x02" + "P0" + "record";
  if (!closed)
    return "\x01" + body + "more";
  body += '\x03';
  char check = 0;
  for (char c : body)
    check = static_cast<char>(check ^ c);
  return "\x01" + body + check;
}

class IdentFiles : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  std::string Path(const std::string& name) const
  {
    return QDir(m_dir.path()).filePath(QString::fromStdString(name)).toStdString();
  }

  std::string Raw(const std::string& name, const std::string& bytes) const
  {
    const std::string path = Path(name);
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  // A block data file as the codec writes it for a generation and scale type.
  std::string CodecBlockFile(const std::string& name, char letter, int scaleType, int versionIndex) const
  {
    const std::string path = Path(name);
    OneBlockCodec codec;
    codec.SetHeaderParams(static_cast<BYTE>(letter), scaleType, versionIndex);
    codec.SetVerName(GetAVersionLong(versionIndex));
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    codec.SetOutputFile(file, nullptr, 0);
    EXPECT_EQ(codec.SaveDCUFileToDisk(), CDCUFile::kDiskDone);
    file.Close();
    return path;
  }

  std::string DatabaseFile(const std::string& name, char letter, const char* protocol, const char* product) const
  {
    const std::string path = Path(name);
    CFileSystem fs;
    fs.CreateDB(path.c_str(), ";LANGID=0x0409;CP=1252;COUNTRY=0", 32);
    fs.SetVersionDetails(static_cast<BYTE>(letter), protocol, product, 45, "");
    EXPECT_EQ(fs.CommitDB(), 1);
    return path;
  }

  // A database data file without a version record.
  std::string DatabaseFileWithoutRecord(const std::string& name) const
  {
    const std::string path = Path(name);
    CFileSystem fs;
    fs.CreateDB(path.c_str(), ";LANGID=0x0409;CP=1252;COUNTRY=0", 32);
    EXPECT_EQ(fs.CommitDB(), 1);
    return path;
  }

  // An XML data file: the root header and nothing in it.
  std::string XmlDataFile(const std::string& name, char letter, int versionIndex, const char* product) const
  {
    const std::string path = Path(name);
    CXmlWriter writer;
    EXPECT_TRUE(writer.Open(path.c_str()));
    writer.SetIndent(true);
    writer.StartDocument(nullptr, "UTF-8", "no");
    writer.StartElementNS(nullptr, xmlRootStr, xmlNameSpaceURIStr);
    writer.Attribute(xmlFileSourceStr, "TZ418 (v7.0.0)", nullptr);
    writer.Attribute(xmlCreateDateStr, "07-03-24 09:05", nullptr);
    writer.Attribute(xmlVersionStr, GetAVersionShort(versionIndex, VERTYPE_VERSION), nullptr);
    writer.Attribute(xmlProtocolStr, GetAVersionShort(versionIndex, VERTYPE_PROTOCOL), nullptr);
    writer.Attribute(xmlFileTypeStr, CXmlWriter::GetXmlFileType(letter), nullptr);
    writer.Attribute(xmlFamilyNameStr, product, nullptr);
    writer.Attribute(xmlLangTagStr, "English", nullptr);
    writer.EndElement();
    EXPECT_TRUE(writer.Close());
    return path;
  }

  std::string KeyLayoutFile(const std::string& name, const char* family) const
  {
    return Raw(name, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                                 "<TzKeyboardList FileName=\"") +
                       name + "\" CreationDate=\"07-03-24, 09:05:00\" Version=\"1.0.0.0\" FileType=\"71\" FamilyName=\"" +
                       family + "\" StyleFile=\"\">\n<!--Keyboard Type Definitions-->\n</TzKeyboardList>\n");
  }

  std::string Bitmap(const std::string& name) const
  {
    const auto bytes = BuildBmp(MonoDraft(16, 8));
    return Raw(name, std::string(bytes.begin(), bytes.end()));
  }

  std::string Workbook(const std::string& name) const
  {
    const std::string path = Path(name);
    CExcelSheet sheet;
    sheet.Create(path, "", true, false);
    sheet.AddSheet("Totals");
    sheet.AddHeader("Name", 1, 0);
    sheet.AddHeaders(false);
    sheet.AddRow({"Apples"}, 0, false);
    sheet.Commit();
    return path;
  }

  std::string Firmware(const std::string& name, const FirmwareDraft& draft) const
  {
    return Raw(name, FirmwareImageBytes(draft));
  }

  QTemporaryDir m_dir;
};

} // namespace tztest
