/*
 * Edits the set-up of a record's nutrition panel: label format, serving size, standard measure,
 * their units and the servings per container. Values go from the panel to the members in
 * LoadRecord, between members and controls in DoDataExchange, and back to the panel in
 * StoreRecord. A ServingsPerContainer of 0 is also the sign that the scale calculates the
 * servings, so check box, edit range and value have to change together. The handlers compare the
 * controls with the record before they mark it changed, and m_quiet silences them while code fills
 * the controls.
 */
#include "app/editors/product/FlexNutriSetup.h"

#include "app/editors/product/FlexNutriAmounts.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/plu/PluItem.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

TZ_IMPLEMENT_DYNCREATE(CFlexNutriSetup, CPLUPageBase)

namespace {

// Captions of the page (category 18): control, key, default text.
struct Caption {
  int control;
  const char* key;
  UINT text;
};
constexpr Caption kLabelFormatCaption = {1561, "labelFormat", 7701};
constexpr Caption kServingSizeCaption = {1563, "servingSize", 7702};
constexpr Caption kServingUnitsCaption = {1565, "servingSizeUnits", 7705};
constexpr Caption kStandardMeasureCaption = {1567, "standardMeasure", 7703};
constexpr Caption kStandardUnitsCaption = {1569, "standardMeasureUnits", 7706};
constexpr Caption kServingsCaption = {1571, "servingsPerContainer", 7704};
constexpr Caption kCalculatedAmountsCaption = {CFlexNutriSetup::IDC_CALCULATED_AMOUNTS, "manualStdMeasureAmounts", 7707};
constexpr Caption kCalculateServingsCaption = {CFlexNutriSetup::IDC_CALCULATE_SERVINGS, "calculateServings", 7708};

// Ranges of the edits.
constexpr std::int64_t kMaxMeasure = 9999;
constexpr std::int64_t kInitialStandardMeasure = 100;
// A nutrition panel printed on a label of its own.
constexpr BYTE kSeparatePanel = 1;

QString Text(const Caption& caption)
{
  return QString::fromStdString(GetLangString(18, caption.key, caption.text));
}

bool Weighed(const CPLUItem& record)
{
  // Only the low four status bits count: 0x10 is weighed, 0x01 is not.
  return (record.values.Status & 0x0F) == 0;
}

} // namespace

CFlexNutriSetup::CFlexNutriSetup()
  : CPLUPageBase(IDD)
{
  setWindowTitle(QString::fromStdString(GetLangString(18, "setup", 7700)));
}

CFlexNutriSetup::~CFlexNutriSetup() = default;

// ---- Creation ---------------------------------------------------------------------------

BOOL CFlexNutriSetup::OnInitDialog()
{
  BuildControls();
  // Filling the fields can send change signals; without m_quiet the handlers would treat them as
  // input from the user.
  m_quiet = true;
  CPLUPageBase::OnInitDialog();
  ApplyLimits();
  m_quiet = false;
  return TRUE;
}

