#include "app/editors/product/PLUBarcodes.h"

#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "controls/barcode/BarEditCtrl.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/plu/PluItem.h"
#include "core/app/AppCore.h"
#include "core/barcode/BarcodeDefaults.h"
#include "platform/ddx/DataExchange.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

TZ_IMPLEMENT_DYNCREATE(CPLUBarcodes, CPLUPageBase)

namespace {

// The static titles of the page's controls.
struct Title {
  int id;
  const char* key;
  UINT text;
  int control;
};
constexpr Title kTitles[] = {
  {1452, "barcodeUsage", 7482, CPLUBarcodes::IDC_USAGE},
  {1434, "barcodeFormat", 7483, CPLUBarcodes::IDC_FORMAT},
  {1435, "barcodeNumber", 7484, CPLUBarcodes::IDC_NUMBER},
};

// The usage list by usage; scan only needs the limits to allow it.
struct UsageEntry {
  int usage;
  const char* key;
  UINT text;
  bool needsScanOnly;
};
constexpr UsageEntry kUsageEntries[] = {
  {CPLUBarcodes::kDisabled, "disabled", 7476, false},
  {CPLUBarcodes::kEnabled, "enabled", 7485, false},
  {CPLUBarcodes::kScanOnly, "scanOnly", 7486, true},
};

// The controls a usage leaves open (the template's "Barcode" switch is
// always on, so only the usage closes them).
struct UsageRule {
  int usage;
  bool format;
  bool number;
};
constexpr UsageRule kUsageRules[] = {
  {CPLUBarcodes::kDisabled, false, false},
  {CPLUBarcodes::kEnabled, true, true},
  {CPLUBarcodes::kScanOnly, false, true},
};

// The number edit's usages that replace the record's.
constexpr UINT kSixDigitUsage = 3;
constexpr UINT kArticleOnlyUsage = 4;

bool ScanOnlyAllowed(const EDIT_LIMITS& limits) { return limits.limit19 != 0; }
bool ArticleBarcodes(const EDIT_LIMITS& limits) { return limits.limit20 != 0; }
int BarcodeDigits(const EDIT_LIMITS& limits) { return limits.limit04; }
int MaxBarcodeFormat(const EDIT_LIMITS& limits) { return limits.maxBarcodeFormats ? limits.maxBarcodeFormats : 9; }

} // namespace

CPLUBarcodes::BarcodeRule CPLUBarcodes::RuleFor(const EDIT_LIMITS& limits, int usage)
{
  (void)limits;
  for (const UsageRule& rule : kUsageRules)
    if (rule.usage == usage)
      return {true, rule.format, rule.number};
  return {true, true, true};
}

UINT CPLUBarcodes::EditUsage(const EDIT_LIMITS& limits, int usage)
{
  if (BarcodeDigits(limits) == 6)
    return kSixDigitUsage;
  if (ArticleBarcodes(limits))
    return kArticleOnlyUsage;
  return static_cast<UINT>(usage);
}

int CPLUBarcodes::DefaultFormat(int scaleType) { return RegGetMachineRef(scaleType); }

CPLUBarcodes::CPLUBarcodes()
  : CPLUPageBase(IDD)
{
}

CPLUBarcodes::~CPLUBarcodes() = default;

EDIT_LIMITS CPLUBarcodes::Limits() const
{
  return GetDocument() ? GetDocument()->GetEditLimits() : EDIT_LIMITS{};
}

// ---- Creation ---------------------------------------------------------------------------

BOOL CPLUBarcodes::OnInitDialog()
{
  BuildControls();
  m_quiet = true;
  CPLUPageBase::OnInitDialog();
  m_quiet = false;
  return TRUE;
}

void CPLUBarcodes::BuildControls()
{
  auto* box = new QGroupBox(QString::fromStdString(GetLangString(13, "barcodes", 7313)), this);
  auto* grid = new QGridLayout(box);
  m_usageList = new QComboBox(box);
  m_usageList->setObjectName(DialogControlName(IDC_USAGE));
  m_formatEdit = new CIntegerEdit(box);
  m_formatEdit->setObjectName(DialogControlName(IDC_FORMAT));
  m_formatEdit->setMaximumWidth(80);
  m_numberEdit = new CBarEditCtrl(box);
  m_numberEdit->setObjectName(DialogControlName(IDC_NUMBER));
  m_numberEdit->setMinimumWidth(160);
  int row = 0;
  for (const Title& title : kTitles) {
    auto* label = new QLabel(QString::fromStdString(GetLangString(13, title.key, title.text)), box);
    label->setObjectName(DialogControlName(title.id));
    grid->addWidget(label, row, 0);
    QWidget* control = title.control == IDC_USAGE    ? static_cast<QWidget*>(m_usageList)
                       : title.control == IDC_FORMAT ? static_cast<QWidget*>(m_formatEdit)
                                                     : static_cast<QWidget*>(m_numberEdit);
    grid->addWidget(control, row++, 1, Qt::AlignLeft);
  }
  grid->setColumnStretch(2, 1);
  auto* layout = new QGridLayout(this);
  layout->addWidget(box, 0, 0);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(1, 1);

  connect(m_usageList, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_quiet)
      OnUsageChanged();
  });
  connect(m_formatEdit, &CIntegerEdit::enChange, this, [this] {
    if (!m_quiet)
      OnFormatChanged();
  });
  // The edit types by setting its text; only a text unlike the loaded one counts.
  connect(m_numberEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_quiet && text != m_loadedText) {
      m_numberTouched = true;
      MarkIfEdited();
    }
  });
}

