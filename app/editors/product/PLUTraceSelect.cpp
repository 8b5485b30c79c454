#include "app/editors/product/PLUTraceSelect.h"

#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/EditLimits.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

TZ_IMPLEMENT_DYNCREATE(CPLUTraceSelect, CPLUPageBase)

namespace {

// What a control's enable depends on.
enum Need : unsigned {
  kTraceAllowed = 1u << 0,  // the generation knows traceability
  kTraceOn = 1u << 1,       // the record's traceability is on
  kPanelSwitchOn = 1u << 2, // the page's panel switch is on
  kSchemeAllowed = 1u << 3, // the generation knows schemes
  kLotPromptAllowed = 1u << 4,
};

// The needs that come from the limits, and the field each is read from.
struct LimitNeed {
  Need need;
  EditLimitField field;
};
constexpr LimitNeed kLimitNeeds[] = {
  {kTraceAllowed, EditLimitField::limit23},
  {kSchemeAllowed, EditLimitField::limit66},
  {kLotPromptAllowed, EditLimitField::limit86},
};

struct EnableRule {
  int control;
  unsigned needs;
};
constexpr EnableRule kEnableRules[] = {
  {CPLUTraceSelect::IDC_PANEL_SWITCH, kTraceAllowed | kTraceOn},
  {CPLUTraceSelect::IDC_PANEL_REF, kTraceAllowed | kTraceOn | kPanelSwitchOn},
  {CPLUTraceSelect::IDC_SCHEME, kSchemeAllowed},
  {CPLUTraceSelect::IDC_LOT_PROMPT, kLotPromptAllowed},
};

// Numeric ranges: the lowest and highest value, each a limits field or,
// without one, a fixed value.
struct RangeRule {
  int control;
  bool minimumFromLimits;
  EditLimitField minimumField;
  bool maximumFromLimits;
  EditLimitField maximumField;
};
constexpr RangeRule kRangeRules[] = {
  {CPLUTraceSelect::IDC_PANEL_REF, false, EditLimitField::count, true, EditLimitField::limit71},
  {CPLUTraceSelect::IDC_SCHEME, true, EditLimitField::limit67, true, EditLimitField::limit68},
};

unsigned LimitNeeds(const EDIT_LIMITS& limits)
{
  unsigned met = 0;
  for (const LimitNeed& need : kLimitNeeds)
    if (GetEditLimit(limits, need.field) != 0)
      met |= need.need;
  return met;
}

} // namespace

CPLUTraceSelect::CPLUTraceSelect()
  : CPLUPageBase(IDD)
{
}

CPLUTraceSelect::~CPLUTraceSelect() = default;

bool CPLUTraceSelect::IsEnabled(int control, const EDIT_LIMITS& limits, bool traceOn, bool panelSwitchOn)
{
  unsigned met = LimitNeeds(limits);
  if (traceOn)
    met |= kTraceOn;
  if (panelSwitchOn)
    met |= kPanelSwitchOn;
  for (const EnableRule& rule : kEnableRules)
    if (rule.control == control)
      return (rule.needs & ~met) == 0;
  return true;
}

std::pair<std::int64_t, std::int64_t> CPLUTraceSelect::RangeOf(int control, const EDIT_LIMITS& limits)
{
  for (const RangeRule& rule : kRangeRules)
    if (rule.control == control)
      return {rule.minimumFromLimits ? GetEditLimit(limits, rule.minimumField) : 0,
              rule.maximumFromLimits ? GetEditLimit(limits, rule.maximumField) : 0};
  return {0, 0};
}

CIntegerEdit* CPLUTraceSelect::Edit(int id) const
{
  if (id == IDC_PANEL_REF)
    return m_panelRef;
  if (id == IDC_SCHEME)
    return m_scheme;
  return nullptr;
}

QCheckBox* CPLUTraceSelect::Check(int id) const
{
  if (id == IDC_PANEL_SWITCH)
    return m_panelSwitch;
  if (id == IDC_LOT_PROMPT)
    return m_lotPrompt;
  return nullptr;
}

// ---- Creation ---------------------------------------------------------------------------

