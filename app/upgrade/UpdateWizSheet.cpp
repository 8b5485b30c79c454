#include "app/upgrade/UpdateWizSheet.h"

#include "app/upgrade/Upgrade1.h"
#include "app/upgrade/Upgrade2.h"
#include "app/upgrade/Upgrade3.h"
#include "app/upgrade/UpgradeTftp.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString Lang(int category, const char* key, UINT id)
{
  return QString::fromStdString(GetLangString(category, key, id));
}

} // namespace

CUpdateWizSheet::CUpdateWizSheet(const QString& caption, QWidget* parent, int firstPage)
  : QDialog(parent), m_page1(nullptr), m_page2(nullptr), m_page3(nullptr), m_firstPage(firstPage)
{
  setWindowTitle(caption);
  setObjectName(QStringLiteral("CUpdateWizSheet"));
  m_page1 = new CUpgrade1(this);
  m_page2 = new CUpgrade2(this);
  m_page3 = new CUpgrade3(this);
  m_stack = new QStackedWidget(this);
  for (CPropertyPage* page : {static_cast<CPropertyPage*>(m_page1), static_cast<CPropertyPage*>(m_page2),
                              static_cast<CPropertyPage*>(m_page3)})
    m_stack->addWidget(page);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (int id : {int(ID_WIZBACK), int(ID_WIZNEXT), int(ID_WIZFINISH), 2}) {
    auto* button = new QPushButton(this);
    button->setObjectName(DialogControlName(id));
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_stack, 1);
  layout->addLayout(buttons);
  connect(Button(ID_WIZBACK), &QPushButton::clicked, this, [this] { PressBack(); });
  connect(Button(ID_WIZNEXT), &QPushButton::clicked, this, [this] { PressNext(); });
  connect(Button(ID_WIZFINISH), &QPushButton::clicked, this, [this] { PressFinish(); });
  connect(Button(2), &QPushButton::clicked, this, [this] { reject(); });
  Button(ID_WIZFINISH)->hide();

  m_nTftpReady = CheckTftpServer();
}

CUpdateWizSheet::~CUpdateWizSheet()
{
  // The pages go first: the upgrade tree pointer refers into page 1.
  m_pScaleTree = nullptr;
  m_pBootTree = nullptr;
  m_pAppTree = nullptr;
  delete m_page3;
  delete m_page2;
  delete m_page1;
}

int CUpdateWizSheet::CheckTftpServer()
{
  // A server that runs is used as it is; else its program must be installed.
  if (upgrade::IsTftpServerRunning() || upgrade::IsTftpProgramPresent())
    return 1;
  TzMessageBox(GetLangString(3, "cantFindTftp", 5548), TZ_MB_OK);
  return 0;
}

int CUpdateWizSheet::DoModal()
{
  if (!m_nTftpReady)
    return 0;
  if (!m_initialised)
    OnInitDialog();
  return exec();
}

QPushButton* CUpdateWizSheet::Button(int id) const
{
  return findChild<QPushButton*>(DialogControlName(id), Qt::FindDirectChildrenOnly);
}

BOOL CUpdateWizSheet::OnInitDialog()
{
  m_initialised = true;
  const struct {
    int id;
    QString text;
  } labels[] = {
    {ID_WIZBACK, QStringLiteral("< &") + Lang(17, "back", 7658)},
    {ID_WIZNEXT, QStringLiteral("&") + Lang(17, "next", 7657) + QStringLiteral(" >")},
    {ID_WIZFINISH, QStringLiteral("&") + Lang(17, "next", 7657) + QStringLiteral(" >")},
    {2, QStringLiteral("&") + Lang(17, "cancel", 7653)},
  };
  for (const auto& label : labels) {
    if (QPushButton* button = Button(label.id)) {
      button->setText(label.text);
      button->setMinimumWidth(button->sizeHint().width() + 25);
    }
  }
  ShowPage(std::clamp(m_firstPage, 0, 2));
  return TRUE;
}

CPropertyPage* CUpdateWizSheet::GetPage(int index) const
{
  switch (index) {
  case 0: return m_page1;
  case 1: return m_page2;
  case 2: return m_page3;
  default: return nullptr;
  }
}

void CUpdateWizSheet::SetWizardButtons(DWORD flags)
{
  Button(ID_WIZBACK)->setEnabled((flags & PSWIZB_BACK) != 0);
  const bool finish = (flags & PSWIZB_FINISH) != 0;
  Button(ID_WIZFINISH)->setVisible(finish);
  Button(ID_WIZFINISH)->setEnabled(finish);
  Button(ID_WIZNEXT)->setVisible(!finish);
  Button(ID_WIZNEXT)->setEnabled((flags & PSWIZB_NEXT) != 0);
}

void CUpdateWizSheet::ShowPage(int index)
{
  CPropertyPage* page = GetPage(index);
  if (!page)
    return;
  m_activeIndex = index;
  m_stack->setCurrentWidget(page);
  page->InitDialog();
  page->OnSetActive();
}

void CUpdateWizSheet::SetActivePage(int index)
{
  ShowPage(index);
}

bool CUpdateWizSheet::PressNext()
{
  auto* page = static_cast<CUpgradePage*>(GetPage(m_activeIndex));
  if (!page || m_activeIndex >= 2 || page->OnWizardNext() == -1 || !page->OnKillActive())
    return false;
  ShowPage(m_activeIndex + 1);
  return true;
}

bool CUpdateWizSheet::PressBack()
{
  auto* page = static_cast<CUpgradePage*>(GetPage(m_activeIndex));
  if (!page || m_activeIndex <= 0 || page->OnWizardBack() == -1 || !page->OnKillActive())
    return false;
  ShowPage(m_activeIndex - 1);
  return true;
}

bool CUpdateWizSheet::PressFinish()
{
  auto* page = static_cast<CUpgradePage*>(GetPage(m_activeIndex));
  if (!page || !page->OnWizardFinish())
    return false;
  accept();
  return true;
}
