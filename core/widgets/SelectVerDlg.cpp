/*
 * Lets the user choose a scale family and one of its data versions. Each constructor turns its
 * starting version into a position in the family's list, then OnInitDialog builds the controls and
 * preselects it. Picking another family refills the version list and preselects that family's
 * stored version. accept turns the chosen position back into an absolute version index, so
 * m_nVersion changes its meaning once OK succeeds.
 */
#include "core/widgets/SelectVerDlg.h"

#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "platform/vertz418/VersionTables.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QString Translated(int category, const char* key, UINT defaultId)
{
  return QString::fromStdString(GetLangString(category, key, defaultId));
}

// The type box offers only the three families; any other stored or given
// type would leave it without a selection and the version list empty.
int KnownScaleType(int scaleType) { return scaleType >= 0 && scaleType <= 2 ? scaleType : 0; }

} // namespace

QString CSelectVerDlg::ControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

CSelectVerDlg::CSelectVerDlg(QWidget* parent) : QDialog(parent)
{
  m_nScaleType = KnownScaleType(RegGetScaleType());
  m_nVersion = GetStoredVersionIndex(m_nScaleType);
  // Set before OnInitDialog, which reads it to choose the OK button's caption.
  m_bStoredDefaults = 1;
  OnInitDialog();
}

CSelectVerDlg::CSelectVerDlg(int versionIndex, int scaleType, QWidget* parent) : QDialog(parent)
{
  m_nScaleType = KnownScaleType(scaleType);
  // Index 12 in a family starting at 10 gives position 2. An index below the family's first gives
  // a negative position, which OnInitDialog shows as no selection.
  m_nVersion = versionIndex - GetFirstVersionIndex(m_nScaleType);
  m_bStoredDefaults = 0;
  OnInitDialog();
}

CSelectVerDlg::~CSelectVerDlg() = default;

int CSelectVerDlg::GetStoredVersionIndex(int scaleType)
{
  // The stored editor versions count from the first Q-series index.
  switch (scaleType) {
  case 1:
    // Adding the first Q index makes the stored number absolute; subtracting this family's first
    // index makes it a position. If Q starts at 2 and HN at 10, a stored 9 is absolute 11 and
    // position 1.
    return RegGetHNSeriesEditorIndex() + GetFirstQseriesVersionIndex() - GetFirstHNseriesVersionIndex();
  case 2:
    return RegGetLKSeriesEditorIndex() + GetFirstQseriesVersionIndex() - GetFirstLKseriesVersionIndex();
  default:
    return RegGetQSeriesEditorIndex();
  }
}

void CSelectVerDlg::LoadVersionList(QComboBox* box, int scaleType)
{
  if (!box)
    return;
  box->clear();
  const int first = GetFirstVersionIndex(scaleType);
  const int last = GetLastVersionIndex(scaleType);
  if (first < 0)
    return;
  for (int index = first; index <= last; ++index) {
    const char* text = GetAVersionShort(index, VERTYPE_VERSION);
    // A null text still adds a blank entry: accept computes the version from the position, so a
    // skipped entry would shift the later ones.
    box->addItem(QString::fromLatin1(text ? text : ""));
  }
}

void CSelectVerDlg::LoadScaleTypeList(QComboBox* box)
{
  if (!box)
    return;
  // The order matters, because an entry's position is used directly as the scale type.
  box->addItem(QStringLiteral("Q series"));
  box->addItem(QStringLiteral("HN series"));
  box->addItem(QStringLiteral("LK series"));
}

