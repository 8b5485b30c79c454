/*
 * Edits the label editor's display options and, for each barcode type, a default data string. The
 * options sit in m_values from the constructor on and are written by OnOK. The data strings take
 * another path: one edit serves all the types, so OnTypeChanged stores the text of the type being
 * left before ShowType loads that of the next. m_typePosition remembers which type the edit
 * belongs to, and DataStringRuleOf gives the limits that both typing and storing follow.
 */
#include "app/editors/setup/LabelSetup.h"

#include "app/editors/setup/SetupControls.h"
#include "controls/barcode/BarcodeSelect.h"
#include "core/app/RegistryReaders.h"
#include "core/barcode/BarcodeDefaults.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

constexpr int kLabelCat = setup::kTextCategory;

struct CheckRow {
  CLabelSetup::Setting setting;
  const char* key;
  UINT textId;
};
constexpr CheckRow kCheckRows[] = {
  {CLabelSetup::kPerimeterBoxes, "disablePerimeter", 6636},
  {CLabelSetup::kOverlapWarning, "disableOverlaps", 6637},
  {CLabelSetup::kShowGrid, "showGrid", 6698},
};

struct ViewRow {
  const char* key;
  UINT textId;
};
// The position in this table is the value stored for the default view, so the order has to stay.
constexpr ViewRow kViews[] = {{"preview", 6639}, {"midview", 6640}, {"fullview", 6641}};

enum : int { kDataStrings = 1546, kTypeList = 1364, kDataStringEdit = 1547, kResetButton = 1548 };

// A data string as the edit shows it: without its code character.
QString ShownPart(const std::string& stored)
{
  // The test for an empty string is needed because substr(1) throws on one. A stored "X123" is
  // shown as "123".
  return QString::fromStdString(stored.empty() ? stored : stored.substr(1));
}

} // namespace

const std::array<CLabelSetup::SettingRow, CLabelSetup::kSettingCount>& CLabelSetup::Settings()
{
  // The rows must follow the order of Setting, which serves as their index.
  static const std::array<SettingRow, kSettingCount> rows = {{
    {"Perimeter Boxes", 1, 1188},
    {"Overlap Warning", 0, 1187},
    {"Default View", 0, 1179},
    {"Show Grid", 1, 1587},
  }};
  return rows;
}

CLabelSetup::CLabelSetup() : CPropertyPage(IDD)
{
  SetCaption(setup::Text(kLabelCat, "labelSetup", 6635));
  for (std::size_t s = 0; s < kSettingCount; ++s)
    m_values[s] = GetProfileInt(kSection, Settings()[s].key, Settings()[s].defaultValue);
  m_scaleType = RegGetScaleType();
}

CLabelSetup::DataStringRule CLabelSetup::DataStringRuleOf(int type)
{
  // The first number is the greatest length: 8 for type 0, 13 for types 1 to 4, and 14 for types
  // 8, 13 and 14. Types without a case, and the -1 that TypeAt gives for no type, get 50
  // characters and no other restriction.
  switch (type) {
  case 0: return {8, true, true};
  case 1:
  case 2:
  case 3:
  case 4: return {13, true, true};
  case 8:
  case 13:
  case 14: return {14, true, true};
  case 6: return {50, false, true};
  default: return {50, false, false};
  }
}

QCheckBox* CLabelSetup::GetCheck(Setting setting) const { return m_checks[static_cast<std::size_t>(setting)]; }

BOOL CLabelSetup::OnInitDialog()
{
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const CheckRow& check : kCheckRows) {
    QCheckBox* box = setup::MakeCheck(this, Settings()[check.setting].control, kLabelCat, check.key, check.textId);
    m_checks[check.setting] = box;
    box->setChecked(m_values[check.setting] != 0);
    grid->addWidget(box, row++, 0, 1, 2);
  }
  m_viewList = setup::MakeList(this, Settings()[kDefaultView].control);
  for (const ViewRow& view : kViews)
    m_viewList->addItem(setup::Text(kLabelCat, view.key, view.textId));
  setup::SelectPosition(m_viewList, m_values[kDefaultView]);
  grid->addWidget(setup::MakeLabel(this, 1383, kLabelCat, "labelDefault", 6638), row, 0);
  grid->addWidget(m_viewList, row++, 1);

  auto* strings = new QGroupBox(setup::Text(kLabelCat, "barcodeDataStrings", 6690), this);
  strings->setObjectName(DialogControlName(kDataStrings));
  auto* stringsGrid = new QGridLayout(strings);
  m_types = new CBarcodeSelect(strings);
  m_types->setObjectName(DialogControlName(kTypeList));
  m_dataString = new QLineEdit(strings);
  m_dataString->setObjectName(DialogControlName(kDataStringEdit));
  m_reset = new QPushButton(setup::Text(kLabelCat, "reset", 6691), strings);
  m_reset->setObjectName(DialogControlName(kResetButton));
  // Keeps Enter in the data string edit from pressing Reset and replacing the text just typed.
  m_reset->setAutoDefault(false);
  stringsGrid->addWidget(m_types, 0, 0);
  stringsGrid->addWidget(m_dataString, 1, 0);
  stringsGrid->addWidget(m_reset, 1, 1);
  grid->addWidget(strings, row++, 0, 1, 3);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(2, 1);
  connect(m_types, &QComboBox::activated, this, &CLabelSetup::OnTypeChanged);
  connect(m_dataString, &QLineEdit::textEdited, this, &CLabelSetup::OnDataStringEdited);
  connect(m_reset, &QPushButton::clicked, this, &CLabelSetup::OnReset);
  return TRUE;
}

