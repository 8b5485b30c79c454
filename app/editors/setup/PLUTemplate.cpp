/*
 * Turns one table of switches into the stored settings for new PLU records and into the check
 * boxes of a set-up page. Each row names its profile key and carries two functions of the
 * generation's limits: whether the switch is offered, and what it is when nothing is stored.
 * ReadSwitches takes the limits and the scale type and fills m_values; the page copies these to
 * the boxes with ShowValues and back with TakeValues, and the destructor writes them. Rows, values
 * and boxes share one index, which ties the three together.
 */
#include "app/editors/setup/PLUTemplate.h"

#include "app/editors/setup/SetupControls.h"
#include "platform/settings/Profile.h"

#include <QCheckBox>
#include <QGridLayout>

#include <cstring>

namespace {

// The limits record names these fields by their old use.
int TaxRefCount(const EDIT_LIMITS& l) { return l.pluLimit1; }
int DateCount(const EDIT_LIMITS& l) { return l.pluLimit2; }
int SalesTextCount(const EDIT_LIMITS& l) { return l.pluLimit3; }
int PriceTypeCount(const EDIT_LIMITS& l) { return l.limit81; }

bool Always(const EDIT_LIMITS&) { return true; }
int On(const EDIT_LIMITS&) { return 1; }
int Off(const EDIT_LIMITS&) { return 0; }
// N is the number of the field within its kind, so Taxes<2> needs a count of at least 2: with a
// count of 1 the first tax reference is offered and the second is not.
template <int N>
bool Taxes(const EDIT_LIMITS& l) { return TaxRefCount(l) >= N; }
template <int N>
bool Dates(const EDIT_LIMITS& l) { return DateCount(l) >= N; }
template <int N>
bool SalesTexts(const EDIT_LIMITS& l) { return SalesTextCount(l) >= N; }
template <int N>
bool Texts(const EDIT_LIMITS& l) { return l.pluTextCount >= N; }
// Takes the offered test itself as its argument, so that offer and default cannot drift apart.
// ReadSwitches asks for a default only after the test has passed, so there the result is 1; a
// caller of Switches() that asks without testing gets 0 for a field that is not offered.
template <bool (*Offered)(const EDIT_LIMITS&)>
int OnWhenOffered(const EDIT_LIMITS& l) { return Offered(l) ? 1 : 0; }
bool PriceMultiple(const EDIT_LIMITS& l) { return l.limit22 != 0; }
bool PriceBase(const EDIT_LIMITS& l) { return l.limit115 != 0; }
bool Carcass(const EDIT_LIMITS& l) { return l.limit116 != 0; }
bool DisplayText(const EDIT_LIMITS& l) { return l.pluTextFlag != 0; }
// Passes the flag on as it stands, so this default may be a number other than 1; SwitchOn and
// ShowValues therefore test for non-zero.
int DisplayTextDefault(const EDIT_LIMITS& l) { return l.pluTextFlag; }
bool Logos(const EDIT_LIMITS& l) { return l.formatFlag1 != 0; }
bool InfoLabels(const EDIT_LIMITS& l) { return l.infoLabels != 0; }
bool Litres(const EDIT_LIMITS& l) { return PriceTypeCount(l) >= 6; }

using Row = CPLUTemplate::SwitchRow;
constexpr int kTemplateCat = setup::kTextCategory;
constexpr int kProducts = 13;

// A row's position is its index into Values and m_checks and decides where its box lies on the
// page. Text4 to Text6 and the info labels start off even when they are offered. Fewer rows than
// kSwitchCount would still compile and leave null keys and functions at the end, which IndexOf and
// ReadSwitches cannot take, so the rows and the count must change together.
constexpr Row kSwitchRows[CPLUTemplate::kSwitchCount] = {
  {"Label Format", 1236, kTemplateCat, "labelFormat", 6643, Always, On},
  {"Tax Ref", 1237, kTemplateCat, "taxRef1", 6644, Taxes<1>, OnWhenOffered<Taxes<1>>},
  {"Tax Ref 2", 1181, kTemplateCat, "taxRef2", 6645, Taxes<2>, OnWhenOffered<Taxes<2>>},
  {"Group Number", 1186, kTemplateCat, "groupNumber", 6646, Always, On},
  {"Price Type", 1238, kTemplateCat, "priceType", 6647, Always, On},
  {"Price", 1174, kTemplateCat, "price", 6648, Always, On},
  {"Price Mutliple", 1190, kProducts, "priceMultiple", 7296, PriceMultiple, On},
  {"Promotion", 1240, kTemplateCat, "promotion", 6649, Always, On},
  {"Price Base", 1241, kTemplateCat, "priceBase", 6650, PriceBase, On},
  {"Tare Ref", 1242, kTemplateCat, "tareRef", 6651, Always, On},
  {"Net Weight", 1243, kTemplateCat, "netWeight", 6654, Always, On},
  {"Proportional Tare", 1244, kTemplateCat, "proportionalTare", 6655, Always, On},
  {"Date 1", 1245, kTemplateCat, "date1", 6656, Dates<1>, OnWhenOffered<Dates<1>>},
  {"Date 2", 1246, kTemplateCat, "date2", 6657, Dates<2>, OnWhenOffered<Dates<2>>},
  {"Sales Text 1", 1247, kTemplateCat, "salesText1", 6658, SalesTexts<1>, OnWhenOffered<SalesTexts<1>>},
  {"Sales Text 2", 1248, kTemplateCat, "salesText2", 6659, SalesTexts<2>, OnWhenOffered<SalesTexts<2>>},
  {"Barcode", 1249, kTemplateCat, "barcode", 6660, Always, On},
  {"Carcass", 1250, kTemplateCat, "carcass", 6661, Carcass, On},
  {"Display Text", 1251, kTemplateCat, "displayText", 6652, DisplayText, DisplayTextDefault},
  {"Text1", 1355, kTemplateCat, "text1", 6653, Texts<1>, OnWhenOffered<Texts<1>>},
  {"Text2", 1356, kTemplateCat, "text2", 6663, Texts<2>, OnWhenOffered<Texts<2>>},
  {"Text3", 1357, kTemplateCat, "text3", 6664, Texts<3>, OnWhenOffered<Texts<3>>},
  {"Text4", 1358, kTemplateCat, "text4", 6697, Texts<4>, Off},
  {"Text5", 1158, kTemplateCat, "text5", 6614, Texts<5>, Off},
  {"Text6", 1165, kTemplateCat, "text6", 6695, Texts<6>, Off},
  {"Nutripanel", 1354, kTemplateCat, "nutripanel", 6662, Always, On},
  {"PLU Logos", 1549, kTemplateCat, "pluLogos", 6692, Logos, OnWhenOffered<Logos>},
  {"Info Labels", 1344, kProducts, "infoLabel", 7329, InfoLabels, Off},
  {"Quantity", 1252, kProducts, "quantity", 7358, Litres, OnWhenOffered<Litres>},
};

} // namespace