void CFlexNutriSetup::BuildControls()
{
  auto* box = new QGroupBox(this);
  auto* grid = new QGridLayout(box);
  auto addRow = [&](int row, const Caption& caption, QWidget* field) {
    auto* title = new QLabel(Text(caption), box);
    title->setObjectName(DialogControlName(caption.control));
    grid->addWidget(title, row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
  };
  auto makeEdit = [&](int id) {
    auto* edit = new CIntegerEdit(box);
    edit->setObjectName(DialogControlName(id));
    edit->setMaximumWidth(80);
    // The inner handler captures only this, because it outlives the local names that makeEdit
    // itself refers to.
    connect(edit, &CIntegerEdit::enChange, this, [this] {
      if (!m_quiet)
        MarkIfEdited();
    });
    return edit;
  };
  auto makeList = [&](int id, std::initializer_list<QString> entries) {
    auto* list = new QComboBox(box);
    list->setObjectName(DialogControlName(id));
    for (const QString& entry : entries)
      list->addItem(entry);
    return list;
  };
  m_labelFormat = makeEdit(IDC_LABEL_FORMAT);
  m_servingSize = makeEdit(IDC_SERVING_SIZE);
  m_standardMeasure = makeEdit(IDC_STANDARD_MEASURE);
  m_servings = makeEdit(IDC_SERVINGS);
  // The list index is stored as the unit code, so the entries must keep the order of
  // flexnutri::Units: 0 for g, 1 for ml, 2 for none.
  m_servingUnits = makeList(IDC_SERVING_UNITS, {QStringLiteral("g"), QStringLiteral("ml"),
                                                QString::fromStdString(GetLangString(18, "none", 7709))});
  m_standardUnits = makeList(IDC_STANDARD_UNITS, {QStringLiteral("g"), QStringLiteral("ml")});
  m_calculatedAmounts = new QCheckBox(Text(kCalculatedAmountsCaption), box);
  m_calculatedAmounts->setObjectName(DialogControlName(IDC_CALCULATED_AMOUNTS));
  m_calculateServings = new QCheckBox(Text(kCalculateServingsCaption), box);
  m_calculateServings->setObjectName(DialogControlName(IDC_CALCULATE_SERVINGS));

  addRow(0, kLabelFormatCaption, m_labelFormat);
  addRow(1, kServingSizeCaption, m_servingSize);
  addRow(2, kServingUnitsCaption, m_servingUnits);
  addRow(3, kStandardMeasureCaption, m_standardMeasure);
  addRow(4, kStandardUnitsCaption, m_standardUnits);
  addRow(5, kServingsCaption, m_servings);
  grid->addWidget(m_calculateServings, 6, 1);
  grid->addWidget(m_calculatedAmounts, 7, 0, 1, 2);
  grid->setColumnStretch(2, 1);

  connect(m_servingUnits, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_quiet)
      OnServingUnitsChanged();
  });
  connect(m_standardUnits, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_quiet)
      MarkIfEdited();
  });
  connect(m_calculatedAmounts, &QCheckBox::clicked, this, [this] {
    if (!m_quiet)
      MarkIfEdited();
  });
  // The clicked signal is not sent by setChecked, which is why OnServingUnitsChanged calls
  // ApplyCalculateServings itself. Here the servings value is switched first, since MarkIfEdited
  // compares that value with the record.
  connect(m_calculateServings, &QCheckBox::clicked, this, [this] {
    if (m_quiet)
      return;
    ApplyCalculateServings();
    MarkIfEdited();
  });

  auto* layout = new QGridLayout(this);
  layout->addWidget(box, 0, 0);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(1, 1);
}

// ---- Limits -----------------------------------------------------------------------------

void CFlexNutriSetup::ApplyLimits()
{
  // Until BuildControls has run there are no controls to limit.
  if (!m_labelFormat)
    return;
  const std::string range = GetView() ? GetView()->GetRangeMessage() : GetLangString(4, "errorRange", 6118);
  const EDIT_LIMITS limits = GetDocument() ? GetDocument()->GetEditLimits() : EDIT_LIMITS{};
  // The former state is kept and put back, because OnInitDialog calls this while quiet and
  // OnWizardNext while not.
  const bool quiet = m_quiet;
  m_quiet = true;
  for (CIntegerEdit* edit : {m_labelFormat, m_servingSize, m_standardMeasure, m_servings})
    edit->SetErrorMessage(range.c_str());
  m_labelFormat->SetRange(0, limits.maxLabelFormats);
  m_servingSize->SetRange(1, kMaxMeasure);
  m_standardMeasure->SetRange(0, kMaxMeasure);
  // Besides the ranges, starting values go into the fields: 100 for the standard measure and the
  // first unit in both lists. They replace what the controls showed, so OnWizardNext has to load
  // the record again afterwards.
  m_nStandardMeasure = kInitialStandardMeasure;
  m_standardMeasure->SetLLValue(m_nStandardMeasure, FALSE);
  m_servings->SetRange(1, kMaxMeasure);
  m_nServingUnits = 0;
  m_nStandardUnits = 0;
  m_servingUnits->setCurrentIndex(0);
  m_standardUnits->setCurrentIndex(0);
  m_quiet = quiet;
}

LRESULT CFlexNutriSetup::OnWizardNext()
{
  ApplyLimits();
  // The controls show the record again, so that leaving the page keeps it.
  if (const CPLUItem* record = CurrentRecord(); record && m_labelFormat) {
    m_quiet = true;
    // The members are loaded before UpdateData(FALSE), which only copies them to the controls.
    LoadPage(*record);
    UpdateData(FALSE);
    m_quiet = false;
  }
  return 0;
}

// 0 is within the range only while the scale calculates the servings; a count entered by hand runs
// from 1 to 9999. The edit is locked during calculation so that its 0 cannot be typed over.
void CFlexNutriSetup::SetServingsRange(bool calculate)
{
  m_servings->SetRange(calculate ? 0 : 1, kMaxMeasure);
  m_servings->setEnabled(!calculate);
}