BOOL CLabelSetup::OnSetActive()
{
  // The family of the sheet's start, whatever the editor options page chose since.
  m_types->Create(m_scaleType);
  ShowType(m_typePosition);
  return TRUE;
}

int CLabelSetup::TypeAt(int position) const
{
  // -1 means that no type stands at this position; ShowType then shows an empty string and
  // StoreBarcodeDataString writes nothing.
  return position >= 0 && position < m_types->count() ? m_types->itemData(position).toInt() : -1;
}

void CLabelSetup::ShowType(int position)
{
  m_types->setCurrentIndex(position >= 0 && position < m_types->count() ? position : -1);
  const int type = TypeAt(position);
  const DataStringRule rule = DataStringRuleOf(type);
  // Has to come before setText, which cuts the text to the limit in force: going from type 0 to
  // type 8, a string of 14 characters would otherwise be cut to 8.
  m_dataString->setMaxLength(rule.length);
  if (rule.digitsOnly)
    m_dataString->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_dataString));
  else
    m_dataString->setValidator(nullptr);
  m_dataString->setText(type >= 0 ? ShownPart(RegGetBarcodeDefaultString(type, m_scaleType)) : QString());
}

void CLabelSetup::OnTypeChanged(int position)
{
  if (position == m_typePosition)
    return;
  // Must run before ShowType, which replaces the edit's text and limit. m_typePosition still names
  // the old type here, so the text is stored under the type it was typed for, without waiting for
  // OK.
  StoreBarcodeDataString(TypeAt(m_typePosition));
  ShowType(position);
  m_typePosition = position;
}

void CLabelSetup::OnDataStringEdited(const QString& text)
{
  // Text that is already upper case needs no change and returns early, which leaves the cursor and
  // the undo history alone.
  if (!DataStringRuleOf(TypeAt(m_typePosition)).upperCase || text == text.toUpper())
    return;
  const int cursor = m_dataString->cursorPosition();
  // setText does not emit textEdited, so this handler is not entered again. It does move the
  // cursor to the end, hence the position is put back for typing in the middle of the text.
  m_dataString->setText(text.toUpper());
  m_dataString->setCursorPosition(cursor);
}

void CLabelSetup::OnReset()
{
  // Puts the built-in string into the edit only; it is stored when the type changes or on OK. The
  // pointers are tested because OnCancel comes here too and the controls exist only after
  // OnInitDialog.
  if (m_types && m_dataString)
    m_dataString->setText(ShownPart(BuiltInBarcodeDefaultString(m_types->GetTypeSelected())));
}

// Writes nothing to the profile, and strings already stored by a change of type stay stored.
void CLabelSetup::OnCancel() { OnReset(); }

void CLabelSetup::StoreBarcodeDataString(int type)
{
  if (type == -1 || !m_dataString)
    return;
  const DataStringRule rule = DataStringRuleOf(type);
  RegSetBarcodeDefaultString(type, m_scaleType, m_dataString->text().toStdString(), rule.length, rule.digitsOnly);
}

void CLabelSetup::OnOK()
{
  for (const CheckRow& check : kCheckRows)
    m_values[check.setting] = m_checks[check.setting]->isChecked() ? 1 : 0;
  m_values[kDefaultView] = setup::TakePosition(m_viewList, m_values[kDefaultView]);
  for (std::size_t s = 0; s < kSettingCount; ++s)
    WriteProfileInt(kSection, Settings()[s].key, m_values[s]);
  // Only the type now shown is still to be stored, as OnTypeChanged has written the others when
  // they were left.
  StoreBarcodeDataString(TypeAt(m_typePosition));
}
