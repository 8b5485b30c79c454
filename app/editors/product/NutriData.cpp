/*
 * Edits the two layout choices and the twenty numbers of a PLU's nutrition panel. One constant
 * table gives the edit, title, text and upper limit of each number, and its order is also that of
 * m_edits, m_values and the record's Values, so one index serves them all. LoadRecord copies the
 * record into the members, DoDataExchange moves them to or from the controls, and StoreRecord
 * writes them back. User edits are compared with the loaded record as they happen, and m_quiet
 * keeps the page's own updates from counting as edits.
 */
#include "app/editors/product/NutriData.h"

#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/plu/PluItem.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

TZ_IMPLEMENT_DYNCREATE(CNutriData, CPLUPageBase)

namespace nutridata {

using Field = CNutriData::ValueField;
constexpr int kAmount = CNutriData::kMaxAmount;
constexpr int kPercent = CNutriData::kMaxPercent;

// In the order of the record's values.
constexpr Field kValueFields[CNutriData::kValueCount] = {
  {1359, 1393, "caloriesFromFat", 7414, kAmount}, {1331, 1394, "calories", 7415, kAmount},
  {1332, 1395, "totalFatg", 7416, kAmount},       {1333, 1396, "totalFatPc", 7417, kPercent},
  {1334, 1397, "satFat", 7418, kAmount},          {1335, 1398, "satFatPc", 7419, kPercent},
  {1336, 1399, "cholesterol", 7420, kAmount},     {1337, 1400, "cholesterolPc", 7421, kPercent},
  {1338, 1401, "sodium", 7422, kAmount},          {1213, 1402, "sodiumPc", 7423, kPercent},
  {1216, 1403, "carbo", 7424, kAmount},           {1218, 1404, "carboPc", 7425, kPercent},
  {1219, 1405, "fibre", 7426, kAmount},           {1221, 1406, "fibrePc", 7427, kPercent},
  {1227, 1407, "sugars", 7428, kAmount},          {1229, 1408, "protein", 7429, kAmount},
  {1343, 1409, "vitaminA", 7430, kPercent},       {1254, 1410, "vitaminC", 7431, kPercent},
  {1260, 1411, "calcium", 7432, kPercent},        {1262, 1412, "iron", 7433, kPercent},
};

// The two radio groups: their box title and their buttons, by value.
struct RadioText {
  // Zero for the two box titles: addRadios gives object names to the buttons only.
  int id;
  const char* key;
  UINT text;
};
constexpr RadioText kFormatBox = {0, "nutriFormat", 7434};
constexpr RadioText kFormatButtons[2] = {{1339, "longFormat", 7410}, {1265, "shortFormat", 7411}};
constexpr RadioText kOrderBox = {0, "nutriOrder", 7435};
constexpr RadioText kOrderButtons[2] = {{1267, "pluFirst", 7412}, {1270, "nutriPanelFirst", 7413}};

QString Text(const char* key, UINT text)
{
  return QString::fromStdString(GetLangString(13, key, text));
}

} // namespace nutridata

std::span<const CNutriData::ValueField> CNutriData::ValueFields()
{
  return nutridata::kValueFields;
}

CNutriData::CNutriData()
  : CPLUPageBase(IDD)
{
}

CNutriData::~CNutriData() = default;

// ---- Creation ---------------------------------------------------------------------------

BOOL CNutriData::OnInitDialog()
{
  // The controls have to exist before the base class initialises the dialog, and m_quiet stops
  // values set meanwhile from marking the record.
  BuildControls();
  m_quiet = true;
  CPLUPageBase::OnInitDialog();
  m_quiet = false;
  return TRUE;
}

void CNutriData::BuildControls()
{
  auto* layout = new QGridLayout(this);
  using nutridata::RadioText;
  // The position of a button in its array is the value it stands for, here as in DoDataExchange.
  auto addRadios = [this, layout](const RadioText& box, const RadioText (&buttons)[2], QRadioButton* (&made)[2],
                                  int column) {
    auto* group = new QGroupBox(nutridata::Text(box.key, box.text), this);
    auto* row = new QHBoxLayout(group);
    for (int i = 0; i < 2; ++i) {
      made[i] = new QRadioButton(nutridata::Text(buttons[i].key, buttons[i].text), group);
      made[i]->setObjectName(DialogControlName(buttons[i].id));
      row->addWidget(made[i]);
      // Both buttons emit toggled when the choice moves from one to the other; reacting only to
      // the one switched on gives a single comparison per change.
      connect(made[i], &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_quiet)
          MarkIfEdited();
      });
    }
    row->addStretch(1);
    layout->addWidget(group, 0, column);
  };
  addRadios(nutridata::kFormatBox, nutridata::kFormatButtons, m_formats, 0);
  addRadios(nutridata::kOrderBox, nutridata::kOrderButtons, m_orders, 1);

  // Ten rows of two values: the amounts and percentages read across.
  auto* values = new QGroupBox(this);
  auto* grid = new QGridLayout(values);
  constexpr int kRows = kValueCount / 2;
  for (int i = 0; i < kValueCount; ++i) {
    const nutridata::Field& field = nutridata::kValueFields[i];
    auto* title = new QLabel(nutridata::Text(field.key, field.text), values);
    title->setObjectName(DialogControlName(field.title));
    m_edits[i] = new CIntegerEdit(values);
    m_edits[i]->setObjectName(DialogControlName(field.edit));
    m_edits[i]->setMaximumWidth(70);
    title->setBuddy(m_edits[i]);
    // The table runs down the left half, then down the right. Value 13 gives row 3 and column 3,
    // so its title sits in column 3 and its edit in column 4; column 2 stays empty as a gap.
    const int row = i % kRows;
    const int column = (i / kRows) * 3;
    grid->addWidget(title, row, column);
    grid->addWidget(m_edits[i], row, column + 1);
    connect(m_edits[i], &CIntegerEdit::enChange, this, [this] {
      if (!m_quiet)
        MarkIfEdited();
    });
  }
  grid->setColumnMinimumWidth(2, 24);
  grid->setColumnStretch(5, 1);
  layout->addWidget(values, 1, 0, 1, 2);
  layout->setRowStretch(2, 1);
  layout->setColumnStretch(2, 1);
}

