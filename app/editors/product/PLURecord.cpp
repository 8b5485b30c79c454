/*
 * Builds the record page's form from two column tables and moves values between its controls and
 * the current product record. Activating the page applies the limits, loads the record, sets the
 * enabled state and then writes the preview fields, in that order. A user's edit marks the record
 * as changed and writes label format and logo at once, while most other fields wait for
 * StoreRecord. The price controls are loaded, stored and enabled through the view. m_quiet is set
 * while the page changes its own controls, so that those changes do not count as edits.
 */
#include "app/editors/product/PLURecord.h"

#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "controls/widgets/IntegerEdit.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "platform/ddx/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScopedValueRollback>

using namespace plurecord;

TZ_IMPLEMENT_DYNCREATE(CPLURecord, CPLUPageBase)

namespace {

QString FromStd(const std::string& text)
{
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A field of the form: its title (category, key, default id), the title's
// own control id (0 when it has none) and the kind of control.
enum class Kind { Edit, Combo, Check };
struct FormField {
  // Serves as the control's object name and as the key under which the page's maps keep the
  // control and its title.
  int control;
  int category;
  const char* key;
  UINT textId;
  int titleId;
  Kind kind;
};

// Left column, then right column.
constexpr FormField kLeftColumn[] = {
  {kGroup, 13, "groupNumber", 6646, 0, Kind::Edit},
  {kPriceType, 13, "priceType", 7252, 1421, Kind::Combo},
  {kPrice, 13, "price", 7204, 1385, Kind::Edit},
  {kPriceMultiple, 13, "priceMultiple", 7296, 1466, Kind::Edit},
  {kPriceBase, 13, "priceBase", 7259, 1426, Kind::Combo},
  {kTax1, 13, "taxRef1", 6644, 0, Kind::Edit},
  {kTax2, 13, "taxRef2", 6645, 0, Kind::Edit},
  {kLogoType, 13, "logoType", 7390, 0, Kind::Combo},
  {kLogoReference, 13, "logoReference", 7367, 0, Kind::Edit},
  {kCarcass, 13, "enableCarcass", 7392, 0, Kind::Check},
};
constexpr FormField kRightColumn[] = {
  {kLabelFormat, 13, "labelFormat", 6643, 0, Kind::Edit},
  {kInfoLabel, 13, "infoLabel", 7329, 1584, Kind::Edit},
  {kTare, 13, "tareRef", 6651, 0, Kind::Edit},
  {kNetWeight, 13, "netWeight", 6654, 0, Kind::Edit},
  {kProportionalTare, 13, "proportionalTare", 6655, 0, Kind::Edit},
  {kSalesText1, 13, "salesText1", 6658, 0, Kind::Edit},
  {kSalesText2, 13, "salesText2", 6659, 0, Kind::Edit},
  {kNutriPanel, 7, "nutripanel", 6662, 0, Kind::Combo},
  {kKeyboard, 13, "keyboardID", 7391, 1635, Kind::Edit},
  {kQuantity, 13, "quantity", 7358, 1294, Kind::Edit},
};

struct ListText {
  int category;
  const char* key;
  UINT textId;
};
// The list position is the value stored in LogoType, so entries can only be added at the end, and
// the bound of 4 in LoadRecord has to follow.
constexpr ListText kLogoTypes[] = {
  {13, "disabled", 7476}, {13, "safeHandling", 7393}, {13, "plu", 7202}, {13, "promotion", 7360}};
// The position is the value stored in NutriPanel. "combined" has to stay last, because
// FillNutritionList drops it by shortening the count from 3 to 2.
constexpr ListText kFlexiblePanels[] = {{13, "off", 7277}, {13, "separate", 7326}, {13, "combined", 7327}};
constexpr ListText kFixedPanels[] = {{4, "disabled", 6082}, {4, "enabled", 6081}};

QString TextOf(const ListText& text)
{
  return FromStd(GetLangString(text.category, text.key, text.textId));
}

// The record fields the plain numeric edits carry.
struct EditField {
  int control;
  std::int64_t (*get)(const CPLUItem&);
  void (*set)(CPLUItem&, std::int64_t);
};
// The cast cuts a value down to the member's type, so 300 stored as a BYTE becomes 44; a field's
// range has to fit the type given here.
#define TZ_RECORD_FIELD(control, member, type)                                                           \
  EditField{control, [](const CPLUItem& r) -> std::int64_t { return r.values.member; },                  \
            [](CPLUItem& r, std::int64_t v) { r.values.member = static_cast<type>(v); }}
// Price, price multiple, net weight and quantity are absent on purpose: the first two go through
// the view, and the last two share one member that depends on the trading mode.
const EditField kEditFields[] = {
  TZ_RECORD_FIELD(kGroup, GroupNumber, BYTE),
  TZ_RECORD_FIELD(kTax1, Tax1, BYTE),
  TZ_RECORD_FIELD(kTax2, Tax2, BYTE),
  TZ_RECORD_FIELD(kLogoReference, Logo, BYTE),
  TZ_RECORD_FIELD(kLabelFormat, FormatNumber, BYTE),
  TZ_RECORD_FIELD(kInfoLabel, InfoLabel, BYTE),
  TZ_RECORD_FIELD(kTare, TareNumber, BYTE),
  TZ_RECORD_FIELD(kProportionalTare, ProportionalTare, WORD),
  TZ_RECORD_FIELD(kSalesText1, SalesMessage[0], BYTE),
  TZ_RECORD_FIELD(kSalesText2, SalesMessage[1], BYTE),
  TZ_RECORD_FIELD(kKeyboard, Keyboard, DWORD),
};
#undef TZ_RECORD_FIELD

// The TradingMode value for which the record's NetWeight belongs to the quantity field instead of
// the net weight field.
constexpr int kLitres = 6;

// A record's value is shown even beyond the field's range, so that leaving
// the page reports it instead of the edit keeping what it showed before.
void ShowValue(CIntegerEdit* edit, std::int64_t value)
{
  edit->EnableRangeCheck(FALSE);
  edit->SetLLValue(value, value < 0);
  edit->EnableRangeCheck(TRUE);
}

} // namespace

CPLURecord::CPLURecord()
  : CPLUPageBase(IDD, 0)
{
}

CPLURecord::~CPLURecord() = default;

CIntegerEdit* CPLURecord::Edit(int id) const
{
  // Null for an id that is not an edit; ApplyEnableRules uses this to find out which kind of
  // control an id has.
  const auto found = m_edits.find(id);
  return found == m_edits.end() ? nullptr : found->second.data();
}

QComboBox* CPLURecord::Combo(int id) const
{
  const auto found = m_combos.find(id);
  return found == m_combos.end() ? nullptr : found->second.data();
}

QCheckBox* CPLURecord::CarcassBox() const
{
  return m_carcass.data();
}

QLabel* CPLURecord::Title(int id) const
{
  const auto found = m_titles.find(id);
  return found == m_titles.end() ? nullptr : found->second.data();
}

// ---- Creation -------------------------------------------------------------------------------

BOOL CPLURecord::OnInitDialog()
{
  CPLUPageBase::OnInitDialog();
  BuildControls();
  return TRUE;
}

void CPLURecord::BuildControls()
{
  // The methods that load, store or apply limits use the controls without testing each one, so
  // they can run only after this has built the form.
  m_quiet = true;
  auto* layout = new QGridLayout(this);
  auto addColumn = [&](const auto& fields, int column) {
    int row = 0;
    for (const FormField& field : fields) {
      auto* title = new QLabel(FromStd(GetLangString(field.category, field.key, field.textId)), this);
      // A title without an id of its own gets no object name and is reached only through Title().
      if (field.titleId)
        title->setObjectName(DialogControlName(field.titleId));
      m_titles[field.control] = title;
      QWidget* control = nullptr;
      switch (field.kind) {
      case Kind::Edit: {
        auto* edit = new CIntegerEdit(this);
        m_edits[field.control] = edit;
        // The id is captured by value because field refers to the loop's current row. A changed
        // price can change its sign, on which other fields' enabled state depends, so the rules
        // are applied again before the edit is recorded.
        connect(edit, &CIntegerEdit::enChange, this, [this, id = field.control] {
          if (m_quiet)
            return;
          if (id == kPrice)
            ApplyEnableRules();
          OnUserEdit();
        });
        control = edit;
        break;
      }
      case Kind::Combo: {
        auto* combo = new QComboBox(this);
        m_combos[field.control] = combo;
        // Only the user's choices count as edits.
        connect(combo, &QComboBox::activated, this, [this, id = field.control](int position) {
          if (id == kPriceType)
            OnPriceTypeChanged(position);
          else if (id == kNutriPanel)
            OnNutritionPanelChanged();
          else if (id == kLogoType)
            ApplyEnableRules();
          OnUserEdit();
        });
        control = combo;
        break;
      }
      case Kind::Check:
        m_carcass = new QCheckBox(this);
        // clicked is not emitted by setChecked, so loading a record does not pass through here.
        connect(m_carcass, &QCheckBox::clicked, this, [this](bool checked) {
          if (GetView())
            GetView()->ShowTracePages(checked && m_limits.traceabilityAllowed);
          OnUserEdit();
        });
        control = m_carcass;
        break;
      }
      control->setObjectName(DialogControlName(field.control));
      // Each form column takes two grid columns: column 1 puts its titles in grid column 2 and its
      // controls in 3.
      layout->addWidget(title, row, column * 2);
      layout->addWidget(control, row, column * 2 + 1);
      ++row;
    }
  };
  addColumn(kLeftColumn, 0);
  addColumn(kRightColumn, 1);
  layout->setColumnStretch(1, 1);
  layout->setColumnStretch(3, 1);
  layout->setColumnMinimumWidth(2, 0);
  layout->setHorizontalSpacing(12);
  // The empty row below the last field takes up the spare height and keeps the fields together at
  // the top. It is counted from the left column, so the right one must not be longer.
  layout->setRowStretch(static_cast<int>(std::size(kLeftColumn)), 1);

  for (const ListText& text : kLogoTypes)
    Combo(kLogoType)->addItem(TextOf(text));
  Combo(kLogoType)->setCurrentIndex(0);
  m_quiet = false;
}

// ---- Page contract ----------------------------------------------------------------------

BOOL CPLURecord::OnSetActive()
{
  if (!CManagedPropertyPage::OnSetActive())
    return FALSE;
  // The limits come before the record because they fill the lists whose positions loading selects.
  // The enable rules come after it because they read the price type and logo type back from the
  // controls.
  ApplyLimits();
  if (GetView())
    GetView()->UpdateHeaderText();
  if (const CPLUItem* record = CurrentRecord())
    LoadPage(*record);
  ApplyEnableRules();
  if (GetView())
    GetView()->UpdateVersionText();
  ImmediateWrite();
  return TRUE;
}

LRESULT CPLURecord::OnWizardNext()
{
  ApplyLimits();
  return 0;
}

void CPLURecord::ApplyLimits()
{
  if (!GetDocument())
    return;
  const EDIT_LIMITS& limits = GetDocument()->GetEditLimits();
  m_limits = ReadRecordLimits(limits);
  m_switches = ReadTemplateSwitches(limits, limits.scaleType);
  // The earlier value is put back at the end instead of false, so a call made from within a quiet
  // stretch leaves it quiet.
  const bool quiet = m_quiet;
  m_quiet = true;
  if (GetView())
    GetView()->SetPriceEditLimits(Edit(kPrice), nullptr, nullptr, Edit(kPriceMultiple));
  const std::string message = GetView() ? GetView()->GetRangeMessage() : GetLangString(4, "errorRange", 6118);
  for (const auto& [id, edit] : m_edits) {
    // Controls for which RangeOf has no rule keep the range and formatting they already have.
    FieldRange range{};
    if (!edit || !RangeOf(id, m_limits, range))
      continue;
    edit->SetErrorMessage(message.c_str());
    edit->SetRange(range.minimum, range.maximum, range.checkOnLeaving ? TRUE : FALSE);
    if (range.decimals > 0)
      edit->SetFormatting(static_cast<BYTE>(range.decimals), GetDocument()->m_cDecimalSeparator);
  }
  // The price type list follows the generation's product types.
  if (GetView())
    GetView()->SetupPriceTexts(*this);
  FillNutritionList();
  m_quiet = quiet;
}

void CPLURecord::FillNutritionList()
{
  QComboBox* panel = Combo(kNutriPanel);
  // clear() loses the selection, so the position is remembered and set again. If the new list is
  // shorter, as when "combined" at position 2 is no longer offered, nothing is selected, and
  // StoreRecord then leaves the record's setting alone.
  const int position = panel->currentIndex();
  panel->clear();
  if (m_limits.flexibleNutrition) {
    const std::size_t count = m_limits.combinedPanelAllowed ? 3 : 2;
    for (std::size_t n = 0; n < count; ++n)
      panel->addItem(TextOf(kFlexiblePanels[n]));
  } else {
    for (const ListText& text : kFixedPanels)
      panel->addItem(TextOf(text));
  }
  panel->setCurrentIndex(position < panel->count() ? position : -1);
}

void CPLURecord::DoDataExchange(CDataExchange* pDX)
{
  CPLUPageBase::DoDataExchange(pDX);
  if (!pDX->m_bSaveAndValidate)
    return;
  // The fields checked when the page is left, in form order.
  for (int id : RuledControls()) {
    CIntegerEdit* edit = Edit(id);
    FieldRange range{};
    // A disabled field is passed over, so a value the user has no way to correct cannot hold up
    // leaving the page.
    if (!edit || !edit->isEnabled() || !RangeOf(id, m_limits, range) || !range.checkOnPageExit)
      continue;
    if (!edit->OnValidate()) {
      edit->ShowErrorMsg();
      pDX->Fail();
    }
  }
}

// ---- Record ---------------------------------------------------------------------------------

void CPLURecord::LoadRecord(const CPLUItem& record)
{
  const bool quiet = m_quiet;
  m_quiet = true;
  for (const EditField& field : kEditFields)
    ShowValue(Edit(field.control), field.get(record));
  const PLU_VALUES& v = record.values;
  if (GetView()) {
    int priceBase = 0;
    GetView()->LoadPriceControls(record, m_nPriceTypePosition, priceBase, *Edit(kPrice), nullptr, nullptr,
                                 Edit(kPriceMultiple));
    // m_nPriceTypePosition keeps the position even when the list is too short to select it, so
    // OnPriceTypeChanged still knows what the type was before.
    Combo(kPriceType)->setCurrentIndex(m_nPriceTypePosition < Combo(kPriceType)->count() ? m_nPriceTypePosition : -1);
    Combo(kPriceBase)->setCurrentIndex(priceBase);
  }
  m_carcass->setChecked((v.TraceOn & 1) != 0);
  // A value of 4 or more selects nothing, and StoreRecord writes only a real selection, so the
  // record keeps it.
  Combo(kLogoType)->setCurrentIndex(v.LogoType < 4 ? v.LogoType : -1);
  // One record member feeds two fields: with NetWeight 250, trading mode 6 shows quantity 250 and
  // net weight 0, and other modes show the reverse.
  const bool litres = v.TradingMode == kLitres;
  ShowValue(Edit(kQuantity), litres ? v.NetWeight : 0);
  ShowValue(Edit(kNetWeight), litres ? 0 : v.NetWeight);
  ReconcileNutritionPanel();
  m_quiet = quiet;
}

void CPLURecord::ReconcileNutritionPanel()
{
  const CPLUItem* record = CurrentRecord();
  if (!record)
    return;
  // A setting beyond the list stays in the record as it is.
  QComboBox* panel = Combo(kNutriPanel);
  const int setting = record->values.NutriPanel;
  // The pages follow the record's setting and not the selection: 2 in a two-entry list selects
  // nothing, yet the nutrition pages are still shown.
  panel->setCurrentIndex(setting < panel->count() ? setting : -1);
  if (GetView())
    GetView()->ShowNutritionPages(setting != 0, TRUE);
}

void CPLURecord::StoreRecord(CPLUItem& record)
{
  for (const EditField& field : kEditFields)
    field.set(record, Edit(field.control)->GetLLValue());
  PLU_VALUES& v = record.values;
  if (GetView())
    GetView()->StorePriceControls(record, Combo(kPriceType)->currentIndex(), Combo(kPriceBase)->currentIndex(),
                                  *Edit(kPrice), nullptr, nullptr, Edit(kPriceMultiple));
  // Only bit 0 belongs to the box, and the others are carried over: 6 becomes 7 when checked, 5
  // becomes 4 when cleared.
  v.TraceOn = static_cast<BYTE>((v.TraceOn & ~1) | (m_carcass->isChecked() ? 1 : 0));
  if (Combo(kLogoType)->currentIndex() >= 0)
    v.LogoType = static_cast<BYTE>(Combo(kLogoType)->currentIndex());
  if (Combo(kNutriPanel)->currentIndex() >= 0)
    v.NutriPanel = static_cast<BYTE>(Combo(kNutriPanel)->currentIndex());
  // The mode is read after StorePriceControls has been given the record, so a mode changed by that
  // call decides which of the two fields is stored.
  const CIntegerEdit* weight = Edit(v.TradingMode == kLitres ? kQuantity : kNetWeight);
  v.NetWeight = static_cast<WORD>(weight->GetLLValue());
}

void CPLURecord::ImmediateWrite()
{
  // Label format and logo reach the record at once, for the label preview.
  CPLUItem* record = CurrentRecord();
  // The logo list stands for the whole form here: while it does not exist, the edits read below do
  // not either. The method does not mark the record as changed; OnUserEdit does that itself.
  if (!record || !Combo(kLogoType))
    return;
  record->values.FormatNumber = static_cast<BYTE>(Edit(kLabelFormat)->GetLLValue());
  if (Combo(kLogoType)->currentIndex() >= 0)
    record->values.LogoType = static_cast<BYTE>(Combo(kLogoType)->currentIndex());
  record->values.Logo = static_cast<BYTE>(Edit(kLogoReference)->GetLLValue());
}

// ---- Enabling -------------------------------------------------------------------------------

RecordState CPLURecord::CurrentState() const
{
  RecordState state;
  // With no price type selected (-1) the first position is assumed, whereas the logo type is
  // passed on as -1. negativePrice is left for ApplyEnableRules to fill in.
  state.productType = ProductTypeOfPosition(std::max(0, Combo(kPriceType)->currentIndex()));
  state.logoType = Combo(kLogoType)->currentIndex();
  return state;
}

void CPLURecord::ApplyEnableRules()
{
  if (!GetDocument() || !GetView())
    return;
  // A price changed during this call would lead back here through the edit's change signal;
  // m_quiet stops that loop and is restored on leaving.
  const QScopedValueRollback quiet(m_quiet, true);
  // The price block is the view's; its answer tells whether the price is negative.
  RecordState state = CurrentState();
  state.negativePrice =
    GetView()->EnablePriceControls(*this, *Edit(kPrice), Combo(kPriceType)->currentIndex(), Edit(kPriceMultiple));
  for (int id : RuledControls()) {
    // The view has just set these controls, and a rule applied here would override its decision.
    if (IsPriceBlockControl(id))
      continue;
    const bool enabled = IsEnabled(id, m_limits, m_switches, state);
    QWidget* control = Edit(id) ? static_cast<QWidget*>(Edit(id))
                       : Combo(id) ? static_cast<QWidget*>(Combo(id))
                                   : static_cast<QWidget*>(m_carcass.data());
    // The choice above falls back to the carcass box for an id with no control at all; without
    // this test that id's rule would switch the box.
    if (id != kCarcass && Edit(id) == nullptr && Combo(id) == nullptr)
      continue;
    control->setEnabled(enabled);
    // Only these three titles are greyed together with their field; the others keep their look.
    if (QLabel* title = Title(id); title && (id == kInfoLabel || id == kKeyboard || id == kQuantity))
      title->setEnabled(enabled);
  }
}

// ---- User edits -----------------------------------------------------------------------------

void CPLURecord::OnUserEdit()
{
  // Tested here as well as in the edits' handler, because lists and the carcass box call this
  // directly.
  if (m_quiet)
    return;
  MarkRecordChanged();
  ImmediateWrite();
}

void CPLURecord::OnPriceTypeChanged(int position)
{
  const int old = m_nPriceTypePosition;
  m_nPriceTypePosition = position;
  if (GetView()) {
    // The reset runs quietly, so a price it changes does not trigger the enable rules; they are
    // applied once afterwards, with the new type in place.
    const QScopedValueRollback quiet(m_quiet, true);
    GetView()->ResetPromoValues(*Edit(kPrice), old, position, *Edit(kPriceMultiple));
  }
  ApplyEnableRules();
}

void CPLURecord::OnNutritionPanelChanged()
{
  CPLUItem* record = CurrentRecord();
  const int setting = Combo(kNutriPanel)->currentIndex();
  // Choosing the current setting again stops here, so a panel format already set in the record is
  // not replaced by the default.
  if (!record || setting < 0 || setting == record->values.NutriPanel)
    return;
  // Written at once and not left to StoreRecord, since the comparison above works against the
  // record.
  record->values.NutriPanel = static_cast<BYTE>(setting);
  if (setting == 1) {
    // This is a copy of the panel, so the new format reaches the record only through SetPanel.
    FLEX_NUTRI_DETAILS panel = record->Panel();
    panel.FormatNumber = static_cast<BYTE>(m_limits.defaultNutriFormat);
    record->SetPanel(panel);
  }
  if (GetView())
    GetView()->ShowNutritionPages(setting != 0, TRUE);
}
