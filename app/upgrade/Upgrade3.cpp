/*
 * Turns the choices held in the sheet into a summary and then starts the work. OnSetActive()
 * builds the text and decides whether the weight question or the unsupported notice is shown.
 * OnWizardFinish() puts the weight choice into the sheet and runs the upgrade dialog modally,
 * which reads it from there. A warning count shared with OnKillActive() makes Finish stop once at
 * the notice when both conditions hold.
 */
#include "app/upgrade/Upgrade3.h"

#include "app/upgrade/FirmwareNumbers.h"
#include "app/upgrade/UpdateWizSheet.h"
#include "app/upgrade/UpgradeDlg.h"
#include "app/upgrade/UpgradeTftp.h"
#include "core/app/AppCore.h"
#include "core/widgets/WtCnvDlg.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Lang(int category, const char* key, UINT id)
{
  return QString::fromStdString(GetLangString(category, key, id));
}

} // namespace

// A radio's index is also its group id and the weight choice, so checkedId() can be stored
// unchanged.
CUpgrade3::CUpgrade3(CUpdateWizSheet* sheet)
  : CUpgradePage(1039, sheet), m_nWeightChoice(CWtCnvDlg::IsCentalMarket() ? 1 : 0)
{
  SetCaption(Lang(21, "gettingReady", 7900));
  m_summaryLabel = new QLabel(this);
  m_summaryLabel->setObjectName(DialogControlName(1449));
  m_summary = new QPlainTextEdit(this);
  m_summary->setObjectName(DialogControlName(1309));
  m_summary->setReadOnly(true);
  m_prompt = new QLabel(this);
  m_prompt->setObjectName(DialogControlName(1629));
  m_prompt->setWordWrap(true);
  m_group = new QButtonGroup(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_summaryLabel);
  layout->addWidget(m_summary, 1);
  layout->addWidget(m_prompt);
  for (int i = 0; i < 3; ++i) {
    m_radios[i] = new QRadioButton(this);
    m_radios[i]->setObjectName(DialogControlName(1630 + i));
    m_group->addButton(m_radios[i], i);
    layout->addWidget(m_radios[i]);
  }
  m_runUpgrade = [](CUpgradeDlg& dialog) { return dialog.DoModal(); };
}

BOOL CUpgrade3::OnInitDialog()
{
  m_summaryLabel->setText(Lang(21, "upgradeSummary", 7901));
  m_prompt->setText(Lang(4, "wtCnvPrompt", 6136));
  m_radios[0]->setText(Lang(4, "wtMetric", 6137));
  m_radios[1]->setText(Lang(4, "wtCental", 6138));
  m_radios[2]->setText(Lang(7, "avoir", 6604));
  return CPropertyPage::OnInitDialog();
}

// checkedId() is -1 when no radio is checked, which the max turns into choice 0. On loading, a
// choice outside 0 to 2 leaves the radios untouched.
void CUpgrade3::DoDataExchange(CDataExchange* pDX)
{
  if (pDX->m_bSaveAndValidate) {
    m_nWeightChoice = std::max(0, m_group->checkedId());
  } else if (m_nWeightChoice >= 0 && m_nWeightChoice < 3) {
    m_radios[m_nWeightChoice]->setChecked(true);
  }
}

void CUpgrade3::ShowPrompt(const QString& text, bool radios)
{
  m_prompt->setText(text);
  m_prompt->setVisible(true);
  for (QRadioButton* radio : m_radios)
    radio->setVisible(radios);
}

// Hides everything first, so nothing stays from an earlier visit. The weight question wins when
// both flags are set; the notice then comes from OnWizardFinish().
void CUpgrade3::UpdateWeightControls()
{
  m_prompt->setVisible(false);
  for (QRadioButton* radio : m_radios)
    radio->setVisible(false);
  if (!m_wizSheet || !m_wizSheet->m_bBackupRestore)
    return;
  if (m_wizSheet->m_byWeightConversion)
    ShowPrompt(Lang(4, "wtCnvPrompt", 6136), true);
  else if (m_wizSheet->m_byUnsupported)
    ShowPrompt(Lang(4, "unsupportedVersion", 6139), false);
}

