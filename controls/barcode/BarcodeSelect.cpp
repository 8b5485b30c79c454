/*
 * Fills a combo box with the barcode types of one family and translates between list positions and
 * type codes. Create picks a static table and stores each type code as item data, which
 * GetTypeSelected and SelectType then use. Create must run first, as the list is empty until then.
 */
#include "controls/barcode/BarcodeSelect.h"

#include "core/app/AppCore.h"

namespace {

using Types = CBarcodeSelect::BCODE_TYPES;

// The product family and the LK family print every type; HN only the first five.
constexpr Types kAllTypes[] = {
    {"ean8", 6618, 0},
    {"upc12", 6619, 1},
    {"upc13", 6620, 2},
    {"ean13", 6621, 3},
    {"scan", 6675, 4},
    {"EAN128", 0, 5},
    {"Code39", 0, 6},
    {"Code128", 0, 7},
    {"ITF14", 0, 8},
    {"Code 39 Extended", 0, 9},
    {"PDF417 Text", 0, 10},
    {"PDF417 AI", 0, 11},
    {"GS1 Expanded", 0, 12},
    {"GS1-14", 0, 13},
    {"GS1 Limited", 0, 14},
    {nullptr, 0, -1},
};
constexpr Types kHNTypes[] = {
    {"ean8", 6618, 0}, {"upc12", 6619, 1}, {"upc13", 6620, 2}, {"ean13", 6621, 3}, {"scan", 6675, 4}, {nullptr, 0, -1},
};

} // namespace

// Indexed by family; 0 and 2 share one table.
const CBarcodeSelect::BCODE_TYPES* const CBarcodeSelect::barcodeTypes[kFamilyCount] = {kAllTypes, kHNTypes,
                                                                                       kAllTypes};

CBarcodeSelect::CBarcodeSelect(QWidget* parent) : QComboBox(parent) {}

std::string CBarcodeSelect::TypeName(const BCODE_TYPES& record)
{
  if (record.textId == 0)
    return record.name;
  return GetLangString(kNameCategory, record.name, record.textId);
}

BOOL CBarcodeSelect::Create(int family)
{
  // Lets Create be called again for another family without piling up entries.
  clear();
  const Types* list = barcodeTypes[family >= 0 && family < kFamilyCount ? family : 0];
  for (const Types* record = list; record->name; ++record)
    addItem(QString::fromStdString(TypeName(*record)), record->type);
  return TRUE;
}

int CBarcodeSelect::GetTypeSelected() const
{
  const int index = currentIndex();
  return index < 0 ? -1 : itemData(index).toInt();
}

int CBarcodeSelect::SelectType(int type)
{
  // Searches by type code, not by position. After Create(1), type 8 is not found and the selection
  // stays.
  const int index = findData(type);
  if (index < 0)
    return 0;
  setCurrentIndex(index);
  return 1;
}
