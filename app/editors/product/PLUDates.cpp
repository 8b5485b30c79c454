#include "app/editors/product/PLUDates.h"

#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/plu/PluItem.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

TZ_IMPLEMENT_DYNCREATE(CPLUDates, CPLUPageBase)

namespace {

// The controls of each date, and the limits' date count that offers it.
struct DateControls {
  int list;
  int offset;
  int listTitle;
  int offsetTitle;
  const char* listKey;
  UINT listText;
  const char* offsetKey;
  UINT offsetText;
  int minDateCount;
};
constexpr DateControls kDateControls[CPLUDates::kDates] = {
  {1104, 1239, 1428, 1429, "date1Type", 7472, "date1Offset", 7473, 1},
  {1177, 1170, 1430, 1431, "date2Type", 7474, "date2Offset", 7475, 2},
};

// The entries of a type list, by type. Type 3 reads "hours" when the scale
// counts it in hours, "time" when it only prints the time.
struct TypeEntry {
  int type;
  const char* key;
  UINT text;
  const char* hoursKey;
  UINT hoursText;
};
constexpr TypeEntry kTypeEntries[] = {
  {CPLUDates::kDisabled, "disabled", 7476, "disabled", 7476},
  {CPLUDates::kDays, "days", 7477, "days", 7477},
  {CPLUDates::kMonths, "months", 7478, "months", 7478},
  {CPLUDates::kTime, "time", 7480, "hours", 7479},
};

// Offset ranges by type: hours stop at 23 and are checked on leaving the field.
struct OffsetRange {
  int type;
  std::int64_t maximum;
  bool validateOnLeaving;
};
constexpr OffsetRange kOffsetRanges[] = {{CPLUDates::kTime, 23, true}};
constexpr OffsetRange kDefaultRange = {-1, 999, false};

const OffsetRange& RangeOf(int type)
{
  for (const OffsetRange& range : kOffsetRanges)
    if (range.type == type)
      return range;
  return kDefaultRange;
}

// dateHours: type 3 is an offset in hours (from generation 00350).
bool DateHours(const EDIT_LIMITS& limits)
{
  return limits.limit56 != 0;
}

int DateCount(const EDIT_LIMITS& limits)
{
  return limits.pluLimit2;
}

} // namespace

CPLUDates::DateRule CPLUDates::RuleFor(const EDIT_LIMITS& limits, int date, int type)
{
  // The new-record template's "Date n" switch is on exactly when the limits
  // offer the date; it is the only switch the page reads.
  const bool offered = DateCount(limits) >= kDateControls[date].minDateCount;
  const bool offsetUsed = type != kDisabled && (type != kTime || DateHours(limits));
  const OffsetRange& range = RangeOf(type);
  return {offered, offered && offsetUsed, range.maximum, range.validateOnLeaving};
}

CPLUDates::CPLUDates()
  : CPLUPageBase(IDD)
{
}

CPLUDates::~CPLUDates() = default;

EDIT_LIMITS CPLUDates::Limits() const
{
  return GetDocument() ? GetDocument()->GetEditLimits() : EDIT_LIMITS{};
}

// ---- Creation ---------------------------------------------------------------------------

BOOL CPLUDates::OnInitDialog()
{
  BuildControls();
  m_quiet = true;
  CPLUPageBase::OnInitDialog();
  m_quiet = false;
  return TRUE;
}

void CPLUDates::BuildControls()
{
  auto* box = new QGroupBox(QString::fromStdString(GetLangString(13, "dates", 7471)), this);
  auto* grid = new QGridLayout(box);
  for (int date = 0; date < kDates; ++date) {
    const DateControls& controls = kDateControls[date];
    auto* listTitle = new QLabel(QString::fromStdString(GetLangString(13, controls.listKey, controls.listText)), box);
    listTitle->setObjectName(DialogControlName(controls.listTitle));
    auto* offsetTitle =
      new QLabel(QString::fromStdString(GetLangString(13, controls.offsetKey, controls.offsetText)), box);
    offsetTitle->setObjectName(DialogControlName(controls.offsetTitle));
    m_lists[date] = new QComboBox(box);
    m_lists[date]->setObjectName(DialogControlName(controls.list));
    m_edits[date] = new CIntegerEdit(box);
    m_edits[date]->setObjectName(DialogControlName(controls.offset));
    m_edits[date]->setMaximumWidth(80);
    grid->addWidget(listTitle, date * 2, 0);
    grid->addWidget(m_lists[date], date * 2, 1);
    grid->addWidget(offsetTitle, date * 2 + 1, 0);
    grid->addWidget(m_edits[date], date * 2 + 1, 1, Qt::AlignLeft);
    connect(m_lists[date], &QComboBox::currentIndexChanged, this, [this] {
      if (!m_quiet)
        OnTypeChanged();
    });
    connect(m_edits[date], &CIntegerEdit::enChange, this, [this] {
      if (!m_quiet)
        MarkIfEdited();
    });
  }
  grid->setColumnStretch(2, 1);
  auto* layout = new QGridLayout(this);
  layout->addWidget(box, 0, 0);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(1, 1);
}