std::span<const CPLUTemplate::SwitchRow, CPLUTemplate::kSwitchCount> CPLUTemplate::Switches()
{
  return std::span<const SwitchRow, kSwitchCount>(kSwitchRows);
}

int CPLUTemplate::IndexOf(const char* key)
{
  for (int i = 0; i < kSwitchCount; ++i)
    if (std::strcmp(kSwitchRows[i].key, key) == 0)
      return i;
  return -1;
}

const char* CPLUTemplate::SectionFor(int scaleType)
{
  return scaleType == 1 ? "HN PLU Template" : "PLU Template";
}

CPLUTemplate::Values CPLUTemplate::ReadSwitches(const EDIT_LIMITS& limits, int scaleType)
{
  const char* section = SectionFor(scaleType);
  Values values{};
  for (int i = 0; i < kSwitchCount; ++i) {
    const Row& row = kSwitchRows[i];
    // A switch that is not offered gets 0 without a look at the profile, so a value stored under
    // another generation cannot turn it on.
    values[static_cast<std::size_t>(i)] = row.offered(limits) ? GetProfileInt(section, row.key, row.defaultValue(limits)) : 0;
  }
  return values;
}

bool CPLUTemplate::SwitchOn(const Values& values, const char* key)
{
  const int index = IndexOf(key);
  return index >= 0 && values[static_cast<std::size_t>(index)] != 0;
}

