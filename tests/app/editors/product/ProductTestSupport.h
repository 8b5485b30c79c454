// What the product editor's and the road's tests share: PLU files of any
// generation written through the front door, their records read back, and a
// field-by-field comparison of editor records.
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Generations.h"
#include "convert/layout/RecordLayout.h"
#include "convert/plu/PluBucketRoads.h"
#include "convert/plu/PluFamily.h"
#include "convert/plu/PluItem.h"
#include "convert/plu/PluLayouts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace producttest {

// One product of a sample file.
struct Product {
  ULONGLONG key;
  long price;
  const char* name;
};

// A department's product with the same number as another department's.
inline constexpr ULONGLONG kDept7Product42 = plu::MakePLUNumber(7, 42);

// Products every generation carries, one under key 0 (no product).
inline const std::vector<Product>& SampleProducts()
{
  static const std::vector<Product> products = {
    {123456, 1250, "Apple pie"}, {42, 399, "Bread roll"}, {kDept7Product42, 75, "Scone"}, {0, 1, "No product"}};
  return products;
}

// Writes products as a PLU file of generation (through 00400, converted to
// the target when it differs). False when a step failed.
inline bool WritePluFile(const std::string& path, int generation, const std::vector<Product>& products)
{
  if (products.empty()) {
    // The family writes no file without records; the editors' road does.
    const PLUBucket none;
    CFileConvert convert(std::string(), path, generation, 0, 'N');
    convert.SuppressDialogs(1);
    return convert.SaveBucketToFile('P', generation, 0, PLUBucketFiller(none)) == 1;
  }
  const std::string first = generation == gen::k00400 ? path : path + ".00400";
  std::unique_ptr<CConv_00001> converter = CreateConverter(gen::k00400);
  if (!converter)
    return false;
  converter->Initialise(gen::k00400, 0, 0, 0, CConv_00001::kAllDataKinds);
  converter->SetHeaderParamsAll('P', 0, gen::k00400);
  converter->SetOutputParamsAll('N', nullptr, 0);
  auto* plu = dynamic_cast<CPLU_00001*>(converter->GetPLUBaseClass());
  if (!plu)
    return false;
  for (const Product& product : products) {
    auto item = std::make_unique<CPLUItem>(gen::k00400, product.key);
    item->values.StandardPrice = product.price;
    item->values.PriceMultiple = 1;
    item->values.Status = 1;
    item->SetText(0, product.name);
    item->SetText(1, std::string(product.name) + ", baked today");
    (*plu->GetPLUBucket())[product.key] = std::move(item);
  }
  if (plu->OpenFileToSaveTo(first.c_str(), nullptr, 0) != 1)
    return false;
  if (generation == gen::k00400)
    return true;
  CFileConvert convert(first, path, generation, 0, 'N');
  convert.SuppressDialogs(1);
  convert.DisableBackups();
  const bool converted = convert.Create(0, "P") == 1;
  std::remove(first.c_str());
  return converted;
}

// The editor records of a PLU file, or of a file of the kinds given (key 0
// dropped as the editor drops it).
inline PLUBucket ReadPluFile(const std::string& path, const char* kinds = "P")
{
  CFileConvert convert(path, true);
  PLUBucket records;
  if (convert.Create(kinds) == 1)
    FillPLUEditBucket(convert, records);
  records.erase(0);
  return records;
}

// Whether the family of a loaded file holds a record under key 0.
inline bool FileHoldsKeyZero(const std::string& path)
{
  CFileConvert convert(path, true);
  if (convert.Create("P") != 1)
    return false;
  auto* plu = dynamic_cast<CPLU_00001*>(convert.GetFamily(FamilySlot::PLU));
  return plu && plu->GetPLUBucket()->count(0) != 0;
}

// Field by field; failures name what differs.
inline ::testing::AssertionResult SameRecord(const CPLUItem& a, const CPLUItem& b)
{
  const std::string da = reclayout::DescribeValues(plu::PluRecordLayout(), a.values, a.Generation());
  const std::string db = reclayout::DescribeValues(plu::PluRecordLayout(), b.values, b.Generation());
  if (da != db)
    return ::testing::AssertionFailure() << "values " << da << " | " << db;
  if (a.Texts() != b.Texts())
    return ::testing::AssertionFailure() << "texts " << a.Text(1) << " | " << b.Text(1);
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameRecords(const PLUBucket& a, const PLUBucket& b)
{
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " records against " << b.size();
  for (const auto& [key, record] : a) {
    const auto other = b.find(key);
    if (other == b.end())
      return ::testing::AssertionFailure() << "no record " << key;
    if (auto same = SameRecord(*record, *other->second); !same)
      return same << " (record " << key << ")";
  }
  return ::testing::AssertionSuccess();
}

} // namespace producttest