void CPLUDates::FillLists()
{
  const bool hours = DateHours(Limits());
  const std::string range = GetView() ? GetView()->GetRangeMessage() : GetLangString(4, "errorRange", 6118);
  const bool quiet = m_quiet;
  m_quiet = true;
  for (int date = 0; date < kDates; ++date) {
    m_lists[date]->clear();
    for (const TypeEntry& entry : kTypeEntries)
      m_lists[date]->addItem(QString::fromStdString(hours ? GetLangString(13, entry.hoursKey, entry.hoursText)
                                                          : GetLangString(13, entry.key, entry.text)));
    m_edits[date]->SetErrorMessage(range.c_str());
    const OffsetRange& offsets = RangeOf(m_types[date]);
    m_edits[date]->SetRange(0, offsets.maximum, offsets.validateOnLeaving);
  }
  m_quiet = quiet;
}

// ---- Page contract ------------------------------------------------------------------------

BOOL CPLUDates::OnSetActive()
{
  FillLists();
  m_quiet = true;
  UpdateData(FALSE);
  ApplyEnableRule();
  const BOOL result = CPLUPageBase::OnSetActive();
  m_quiet = false;
  return result;
}

LRESULT CPLUDates::OnWizardNext()
{
  FillLists();
  m_quiet = true;
  UpdateData(FALSE);
  m_quiet = false;
  return 0;
}

void CPLUDates::DoDataExchange(CDataExchange* pDX)
{
  CPLUPageBase::DoDataExchange(pDX);
  for (int date = 0; date < kDates; ++date) {
    pDX->PrepareCtrl(kDateControls[date].list);
    if (pDX->m_bSaveAndValidate) {
      // A type the list does not know stays as the record had it.
      if (m_lists[date]->currentIndex() >= 0)
        m_types[date] = m_lists[date]->currentIndex();
    } else {
      m_lists[date]->setCurrentIndex(m_types[date] < m_lists[date]->count() ? m_types[date] : -1);
    }
  }
  for (int date = 0; date < kDates; ++date) {
    DDX_CIntegerEdit(pDX, static_cast<UINT>(kDateControls[date].offset), m_offsets[date]);
    DDV_CIntegerEditValidate(pDX, static_cast<UINT>(kDateControls[date].offset));
  }
}

void CPLUDates::LoadRecord(const CPLUItem& record)
{
  for (int date = 0; date < kDates; ++date) {
    m_types[date] = record.values.Dates[date].Type;
    m_offsets[date] = record.values.Dates[date].Offset;
    m_lastTypes[date] = m_types[date];
    const OffsetRange& range = RangeOf(m_types[date]);
    m_edits[date]->SetRange(0, range.maximum, range.validateOnLeaving);
  }
  ApplyEnableRule();
}

void CPLUDates::StoreRecord(CPLUItem& record)
{
  bool changed = false;
  for (int date = 0; date < kDates; ++date) {
    SELL_BY_DATE& entry = record.values.Dates[date];
    const auto type = static_cast<BYTE>(m_types[date]);
    const auto offset = static_cast<WORD>(m_offsets[date]);
    changed = changed || entry.Type != type || entry.Offset != offset;
    entry.Type = type;
    entry.Offset = offset;
  }
  if (changed)
    MarkRecordChanged();
}

// ---- Rules --------------------------------------------------------------------------------

void CPLUDates::ApplyEnableRule()
{
  const EDIT_LIMITS limits = Limits();
  const bool quiet = m_quiet;
  m_quiet = true;
  for (int date = 0; date < kDates; ++date) {
    const DateRule rule = RuleFor(limits, date, m_types[date]);
    m_lists[date]->setEnabled(rule.listEnabled);
    m_edits[date]->setEnabled(rule.offsetEnabled);
    if (m_types[date] != m_lastTypes[date]) {
      // An offset means something else under another type.
      m_offsets[date] = 0;
      m_edits[date]->SetLLValue(0, FALSE);
      m_lastTypes[date] = m_types[date];
    }
    m_edits[date]->SetRange(0, rule.maxOffset, rule.validateOnLeaving);
  }
  m_quiet = quiet;
}

void CPLUDates::OnTypeChanged()
{
  if (!UpdateData(TRUE))
    return;
  ApplyEnableRule();
  MarkIfEdited();
}

bool CPLUDates::ControlsDifferFrom(const CPLUItem& record) const
{
  for (int date = 0; date < kDates; ++date) {
    const int index = m_lists[date]->currentIndex();
    if (index >= 0 && index != record.values.Dates[date].Type)
      return true;
    if (m_edits[date]->GetLLValue() != record.values.Dates[date].Offset)
      return true;
  }
  return false;
}

void CPLUDates::MarkIfEdited()
{
  const CPLUItem* record = CurrentRecord();
  if (record && ControlsDifferFrom(*record))
    MarkRecordChanged();
}