void CSelectVerDlg::OnInitDialog()
{
  setObjectName(QStringLiteral("IDD_%1").arg(IDD));
  setWindowTitle(Translated(16, "selectVersion", 7550));

  m_selectSaveLabel = new QLabel(Translated(16, "selectSave", 7551), this);
  m_selectSaveLabel->setObjectName(ControlName(IDC_SELECT_SAVE_LABEL));
  m_versionBox = new QComboBox(this);
  m_versionBox->setObjectName(ControlName(IDC_VERSION));
  m_selectSaveLabel->setBuddy(m_versionBox);

  m_scaleTypeLabel = new QLabel(Translated(7, "scaleType", 6688), this);
  m_scaleTypeLabel->setObjectName(ControlName(IDC_SCALE_TYPE_LABEL));
  m_scaleTypeBox = new QComboBox(this);
  m_scaleTypeBox->setObjectName(ControlName(IDC_SCALE_TYPE));
  m_scaleTypeLabel->setBuddy(m_scaleTypeBox);

  m_okButton = new QPushButton(m_bStoredDefaults ? Translated(8, "convert", 6752) : Translated(16, "ok", 7552), this);
  m_okButton->setObjectName(ControlName(IDOK));
  m_okButton->setDefault(true);
  m_cancelButton = new QPushButton(Translated(16, "cancel", 7553), this);
  m_cancelButton->setObjectName(ControlName(IDCANCEL));

  auto* grid = new QGridLayout(this);
  grid->addWidget(m_selectSaveLabel, 0, 0);
  grid->addWidget(m_versionBox, 0, 1);
  grid->addWidget(m_scaleTypeLabel, 1, 0);
  grid->addWidget(m_scaleTypeBox, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_okButton);
  buttons->addWidget(m_cancelButton);
  grid->addLayout(buttons, 2, 0, 1, 2);
  grid->setColumnStretch(1, 1);

  // Filled before the range check, which needs its count. Qt selects the first entry added to an
  // empty box, so -1 must be set explicitly to show no selection.
  LoadVersionList(m_versionBox, m_nScaleType);
  // A position outside the list (an index of another family) selects nothing.
  m_versionBox->setCurrentIndex(m_nVersion >= 0 && m_nVersion < m_versionBox->count() ? m_nVersion : -1);
  LoadScaleTypeList(m_scaleTypeBox);
  m_scaleTypeBox->setCurrentIndex(m_nScaleType);
  UpdateOkButton();

  // Only the user's choices count; refilling the lists is not a choice.
  connect(m_scaleTypeBox, &QComboBox::activated, this, &CSelectVerDlg::OnSelChangeScaleType);
  // Unlike activated, this signal also fires when code changes the selection, so the button
  // follows a refill too.
  connect(m_versionBox, &QComboBox::currentIndexChanged, this, &CSelectVerDlg::UpdateOkButton);
  connect(m_okButton, &QPushButton::clicked, this, &CSelectVerDlg::accept);
  connect(m_cancelButton, &QPushButton::clicked, this, &CSelectVerDlg::reject);
}

void CSelectVerDlg::OnSelChangeScaleType(int index)
{
  // The members change only on OK, so Cancel leaves them as they were.
  const int scaleType = KnownScaleType(index);
  LoadVersionList(m_versionBox, scaleType);
  const int position = GetStoredVersionIndex(scaleType);
  m_versionBox->setCurrentIndex(position >= 0 && position < m_versionBox->count() ? position : -1);
  UpdateOkButton();
}

void CSelectVerDlg::UpdateOkButton()
{
  // Without a version chosen, OK would give an index outside the family.
  if (m_okButton)
    m_okButton->setEnabled(m_versionBox->currentIndex() >= 0);
}

void CSelectVerDlg::accept()
{
  // The dialog stays open and the members keep their values.
  if (m_versionBox->currentIndex() < 0)
    return;
  const int scaleType = KnownScaleType(m_scaleTypeBox->currentIndex());
  // Position 3 in a family starting at 10 becomes version 13. The family comes from the box, since
  // m_nScaleType still holds the earlier one.
  m_nVersion = m_versionBox->currentIndex() + GetFirstVersionIndex(scaleType);
  m_nScaleType = scaleType;
  QDialog::accept();
}
