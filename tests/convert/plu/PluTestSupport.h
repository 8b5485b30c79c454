// What the PLU tests share: a converter of a generation with its PLU family,
// sample records that every generation can carry, comparisons and readers of
// what a save left on disk.
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/RecordLayout.h"
#include "convert/plu/PluFamily.h"
#include "convert/plu/PluLayouts.h"
#include "tests/convert/WizardTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tztest {

// A file kept beside the PLU tests (this header's folder).
inline std::string PluFixturePath(const char* name)
{
  const std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/') + 1) + name;
}

// A number as a block writes it: width digits, zero-padded; a negative one
// with its sign first.
inline std::string Digits(long long value, int width)
{
  char text[32];
  if (value < 0)
    std::snprintf(text, sizeof text, "-%0*lld", width - 1, -value);
  else
    std::snprintf(text, sizeof text, "%0*lld", width, value);
  return text;
}
inline std::string UDigits(unsigned long long value, int width)
{
  char text[32];
  std::snprintf(text, sizeof text, "%0*llu", width, value);
  return text;
}

// A record of generation with every field its generation holds set to a
// value that survives every step between the block generations (product
// numbers of six digits, barcodes that are the product, promotion type 1,
// dates of kinds 1 and 2, nutrition the fixed block and the panel share).
inline std::unique_ptr<CPLUItem> SampleRecord(int generation, ULONGLONG product, int seed = 0)
{
  auto item = std::make_unique<CPLUItem>(generation, product);
  PLU_VALUES& v = item->values;
  v.ProportionalTare = static_cast<WORD>(10 + seed);
  v.NetWeight = static_cast<WORD>(250 + seed);
  v.GroupNumber = 7;
  v.StandardPrice = -1250 - seed;
  v.PriceMultiple = 1;
  v.PromotionPrice1 = 999;
  v.PromotionTrigger1 = 3;
  v.TareNumber = 4;
  v.FormatNumber = 12;
  v.BarcodeNumber = plu::ProductOf(product);
  v.SalesMessage[0] = 5;
  v.SalesMessage[1] = 6;
  v.Dates[0] = {12, 1};
  v.Dates[1] = {30, 2};
  v.Status = 1;
  v.BarcodeFormat = 3;
  v.Tax1 = 2;
  v.Tax2 = 1;
  v.PromotionMessage = 9;
  v.PromotionConditional = 1;
  v.PromotionType = 1;
  v.BarcodeEnabled = 0;
  v.PriceBase = 1;
  v.TraceOn = 1;
  v.LotNumberOn = 1;
  v.PromotionNumber = 8;
  v.TraceRecord = 321;
  v.LogoType = 2;
  v.Logo = 14;
  v.PromotionPrice2 = -40;
  v.PromotionTrigger2 = 6;
  if (generation <= gen::k00001Last) {
    item->SetText(0, "Apple pie " + std::to_string(product));
    v.RecordCode = 65;
    v.TextLength = static_cast<WORD>(item->Text(0).size());
  } else {
    item->SetText(0, "Pie");
    item->SetText(1, "Apple pie, baked today " + std::to_string(product));
    item->SetText(2, std::string(620, 'i')); // two blocks
    item->SetText(3, "Keep cool");
    v.NutriPresent = 1;
    v.NutriPanel = 1;
  }
  if (generation > gen::k00001Last && generation < gen::k00400) {
    NUTRI_DETAILS nutri = item->Nutri();
    nutri.Format = 1;
    std::strcpy(nutri.ServingSize, "100");
    for (const auto& [nutrient, value] : plu::kSharedNutrients)
      nutri.Values[value] = static_cast<WORD>(nutrient * 10 + seed);
    item->SetNutri(nutri);
  }
  if (generation >= gen::k00400) {
    FLEX_NUTRI_DETAILS panel = item->Panel();
    panel.FormatNumber = 100;
    panel.ServingSize = 100;
    for (const auto& [nutrient, value] : plu::kSharedNutrients)
      panel.Nutrients[nutrient].PerServing = static_cast<WORD>(nutrient * 10 + seed);
    item->SetText(4, "Ingredients: apples");
    panel.ServingUnits = 2;
    panel.ServingsPerContainer = 4;
    panel.Nutrients[20] = {11, 22};
    item->SetPanel(panel);
  }
  reclayout::KeepHeldValues(plu::PluRecordLayout(), v, generation);
  return item;
}