BOOL CUpgrade3::OnSetActive()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  UpdateWeightControls();
  // Multiplying before dividing keeps the fraction: a width of 7 gives 175 / 4 = 43 pixels, where
  // 7 * 6 would give 42.
  m_summary->setTabStopDistance(QFontMetrics(m_summary->font()).averageCharWidth() * 25 / 4);
  QString text;
  if (m_wizSheet) {
    for (int family = 0; family < 3; ++family) {
      const QStringList& lines = m_wizSheet->m_summary[std::size_t(family)];
      if (lines.isEmpty())
        continue;
      text += QString::fromLatin1(upgrade::kFamilyNames[family]) + QStringLiteral("\r\n");
      for (const QString& line : lines)
        text += QStringLiteral("\t") + line;
      text += QStringLiteral("\r\n");
    }
    const QString enabled = Lang(4, "enabled", 6081);
    const QString disabled = Lang(4, "disabled", 6082);
    const QString source = m_wizSheet->m_strDataSource.empty()
                             ? Lang(4, "notSelected", 6076)
                             : QString::fromStdString(m_wizSheet->m_strDataSource);
    text += Lang(4, "dataSource", 6068) + QStringLiteral("\t\t- ") + source + QStringLiteral("\r\n");
    text += Lang(4, "backupProg", 6083) + QStringLiteral("\t\t- ") +
            (m_wizSheet->m_bBackupProgram ? enabled : disabled) + QStringLiteral("\r\n");
    text += Lang(4, "backuprestoreData", 6084) + QStringLiteral("\t\t- ") +
            (m_wizSheet->m_bBackupRestore ? enabled : disabled);
    m_wizSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  }
  m_strSummary = text;
  // The edit shows the lines without their carriage returns.
  m_summary->setPlainText(QString(text).remove(QLatin1Char('\r')));
  QApplication::restoreOverrideCursor();
  return CPropertyPage::OnSetActive();
}

BOOL CUpgrade3::OnKillActive()
{
  // Once Finish has put the notice in place of the weight question, the first attempt to leave
  // only brings the question back and lowers the count.
  if (m_nWarnings > 0) {
    --m_nWarnings;
    ShowPrompt(Lang(4, "wtCnvPrompt", 6136), true);
    return FALSE;
  }
  return CPropertyPage::OnKillActive();
}

BOOL CUpgrade3::StartTftpServer()
{
  std::string error;
  if (upgrade::StartTftpServer(error))
    return TRUE;
  TzLog("TFTP server: " + error);
  TzMessageBox(GetLangString(3, "tftpUtilFailed", 5549), TZ_MB_OK);
  return FALSE;
}

BOOL CUpgrade3::OnWizardFinish()
{
  if (!m_wizSheet)
    return FALSE;
  // With the count at 0 the notice is shown and Finish refused; the next press finds 1 and goes
  // on. A failed server start keeps the count, so the notice is not repeated.
  if (m_wizSheet->m_byWeightConversion && m_wizSheet->m_byUnsupported && m_nWarnings == 0) {
    ShowPrompt(Lang(4, "unsupportedVersion", 6139), false);
    ++m_nWarnings;
    return FALSE;
  }
  if (!StartTftpServer())
    return FALSE;
  m_nWarnings = 0;
  if (!UpdateData(TRUE))
    return FALSE;
  // Must follow UpdateData(), which reads the radios, and precede the dialog, which hands this
  // value to each worker it creates.
  m_wizSheet->m_dwWeightConversion = static_cast<DWORD>(CWtCnvDlg::GetDecodedConversion(m_nWeightChoice));
  int scalesPresent = 0;
  int finished = 0;
  int result = QDialog::Rejected;
  {
    // The results are read before the block ends, because the dialog's destructor then stops its
    // workers.
    CUpgradeDlg dialog(m_wizSheet);
    result = m_runUpgrade(dialog);
    scalesPresent = dialog.ScalesPresent();
    finished = dialog.IsFinished();
  }
  if (result != QDialog::Rejected)
    return TRUE;
  if (m_wizSheet->isHidden())
    m_wizSheet->show();
  // CloseAsCancel() ends a completed run with Rejected too, so these values tell the cases apart:
  // a finished run or an empty scale list goes back to page 0, a cancel midway stays here.
  if (scalesPresent == 0 || finished == 1)
    m_wizSheet->SetActivePage(0);
  return FALSE;
}
