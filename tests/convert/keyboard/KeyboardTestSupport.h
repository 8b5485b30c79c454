// What the keyboard tests share: a converter of a generation with its
// keyboard family, sample keyboards, and the rows of a "Keyboard Data" table
// as a save left them (or as a test writes them).
#pragma once
#include "core/text/FixedText.h"
#include "tests/convert/DatabaseFileTestSupport.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Generations.h"
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/keyboard/KeyboardLayouts.h"
#include "convert/keyboard/KeyboardXmlFamily.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/core/datafile/DCUFileTestSupport.h"
#include "tests/fakescale/SeriesTable.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/RecordingPrompt.h"
#include "core/host/HComms.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>

#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tztest {

using keyboard::COMBINED;
using keyboard::KEYBOARD_TEMPLATE;
using keyboard::KEYBucket;
using keyboard::KEYSTRUC;

inline KEYSTRUC Button(BYTE type, ULONGLONG value, BYTE status = 0)
{
  KEYSTRUC b{};
  b.Type = type;
  b.Status = status;
  b.Val = value;
  return b;
}

inline KEYSTRUC LotButton(const char* lot, ULONGLONG gtin)
{
  KEYSTRUC b = Button(keyboard::kLotButton, 7, 1);
  CopyFixedText(b.LotNumber, lot);
  b.GTIN = gtin;
  return b;
}

inline std::unique_ptr<COMBINED> Keyboard(DWORD id, BYTE type, const char* description, std::vector<KEYSTRUC> buttons,
                                          WORD numberOfButtons)
{
  auto k = std::make_unique<COMBINED>();
  k->Template.ID = id;
  CopyFixedText(k->Template.Description, description);
  k->Template.Type = type;
  k->Template.ButtonText = 1;
  k->Template.SortOrder = 0;
  k->Template.ButtonSize = 2;
  k->Template.NumberOfButtons = numberOfButtons;
  k->Buttons = std::move(buttons);
  return k;
}

// A touch keyboard: position 0 empty, a PLU key, a key without value, a lot
// key, a key P6000 added (66) and one P7200 added (69).
inline std::unique_ptr<COMBINED> TouchKeyboard(DWORD id = 7)
{
  auto k = Keyboard(id, 1, "Fruit", {Button(0, 0), Button(1, 4711, 2), Button(13, keyboard::kNoValue),
                                     LotButton("LOT-42", 12345678901234ULL), Button(66, 5), Button(69, 6)},
                    5);
  k->DesignFile = {'<', 'k', '/', '>'};
  return k;
}

// The fixed keyboard of model 2 (65 keys): a few keys set.
inline std::unique_ptr<COMBINED> FixedKeyboard()
{
  std::vector<KEYSTRUC> buttons(66, KEYSTRUC{});
  buttons[1] = Button(46, 0);
  buttons[19] = Button(12, 0x0102030405060708ULL, 9);
  buttons[65] = Button(255, 3);
  return Keyboard(2, keyboard::kFixedKeyboard, "Fixed 65", std::move(buttons), 65);
}

// How the simulated scale keeps keyboards: a table of 120 read by index
// within a kind; each reply carries the key and the keyboard's head as its
// prefix, and a query past the last one answers "no data".
inline fakescale::SeriesTable KeyboardSeries()
{
  fakescale::SeriesTable series;
  series.keyLength = static_cast<int>(keyboard::kKeySize + keyboard::kTemplateSize);
  series.indexOffset = 9;
  series.indexWidth = 1;
  series.selectorLength = 9;
  series.endStatus = CHComms::kNoData;
  series.keyFromRecord = static_cast<int>(keyboard::kTemplateSize);
  return series;
}

inline void Put(KEYBucket& bucket, std::unique_ptr<COMBINED> k)
{
  const ULONGLONG key = keyboard::KeyboardBucketKey(k->Template);
  bucket[key] = std::move(k);
}

inline KEYBucket CopyOf(const KEYBucket& bucket)
{
  KEYBucket copy;
  for (const auto& [key, k] : bucket)
    copy[key] = std::make_unique<COMBINED>(*k);
  return copy;
}

inline bool SameButton(const KEYSTRUC& a, const KEYSTRUC& b)
{
  return a.Type == b.Type && a.Status == b.Status && a.Val == b.Val && a.GTIN == b.GTIN &&
         std::strncmp(a.LotNumber, b.LotNumber, sizeof a.LotNumber) == 0;
}

