/*
 * Shows the alert slots of the system settings in a grid and writes them back to the shared
 * record. LoadGrid fills the grid from the record and ReadGrid copies the rows back. The page
 * calls ReadGrid after an accepted edit and before it is left, prints, deletes a row or hands over
 * its values, so that the record holds what the user sees. m_quiet is set while code fills cells,
 * so that OnGridEndEdit ignores notifications meanwhile. Without settings, loading and reading do
 * nothing.
 */
#include "app/editors/system/AlertDetails.h"

#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/NutriDefGrid.h"
#include "app/editors/system/SystemDoc.h"
#include "controls/grid/GridCell.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TZ_IMPLEMENT_DYNCREATE(CAlertDetails, CObject)

namespace {

constexpr int kAlertCategory = 27;
constexpr int kAlertHeaderRow = 0;
constexpr int kMostAlertLimit = 9999;

struct AlertColumnRule {
  const char* key;
  UINT textId;
  UINT format;
  UINT type;
};
// Indexed by column number, so the order here is the order of the columns. The type of the limit
// column is only a start: FillRow sets it again for the alert in the row.
constexpr AlertColumnRule kAlertColumnRules[] = {
  {"alertNumber", 8632, DT_GRID_CENTER, GVET_NOEDIT},
  {"description", 8633, 0u, GVET_LISTBOX},
  {"status", 8634, DT_GRID_RIGHT, GVET_LISTBOX},
  {"triggerLimit", 8635, DT_GRID_RIGHT, GVET_INTEDIT},
};

// The position is the stored value: FillRow selects entry 1 for a non-zero status and ReadGrid
// stores the selected index, so disabled must stay first.
std::vector<std::string> StatusNames()
{
  return {GetLangString(kAlertCategory, "disabled", 8664), GetLangString(kAlertCategory, "enabled", 8665)};
}

} // namespace

CAlertDetails::CAlertDetails() : CAlertPageBase(this, CSystemDoc::kAlertPage), m_grid(0, 0, 0, 0, this) {}

CAlertDetails::~CAlertDetails()
{
  // Another page may have registered itself since; only this page's own entry is taken back.
  if (m_pSettings && m_pSettings->AlertPage() == this)
    m_pSettings->SetAlertPage(nullptr);
}

QPushButton* CAlertDetails::Button(int id) const
{
  return id == IDC_DELETE ? m_btnDelete : id == IDC_RESET ? m_btnReset : id == IDC_PRINT ? m_btnPrint : nullptr;
}

void CAlertDetails::OnPageCreated()
{
  if (FindSettings())
    m_pSettings->SetAlertPage(this);
  m_grid.Create(QRect(), this, IDC_GRID);
  m_btnDelete = MakeButton(IDC_DELETE, QString::fromStdString(GetLangString(kAlertCategory, "delete", 8636)));
  m_btnReset = MakeButton(IDC_RESET, QString::fromStdString(GetLangString(kAlertCategory, "reset", 8609)));
  m_btnPrint = MakeButton(IDC_PRINT, QString::fromStdString(GetLangString(kAlertCategory, "print", 8608)));
  auto* layout = new QVBoxLayout(this);
  // The grid is a member as well as a child widget. Members are destroyed before QWidget deletes
  // its children, and the grid then leaves the child list, so it is not deleted twice.
  layout->addWidget(&m_grid, 1);
  layout->addLayout(ButtonRow({m_btnDelete, m_btnPrint, m_btnReset}));
  connect(m_btnDelete, &QPushButton::clicked, this, &CAlertDetails::OnDelete);
  connect(m_btnReset, &QPushButton::clicked, this, [this] { OnReset(); });
  connect(m_btnPrint, &QPushButton::clicked, this, &CAlertDetails::OnPrintReport);
  connect(&m_grid, &CGridCtrl::gridNotify, this, [this](int row, int column, int code) {
    if (code == GVN_ENDLABELEDIT)
      OnGridEndEdit(row, column);
  });
  SetupGrid();
  LoadGrid();
}

BOOL CAlertDetails::OnSetActive()
{
  LoadGrid();
  ShowActivePage();
  return TRUE;
}

BOOL CAlertDetails::OnKillActive()
{
  // While the grid is locked, leaving the page is refused and the record stays as it is.
  if (m_grid.IsGridLocked())
    return FALSE;
  ReadGrid();
  return TRUE;
}

void CAlertDetails::SettingsLoaded()
{
  LoadGrid();
  ShowFileName();
}

// ---- Grid ------------------------------------------------------------------------------------

