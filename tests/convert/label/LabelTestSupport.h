// What the label-format tests share: a converter of a generation with its
// label-format family, sample labels, the comparison of two labels, the
// 'B' blocks and database rows a save left on disk, and JR8845 files made
// byte by byte.
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/FormatDatabaseFamily.h"
#include "convert/label/FormatFamily.h"
#include "convert/label/FormatXmlFamily.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/DatabaseFileTestSupport.h"
#include "tests/convert/WizardTestSupport.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdio>
#include <set>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tztest {

using labelfmt::FORMAT_FIELD;
using labelfmt::FORMAT_RECORD;

// A field by the edges a file gives it: XLeft, YTop, XRight, YBottom.
inline CField MakeField(BYTE usage, LONG xLeft, LONG yTop, LONG xRight, LONG yBottom, BYTE type = '1',
                        BYTE font = 'D', BYTE parameter = 0, BYTE rotation = 0)
{
  CField field;
  field.m_nUsage = usage;
  field.m_nType = type;
  field.m_nFont = font;
  field.m_nParameter = parameter;
  field.m_nRotation = rotation;
  field.m_rcField = CRect(xLeft, yBottom, xRight, yTop);
  return field;
}

// A label every storage can hold: a text, a barcode, a custom logo and a
// line (type '4': its font is a number) inside the label, header values of
// its own.
inline std::unique_ptr<CLabel> SampleLabel(BYTE number)
{
  auto label = std::make_unique<CLabel>();
  label->m_nNumber = number;
  label->m_strDescription = "Cheese " + std::to_string(number);
  label->m_nHeaderByte = 7;
  label->m_dwHeaderValue1 = 1000u + number;
  label->m_dwHeaderValue2 = 2000u + number;
  label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
  label->m_Fields = {
    MakeField(1, 10, 300, 400, 250),
    MakeField(kUsageBarcode, 20, 200, 300, 100, '2', 'D', 3),
    MakeField(kUsageLogo, 400, 500, 580, 420, '3', 'D', 5),
    MakeField(kUsageLine, 10, 90, 580, 88, '4', 2, 0, 1),
  };
  return label;
}

// The members two labels should share after a file; fields by their file
// values (usage, rotation, type, edges, font, parameter).
inline ::testing::AssertionResult SameLabel(const CLabel& a, const CLabel& b, bool headerExtras = true)
{
  std::vector<std::string> differ;
  const auto number = [&](const char* name, long long x, long long y) {
    if (x != y)
      differ.push_back(std::string(name) + " " + std::to_string(x) + " != " + std::to_string(y));
  };
  number("number", a.m_nNumber, b.m_nNumber);
  number("rotation", a.m_nRotation, b.m_nRotation);
  number("width", a.m_nWidth, b.m_nWidth);
  if (a.m_strDescription != b.m_strDescription)
    differ.push_back("description \"" + a.m_strDescription + "\" != \"" + b.m_strDescription + "\"");
  if (headerExtras) {
    number("header byte", a.m_nHeaderByte, b.m_nHeaderByte);
    number("header value 1", a.m_dwHeaderValue1, b.m_dwHeaderValue1);
    number("header value 2", a.m_dwHeaderValue2, b.m_dwHeaderValue2);
  }
  number("fields", static_cast<long long>(a.m_Fields.size()), static_cast<long long>(b.m_Fields.size()));
  for (std::size_t i = 0; i < a.m_Fields.size() && i < b.m_Fields.size(); ++i) {
    const CField& x = a.m_Fields[i];
    const CField& y = b.m_Fields[i];
    if (x.m_nUsage != y.m_nUsage || x.m_nRotation != y.m_nRotation || x.m_nType != y.m_nType ||
        x.m_nFont != y.m_nFont || x.m_nParameter != y.m_nParameter || !(x.m_rcField == y.m_rcField))
      differ.push_back("field " + std::to_string(i));
  }
  if (differ.empty())
    return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const std::string& d : differ)
    failure << d << "; ";
  return failure;
}

// The labels a family holds with the fields that are not empty, for
// comparing generations that fill up to different counts.
inline std::vector<CField> UsedFields(const CLabel& label)
{
  std::vector<CField> used;
  for (const CField& field : label.m_Fields)
    if (field.m_nUsage != 0)
      used.push_back(field);
  return used;
}

// The rows of "Label Format Data" and the file's version details.
struct FormatRow {
  short command = 29;
  short cvn = 0;
  std::string endian;
  short srcId = 0;
  short destId = 0;
  LONG dataSize = 0;
  std::vector<BYTE> data;
};

struct FormatFile : DatabaseVersionDetails {
  bool read = false;
  std::vector<FormatRow> rows;
};

