// What the wizard-data tests share: a converter of a generation with its
// wizard family, sample values, and readers of what a save left on disk.
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/Generations.h"
#include "convert/wizard/WizardFamily.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/convert/DatabaseFileTestSupport.h"
#include "tests/core/datafile/DCUFileTestSupport.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tztest {

// Version indexes of the generations the tests use.
inline constexpr int kIndex00003 = 4;
inline constexpr int kIndex00004 = 5;
inline constexpr int kIndex00005 = 6;
inline constexpr int kIndex00006 = 7;
inline constexpr int kIndex00310 = 9;
inline constexpr int kIndex00320 = 10;
inline constexpr int kIndex00330 = 11;
inline constexpr int kIndex00400 = 14;
inline constexpr int kIndexP4000 = 15;
inline constexpr int kIndexP4100 = 16;
inline constexpr int kIndexP5300 = 19;
inline constexpr int kIndexP6000 = 20;
inline constexpr int kIndexP6100 = 21;
inline constexpr int kIndexP6400 = 23;
inline constexpr int kIndexP7000 = 24;
inline constexpr int kIndexP7100 = 25;
inline constexpr int kIndexP7700 = 32;

// Values that differ in every field. The modem login is made-up test data.
inline WIZARD_VALUES SampleWizardValues()
{
  WIZARD_VALUES v{};
  std::strcpy(v.m_szModemInit, "ATZ&K0");
  std::strcpy(v.m_szModemUser, "user");
  std::strcpy(v.m_szModemPassword, "pw1");
  v.m_nNetworkMode = 3;
  v.m_nNetworkNode = 7;
  v.m_nPrinterMode = 2;
  v.m_nSalesMode = 5;
  v.m_nMotorSteps[0] = 123;
  v.m_nMotorSteps[1] = 456;
  v.m_nTransactionNumber = 0x01020304;
  v.m_nCustomerNumber = 0xA1B2C3D4u;
  v.m_nConsecutiveLabel = 77;
  v.m_nConsecutiveSSCC = 88;
  return v;
}

// The values the family starts with.
inline WIZARD_VALUES InitialWizardValues()
{
  WIZARD_VALUES v{};
  v.m_nPrinterMode = 1;
  v.m_nSalesMode = 2;
  v.m_nTransactionNumber = 1;
  v.m_nCustomerNumber = 1;
  v.m_nConsecutiveLabel = 1;
  v.m_nConsecutiveSSCC = 1;
  return v;
}

// Field by field (the struct has padding no codec touches). Failures name the
// field, never the modem login's value.
inline ::testing::AssertionResult SameWizardValues(const WIZARD_VALUES& a, const WIZARD_VALUES& b)
{
  std::vector<std::string> differ;
  const auto text = [&](const char* name, const char* x, const char* y, std::size_t size) {
    if (std::memcmp(x, y, size) != 0)
      differ.push_back(name);
  };
  const auto number = [&](const char* name, auto x, auto y) {
    if (x != y)
      differ.push_back(std::string(name) + " " + std::to_string(x) + " != " + std::to_string(y));
  };
  text("init", a.m_szModemInit, b.m_szModemInit, sizeof a.m_szModemInit);
  text("user", a.m_szModemUser, b.m_szModemUser, sizeof a.m_szModemUser);
  text("password", a.m_szModemPassword, b.m_szModemPassword, sizeof a.m_szModemPassword);
  number("network mode", a.m_nNetworkMode, b.m_nNetworkMode);
  number("network node", a.m_nNetworkNode, b.m_nNetworkNode);
  number("printer mode", a.m_nPrinterMode, b.m_nPrinterMode);
  number("sales mode", a.m_nSalesMode, b.m_nSalesMode);
  number("motor 1", a.m_nMotorSteps[0], b.m_nMotorSteps[0]);
  number("motor 2", a.m_nMotorSteps[1], b.m_nMotorSteps[1]);
  number("transaction", a.m_nTransactionNumber, b.m_nTransactionNumber);
  number("customer", a.m_nCustomerNumber, b.m_nCustomerNumber);
  number("label", a.m_nConsecutiveLabel, b.m_nConsecutiveLabel);
  number("SSCC", a.m_nConsecutiveSSCC, b.m_nConsecutiveSSCC);
  if (differ.empty())
    return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const std::string& d : differ)
    failure << d << "; ";
  return failure;
}

// A block file read back: the header's type letter and version name, and the blocks.
struct BlockFileContent {
  int result = -1;
  BYTE fileType = 0;
  std::string versionName;
  std::vector<TestCodec::Block> blocks;
};

inline BlockFileContent ReadBlockFile(const std::string& path)
{
  class Reader : public TestCodec {
  public:
    BlockFileContent* content = nullptr;
    int CheckHeader() override
    {
      const BYTE* header = GetBlockBuffer();
      content->fileType = header[1];
      const char* version = reinterpret_cast<const char*>(header + 39);
      content->versionName.assign(version, strnlen(version, 16));
      return UploadFiles(GetBlockBuffer() + 55);
    }
  };
  BlockFileContent content;
  CFile file;
  if (!file.Open(path, CFile::modeRead))
    return content;
  Reader reader;
  reader.content = &content;
  reader.SetOutputFile(file, nullptr, 0);
  content.result = reader.LoadDCUFileFromDisk();
  content.blocks = reader.blocks;
  return content;
}