void CAlertDetails::SetupGrid()
{
  m_grid.SetColumnCount(kColumns);
  m_grid.SetFixedRowCount(1);
  m_grid.SetEditable(true);
  for (int column = 0; column < kColumns; ++column) {
    m_grid.SetItemText(kAlertHeaderRow, column, GetLangString(kAlertCategory, kAlertColumnRules[column].key,
                                                        kAlertColumnRules[column].textId));
    m_grid.SetItemFormat(kAlertHeaderRow, column, DT_GRID_CENTER | DT_GRID_VCENTER | DT_GRID_SINGLELINE);
  }
}

void CAlertDetails::FillRow(int row, WORD number, BYTE status, WORD limit)
{
  for (int column = 0; column < kColumns; ++column) {
    m_grid.SetItemFormat(row, column, kAlertColumnRules[column].format | DT_GRID_VCENTER | DT_GRID_SINGLELINE);
    m_grid.SetCellType(row, column, kAlertColumnRules[column].type);
  }
  m_grid.SetItemText(row, kNumberColumn, number != 0 ? std::to_string(number) : std::string(kEmptySlot));
  m_grid.SetItemText(row, kDescriptionColumn, m_pSettings ? m_pSettings->GetAlertName(number) : std::string());
  m_grid.SetCurSelComboList(row, kStatusColumn, status != 0 ? 1 : 0);
  // A filled slot takes a limit from 1 to 9999; an empty one may also hold 0.
  m_grid.SetIntegerItem(row, kLimitColumn, number != 0 ? 1 : 0, kMostAlertLimit, 0);
  m_grid.SetIntEditError(row, kLimitColumn, GetLangString(4, "errorRange", 6118));
  m_grid.SetItemInt(row, kLimitColumn, limit);
  // Events report at once: their limit is fixed.
  const bool fixed = number < kFirstCountedAlert;
  // Set both ways because choosing another alert refills the same row: a row that held a fixed
  // alert must become editable for a counted one, and the other way round.
  m_grid.SetCellType(row, kLimitColumn, fixed ? GVET_NOEDIT : GVET_INTEDIT);
  m_grid.GrayBkItem(row, kLimitColumn, fixed);
}

void CAlertDetails::LoadGrid()
{
  if (!m_pSettings)
    return;
  m_quiet = true;
  const int count = m_pSettings->GetAlertCount();
  m_grid.SetRowCount(count + 1);
  std::vector<std::string> names;
  std::vector<DWORD> numbers;
  // Starts at 1 because number 0 stands for an empty slot. Unnamed numbers are skipped, so a list
  // position is not an alert number: with names for 1 and 3 only, position 1 means alert 3, which
  // is why the numbers go along with the names.
  for (int number = 1; number < CEmailAlertDoc::kNameCount; ++number)
    if (const std::string name = m_pSettings->GetAlertName(number); !name.empty()) {
      names.push_back(name);
      numbers.push_back(static_cast<DWORD>(number));
    }
  m_grid.SetComboList(-1, kDescriptionColumn, names, numbers);
  m_grid.SetComboList(-1, kStatusColumn, StatusNames());
  const sysdata::COMBINED_DETAILS& record = m_pSettings->Record();
  for (int row = 1; row <= count; ++row) {
    const sysdata::ALERT_SETUP_STRUC& slot = record.alerts[row - 1];
    FillRow(row, slot.alertNumber, slot.status, slot.triggerLimit);
  }
  for (int column = 0; column < kColumns; ++column)
    m_grid.AutoSizeColumn(column);
  m_grid.SetModified(false);
  m_grid.ResetScrollBars();
  m_grid.update();
  m_quiet = false;
}

void CAlertDetails::ReadGrid()
{
  if (!m_pSettings)
    return;
  sysdata::COMBINED_DETAILS& record = m_pSettings->Record();
  // Cleared first, so that a slot without a row in the grid does not keep an old alert.
  std::fill(std::begin(record.alerts), std::end(record.alerts), sysdata::ALERT_SETUP_STRUC{});
  // Row 0 is the heading and row 1 belongs to slot 0; the minimum keeps a longer grid within the
  // array.
  const int rows = std::min<int>(m_grid.GetRowCount() - 1, static_cast<int>(sysdata::kAlertSlots));
  for (int row = 1; row <= rows; ++row) {
    sysdata::ALERT_SETUP_STRUC& slot = record.alerts[row - 1];
    const std::string number = m_grid.GetItemText(row, kNumberColumn);
    slot.alertNumber = number == kEmptySlot ? 0 : static_cast<WORD>(std::atoi(number.c_str()));
    slot.status = static_cast<BYTE>(std::max(nutridef::ListSelection(m_grid, row, kStatusColumn), 0));
    slot.triggerLimit = static_cast<WORD>(std::max(m_grid.GetItemInt(row, kLimitColumn), 0));
  }
}

