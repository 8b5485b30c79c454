// The PLU file the benchmarks load: products numbered 1 to records over 20
// departments, each with a price, two texts and a short nutrition panel
// (where the generation has one).
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/plu/PluFamily.h"
#include "convert/plu/PluItem.h"

#include <cstdio>
#include <memory>
#include <string>

namespace tzbench {

// Builds the records in a fresh converter's PLU family and has that family write them, so the
// layout on disk follows from the generation. False means no converter, no PLU family or a failed
// save. Nothing random goes in: the same generation and count give the same records.
inline bool WriteSamplePluFile(const std::string& path, int generation, int records)
{
  std::unique_ptr<CConv_00001> converter = CreateConverter(generation);
  if (!converter)
    return false;
  converter->Initialise(generation, 0, 0, 0, CConv_00001::kAllDataKinds);
  converter->SetHeaderParamsAll('P', 0, generation);
  converter->SetOutputParamsAll('N', nullptr, 0);
  auto* plu = dynamic_cast<CPLU_00001*>(converter->GetPLUBaseClass());
  if (!plu)
    return false;
  PLUBucket& bucket = *plu->GetPLUBucket();
  bucket.reserve(static_cast<std::size_t>(records));
  for (int i = 1; i <= records; ++i) {
    // The department stays within 1 to 20 and is never 0: i = 19 gives 20 and i = 20 gives 1.
    // Together with i it makes up the record's key.
    const BYTE department = static_cast<BYTE>(1 + i % 20);
    const ULONGLONG number = plu::MakePLUNumber(department, static_cast<ULONGLONG>(i));
    std::unique_ptr<CPLUItem> record = plu->NewRecord(number);
    PLU_VALUES& v = record->values;
    // Prices stay between 100 and 9999: i = 9899 gives 9999 and i = 9900 starts again at 100.
    v.StandardPrice = 100 + i % 9900;
    v.PriceMultiple = 1;
    v.Status = 1;
    v.BarcodeFormat = 1;
    char text[48];
    if (record->TextCount() != 0) {
      std::snprintf(text, sizeof text, "Ham %06d", i);
      record->SetText(0, text);
    }
    if (record->TextCount() > 1) {
      std::snprintf(text, sizeof text, "Product %07d Smoked Ham %03d", i, department);
      record->SetText(1, text);
    }
    if (generation >= gen::kP6000) {
      v.NutriPanel = 1;
      // The panel is filled in as a local copy, so the changes reach the record only through
      // SetPanel.
      FLEX_NUTRI_DETAILS panel = record->Panel();
      panel.FormatNumber = 100;
      panel.ServingSize = 100;
      panel.ServingUnits = 2;
      panel.ServingsPerContainer = 4;
      for (const int nutrient : {2, 3, 4, 5, 6}) {
        panel.Nutrients[nutrient].PerServing = static_cast<WORD>(nutrient * 10 + i % 7);
        panel.Nutrients[nutrient].PerStandardMeasure = static_cast<WORD>(nutrient * 12);
      }
      record->SetPanel(panel);
    }
    bucket[number] = std::move(record);
  }
  return plu->OpenFileToSaveTo(path.c_str(), nullptr, 0) == 1;
}

} // namespace tzbench
