/*
 * Loads the number, date and capacity formats from the profile, shows them in lists, check boxes
 * and radio buttons, and writes them back on OK. The values live in m_values, indexed by Setting,
 * and for the lists a value is the position of the chosen item, not its text or number. The
 * constructor alone fills the values, OnInitDialog builds the controls from them, and OnOK reads
 * the controls back. The barcode type stands apart: it is listed and selected at each OnSetActive
 * and stored under a key that depends on the scale family.
 */
#include "app/editors/setup/DiaInternat.h"

#include "app/editors/setup/SetupControls.h"
#include "controls/barcode/BarcodeSelect.h"
#include "core/barcode/BarcodeDefaults.h"
#include "convert/system/SystemFamily.h"
#include "core/app/RegistryReaders.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int kIntlCat = setup::kTextCategory;

// A list of the page: its label and its items.
struct ListRow {
  CDiaInternat::Setting setting;
  int labelControl;
  const char* labelKey;
  UINT labelId;
};
// The rows stand in display order, not in Setting order; the setting in each row ties it to its
// value, list and control id. Punctuation and the two date check boxes have no row, so GetList
// returns null for them.
constexpr ListRow kListRows[] = {
  {CDiaInternat::kCurrency, 1361, "currencySymbols", 6610},
  {CDiaInternat::kItemDigits, 1278, "itemPriceDigits", 6611},
  {CDiaInternat::kItemDP, 1280, "priceDp", 6612},
  {CDiaInternat::kTotalDigits, 1285, "totalPriceDigits", 6613},
  {CDiaInternat::kTotalDP, 1362, "priceDp", 6612},
  {CDiaInternat::kCapacity, 1363, "capacity", 6616},
  {CDiaInternat::kDateFormat, 1365, "dateFormat", 6622},
};

struct DateFormatRow {
  const char* key;
  UINT textId;
};
constexpr DateFormatRow kDateFormats[] = {
  {"DDMMYY", 6629}, {"MMDDYY", 6630}, {"YYMMDD", 6631}, {"DDMMYYYY", 6632}, {"MMDDYYYY", 6633}, {"YYYYMMDD", 6634},
};

// A currency symbol of the system data's table (code page 1252).
QString Symbol(const char* text)
{
  QString symbol;
  // The casts keep bytes above 0x7F from turning negative where char is signed. Byte 0x80 is the
  // euro sign in code page 1252 and needs its own code point; the others keep their value, so 0xA3
  // becomes the pound sign U+00A3.
  for (const char* c = text; *c; ++c)
    symbol += static_cast<unsigned char>(*c) == 0x80 ? QChar(0x20AC) : QChar(static_cast<unsigned char>(*c));
  return symbol;
}

// Both ends are included. Since the position is what gets stored, a list starting at 4 shows the
// stored value 2 as 6.
void FillNumbers(QComboBox* list, int first, int last)
{
  for (int n = first; n <= last; ++n)
    list->addItem(QString::number(n));
}

constexpr int kBarcodeTypesLabel = 1364;
constexpr int kBarcodeTypes = 1328;

} // namespace

const char* const CDiaInternat::kCapacities[kCapacityCount] = {
  "25lbx 1/8oz", "30lb x 0.01lb", "50lb x 0.01lb", "6kg x 1g",    "6kg x 2g",
  "6kg AVR",     "12kg x 2g",     "15kg x 5g",     "15kg AVR",    "25kg x 5g",
  "30kg x 5g",   "30lb/15kg",     "60kg x 20g",    "150kg x 50g", "300kg x 100g",
};

const std::array<CDiaInternat::SettingRow, CDiaInternat::kSettingCount>& CDiaInternat::Settings()
{
  // The rows must follow the order of Setting, which indexes them. For a list the default is a
  // position: ItemDigits 2 selects 6 digits, and Capacity 7 selects "15kg x 5g".
  static const std::array<SettingRow, kSettingCount> rows = {{
    {"Currency", 1, 1327},
    {"ItemDP", 2, 1198},
    {"ItemDigits", 2, 1193},
    {"TotalDP", 2, 1197},
    {"TotalDigits", 2, 1195},
    {"Capacity", 7, 1196},
    {"Punctuation", 0, 1366},
    {"Date Format", 0, 1192},
    {"Alpha Date", 0, 1205},
    {"D.P. Date", 0, 1206},
  }};
  return rows;
}

// Depends on the order of kCapacities: position 0 counts in 1/8 oz and gets no decimals, positions
// 1 and 2 step by 0.01 lb and get 2, and the rest get 3, such as position 7 with its step of 5 g,
// or 0.005 kg.
int CDiaInternat::WeightDecimalsOf(int capacity)
{
  if (capacity == 0)
    return 0;
  return capacity == 1 || capacity == 2 ? 2 : 3;
}

