#include "app/editors/setup/QSeriesBtmplt.h"

#include "app/editors/setup/SetupControls.h"
#include "controls/barcode/BarcodeCombo.h"
#include "controls/barcode/BarcodeSelect.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/barcode/BarcodeDefaults.h"
#include "platform/ddx/DataExchange.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

TZ_IMPLEMENT_DYNCREATE(CQSeriesBtmplt, CPropertyPage)

namespace qseriesbtmplt {

constexpr int kTitleId = 1458;
constexpr int kTypesLabelId = 1364;
constexpr int kMachineRefLabelId = 1469;
constexpr int kFormatRow = 1;

// The limits of the family's editor generation. The page keeps its family
// also when the scale type is changed on the same sheet, so its list, the
// count, the reference shown and the section written all stay one family.
EDIT_LIMITS FamilyLimits(int scaleType)
{
  const int family = scaleType >= 0 && scaleType <= 2 ? scaleType : 0;
  EDIT_LIMITS limits{};
  const CFileConvert generation(RegGetEditorVersionIndex(family), family);
  generation.GetEditorLimits(&limits);
  return limits;
}

} // namespace qseriesbtmplt

CQSeriesBtmplt::CQSeriesBtmplt() : CPropertyPage(IDD), m_scaleType(RegGetScaleType())
{
  SetCaption(setup::Text(setup::kTextCategory, "qSeriesTempTitle", 6668));
  setObjectName(QStringLiteral("IDD_%1").arg(IDD));
}

CQSeriesBtmplt::~CQSeriesBtmplt() = default;

int CQSeriesBtmplt::ModeOfScaleType(int scaleType)
{
  return scaleType == 1 ? 2 : scaleType == 2 ? 3 : 0;
}

BOOL CQSeriesBtmplt::OnInitDialog()
{
  using namespace qseriesbtmplt;
  using setup::kTextCategory;
  m_grid = new QGridLayout(this);
  m_grid->addWidget(setup::MakeLabel(this, kTitleId, kTextCategory, "barcodeTemplates", 6666), 0, 0, 1, 3);
  m_captionText = setup::Text(kTextCategory, "barcodeFormatNumber", 6669);
  m_caption = setup::MakeLabel(this, IDC_CAPTION, kTextCategory, "barcodeFormatNumber", 6669);
  m_grid->addWidget(m_caption, kFormatRow, 0);
  m_restore = new QPushButton(setup::Text(kTextCategory, "restoreDefaults", 6674), this);
  m_restore->setObjectName(DialogControlName(IDC_RESTORE));
  m_grid->addWidget(m_restore, kFormatRow, 2);
  connect(m_restore, &QPushButton::clicked, this, &CQSeriesBtmplt::OnRestoreDefaults);

  m_grid->addWidget(setup::MakeLabel(this, kTypesLabelId, kTextCategory, "barcodeTypes", 6617), 2, 0);
  m_types = new CBarcodeSelect(this);
  m_types->setObjectName(DialogControlName(IDC_TYPES));
  m_grid->addWidget(m_types, 2, 1);
  connect(m_types, &QComboBox::currentIndexChanged, this, &CQSeriesBtmplt::OnTypeChosen);

  m_grid->addWidget(setup::MakeLabel(this, kMachineRefLabelId, kTextCategory, "machineRef", 6680), 3, 0);
  m_machineRefEdit = new CIntegerEdit(this);
  m_machineRefEdit->setObjectName(DialogControlName(IDC_MACHINE_REF));
  m_machineRefEdit->setMaximumWidth(80);
  m_machineRefEdit->SetErrorMessage(GetLangString(4, "errorRange", 6118).c_str());
  m_grid->addWidget(m_machineRefEdit, 3, 1, Qt::AlignLeft);
  m_grid->setColumnStretch(1, 1);
  m_grid->setRowStretch(4, 1);

  m_machineRef = RegGetMachineRef(m_scaleType);
  return CPropertyPage::OnInitDialog();
}

void CQSeriesBtmplt::MakeFormatList()
{
  // A list made for another count goes first; going, it stores what the
  // user changed if its check passed, as it would when the sheet closes.
  delete m_formats;
  m_formats = new CBarcodeCombo(this);
  m_formats->setObjectName(DialogControlName(IDC_FORMATS));
  m_formats->SetErrorMsg(GetLangString(setup::kTextCategory, "error", 6677));
  m_grid->addWidget(m_formats, qseriesbtmplt::kFormatRow, 1);
  connect(m_formats, &CBarcodeCombo::selChange, this, &CQSeriesBtmplt::OnFormatSelected);
  m_formats->Create(ModeOfScaleType(m_scaleType), m_formatCount, m_typeCount, IDC_RESTORE);
  setTabOrder(m_formats, m_restore);
}

BOOL CQSeriesBtmplt::OnSetActive()
{
  const EDIT_LIMITS limits = qseriesbtmplt::FamilyLimits(m_scaleType);
  const int count = limits.maxBarcodeFormats;
  m_typeCount = limits.barcodeTypeCount;
  m_machineRefEdit->SetRange(1, std::max(count, 1), FALSE);
  // Shown again for the same count, the list keeps the user's edits.
  if (!m_formats || count != m_formatCount) {
    m_formatCount = count;
    // 0, or a format this generation does not have, shows the first format:
    // the edit could not hold it, and would cut it to its digits.
    if (m_machineRef < 1 || m_machineRef > std::max(count, 1))
      m_machineRef = barcodesettings::kDefaultMachineRef;
    m_machineRefEdit->SetValue(m_machineRef, FALSE);
    // Filling the type list is no choice of the user's.
    m_showingType = true;
    m_types->Create(m_scaleType);
    m_showingType = false;
    MakeFormatList();
  }
  return CPropertyPage::OnSetActive();
}

void CQSeriesBtmplt::OnFormatSelected()
{
  const int number = m_formats->GetReferenceNumber();
  if (number < 0)
    return;
  m_showingType = true;
  m_types->SelectType(m_formats->GetSelectedType());
  m_showingType = false;
  m_caption->setText(QString::asprintf("%s %2d", m_captionText.toUtf8().constData(), number));
}

void CQSeriesBtmplt::OnTypeChosen()
{
  if (m_showingType || !m_formats)
    return;
  const int type = m_types->GetTypeSelected();
  if (type >= 0 && type != m_formats->GetSelectedType())
    m_formats->SetType(type);
}

void CQSeriesBtmplt::OnRestoreDefaults()
{
  if (m_formats)
    m_formats->SetDefaults();
  m_machineRefEdit->SetValue(barcodesettings::kDefaultMachineRef, FALSE);
}

void CQSeriesBtmplt::DoDataExchange(CDataExchange* pDX)
{
  CPropertyPage::DoDataExchange(pDX);
  DDX_CIntegerEdit(pDX, IDC_MACHINE_REF, m_machineRef);
  DDV_CIntegerEditValidate(pDX, IDC_MACHINE_REF);
  // An empty list (a generation without formats) has nothing to check or keep.
  if (m_formats && m_formats->count() > 0)
    DDV_CBarComboValidate(pDX, IDC_FORMATS);
}

void CQSeriesBtmplt::OnOK()
{
  RegSetMachineRef(m_scaleType, m_machineRef);
  CPropertyPage::OnOK();
}