void CNutriData::ApplyRanges()
{
  // A page without a view still needs an error text, so it takes one from the language strings.
  const std::string range = GetView() ? GetView()->GetRangeMessage() : GetLangString(4, "errorRange", 6118);
  // The old state is put back at the end, so that a call from within a quiet stretch does not end
  // it early.
  const bool quiet = m_quiet;
  m_quiet = true;
  for (int i = 0; i < kValueCount; ++i) {
    m_edits[i]->SetErrorMessage(range.c_str());
    m_edits[i]->SetFormatting(0);
    m_edits[i]->SetRange(0, nutridata::kValueFields[i].maximum);
  }
  m_quiet = quiet;
}

// ---- Page contract ------------------------------------------------------------------------

BOOL CNutriData::OnSetActive()
{
  // The ranges are in place before the base class activates the page with marking switched off.
  ApplyRanges();
  m_quiet = true;
  const BOOL result = CPLUPageBase::OnSetActive();
  m_quiet = false;
  return result;
}

LRESULT CNutriData::OnWizardNext()
{
  ApplyRanges();
  return 0;
}

void CNutriData::DoDataExchange(CDataExchange* pDX)
{
  CPLUPageBase::DoDataExchange(pDX);
  // The digit limit of each edit keeps its value in range: no check here.
  for (int i = 0; i < kValueCount; ++i)
    DDX_CIntegerEdit(pDX, static_cast<UINT>(nutridata::kValueFields[i].edit), m_values[i]);
  auto radios = [pDX](const nutridata::RadioText (&ids)[2], QRadioButton* (&buttons)[2], int& value) {
    pDX->PrepareCtrl(ids[0].id);
    if (pDX->m_bSaveAndValidate) {
      // Neither checked: a setting the buttons do not show stays as it was.
      for (int i = 0; i < 2; ++i)
        if (buttons[i]->isChecked())
          value = i;
    } else {
      // A setting beyond the two shows neither button checked.
      for (int i = 0; i < 2; ++i) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for the moment. A value of 2 can then clear both buttons, and saving afterwards
        // leaves the 2 untouched.
        buttons[i]->setAutoExclusive(false);
        buttons[i]->setChecked(value == i);
        buttons[i]->setAutoExclusive(true);
      }
    }
  };
  radios(nutridata::kFormatButtons, m_formats, m_format);
  radios(nutridata::kOrderButtons, m_orders, m_order);
}

void CNutriData::LoadRecord(const CPLUItem& record)
{
  // Only the members are filled here; the controls follow when DoDataExchange runs in the loading
  // direction.
  const NUTRI_DETAILS nutri = record.Nutri();
  m_format = nutri.Format;
  m_order = nutri.Order;
  for (int i = 0; i < kValueCount; ++i)
    m_values[i] = nutri.Values[i];
}

void CNutriData::StoreRecord(CPLUItem& record)
{
  // Starts from the record's current details, so that fields this page does not show, such as the
  // serving texts, survive SetNutri.
  NUTRI_DETAILS nutri = record.Nutri();
  bool changed = nutri.Format != m_format || nutri.Order != m_order;
  nutri.Format = static_cast<BYTE>(m_format);
  nutri.Order = static_cast<BYTE>(m_order);
  for (int i = 0; i < kValueCount; ++i) {
    // Fits without loss for values within the ranges, whose highest limit is 9999. The comparison
    // uses the narrowed value, as that is what gets stored.
    const auto value = static_cast<WORD>(m_values[i]);
    changed = changed || nutri.Values[i] != value;
    nutri.Values[i] = value;
  }
  if (changed) {
    record.SetNutri(nutri);
    MarkRecordChanged();
  }
}

// ---- Changed marks ------------------------------------------------------------------------

bool CNutriData::ControlsDifferFrom(const CPLUItem& record) const
{
  const NUTRI_DETAILS nutri = record.Nutri();
  // Only a checked button can differ. A record with Format 2 shows neither format button checked
  // and so counts as unedited, while Format 1 with button 0 checked is an edit.
  for (int i = 0; i < 2; ++i) {
    if (m_formats[i]->isChecked() && nutri.Format != i)
      return true;
    if (m_orders[i]->isChecked() && nutri.Order != i)
      return true;
  }
  for (int i = 0; i < kValueCount; ++i)
    if (m_edits[i]->GetLLValue() != nutri.Values[i])
      return true;
  return false;
}

void CNutriData::MarkIfEdited()
{
  // Null when no record is loaded, and then there is nothing to mark. Typing the record's own
  // value back marks nothing, but a mark made on the way there is not withdrawn here.
  const CPLUItem* record = LoadedRecord();
  if (record && ControlsDifferFrom(*record))
    MarkRecordChanged();
}