BOOL CPLUTraceSelect::OnInitDialog()
{
  // The base's initialisation exchanges data, so the controls come first.
  BuildControls();
  CPLUPageBase::OnInitDialog();
  ApplyLimits();
  ApplyEnables();
  return TRUE;
}

void CPLUTraceSelect::BuildControls()
{
  auto makeCheck = [this](int id, const std::string& text) {
    auto* box = new QCheckBox(QString::fromStdString(text), this);
    box->setObjectName(DialogControlName(id));
    return box;
  };
  auto makeEdit = [this](int id) {
    auto* edit = new CIntegerEdit(this);
    edit->setObjectName(DialogControlName(id));
    edit->setMaximumWidth(120);
    return edit;
  };
  auto makeLabel = [this](int id, const std::string& text) {
    auto* label = new QLabel(QString::fromStdString(text), this);
    label->setObjectName(DialogControlName(id));
    return label;
  };

  m_panelSwitch = makeCheck(IDC_PANEL_SWITCH, GetLangString(13, "enablePanelRef", 7386));
  m_panelRef = makeEdit(IDC_PANEL_REF);
  m_scheme = makeEdit(IDC_SCHEME);
  m_lotPrompt = makeCheck(IDC_LOT_PROMPT, GetLangString(13, "lotPromptEnabled", 7388));
  m_lotPrompt->setChecked(true);

  auto* layout = new QGridLayout(this);
  layout->addWidget(m_panelSwitch, 0, 0, 1, 2);
  layout->addWidget(makeLabel(IDC_PANEL_TITLE, GetLangString(13, "panelRef", 7387)), 1, 0);
  layout->addWidget(m_panelRef, 1, 1);
  layout->addWidget(makeLabel(IDC_SCHEME_TITLE, GetLangString(13, "traceabilityScheme", 8399)), 2, 0);
  layout->addWidget(m_scheme, 2, 1);
  layout->addWidget(m_lotPrompt, 3, 0, 1, 2);
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(4, 1);

  connect(m_panelSwitch, &QCheckBox::clicked, this, [this] {
    OnEdited();
    OnPanelSwitchClicked();
  });
  connect(m_lotPrompt, &QCheckBox::clicked, this, &CPLUTraceSelect::OnEdited);
  connect(m_panelRef, &CIntegerEdit::enChange, this, &CPLUTraceSelect::OnEdited);
  connect(m_scheme, &CIntegerEdit::enChange, this, &CPLUTraceSelect::OnEdited);
}

// ---- Page contract ----------------------------------------------------------------------

BOOL CPLUTraceSelect::OnSetActive()
{
  ApplyLimits();
  ApplyEnables();
  // The base loads the current record and runs the framework's step last.
  return CPLUPageBase::OnSetActive();
}

LRESULT CPLUTraceSelect::OnWizardNext()
{
  ApplyLimits();
  return 0;
}

void CPLUTraceSelect::ApplyLimits()
{
  if (!m_panelRef || !GetDocument())
    return;
  const EDIT_LIMITS& limits = GetDocument()->GetEditLimits();
  const std::string range = GetView() ? GetView()->GetRangeMessage() : GetLangString(4, "errorRange", 6118);
  m_loading = true;
  for (CIntegerEdit* edit : {m_panelRef, m_scheme}) {
    const int id = edit == m_panelRef ? IDC_PANEL_REF : IDC_SCHEME;
    const auto [minimum, maximum] = RangeOf(id, limits);
    const long shown = edit->GetItemData();
    edit->SetErrorMessage(range.c_str());
    edit->SetRange(minimum, maximum, TRUE);
    // A new range redraws the value; an empty reference stays empty.
    if (shown == kNoPanelRef)
      edit->SetItemData(kNoPanelRef);
  }
  m_loading = false;
}

bool CPLUTraceSelect::CurrentTraceOn() const
{
  const CPLUItem* record = CurrentRecord();
  return record && record->values.TraceOn != 0;
}