// Field by field; failures name the fields.
inline ::testing::AssertionResult SameRecord(const CPLUItem& a, const CPLUItem& b)
{
  std::vector<std::string> differ;
  const std::string da = reclayout::DescribeValues(plu::PluRecordLayout(), a.values, a.Generation());
  const std::string db = reclayout::DescribeValues(plu::PluRecordLayout(), b.values, a.Generation());
  if (da != db)
    differ.push_back("values " + da + " | " + db);
  if (a.Texts() != b.Texts())
    differ.push_back("texts");
  const NUTRI_DETAILS na = a.Nutri();
  const NUTRI_DETAILS nb = b.Nutri();
  if (std::memcmp(&na, &nb, sizeof na) != 0)
    differ.push_back("nutrition");
  if (reclayout::DescribeValues(plu::FlexNutriLayout(), a.Panel(), 0) !=
      reclayout::DescribeValues(plu::FlexNutriLayout(), b.Panel(), 0))
    differ.push_back("panel");
  if (differ.empty())
    return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const std::string& d : differ)
    failure << d << "; ";
  return failure;
}

// The editor's marks in a panel's amounts ("Less Than", "<", "Trace", "Nil":
// -1 to -4 as the record's 16 bits), each in both columns beside a plain
// amount; nutrient 0 (no place in a block) is left alone.
inline constexpr WORD kNutrientMarks[] = {65535, 65534, 65533, 65532};

inline void MarkNutrients(FLEX_NUTRI_DETAILS& panel)
{
  for (std::size_t i = 0; i < std::size(kNutrientMarks); ++i) {
    panel.Nutrients[31 + i] = {kNutrientMarks[i], static_cast<WORD>(100 + i)};
    panel.Nutrients[41 + i] = {static_cast<WORD>(9999 - i), kNutrientMarks[i]};
  }
  panel.Nutrients[50] = {kNutrientMarks[2], kNutrientMarks[3]};
}

// The nutrients 1 to 50 of two panels; failures name the nutrients.
inline ::testing::AssertionResult SameNutrients(const FLEX_NUTRI_DETAILS& a, const FLEX_NUTRI_DETAILS& b)
{
  auto failure = ::testing::AssertionFailure();
  bool same = true;
  for (std::size_t n = 1; n < std::size(a.Nutrients); ++n) {
    const NUTRIENT_VALUES& x = a.Nutrients[n];
    const NUTRIENT_VALUES& y = b.Nutrients[n];
    if (x.PerServing != y.PerServing || x.PerStandardMeasure != y.PerStandardMeasure) {
      same = false;
      failure << "nutrient " << n << ": " << x.PerServing << "/" << x.PerStandardMeasure << " | " << y.PerServing
              << "/" << y.PerStandardMeasure << "; ";
    }
  }
  return same ? ::testing::AssertionSuccess() : failure;
}

// A converter of a version index with its PLU family.
class PluFixture : public CodecFiles {
protected:
  CPLU_00001& Plu(int index, int action = 0)
  {
    m_converter = CreateConverter(index);
    if (!m_converter)
      throw std::runtime_error("no converter");
    m_converter->Initialise(index, 0, action, 0, CConv_00001::kAllDataKinds);
    m_converter->SetHeaderParamsAll('P', 0, index);
    m_converter->SetOutputParamsAll('N', nullptr, 0);
    auto* plu = dynamic_cast<CPLU_00001*>(m_converter->GetPLUBaseClass());
    if (!plu)
      throw std::runtime_error("no PLU family");
    return *plu;
  }

  static void Put(CPLU_00001& plu, std::unique_ptr<CPLUItem> record)
  {
    const ULONGLONG number = record->values.PLUNumber;
    (*plu.GetPLUBucket())[number] = std::move(record);
  }

  // Hands the blocks of a file to a family as its converter does (convert:
  // the file is of the generation before).
  static int LoadInto(CConv_00001& converter, const std::string& path, int convert, int scaleType = 0)
  {
    return LoadBlocksInto(converter, path, convert, scaleType);
  }

  // The blocks of a file as (letter, data) text, "8:..." and "0:...".
  static std::vector<std::string> BlocksOf(const std::string& path)
  {
    std::vector<std::string> out;
    for (const TestCodec::Block& block : ReadBlockFile(path).blocks)
      out.push_back(std::string(1, static_cast<char>(block.type)) + ":" + block.data);
    return out;
  }

  RecordingPrompt m_prompt;
  std::unique_ptr<CConv_00001> m_converter;
};

} // namespace tztest
