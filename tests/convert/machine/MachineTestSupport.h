// What the machine-data tests share: a converter of a generation with its
// machine family, the text of 'G' and 'H' blocks from their values, the
// blocks a save left on disk, the rows of a database file (read back, or
// written by a test) and sample machine data.
#pragma once
#include "tests/convert/DatabaseFileTestSupport.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Generations.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/machine/MachineDatabaseFamily.h"
#include "convert/machine/MachineFamily.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/WizardTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstddef>
#include <cstdio>
#include <exception>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tztest {

inline Bytes DigitsOf(unsigned long long value, int width)
{
  char text[32];
  std::snprintf(text, sizeof text, "%0*llu", width, value);
  return text;
}

// A 'G' block's data: value 0 as 11 digits, the others as 3.
inline Bytes GValues(const std::vector<UINT>& values)
{
  Bytes out;
  for (std::size_t i = 0; i < values.size(); ++i)
    out += DigitsOf(values[i], i == 0 ? 11 : 3);
  return out;
}

// Value 0 a wide number, value i (1..count-1) the number i: a file's values
// whose places show where each one went.
inline std::vector<UINT> Numbered(std::size_t count, UINT first = 2000000001u)
{
  std::vector<UINT> values(count);
  values[0] = first;
  for (std::size_t i = 1; i < count; ++i)
    values[i] = static_cast<UINT>(i);
  return values;
}

// Entries as 3 digits each.
inline Bytes Entries(const std::vector<int>& values)
{
  Bytes out;
  for (int v : values)
    out += DigitsOf(static_cast<unsigned long long>(v), 3);
  return out;
}

// Blocks of one type letter, in file order.
inline std::vector<Bytes> BlocksOf(const BlockFileContent& file, BYTE type)
{
  std::vector<Bytes> out;
  for (const TestCodec::Block& block : file.blocks)
    if (block.type == type)
      out.push_back(block.data);
  return out;
}

// One row of a table of a database data file.
struct MachineRow {
  short command = 0;
  short cvn = 0;
  std::string endian = "N";
  short srcId = 100;
  short destId = 255;
  LONG dataSize = -1; // -1: the length of data
  std::vector<BYTE> data;
  std::vector<BYTE> data2;

  LONG SizeToWrite() const { return dataSize < 0 ? static_cast<LONG>(data.size()) : dataSize; }

  // What follows the 21-byte header area.
  std::vector<BYTE> Payload() const
  {
    return data.size() < 21 ? std::vector<BYTE>{} : std::vector<BYTE>(data.begin() + 21, data.end());
  }
};

// A row as a save writes it: the header area zero, then the payload.
inline MachineRow RowOf(short command, short cvn, const std::vector<BYTE>& payload, const char* endian = "N")
{
  MachineRow row;
  row.command = command;
  row.cvn = cvn;
  row.endian = endian;
  row.data.assign(21, 0);
  row.data.insert(row.data.end(), payload.begin(), payload.end());
  return row;
}

// The tables, version details and rows of a machine-data database file.
struct MachineDbFile {
  bool opened = false;
  std::vector<std::string> tables;
  BYTE type = 0;
  std::string protocol;
  BYTE value = 0;
  std::vector<MachineRow> machine;
  std::vector<MachineRow> keyboards;

  // The commands of the machine rows, in order.
  std::vector<short> Commands() const
  {
    std::vector<short> out;
    for (const MachineRow& row : machine)
      out.push_back(row.command);
    return out;
  }
  // The machine row of a command; null when there is none.
  const MachineRow* Find(short command) const
  {
    for (const MachineRow& row : machine)
      if (row.command == command)
        return &row;
    return nullptr;
  }
};

inline std::vector<MachineRow> ReadRows(CFileSystem& fs, const char* table)
{
  std::vector<MachineRow> rows;
  CDaoTableDef def(&fs);
  def.Open(table);
  CFCRecordset row(&fs);
  row.Open(&def, dbOpenTable, 0);
  for (; !row.IsEOF(); row.MoveNext())
    rows.push_back({row.m_nCommand, row.m_nCVN, row.m_strEndian, row.m_nSrcID, row.m_nDestID, row.m_lDataSize,
                    row.m_Data, row.m_Data2});
  row.Close();
  return rows;
}

inline MachineDbFile ReadMachineDb(const std::string& path)
{
  MachineDbFile out;
  CFileSystem fs;
  try {
    fs.OpenDB(path.c_str(), FALSE, TRUE, "");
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
    for (const std::string& table : out.tables) {
      if (table == CMAC_P4000::MachineFileStr)
        out.machine = ReadRows(fs, CMAC_P4000::MachineFileStr);
      else if (table == CMAC_P4000::KeyboardFileStr)
        out.keyboards = ReadRows(fs, CMAC_P4000::KeyboardFileStr);
    }
    out.opened = true;
  } catch (const std::exception&) {
    out.opened = false;
  }
  fs.Close();
  return out;
}


// Writes a machine-data database file of generation index with the rows given.
inline void WriteMachineDb(const std::string& path, int index, const std::vector<MachineRow>& rows,
                           const std::vector<MachineRow>& keyboards = {})
{
  WriteDatabaseFile(path, 'D', index, [&](CFileSystem& fs) {
    AddTableRows(fs, CMAC_P4000::MachineFileStr, rows);
    if (!keyboards.empty())
      AddTableRows(fs, CMAC_P4000::KeyboardFileStr, keyboards, true);
  });
}