CDiaInternat::CDiaInternat() : CPropertyPage(IDD)
{
  SetCaption(setup::Text(kIntlCat, "international", 6609));
  // Needs no controls, so Get, GetWeightDecimals and GetDecimalPoint also work on a page that is
  // never shown.
  for (int s = 0; s < kSettingCount; ++s)
    m_values[static_cast<std::size_t>(s)] = GetProfileInt(kSection, Settings()[static_cast<std::size_t>(s)].key,
                                                          Settings()[static_cast<std::size_t>(s)].defaultValue);
  m_scaleType = RegGetScaleType();
  m_weightDecimals = WeightDecimalsOf(m_values[kCapacity]);
}

QComboBox* CDiaInternat::GetList(Setting setting) const { return m_lists[static_cast<std::size_t>(setting)]; }

BOOL CDiaInternat::OnInitDialog()
{
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const ListRow& listRow : kListRows) {
    QComboBox* list = setup::MakeList(this, Settings()[listRow.setting].control);
    m_lists[listRow.setting] = list;
    grid->addWidget(setup::MakeLabel(this, listRow.labelControl, kIntlCat, listRow.labelKey, listRow.labelId), row, 0);
    grid->addWidget(list, row++, 1);
  }
  for (const auto& symbol : CSIS_00002::Currency_TBL)
    m_lists[kCurrency]->addItem(Symbol(symbol));
  FillNumbers(m_lists[kItemDigits], 4, 8);
  FillNumbers(m_lists[kItemDP], 0, 3);
  FillNumbers(m_lists[kTotalDigits], 4, 8);
  FillNumbers(m_lists[kTotalDP], 0, 3);
  for (const char* capacity : kCapacities)
    m_lists[kCapacity]->addItem(QString::fromLatin1(capacity));
  for (const DateFormatRow& format : kDateFormats)
    m_lists[kDateFormat]->addItem(setup::Text(kIntlCat, format.key, format.textId));

  m_barcodes = new CBarcodeSelect(this);
  m_barcodes->setObjectName(DialogControlName(kBarcodeTypes));
  grid->addWidget(setup::MakeLabel(this, kBarcodeTypesLabel, kIntlCat, "barcodeTypes", 6617), row, 0);
  grid->addWidget(m_barcodes, row++, 1);

  m_alphaDate = setup::MakeCheck(this, Settings()[kAlphaDate].control, kIntlCat, "alphaDate", 6623);
  m_dpDate = setup::MakeCheck(this, Settings()[kDPDate].control, kIntlCat, "decimalPoints", 6625);
  grid->addWidget(m_alphaDate, row++, 1);
  grid->addWidget(m_dpDate, row++, 1);
  auto* punctuation = new QGroupBox(setup::Text(kIntlCat, "punctuation", 6624), this);
  punctuation->setObjectName(DialogControlName(Settings()[kPunctuation].control));
  auto* radios = new QHBoxLayout(punctuation);
  m_points = setup::MakeRadio(punctuation, 1199, kIntlCat, "decimalPoints", 6625);
  m_commas = setup::MakeRadio(punctuation, 1200, kIntlCat, "commas", 6626);
  radios->addWidget(m_points);
  radios->addWidget(m_commas);
  grid->addWidget(punctuation, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(2, 1);

  // Selecting has to wait until the lists are filled, as a position needs an item to point to.
  for (const ListRow& listRow : kListRows)
    setup::SelectPosition(m_lists[listRow.setting], m_values[listRow.setting]);
  m_alphaDate->setChecked(m_values[kAlphaDate] != 0);
  m_dpDate->setChecked(m_values[kDPDate] != 0);
  // A stored value other than 0 and 1 checks neither button; OnOK then keeps it, and
  // GetDecimalPoint treats it as a comma.
  m_points->setChecked(m_values[kPunctuation] == 0);
  m_commas->setChecked(m_values[kPunctuation] == 1);
  return TRUE;
}

BOOL CDiaInternat::OnSetActive()
{
  // The family of the sheet's start; the default type of the scale type now stored.
  m_barcodes->Create(m_scaleType);
  m_barcodes->SelectType(RegGetDefaultBarcodeFormat());
  return TRUE;
}

void CDiaInternat::OnOK()
{
  // A list without a selection keeps its stored value.
  for (const ListRow& listRow : kListRows)
    m_values[listRow.setting] = setup::TakePosition(m_lists[listRow.setting], m_values[listRow.setting]);
  m_values[kAlphaDate] = m_alphaDate->isChecked() ? 1 : 0;
  m_values[kDPDate] = m_dpDate->isChecked() ? 1 : 0;
  if (m_points->isChecked() || m_commas->isChecked())
    m_values[kPunctuation] = m_commas->isChecked() ? 1 : 0;
  // Worked out again so that GetWeightDecimals matches the capacity just taken from the list.
  m_weightDecimals = WeightDecimalsOf(m_values[kCapacity]);
  for (int s = 0; s < kSettingCount; ++s)
    WriteProfileInt(kSection, Settings()[static_cast<std::size_t>(s)].key, m_values[static_cast<std::size_t>(s)]);
  const int type = m_barcodes->GetTypeSelected();
  // Nothing is written when the family has no key for a default type or when no type is selected.
  if (const char* key = DefaultBarcodeTypeKey(m_scaleType); key && type >= 0)
    WriteProfileInt(kSection, key, type);
}