// Field by field; the failure names what differs.
inline ::testing::AssertionResult SameKeyboard(const COMBINED& a, const COMBINED& b)
{
  const KEYBOARD_TEMPLATE& x = a.Template;
  const KEYBOARD_TEMPLATE& y = b.Template;
  if (x.ID != y.ID || x.Type != y.Type || x.ButtonText != y.ButtonText || x.SortOrder != y.SortOrder ||
      x.ButtonSize != y.ButtonSize || x.NumberOfButtons != y.NumberOfButtons ||
      std::strncmp(x.Description, y.Description, sizeof x.Description) != 0 ||
      std::memcmp(x.Reserved, y.Reserved, sizeof x.Reserved) != 0)
    return ::testing::AssertionFailure() << "heads of " << x.ID << " and " << y.ID << " differ";
  if (a.Buttons.size() != b.Buttons.size())
    return ::testing::AssertionFailure() << "buttons " << a.Buttons.size() << " != " << b.Buttons.size();
  for (std::size_t i = 0; i < a.Buttons.size(); ++i)
    if (!SameButton(a.Buttons[i], b.Buttons[i]))
      return ::testing::AssertionFailure() << "button " << i << " differs";
  if (a.DesignFile != b.DesignFile)
    return ::testing::AssertionFailure() << "design files differ";
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameBucket(const KEYBucket& a, const KEYBucket& b)
{
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << "keyboards " << a.size() << " != " << b.size();
  for (const auto& [key, k] : a) {
    const auto other = b.find(key);
    if (other == b.end())
      return ::testing::AssertionFailure() << "no keyboard under " << key;
    if (auto same = SameKeyboard(*k, *other->second); !same)
      return same;
  }
  return ::testing::AssertionSuccess();
}

inline QByteArray ToBytes(const std::vector<BYTE>& bytes, std::size_t from = 0)
{
  return QByteArray(reinterpret_cast<const char*>(bytes.data()) + from, static_cast<qsizetype>(bytes.size() - from));
}

// One row of a "Keyboard Data" table.
struct KeyboardRow {
  short command = 120;
  short cvn = 5200;
  std::string endian = "N";
  short srcId = 100;
  short destId = 255;
  LONG dataSize = -1; // -1: the length of data
  std::vector<BYTE> data;
  std::vector<BYTE> data2;

  LONG SizeToWrite() const { return dataSize < 0 ? static_cast<LONG>(data.size()) : dataSize; }
};

// Every row of the keyboard table of a database file, and its version details.
struct KeyboardFile {
  bool opened = false;
  std::vector<KeyboardRow> rows;
  std::vector<std::string> tables;
  BYTE type = 0;
  std::string protocol;
  BYTE value = 0;
};

inline KeyboardFile ReadKeyboardFile(const std::string& path)
{
  KeyboardFile out;
  CFileSystem fs;
  try {
    fs.OpenDB(path.c_str(), FALSE, TRUE, "");
    out.opened = true;
    std::string product;
    std::string writtenAt;
    fs.GetVersionDetails(path.c_str(), out.type, out.protocol, product, writtenAt, out.value);
    const short count = fs.GetTableDefCount();
    for (short i = 0; i < count; ++i) {
      CDaoTableDefInfo info;
      fs.GetTableDefInfo(i, info);
      if ((info.m_lAttributes & dbSystemObject) == 0)
        out.tables.push_back(info.m_strName);
    }
    CDaoTableDef table(&fs);
    table.Open(CKEY_P5200::KeyboardFileStr);
    CFCRecordset row(&fs);
    row.Open(&table, dbOpenTable, 0);
    for (; !row.IsEOF(); row.MoveNext())
      out.rows.push_back({row.m_nCommand, row.m_nCVN, row.m_strEndian, row.m_nSrcID, row.m_nDestID, row.m_lDataSize,
                          row.m_Data, row.m_Data2});
    row.Close();
  } catch (const std::exception&) {
    out.opened = false;
  }
  fs.Close();
  return out;
}

// Writes a keyboard database file of generation index with the rows given.
inline void WriteKeyboardFile(const std::string& path, const std::vector<KeyboardRow>& rows, int index = gen::kP6400)
{
  WriteDatabaseTable(path, 'G', index, CKEY_P5200::KeyboardFileStr, rows, true);
}

// A converter of a version index, initialised, with its keyboard family.
class KeyboardFixture : public CodecFiles {
protected:
  CConv_00001& Converter(int index, int action = 0, char byteOrder = 'N', int scaleType = 0)
  {
    m_converter = CreateConverter(index);
    EXPECT_NE(m_converter, nullptr);
    m_converter->Initialise(index, 0, action, scaleType, CConv_00001::kAllDataKinds);
    m_converter->SetHeaderParamsAll('G', 0, index);
    m_converter->SetOutputParamsAll(byteOrder, nullptr, 0);
    return *m_converter;
  }

  template <class Family = CKEY_P5200>
  Family& Keys(int index, int action = 0, char byteOrder = 'N', int scaleType = 0)
  {
    auto* family = dynamic_cast<Family*>(Converter(index, action, byteOrder, scaleType).GetKeyboardBaseClass());
    if (family == nullptr)
      throw std::runtime_error("no keyboard family of the expected class");
    return *family;
  }

  // The sample keyboards: a touch keyboard and the fixed keyboard of model 2.
  static KEYBucket Samples()
  {
    KEYBucket bucket;
    Put(bucket, TouchKeyboard());
    Put(bucket, FixedKeyboard());
    return bucket;
  }

  // Every entry of the test's folder, hidden ones included.
  std::set<std::string> Entries() const { return tztest::FolderEntries(m_dir.path()); }

  RecordingPrompt m_prompt;
  std::unique_ptr<CConv_00001> m_converter;
};

} // namespace tztest