// Hands the blocks of a block file to a converter as a conversion does
// (convert: the file is of the generation before; scaleType: the file's
// line). The codec's result, kRejected when the converter refused a block.
inline int LoadBlocksInto(CConv_00001& converter, const std::string& path, int convert, int scaleType = 0)
{
  class Loader : public TestCodec {
  public:
    CConv_00001* converter = nullptr;
    int convert = 0;
    int scale = 0;
    bool refused = false;
    int CheckHeader() override { return UploadFiles(GetBlockBuffer() + 55); }
    void LoadDataBlock(BYTE* data, BYTE type) override
    {
      if (!converter->LoadDataBlock(scale, type, data, GetReceivedLengthFrom(data),
                                    static_cast<int>(GetCurrentBlockVersion()), convert))
        refused = true;
    }
  };
  CFile file;
  if (!file.Open(path, CFile::modeRead))
    return -1;
  Loader loader;
  loader.converter = &converter;
  loader.convert = convert;
  loader.scale = scaleType;
  loader.SetOutputFile(file, nullptr, 0);
  const int result = loader.LoadDCUFileFromDisk();
  return loader.refused ? CDCUFile::kRejected : result;
}

// The one row of a wizard database file, and the file's version details.
struct WizardRow : DatabaseVersionDetails {
  bool found = false;
  short command = 0;
  short cvn = 0;
  std::string endian;
  short srcId = 0;
  short destId = 0;
  LONG dataSize = 0;
  std::vector<BYTE> data;
  long rows = 0;
};

inline WizardRow ReadWizardRow(const std::string& path)
{
  WizardRow out;
  ReadDatabaseTable(path, CWIZ_P4000::WizardFileStr, out, [&out](const CFCRecordset& row) {
    if (out.rows++ > 0)
      return;
    out.found = true;
    out.command = row.m_nCommand;
    out.cvn = row.m_nCVN;
    out.endian = row.m_strEndian;
    out.srcId = row.m_nSrcID;
    out.destId = row.m_nDestID;
    out.dataSize = row.m_lDataSize;
    out.data = row.m_Data;
  });
  return out;
}

// Writes a wizard database file with the rows given (each its Endian and Data).
inline void WriteWizardRows(const std::string& path, const std::vector<std::pair<std::string, std::vector<BYTE>>>& rows,
                            short cvn = 6000)
{
  CFileSystem fs;
  fs.CreateDB(path.c_str(), CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions);
  fs.SetVersionDetails('A', GetAVersionShort(kIndexP6000, VERTYPE_PROTOCOL), "Veldra Q", 45, "");
  CDaoTableDef table(&fs);
  CFCRecordset row(&fs);
  row.CreateMessageTableFields(table, CWIZ_P4000::WizardFileStr, false);
  row.Open(&table, dbOpenTable, 0);
  for (const auto& [endian, data] : rows) {
    row.AddNew();
    row.SetRecordHeader(17, cvn, endian.empty() ? 'N' : endian[0], 0);
    row.m_strEndian = endian;
    row.m_Data = data;
    row.m_lDataSize = static_cast<LONG>(data.size());
    row.SetFieldDirty(&row.m_Data);
    row.SetFieldNull(&row.m_Data, FALSE);
    row.Update();
  }
  row.Close();
  fs.CommitDB();
}

// A converter of a version index for one side of a pass between
// generations: files of type letter, saved with the downgrade flag given
// (the family's own flag is the caller's to set).
inline std::unique_ptr<CConv_00001> PassConverter(int index, int action, char letter, int downgrade)
{
  std::unique_ptr<CConv_00001> made = CreateConverter(index);
  made->Initialise(index, 0, action, 0, CConv_00001::kAllDataKinds);
  made->SetHeaderParamsAll(letter, 0, index);
  made->SetFileTypeLetter(letter);
  made->SetOutputParamsAll('N', nullptr, downgrade);
  return made;
}

// A converter of a version index, initialised, with its wizard family.
class WizardFixture : public CodecFiles {
protected:
  // Q series; action 0 (Q to Q). Output byte order 'N' unless told otherwise.
  CConv_00001& Converter(int index, int action = 0, char byteOrder = 'N')
  {
    m_converter = CreateConverter(index);
    EXPECT_NE(m_converter, nullptr);
    m_converter->Initialise(index, 0, action, 0, CConv_00001::kAllDataKinds);
    m_converter->SetHeaderParamsAll('A', 0, index);
    m_converter->SetOutputParamsAll(byteOrder, nullptr, 0);
    return *m_converter;
  }

  template <class Family = CWIZ_00003>
  Family& Wizard(int index, int action = 0, char byteOrder = 'N')
  {
    CHostbase* family = Converter(index, action, byteOrder).GetWizardBaseClass();
    auto* wizard = dynamic_cast<Family*>(family);
    if (wizard == nullptr)
      throw std::runtime_error("no wizard family of the expected class");
    return *wizard;
  }

  // Every entry of the test's folder, hidden ones included.
  std::set<std::string> Entries() const { return tztest::FolderEntries(m_dir.path()); }

  RecordingPrompt m_prompt;
  std::unique_ptr<CConv_00001> m_converter;
};

} // namespace tztest