// Machine parameters that differ in every field, within every XML bound of
// the first generation's limits.
inline machine::MACHINE_PARAMS SampleParams()
{
  machine::MACHINE_PARAMS v{};
  v.m_nTraceCode = 0x01020304;
  v.m_nLabelFormatType[0] = 1;
  v.m_nLabelFormatNumber[0] = 12;
  v.m_nLabelFormatType[1] = 0;
  v.m_nLabelFormatNumber[1] = 34;
  v.m_nLabelType = 0;
  v.m_nPrintMode = 2;
  v.m_nPrintSymbols = 0;
  v.m_nSingleItem = 1;
  v.m_nLabelBarcode = 6;
  v.m_nReceiptBarcode = 1;
  v.m_nTalonBarcode = 1;
  v.m_nTalon = 1;
  v.m_nEuroReceipt = 1;
  v.m_nEuroLabel = 2;
  v.m_nEuroWarning = 0;
  v.m_nLabelDetect = 1;
  v.m_nTareInterlock = 2;
  v.m_nSalesKeyLayout = 5;
  v.m_nManagerKeyLayout = 9;
  v.m_nDuplicateReceipt = 1;
  v.m_nCheckoutMode = 2;
  v.m_nPOSMode = 1;
  v.m_nDrawerAlarm = 1;
  v.m_nDrawerOpenTime = 45;
  v.m_nMapAlarm = 2;
  v.m_nMessage = 77;
  v.m_nDefaultOperator = 88;
  v.m_nPassportLabelFormat = 99;
  v.m_nSelfServiceMode = 1;
  v.m_nStandardKeysInSelfService = 1;
  v.m_nHeaderLogo = 3;
  v.m_nFooterLogo = 4;
  v.m_nBagLabel = 1;
  v.m_nPrinter2Mode = 3;
  v.m_nLeftMargin = 42;
  v.m_nDuplicateLabel = 1;
  v.m_nOneShotLabel = 1;
  v.m_nRePriceLabelFormat = 200;
  v.m_nRePriceBarcodeFormat = 201;
  v.m_nRePriceWeighPack = 1;
  v.m_nRePriceTotalsPrint = 1;
  v.m_nPassportBarcode = 2;
  v.m_nPrintkeySetup = 1;
  v.m_nLabelPrintSpeed = 0x0102;
  v.m_nReceiptPrintSpeed = 0x0304;
  v.m_nPrinter2PrintSpeed = 0x0506;
  v.m_nDisplayLogo = 2;
  v.m_nDisplayLogoID = 250;
  for (DWORD i = 0; i < 5; ++i)
    v.m_nTouchScreenID[i] = i;
  v.m_nReceiptBarcodeHeight = 15;
  v.m_nLabelPromoMode = 1;
  v.m_nLabelTakenMessage = 0;
  v.m_nTearBarFitted = 0;
  return v;
}

// Every field of the largest record; the failure names the first record
// byte that differs.
inline ::testing::AssertionResult SameParams(const machine::MACHINE_PARAMS& a, const machine::MACHINE_PARAMS& b)
{
  const std::vector<BYTE> x = reclayout::PackRecord(machine::MachineParamsLayout(), a, gen::kP7700, 'I');
  const std::vector<BYTE> y = reclayout::PackRecord(machine::MachineParamsLayout(), b, gen::kP7700, 'I');
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] != y[i])
      return ::testing::AssertionFailure() << "record byte " << i << ": " << int(x[i]) << " != " << int(y[i]);
  return ::testing::AssertionSuccess();
}

// A converter of a version index, initialised, with its machine family.
class MachineFixture : public CodecFiles {
protected:
  // Q series, action 1 (Q to Q) unless told otherwise.
  template <class Family = CMAC_00002>
  Family& Machine(int index, int action = 1, char byteOrder = 'N')
  {
    m_converter = CreateConverter(index);
    if (!m_converter)
      throw std::runtime_error("no converter");
    m_converter->Initialise(index, 0, action, 0, CConv_00001::kAllDataKinds);
    m_converter->SetHeaderParamsAll('D', 0, index);
    m_converter->SetOutputParamsAll(byteOrder, nullptr, 0);
    auto* family = dynamic_cast<Family*>(m_converter->GetMachineBaseClass());
    if (family == nullptr)
      throw std::runtime_error("no machine family of the expected class");
    return *family;
  }

  // One block of data handed to the converter as a file's block would be.
  bool Feed(BYTE letter, const Bytes& data, int convert)
  {
    std::vector<BYTE> bytes(data.begin(), data.end());
    return m_converter->LoadDataBlock(0, letter, bytes.data(), bytes.size(), 0, convert);
  }

  // The family's save; the file read back.
  BlockFileContent SaveMachine(CMAC_00002& family, int downgrade, const std::string& name = "data.dat")
  {
    EXPECT_EQ(family.OpenFileToSaveTo(Path(name.c_str()).c_str(), nullptr, downgrade), 1);
    return ReadBlockFile(Path(name.c_str()));
  }

  // Every entry of the test's folder, hidden ones included.
  std::set<std::string> FolderEntries() const
  {
    std::set<std::string> names;
    for (const QString& name :
         QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      names.insert(name.toStdString());
    return names;
  }

  RecordingPrompt m_prompt;
  std::unique_ptr<CConv_00001> m_converter;
};

} // namespace tztest