void CPLUTraceSelect::ApplyEnables()
{
  if (!m_panelRef || !GetDocument())
    return;
  const EDIT_LIMITS& limits = GetDocument()->GetEditLimits();
  const bool traceOn = CurrentTraceOn();
  const bool panelOn = m_panelSwitch->isChecked();
  const std::pair<int, QWidget*> controls[] = {
    {IDC_PANEL_SWITCH, m_panelSwitch}, {IDC_PANEL_REF, m_panelRef}, {IDC_SCHEME, m_scheme}, {IDC_LOT_PROMPT, m_lotPrompt}};
  for (const auto& [id, control] : controls)
    control->setEnabled(IsEnabled(id, limits, traceOn, panelOn));
}

void CPLUTraceSelect::DoDataExchange(CDataExchange* pDX)
{
  CPLUPageBase::DoDataExchange(pDX);
  // A failed check ends the exchange by an exception, so only the loading
  // direction, which never fails, holds the marks back.
  m_loading = !pDX->m_bSaveAndValidate;
  if (pDX->m_bSaveAndValidate) {
    m_bPanelSwitch = m_panelSwitch->isChecked();
    m_bLotPrompt = m_lotPrompt->isChecked();
    // A disabled field cannot be put right, nor can it show every value (a
    // range of 0 to 0 shows 7 as 0), so it is neither read nor checked: the
    // record keeps the value it was loaded with.
    if (m_panelRef->isEnabled()) {
      const bool empty = m_panelRef->GetItemData() == kNoPanelRef || m_panelRef->text().isEmpty();
      DDV_CIntegerEditValidate(pDX, IDC_PANEL_REF);
      m_nPanelRef = empty ? kNoPanelRef : m_panelRef->GetLLValue();
    }
    if (m_scheme->isEnabled()) {
      DDX_CIntegerEdit(pDX, IDC_SCHEME, m_nScheme);
      DDV_CIntegerEditValidate(pDX, IDC_SCHEME);
    }
  } else {
    m_panelSwitch->setChecked(m_bPanelSwitch);
    m_lotPrompt->setChecked(m_bLotPrompt);
    // A value from a file outside this generation's range is shown as it
    // is, so that leaving the page asks for a valid one instead of losing it.
    for (CIntegerEdit* edit : {m_panelRef, m_scheme})
      edit->EnableRangeCheck(FALSE);
    m_panelRef->SetItemData(m_nPanelRef == kNoPanelRef ? kNoPanelRef : -1);
    if (m_nPanelRef != kNoPanelRef)
      DDX_CIntegerEdit(pDX, IDC_PANEL_REF, m_nPanelRef);
    DDX_CIntegerEdit(pDX, IDC_SCHEME, m_nScheme);
    for (CIntegerEdit* edit : {m_panelRef, m_scheme})
      edit->EnableRangeCheck(TRUE);
  }
  // The reference counts only while its switch is on for a traced record.
  if (!(m_bPanelSwitch && CurrentTraceOn())) {
    m_panelRef->SetItemData(kNoPanelRef);
    m_nPanelRef = kNoPanelRef;
  }
  m_loading = false;
}

// ---- Record ------------------------------------------------------------------------------

void CPLUTraceSelect::LoadRecord(const CPLUItem& record)
{
  m_bPanelSwitch = record.values.LotNumberOn != 0;
  m_nPanelRef = record.values.TraceRecord;
  m_nScheme = record.values.Scheme;
  m_bLotPrompt = record.values.LotPromptDisabled == 0;
  UpdateData(FALSE);
  ApplyEnables();
}

void CPLUTraceSelect::StoreRecord(CPLUItem& record)
{
  record.values.LotNumberOn = m_bPanelSwitch ? 1 : 0;
  record.values.TraceRecord = static_cast<WORD>(m_bPanelSwitch ? m_nPanelRef : kNoPanelRef);
  record.values.Scheme = m_nScheme;
  record.values.LotPromptDisabled = m_bLotPrompt ? 0 : 1;
}

// ---- Edits -------------------------------------------------------------------------------

void CPLUTraceSelect::OnEdited()
{
  if (!m_loading)
    MarkRecordChanged();
}

void CPLUTraceSelect::OnPanelSwitchClicked()
{
  if (!UpdateData(TRUE))
    return;
  ApplyEnables();
  if (!m_panelSwitch->isChecked()) {
    m_nPanelRef = kNoPanelRef;
    m_nScheme = 1;
  }
  UpdateData(FALSE);
}
