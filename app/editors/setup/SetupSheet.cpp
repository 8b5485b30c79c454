/*
 * Builds the set-up sheet from a table of pages and tells afterwards whether the set-up changed.
 * The constructor records the generation's limits, makes the pages through their rows' functions
 * and adds them in table order; SetupChanged reads the limits again and compares. Pages made here
 * belong to m_pages, while the backup page stays with the caller.
 */
#include "app/editors/setup/SetupSheet.h"

#include "app/editors/setup/CrbBtmplt.h"
#include "app/editors/setup/DeptTemplate.h"
#include "app/editors/setup/DiaInternat.h"
#include "app/editors/setup/EditOptPage.h"
#include "app/editors/setup/LabelSetup.h"
#include "app/editors/setup/PLUTemplate.h"
#include "app/editors/setup/QSeriesBtmplt.h"
#include "app/editors/setup/SetupControls.h"
#include "platform/ddx/DataExchange.h"
#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

template <class T>
std::unique_ptr<CPropertyPage> Make()
{
  return std::make_unique<T>();
}

constexpr CSetupSheet::PageRow kPageRows[] = {
  {"editOptions", &Make<CEditOptPage>},
  {"qSeriesBarcodes", &Make<CQSeriesBtmplt>},
  {"pluTemplate", &Make<CPLUTemplate>},
  {"deptTemplate", &Make<CDeptTemplate>},
  {"corbelBarcodes", &Make<CCrbBtmplt>},
  {"labelSetup", &Make<CLabelSetup>},
  {"international", &Make<CDiaInternat>},
  {"backup", nullptr},
};

} // namespace

std::span<const CSetupSheet::PageRow> CSetupSheet::PageRows() { return kPageRows; }

CSetupSheet::CSetupSheet(CPropertyPage* backupPage, QWidget* parent) : CModalPropertySheet(parent)
{
  setWindowTitle(setup::Text(setup::kTextCategory, "tz418Setup", 6600));
  setObjectName(QStringLiteral("setupSheet"));
  // Taken before any page exists, so that nothing a page does can alter the state SetupChanged
  // compares with.
  m_limitsBefore = setup::GenerationLimits();
  for (const PageRow& row : kPageRows) {
    CPropertyPage* page = backupPage;
    if (row.make) {
      m_pages.push_back(row.make());
      page = m_pages.back().get();
    }
    // Replaces a name the page gave itself: the IDD_1051 of CQSeriesBtmplt becomes
    // qSeriesBarcodes.
    if (page)
      page->setObjectName(QString::fromLatin1(row.name));
    AddPage(page);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  AddButtonRow(buttons, QString::fromStdString(GetLangString(6, "ok", 6556)),
               QString::fromStdString(GetLangString(6, "cancel", 6557)));
}

CSetupSheet::~CSetupSheet()
{
  // Members are destroyed before the base class, so the pages go while the base part of the sheet
  // still exists; they are detached first so that it does not keep hold of them.
  DetachAllPages();
  // The pages go with m_pages; the new-PLU template writes as it goes.
}


CEditOptPage* CSetupSheet::GetEditOptPage() const { return FindPage<CEditOptPage>(); }

bool CSetupSheet::SetupChanged() const
{
  const EDIT_LIMITS after = setup::GenerationLimits();
  if (std::memcmp(&after, &m_limitsBefore, sizeof after) != 0)
    return true;
  const CEditOptPage* options = GetEditOptPage();
  return options && options->CharsetChanged();
}

void CSetupSheet::showEvent(QShowEvent* event)
{
  CModalPropertySheet::showEvent(event);
  if (!m_shown) {
    m_shown = true;
    // On the first show only, so that a size the user chose later is kept. A hint of 500 by 600
    // gives 560 by 600.
    resize(sizeHint().expandedTo(QSize(560, 420)));
  }
}

