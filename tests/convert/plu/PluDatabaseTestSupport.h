// What the tests of the PLU database generations share: sample records that
// every database generation carries, the rows of a "PLU Data" table as a file
// holds them, a loader for files of any generation, and the comparison of
// the fields two generations both keep in their files.
#pragma once
#include "convert/plu/PluDatabaseFamily.h"
#include "convert/plu/PluRecordImage.h"
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/DatabaseFileTestSupport.h"
#include "tests/convert/plu/PluTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tztest {

// The block sample with what database records hold besides (a scheme of 1,
// which survives P4100 to P5000; from P5200 the keyboard, trading mode, lot
// prompt and the two further texts).
inline std::unique_ptr<CPLUItem> SampleDatabaseRecord(int generation, ULONGLONG product, int seed = 0)
{
  auto item = SampleRecord(generation, product, seed);
  PLU_VALUES& v = item->values;
  v.InfoLabel = static_cast<BYTE>(7 + seed);
  v.Scheme = 1;
  if (generation >= gen::kP5200) {
    v.Keyboard = static_cast<DWORD>(123456 + seed);
    v.TradingMode = 1;
    v.LotPromptDisabled = 1;
    item->SetText(5, "Best before");
    item->SetText(6, "Packed in Kent");
  }
  reclayout::KeepHeldValues(plu::PluRecordLayout(), v, generation);
  return item;
}

// One row of "PLU Data" and the file's version details.
struct PluRow {
  short command = 13;
  short cvn = 0;
  std::string endian;
  short srcId = 0;
  short destId = 0;
  LONG dataSize = 0;
  std::vector<BYTE> data;
};

struct PluFile : DatabaseVersionDetails {
  bool read = false;
  std::vector<PluRow> rows;
};

inline PluFile ReadPluFile(const std::string& path)
{
  PluFile out;
  out.read = ReadDatabaseTable(path, CPLU_P4000::PLUFileStr, out, [&out](const CFCRecordset& row) {
    out.rows.push_back(
      PluRow{row.m_nCommand, row.m_nCVN, row.m_strEndian, row.m_nSrcID, row.m_nDestID, row.m_lDataSize, row.m_Data});
  });
  return out;
}

// A "PLU Data" file of the version index with the rows given as they are.
inline void WritePluFile(const std::string& path, int versionIndex, const std::vector<PluRow>& rows)
{
  WriteDatabaseTable(path, 'P', versionIndex, CPLU_P4000::PLUFileStr, rows);
}

// Whether a row of the record table has a place in a file of the generation:
// a block up to 00400, a row's record from P4000.
inline bool InFile(const reclayout::FieldDef& field, int generation)
{
  if (field.IsGap() || !field.Has(generation))
    return false;
  return generation >= gen::kP4000 ? field.binary.present : field.block.encoding != reclayout::BlockEncoding::None;
}

// The fields that both records' generations keep in their files, their
// common texts and, when both have one, the panel: equal.
inline ::testing::AssertionResult SameFileFields(const CPLUItem& a, const CPLUItem& b)
{
  const int ga = a.Generation();
  const int gb = b.Generation();
  std::vector<std::string> differ;
  const auto fields = plu::PluRecordLayout().fields;
  for (const reclayout::FieldDef& field : fields) {
    if (!InFile(field, ga))
      continue;
    const bool inBoth = std::any_of(fields.begin(), fields.end(), [&](const reclayout::FieldDef& other) {
      return InFile(other, gb) && other.value.offset == field.value.offset;
    });
    if (!inBoth)
      continue;
    const auto* va = reinterpret_cast<const BYTE*>(&a.values) + field.value.offset;
    const auto* vb = reinterpret_cast<const BYTE*>(&b.values) + field.value.offset;
    bool same = true;
    if (field.nested) {
      // Nested records by their fields: their padding holds nothing.
      for (std::size_t i = 0; i < field.value.count; ++i)
        same = same && reclayout::DescribeValues(*field.nested, va + i * field.value.size, field.value.size, ga) ==
                         reclayout::DescribeValues(*field.nested, vb + i * field.value.size, field.value.size, ga);
    } else {
      same = std::memcmp(va, vb, field.value.size * field.value.count) == 0;
    }
    if (!same)
      differ.push_back(field.name);
  }
  const std::size_t texts = std::min<std::size_t>(plu::TextFormOf(ga).texts, plu::TextFormOf(gb).texts);
  for (std::size_t i = 0; i < texts; ++i)
    if (a.Text(i) != b.Text(i))
      differ.push_back("text " + std::to_string(i) + " \"" + std::string(a.Text(i)) + "\" | \"" +
                       std::string(b.Text(i)) + "\"");
  if (plu::TextFormOf(ga).nutrition == plu::NutritionForm::Flexible &&
      plu::TextFormOf(gb).nutrition == plu::NutritionForm::Flexible &&
      reclayout::DescribeValues(plu::FlexNutriLayout(), a.Panel(), 0) !=
        reclayout::DescribeValues(plu::FlexNutriLayout(), b.Panel(), 0))
    differ.push_back("panel");
  if (differ.empty())
    return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const std::string& d : differ)
    failure << d << "; ";
  return failure;
}

class PluDatabaseFixture : public PluFixture {
protected:
  // The family of index with the records, saved as the file name (through
  // the family's own save: downgrade 0).
  std::string SaveRecords(int index, const char* name, std::vector<std::unique_ptr<CPLUItem>> records,
                          char order = 'N', int action = 0)
  {
    CPLU_00001& plu = Plu(index, action);
    m_converter->SetOutputParamsAll(order, nullptr, 0);
    for (auto& record : records)
      Put(plu, std::move(record));
    const std::string path = Path(name);
    EXPECT_EQ(plu.OpenFileToSaveTo(path.c_str(), nullptr, 0), 1) << name;
    return path;
  }

  // Two samples and one in a department, of the generation.
  static std::vector<std::unique_ptr<CPLUItem>> Samples(int generation)
  {
    std::vector<std::unique_ptr<CPLUItem>> records;
    records.push_back(SampleDatabaseRecord(generation, 123456));
    records.push_back(SampleDatabaseRecord(generation, 42, 1));
    records.push_back(SampleDatabaseRecord(generation, plu::MakePLUNumber(138, 9999999999999ULL), 2));
    return records;
  }

  // The records of a file of any generation, loaded by its own generation.
  PLUBucket LoadAny(const std::string& path)
  {
    const int index = GetFileVersionIndex(path, "P", nullptr, nullptr);
    m_loader = CreateConverter(index);
    if (!m_loader) {
      ADD_FAILURE() << "no converter for " << path << " (" << index << ")";
      return {};
    }
    m_loader->Initialise(index, 0, 0, 0, CConv_00001::kAllDataKinds);
    if (index <= gen::k00400)
      EXPECT_EQ(LoadInto(*m_loader, path, 0), CDCUFile::kDiskDone);
    else
      EXPECT_EQ(m_loader->OpenFileToLoadFrom(path.c_str(), 'P', nullptr, 1), 0);
    PLUBucket copy;
    for (const auto& [number, record] : *dynamic_cast<CPLU_00001*>(m_loader->GetPLUBaseClass())->GetPLUBucket())
      copy[number] = std::make_unique<CPLUItem>(*record);
    return copy;
  }

  std::unique_ptr<CConv_00001> m_loader;
};

} // namespace tztest