// ---- Page contract ------------------------------------------------------------------------

BOOL CFlexNutriSetup::OnSetActive()
{
  m_quiet = true;
  const BOOL result = CPLUPageBase::OnSetActive();
  m_quiet = false;
  return result;
}

// Sets the members; their values reach the controls through DoDataExchange. Enabled states and the
// servings range are set here directly, so that a 0 is already allowed when the value is written
// to the edit.
void CFlexNutriSetup::LoadRecord(const CPLUItem& record)
{
  const FLEX_NUTRI_DETAILS panel = record.Panel();
  m_bLabelFormatUsed = record.values.NutriPanel == kSeparatePanel;
  m_labelFormat->setEnabled(m_bLabelFormatUsed);
  m_nLabelFormat = panel.FormatNumber;
  m_nServingSize = panel.ServingSize;
  m_nStandardMeasure = panel.StandardMeasure;
  // The box is the reverse of the record's flag: checked means ManualEntryAmount 0, and
  // StoreRecord turns it round again.
  m_bCalculatedAmounts = panel.ManualEntryAmount == 0;
  m_nServingUnits = panel.ServingUnits;
  m_nStandardUnits = panel.StandardMeasureUnits;
  // No servings per container means the scale calculates them, whatever
  // the units: the edit could not show 0 otherwise.
  m_bCalculateServings = panel.ServingsPerContainer == 0;
  m_nServings = panel.ServingsPerContainer;
  SetServingsRange(m_bCalculateServings);
  // The box is available only if it starts out checked. For a record with a fixed count it becomes
  // available when a choice of units turns the calculation on.
  m_calculateServings->setEnabled(m_bCalculateServings);
}

void CFlexNutriSetup::DoDataExchange(CDataExchange* pDX)
{
  CPLUPageBase::DoDataExchange(pDX);
  // When saving, an unused label format is still read but not validated, since its field was
  // cleared on purpose. StoreRecord then ignores the number.
  if (m_bLabelFormatUsed || pDX->m_bSaveAndValidate) {
    DDX_CIntegerEdit(pDX, IDC_LABEL_FORMAT, m_nLabelFormat);
    if (m_bLabelFormatUsed)
      DDV_CIntegerEditValidate(pDX, IDC_LABEL_FORMAT);
  } else {
    // Another panel type has no label format: the field stays empty.
    m_labelFormat->clear();
  }
  DDX_CIntegerEdit(pDX, IDC_SERVING_SIZE, m_nServingSize);
  DDV_CIntegerEditValidate(pDX, IDC_SERVING_SIZE);
  DDX_CIntegerEdit(pDX, IDC_STANDARD_MEASURE, m_nStandardMeasure);
  DDV_CIntegerEditValidate(pDX, IDC_STANDARD_MEASURE);
  DDX_CIntegerEdit(pDX, IDC_SERVINGS, m_nServings);
  DDV_CIntegerEditValidate(pDX, IDC_SERVINGS);
  const std::pair<QComboBox*, int*> lists[] = {{m_servingUnits, &m_nServingUnits},
                                               {m_standardUnits, &m_nStandardUnits}};
  for (const auto& [list, value] : lists) {
    pDX->PrepareCtrl(list == m_servingUnits ? IDC_SERVING_UNITS : IDC_STANDARD_UNITS);
    // A code past the end of the list, such as 2 for the standard units with their two entries,
    // shows as no selection. When saving, index -1 leaves the member alone, so the record's code
    // survives.
    if (!pDX->m_bSaveAndValidate)
      list->setCurrentIndex(*value < list->count() ? *value : -1);
    else if (list->currentIndex() >= 0)
      *value = list->currentIndex();
  }
  const std::pair<QCheckBox*, bool*> checks[] = {{m_calculatedAmounts, &m_bCalculatedAmounts},
                                                 {m_calculateServings, &m_bCalculateServings}};
  for (const auto& [check, value] : checks) {
    if (pDX->m_bSaveAndValidate)
      *value = check->isChecked();
    else
      check->setChecked(*value);
  }
}