void CPLUBarcodes::FillList()
{
  const EDIT_LIMITS limits = Limits();
  const bool quiet = m_quiet;
  m_quiet = true;
  m_usageList->clear();
  for (const UsageEntry& entry : kUsageEntries)
    if (!entry.needsScanOnly || ScanOnlyAllowed(limits))
      m_usageList->addItem(QString::fromStdString(GetLangString(13, entry.key, entry.text)));
  const std::string range = GetView() ? GetView()->GetRangeMessage() : GetLangString(4, "errorRange", 6118);
  m_formatEdit->SetErrorMessage(range.c_str());
  m_formatEdit->SetRange(0, MaxBarcodeFormat(limits), TRUE);
  m_quiet = quiet;
}

// ---- Page contract ------------------------------------------------------------------------

BOOL CPLUBarcodes::OnSetActive()
{
  FillList();
  m_quiet = true;
  UpdateData(FALSE);
  ApplyEnableRule();
  const BOOL result = CPLUPageBase::OnSetActive();
  ApplyEnableRule();
  m_quiet = false;
  return result;
}

LRESULT CPLUBarcodes::OnWizardNext()
{
  FillList();
  m_quiet = true;
  UpdateData(FALSE);
  m_quiet = false;
  return 0;
}

void CPLUBarcodes::DoDataExchange(CDataExchange* pDX)
{
  CPLUPageBase::DoDataExchange(pDX);
  pDX->PrepareCtrl(IDC_USAGE);
  if (pDX->m_bSaveAndValidate) {
    // A usage the list does not offer stays as the record had it.
    if (m_usageList->currentIndex() >= 0)
      m_usage = m_usageList->currentIndex();
  } else {
    m_usageList->setCurrentIndex(m_usage < m_usageList->count() ? m_usage : -1);
  }
  DDX_CIntegerEdit(pDX, IDC_FORMAT, m_format);
  DDV_CIntegerEditValidate(pDX, IDC_FORMAT);
}

void CPLUBarcodes::LoadRecord(const CPLUItem& record)
{
  const EDIT_LIMITS limits = Limits();
  m_usage = record.values.BarcodeEnabled;
  m_format = record.values.BarcodeFormat;
  m_numberTouched = false;
  const int templateNumber = m_format != 0 ? static_cast<int>(m_format) : DefaultFormat(limits.scaleType);
  m_numberEdit->SetBarcode(plu::ProductOf(record.values.PLUNumber), record.values.BarcodeNumber,
                           EditUsage(limits, m_usage), static_cast<UINT>(templateNumber), limits.scaleType);
  m_loadedText = m_numberEdit->text();
}

void CPLUBarcodes::StoreRecord(CPLUItem& record)
{
  const auto usage = static_cast<BYTE>(m_usage);
  const auto format = static_cast<BYTE>(m_format);
  // The edit lays the number out on its template, which need not give back a
  // number it did not make: an untouched number stays as the record had it.
  const ULONGLONG number = m_numberTouched ? m_numberEdit->GetBarcode() : record.values.BarcodeNumber;
  const bool changed = record.values.BarcodeEnabled != usage || record.values.BarcodeFormat != format ||
                       record.values.BarcodeNumber != number;
  record.values.BarcodeEnabled = usage;
  record.values.BarcodeFormat = format;
  record.values.BarcodeNumber = number;
  if (changed)
    MarkRecordChanged();
}

// ---- Rules --------------------------------------------------------------------------------

void CPLUBarcodes::ApplyEnableRule()
{
  const BarcodeRule rule = RuleFor(Limits(), m_usage);
  m_usageList->setEnabled(rule.usageEnabled);
  m_formatEdit->setEnabled(rule.formatEnabled);
  m_numberEdit->setEnabled(rule.numberEnabled);
}

void CPLUBarcodes::OnUsageChanged()
{
  if (!UpdateData(TRUE))
    return;
  m_quiet = true;
  m_numberEdit->SetUsage(m_usage == kDisabled ? 0 : EditUsage(Limits(), m_usage));
  m_quiet = false;
  m_numberTouched = true;
  ApplyEnableRule();
  MarkIfEdited();
}

void CPLUBarcodes::OnFormatChanged()
{
  if (!UpdateData(TRUE))
    return;
  m_quiet = true;
  m_numberEdit->SetReferenceNumber(
    static_cast<UINT>(m_format != 0 ? static_cast<int>(m_format) : DefaultFormat(Limits().scaleType)));
  m_quiet = false;
  m_numberTouched = true;
  MarkIfEdited();
}

void CPLUBarcodes::MarkIfEdited()
{
  const CPLUItem* record = CurrentRecord();
  if (!record)
    return;
  const int usage = m_usageList->currentIndex();
  if ((usage >= 0 && usage != record->values.BarcodeEnabled) ||
      m_formatEdit->GetLLValue() != record->values.BarcodeFormat ||
      (m_numberTouched && m_numberEdit->GetBarcode() != record->values.BarcodeNumber))
    MarkRecordChanged();
}