LRESULT CAlertDetails::OnGridEndEdit(int row, int column)
{
  if (m_quiet || !m_pSettings || !m_grid.GetModified(row, column))
    return 0;
  if (column == kDescriptionColumn) {
    // An in-place list leaves its choice as the cell's text.
    DWORD chosen = 0;
    const CGridCell* cell = m_grid.GetCell(row, kDescriptionColumn);
    const int index = nutridef::ListSelection(m_grid, row, kDescriptionColumn);
    if (cell && index >= 0 && index < static_cast<int>(cell->comboData.size()))
      chosen = cell->comboData[static_cast<std::size_t>(index)];
    bool duplicate = false;
    for (int other = 1; other < m_grid.GetRowCount(); ++other)
      if (m_grid.GetItemText(other, kNumberColumn) == std::to_string(chosen))
        duplicate = true;
    m_quiet = true;
    if (duplicate || chosen == 0) {
      // The number column still holds the row's former alert, so the name it had before the edit
      // can be looked up again; an empty slot goes back to a blank description.
      const std::string own = m_grid.GetItemText(row, kNumberColumn);
      m_grid.SetItemText(row, kDescriptionColumn,
                         own == kEmptySlot ? std::string() : m_pSettings->GetAlertName(std::atoi(own.c_str())));
      // The message waits for the event loop, so that the grid finishes its notification before a
      // modal box opens. With the page as context, the call is dropped if the page goes first.
      if (duplicate)
        QTimer::singleShot(0, this, [] {
          TzMessageBox(GetLangString(kAlertCategory, "duplicateAlerts", 8637), TZ_MB_OK | TZ_MB_ICONWARNING);
        });
    } else {
      // A newly chosen alert brings its own default status and limit; what the row held before is
      // replaced.
      const sysdata::ALERT_SETUP_STRUC defaults = m_pSettings->GetAlertDefault(static_cast<int>(chosen));
      FillRow(row, defaults.alertNumber, defaults.status, defaults.triggerLimit);
    }
    m_grid.SetModified(false, row, column);
    m_quiet = false;
    m_grid.update();
    if (duplicate || chosen == 0)
      return 0;
  }
  ReadGrid();
  m_pSettings->SetPageModified(CSystemDoc::kAlertPage, true);
  return 0;
}

void CAlertDetails::OnDelete()
{
  if (!m_pSettings)
    return;
  const CCellID cell = m_grid.GetFocusCell();
  // Besides the heading this rules out an empty grid, so at least one slot exists when count - 1
  // is used as an index below.
  if (cell.row < 1 || cell.row >= m_grid.GetRowCount()) {
    TzMessageBox(GetLangString(3, "noItemsSelected", 5514), TZ_MB_OK | TZ_MB_ICONINFORMATION);
    return;
  }
  if (TzMessageBox(GetLangString(4, "areYouSure", 6001), TZ_MB_YESNO | TZ_MB_ICONQUESTION) != TZ_IDYES)
    return;
  // The rows below move up and an empty slot ends the set: as many rows as before.
  ReadGrid();
  sysdata::ALERT_SETUP_STRUC* slots = m_pSettings->Record().alerts;
  const int count = m_pSettings->GetAlertCount();
  // With 5 slots and row 2 in focus, slots 2 to 4 move to 1 to 3 and slot 4 is emptied. The ranges
  // overlap, which std::copy allows here because the target starts before the source. For the last
  // row there is nothing to move and only the clearing takes place.
  std::copy(slots + cell.row, slots + count, slots + cell.row - 1);
  slots[count - 1] = sysdata::ALERT_SETUP_STRUC{};
  LoadGrid();
  m_pSettings->SetPageModified(CSystemDoc::kAlertPage, true);
}

// ---- Saving ------------------------------------------------------------------------------------

bool CAlertDetails::TakeValues()
{
  ReadGrid();
  return true;
}

LRESULT CAlertDetails::OnResetEditor()
{
  if (m_pSettings)
    m_pSettings->Reset();
  return 1;
}

void CAlertDetails::OnPrintReport()
{
  if (!m_pSettings || m_grid.IsGridLocked())
    return;
  ReadGrid();
  m_pSettings->Print();
}

bool CAlertDetails::OnPrintCommand()
{
  // The command counts as handled even when a locked grid kept the report from printing.
  OnPrintReport();
  return true;
}

bool CAlertDetails::event(QEvent* event)
{
  // A message the dispatcher takes ends here; only the others reach QWidget.
  return DispatchAppMessage(event) || QWidget::event(event);
}