CPLUTemplate::CPLUTemplate() : CPropertyPage(IDD), m_limits(std::make_unique<EDIT_LIMITS>())
{
  SetCaption(setup::Text(setup::kTextCategory, "pluTemplate", 6642));
  ReadTemplate();
}

CPLUTemplate::~CPLUTemplate()
{
  // Only a page the user saw writes: a template built to be read changes nothing.
  if (!m_writeBack)
    return;
  for (int i = 0; i < kSwitchCount; ++i)
    WriteProfileInt(m_section.c_str(), kSwitchRows[i].key, m_values[static_cast<std::size_t>(i)]);
}

void CPLUTemplate::ReadTemplate()
{
  *m_limits = setup::GenerationLimits();
  const int scaleType = setup::StoredScaleType();
  m_section = SectionFor(scaleType);
  m_values = ReadSwitches(*m_limits, scaleType);
}

int CPLUTemplate::GetSwitch(const char* key) const
{
  const int index = IndexOf(key);
  return index >= 0 ? m_values[static_cast<std::size_t>(index)] : 0;
}

BOOL CPLUTemplate::OnInitDialog()
{
  auto* grid = new QGridLayout(this);
  // Rounds up: 29 switches give 15 rows, so switch 14 ends the first column, switch 15 starts the
  // second at row 0 and switch 28 lands in row 13.
  constexpr int kRows = (kSwitchCount + 1) / 2;
  for (int i = 0; i < kSwitchCount; ++i) {
    const Row& row = kSwitchRows[i];
    m_checks[static_cast<std::size_t>(i)] = setup::MakeCheck(this, row.control, row.category, row.labelKey, row.textId);
    grid->addWidget(m_checks[static_cast<std::size_t>(i)], i % kRows, i / kRows);
  }
  grid->setRowStretch(kRows, 1);
  EnableSwitches();
  ShowValues();
  // Set last, when the boxes exist and show the values: from here on the destructor writes.
  m_writeBack = true;
  return TRUE;
}

void CPLUTemplate::EnableSwitches()
{
  // The boxes are null until OnInitDialog has made them, hence the test here and in ShowValues and
  // TakeValues.
  for (int i = 0; i < kSwitchCount; ++i)
    if (QCheckBox* check = m_checks[static_cast<std::size_t>(i)])
      check->setEnabled(kSwitchRows[i].offered(*m_limits));
}

void CPLUTemplate::ShowValues()
{
  for (int i = 0; i < kSwitchCount; ++i)
    if (QCheckBox* check = m_checks[static_cast<std::size_t>(i)])
      check->setChecked(m_values[static_cast<std::size_t>(i)] != 0);
}

void CPLUTemplate::TakeValues()
{
  for (int i = 0; i < kSwitchCount; ++i)
    if (QCheckBox* check = m_checks[static_cast<std::size_t>(i)])
      m_values[static_cast<std::size_t>(i)] = check->isChecked() ? 1 : 0;
}

BOOL CPLUTemplate::OnSetActive()
{
  // The scale type may have changed on the editor options page since.
  ReadTemplate();
  EnableSwitches();
  ShowValues();
  return TRUE;
}

BOOL CPLUTemplate::OnKillActive()
{
  TakeValues();
  return TRUE;
}

void CPLUTemplate::OnOK() { TakeValues(); }