// Changes a copy and hands it back only if one of the set-up fields differs, so an unedited record
// is not marked. The nutrient amounts in the panel pass through untouched. The box for calculating
// the servings has no field of its own; it lives on as ServingsPerContainer 0.
void CFlexNutriSetup::StoreRecord(CPLUItem& record)
{
  const FLEX_NUTRI_DETAILS before = record.Panel();
  FLEX_NUTRI_DETAILS panel = before;
  // Without a separate panel the field is empty: the record keeps its format.
  if (m_bLabelFormatUsed)
    panel.FormatNumber = static_cast<BYTE>(m_nLabelFormat);
  panel.ServingSize = static_cast<WORD>(m_nServingSize);
  panel.StandardMeasure = static_cast<WORD>(m_nStandardMeasure);
  panel.ServingsPerContainer = static_cast<WORD>(m_nServings);
  panel.ManualEntryAmount = m_bCalculatedAmounts ? 0 : 1;
  panel.ServingUnits = static_cast<BYTE>(m_nServingUnits);
  panel.StandardMeasureUnits = static_cast<BYTE>(m_nStandardUnits);
  if (panel.FormatNumber != before.FormatNumber || panel.ServingSize != before.ServingSize ||
      panel.StandardMeasure != before.StandardMeasure || panel.ServingsPerContainer != before.ServingsPerContainer ||
      panel.ManualEntryAmount != before.ManualEntryAmount || panel.ServingUnits != before.ServingUnits ||
      panel.StandardMeasureUnits != before.StandardMeasureUnits) {
    record.SetPanel(panel);
    MarkRecordChanged();
  }
}

// ---- Reactions ------------------------------------------------------------------------------

void CFlexNutriSetup::ApplyCalculateServings()
{
  // Reads the controls into the members first, the new state of the box among them, and leaves
  // range and value as they are if the exchange fails.
  if (!UpdateData(TRUE))
    return;
  const bool quiet = m_quiet;
  m_quiet = true;
  // The range is switched before the value is set, because 0 lies outside 1 to 9999. Turning the
  // calculation off starts at 1, the lowest count allowed by hand; a count typed earlier is not
  // brought back.
  SetServingsRange(m_bCalculateServings);
  m_nServings = m_bCalculateServings ? 0 : 1;
  m_servings->SetLLValue(m_nServings, FALSE);
  m_quiet = quiet;
}

// A new serving unit decides afresh whether the scale calculates. With valid fields, choosing g
// for a weighed record checks the box and sets 0 servings; ml unchecks it, sets 1 and disables the
// box. For a record that is not weighed, only the third entry checks it.
void CFlexNutriSetup::OnServingUnitsChanged()
{
  const int units = m_servingUnits->currentIndex();
  const CPLUItem* record = CurrentRecord();
  if (units < 0 || !record)
    return;
  const bool calculate = flexnutri::CalculatesServings(Weighed(*record), units);
  m_quiet = true;
  m_calculateServings->setChecked(calculate);
  // Can be cleared outright, as the signal runs this handler only while m_quiet is false.
  m_quiet = false;
  ApplyCalculateServings();
  m_calculateServings->setEnabled(m_bCalculateServings);
  MarkIfEdited();
}

// Looks at the controls instead of the members, because after a change signal the members may
// still hold the old values. An unused label format and a list without a selection are left out,
// since StoreRecord keeps the record's own content for them. The servings edit stands in for its
// check box, as 0 means calculated.
bool CFlexNutriSetup::ControlsDifferFrom(const CPLUItem& record) const
{
  const FLEX_NUTRI_DETAILS panel = record.Panel();
  return (m_bLabelFormatUsed && m_labelFormat->GetLLValue() != panel.FormatNumber) ||
         m_servingSize->GetLLValue() != panel.ServingSize ||
         m_standardMeasure->GetLLValue() != panel.StandardMeasure ||
         m_servings->GetLLValue() != panel.ServingsPerContainer ||
         m_calculatedAmounts->isChecked() != (panel.ManualEntryAmount == 0) ||
         (m_servingUnits->currentIndex() >= 0 && m_servingUnits->currentIndex() != panel.ServingUnits) ||
         (m_standardUnits->currentIndex() >= 0 && m_standardUnits->currentIndex() != panel.StandardMeasureUnits);
}

// A change signal alone proves no difference, so the record is marked only if a control really
// departs from it. Typing the old value back does not take an earlier mark away.
void CFlexNutriSetup::MarkIfEdited()
{
  const CPLUItem* record = CurrentRecord();
  if (record && ControlsDifferFrom(*record))
    MarkRecordChanged();
}