inline FormatFile ReadFormatFile(const std::string& path)
{
  FormatFile out;
  out.read = ReadDatabaseTable(path, CFMT_P4000::LabelFormatFileStr, out, [&out](const CFCRecordset& row) {
    out.rows.push_back(FormatRow{row.m_nCommand, row.m_nCVN, row.m_strEndian, row.m_nSrcID, row.m_nDestID,
                                 row.m_lDataSize, row.m_Data});
  });
  return out;
}

// A "Label Format Data" file of the version index with the rows as they are.
inline void WriteFormatFile(const std::string& path, int versionIndex, const std::vector<FormatRow>& rows)
{
  WriteDatabaseTable(path, 'F', versionIndex, CFMT_P4000::LabelFormatFileStr, rows);
}

// A JR8845 file of kind: the 29-character header, then each block (letter,
// fields) framed as the older line frames them (a DLE in a block is data).
inline std::string JR8845File(char kind, const std::vector<std::pair<char, std::string>>& blocks)
{
  constexpr char kSOH = 0x01, kSTX = 0x02, kETX = 0x03, kETB = 0x17;
  std::string header = std::string("\x60") + kind + std::string("Veldra JR8845", 13) + std::string(1, '\0');
  header += "070320240905";
  header += "2";
  std::string out(1, kSOH);
  unsigned char check = 0;
  const auto add = [&](const std::string& part) {
    for (char c : part)
      check = static_cast<unsigned char>(check ^ static_cast<unsigned char>(c));
    out += part;
  };
  add(header + kSTX);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) {
      out += kSTX;
      check = 0;
    }
    add(std::string(1, blocks[i].first) + "0" + blocks[i].second + (i + 1 == blocks.size() ? kETX : kETB));
    out += static_cast<char>(check);
  }
  return out;
}

// A converter of a version index with its label-format family.
class LabelFixture : public CodecFiles {
protected:
  // Q series unless the action writes another; output byte order order.
  CFMT_00001& Formats(int index, int action = 0, char order = 'N')
  {
    m_converter = CreateConverter(index);
    if (!m_converter)
      throw std::runtime_error("no converter");
    m_converter->Initialise(index, 0, action, 0, CConv_00001::kAllDataKinds);
    m_converter->SetHeaderParamsAll('F', 0, index);
    m_converter->SetOutputParamsAll(order, nullptr, 0);
    auto* formats = dynamic_cast<CFMT_00001*>(m_converter->GetFormatBaseClass());
    if (!formats)
      throw std::runtime_error("no label-format family");
    return *formats;
  }

  template <class Family>
  Family& FormatsAs(int index, int action = 0, char order = 'N')
  {
    auto* family = dynamic_cast<Family*>(&Formats(index, action, order));
    if (!family)
      throw std::runtime_error("no label-format family of the expected class");
    return *family;
  }

  static void Put(CFMT_00001& family, std::unique_ptr<CLabel> label)
  {
    const BYTE number = label->m_nNumber;
    family.Formats()[number] = std::move(label);
  }

  // Through the converter, as a conversion saves (downgrade: one generation down).
  int SaveTo(const std::string& path, int downgrade = 0)
  {
    return m_converter->OpenFileToSaveTo(path.c_str(), 'F', nullptr, downgrade);
  }

  // The data of the 'B' blocks of a block file, in order.
  static std::vector<std::string> FormatBlocks(const std::string& path)
  {
    std::vector<std::string> blocks;
    for (const TestCodec::Block& block : ReadBlockFile(path).blocks)
      if (block.type == 'B')
        blocks.push_back(block.data);
    return blocks;
  }

  // The labels of a file of any generation, loaded by a converter of its
  // own generation (a copy: the loader may go).
  FormatBucket LoadAny(const std::string& path, int index)
  {
    m_loader = CreateConverter(index);
    FormatBucket copy;
    if (!m_loader) {
      ADD_FAILURE() << "no converter for " << index;
      return copy;
    }
    m_loader->Initialise(index, 0, 0, 0, CConv_00001::kAllDataKinds);
    if (index <= gen::k00400)
      EXPECT_EQ(LoadBlocksInto(*m_loader, path, 0), CDCUFile::kDiskDone) << path;
    else
      EXPECT_EQ(m_loader->OpenFileToLoadFrom(path.c_str(), 'F', nullptr, 1), 0) << path;
    auto* formats = dynamic_cast<CFMT_00001*>(m_loader->GetFormatBaseClass());
    if (!formats)
      return copy;
    for (const auto& [number, label] : formats->Formats())
      if (label)
        copy[number] = std::make_unique<CLabel>(*label);
    return copy;
  }

  // Every entry of the test's folder, hidden ones included.
  std::set<std::string> Entries() const { return tztest::FolderEntries(m_dir.path()); }

  RecordingPrompt m_prompt;
  std::unique_ptr<CConv_00001> m_converter;
  std::unique_ptr<CConv_00001> m_loader;
};

} // namespace tztest
