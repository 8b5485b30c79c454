/*
 * Shows one grid row per nutrient definition and moves the amounts between the record's panel and
 * the cells. LoadRecord takes over the panel's measures and manual flag, then fills the rows
 * through SetAmountCell and CalcStandardAmount; StoreRecord reads them back through CellAmount.
 * The item data of an amount cell tells marks from values: the negative code for a mark, 0 for a
 * value. Edits and list choices end in MarkRecordChanged, while m_quiet holds the handlers still
 * during filling. Printing goes through a hidden child page, and m_bGridPrintBegun keeps its steps
 * in order.
 */
#include "app/editors/product/FlexNutriNutrient.h"

#include "app/editors/system/SystemDoc.h"
#include "app/editors/product/ProductDoc.h"
#include "platform/messages/AppMessages.h"
#include "app/editors/product/ProductFormView.h"
#include "controls/print/PrintInfo.h"
#include "controls/print/PrintPrevPage.h"
#include "convert/plu/PluItem.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "platform/ddx/DataExchange.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

TZ_IMPLEMENT_DYNCREATE(CFlexNutriNutrient, CPLUPageBase)

namespace {

// Grid columns: heading (category 18) and cell type.
struct GridColumn {
  const char* key;
  UINT text;
  UINT type;
};
// Indexed by the Column enum, so the entries must stay in the enum's order. The types are defaults
// for whole columns; SetAmountCell and CalcStandardAmount override them cell by cell.
constexpr GridColumn kColumns[CFlexNutriNutrient::kColumnCount] = {
  {"reference", 7721, GVET_NOEDIT},  {"description", 7722, GVET_NOEDIT},    {"perServing", 7723, GVET_INTEDIT},
  {"perStdMeasure", 7724, GVET_INTEDIT}, {"unitsOfMeasure", 7725, GVET_NOEDIT},
};
constexpr int kInitialRows = 27;
constexpr int kMaxAmount = 9999;
// Item data of a cell that shows a mark: the negative code, bit 15 set.
constexpr DWORD kMarkBit = 0x8000;
// The system document, as the main window answers WM_GET_EDITOR_DOC.
constexpr WPARAM kSystemDocument = 102;

constexpr UINT kCentred = DT_GRID_CENTER | DT_GRID_VCENTER | DT_GRID_SINGLELINE;
constexpr UINT kRight = DT_GRID_RIGHT | DT_GRID_VCENTER | DT_GRID_SINGLELINE;
constexpr UINT kLeft = DT_GRID_VCENTER | DT_GRID_SINGLELINE;

// The printable page behind the Print button: a hidden child that hands the
// print steps to the nutrient page, which is no printable page itself.
class GridPrintPage : public CPrintPrevPage {
public:
  explicit GridPrintPage(CFlexNutriNutrient* page)
    : CPrintPrevPage(page), m_page(page)
  {
    hide();
  }
  bool OnPreparePrinting(CPrintInfo* pInfo) override
  {
    // The header and the cleared begin flag must be in place before the base class prepares the
    // job.
    m_page->PreparePrinting();
    return CPrintPrevPage::OnPreparePrinting(pInfo);
  }
  void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo) override
  {
    // The nutrient page goes first, so that the page count it may write to pInfo is there when the
    // base class gets it.
    m_page->PrepareDC(dc, pInfo);
    CPrintPrevPage::OnPrepareDC(dc, pInfo);
  }
  void OnPrint(QPainter* dc, CPrintInfo* pInfo) override { m_page->PrintPage(dc, pInfo); }
  void OnEndPrinting(QPainter* dc, CPrintInfo*) override { m_page->EndPrinting(dc); }

private:
  CFlexNutriNutrient* m_page;
};

} // namespace

CFlexNutriNutrient::CFlexNutriNutrient()
  : CPLUPageBase(IDD)
{
  setWindowTitle(QString::fromStdString(GetLangString(18, "nutrients", 7720)));
}

CFlexNutriNutrient::~CFlexNutriNutrient() = default;

// ---- Creation ---------------------------------------------------------------------------

BOOL CFlexNutriNutrient::OnInitDialog()
{
  // SetupGrid and the signal handlers work on these controls, so they must exist before anything
  // else runs.
  BuildControls();
  m_quiet = true;
  CPLUPageBase::OnInitDialog();
  FindNutrients();
  SetupGrid();
  m_quiet = false;
  return TRUE;
}

void CFlexNutriNutrient::BuildControls()
{
  m_grid = new CGridCtrl(kInitialRows, kColumnCount, 1, 1, this);
  m_grid->Create(QRect(0, 0, 400, 300), this, IDC_GRID);
  m_grid->installEventFilter(this);
  m_typesCaption =
    new QLabel(QString::fromStdString(GetLangString(18, "nutrientAmount", 7726)), this);
  m_typesCaption->setObjectName(DialogControlName(IDC_AMOUNT_TYPE_CAPTION));
  m_types = new QComboBox(this);
  m_types->setObjectName(DialogControlName(IDC_AMOUNT_TYPE));
  // Each entry carries its amount code as item data, which UpdateTypeList searches for and
  // OnTypeChosen reads. Entry 0 stays blank until UpdateTypeList gives it the unit name of the
  // focused row.
  for (const flexnutri::AmountType& type : flexnutri::AmountTypes())
    m_types->addItem(QString::fromStdString(flexnutri::AmountTypeText(type, std::string())), type.code);
  m_types->setCurrentIndex(0);
  m_types->setEnabled(false);
  m_types->setMinimumWidth(120);
  m_print = new QPushButton(QString::fromStdString(GetLangString(18, "print", 7741)), this);
  m_print->setObjectName(DialogControlName(IDC_PRINT));
  m_printPage = new GridPrintPage(this);
  m_printPage->setWindowTitle(windowTitle());
  m_printPage->SetPreviewTitle(QString::fromStdString(GetLangString(18, "nutrientDefs", 7742)));

  auto* layout = new QGridLayout(this);
  layout->addWidget(m_grid, 0, 0, 1, 4);
  layout->addWidget(m_typesCaption, 1, 0);
  layout->addWidget(m_types, 1, 1);
  layout->addWidget(m_print, 1, 3);
  layout->setRowStretch(0, 1);
  layout->setColumnStretch(2, 1);

  connect(m_print, &QPushButton::clicked, m_printPage, &CPrintPrevPage::OnPagePrintPreview);

  connect(m_grid, &CGridCtrl::gridNotify, this, [this](int row, int column, int code) {
    if (!m_quiet)
      OnGridNotify(row, column, code);
  });
  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
  // UpdateTypeList can move the selection without running OnTypeChosen.
  connect(m_types, &QComboBox::activated, this, [this] {
    if (!m_quiet)
      OnTypeChosen();
  });
}

// Keeps a list given through SetNutrients and otherwise asks the main window. While there is no
// answer the pointer stays null and LoadRecord tries again, which covers a page set up before the
// main window could answer. The page only points to the document's list, so that list must stay
// alive as long as the page uses it.
void CFlexNutriNutrient::FindNutrients()
{
  if (m_pNutrients)
    return;
  // The main window hands out the editors' documents.
  LRESULT answer = 0;
  // A page that stands alone is its own window() and must not send the question to itself.
  if (QWidget* main = window(); main && main != this &&
                                SendAppMessage(main, WM_GET_EDITOR_DOC, kSystemDocument, 0, &answer) && answer)
    m_pNutrients = &reinterpret_cast<CSystemDoc*>(answer)->Nutrients();
}

bool CFlexNutriNutrient::SetupGrid()
{
  try {
    m_grid->SetDefaultLanguage(static_cast<BYTE>(RegGetEditorDefaultLang()));
    m_grid->SetRowCount(kInitialRows);
    m_grid->SetColumnCount(kColumnCount);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    for (int column = 0; column < kColumnCount; ++column) {
      m_grid->SetItemText(0, column, GetLangString(18, kColumns[column].key, kColumns[column].text));
      m_grid->SetItemFormat(0, column, kCentred);
      m_grid->SetColumnType(column, static_cast<int>(kColumns[column].type));
    }
    FitColumns();
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void CFlexNutriNutrient::FitColumns()
{
  m_grid->AutoSizeColumns();
  int others = 0;
  for (int column = 0; column < kColumnCount; ++column)
    if (column != kDescription)
      others += m_grid->GetColumnWidth(column);
  // The description never gets narrower than its text. With a client width of 600 and 350 for the
  // other columns it gets 249, but a text that needs 280 keeps 280.
  const int width = std::max(m_grid->GetColumnWidth(kDescription), m_grid->GetClientRect().width() - others - 1);
  m_grid->SetColumnWidth(kDescription, width);
  m_grid->ResetScrollBars();
}

bool CFlexNutriNutrient::eventFilter(QObject* watched, QEvent* event)
{
  // The resize is only observed here; the event goes on to the base class in either case.
  if (watched == m_grid && event->type() == QEvent::Resize)
    FitColumns();
  return CPLUPageBase::eventFilter(watched, event);
}

// ---- Rows ---------------------------------------------------------------------------------

int CFlexNutriNutrient::RowDecimals(int row) const
{
  // Grid rows and definitions share one index. Row 0 is the heading, so definition 0 is not shown,
  // and a row outside the list counts as having no decimal places.
  if (!m_pNutrients || row <= 0 || row >= static_cast<int>(m_pNutrients->size()))
    return 0;
  return flexnutri::AmountDecimals((*m_pNutrients)[static_cast<std::size_t>(row)].fixed);
}

std::string CFlexNutriNutrient::RowUnitName(int row) const
{
  if (!m_pNutrients || row <= 0 || row >= static_cast<int>(m_pNutrients->size()))
    return {};
  return flexnutri::UnitName((*m_pNutrients)[static_cast<std::size_t>(row)].fixed);
}

// Item data and cell type must change together: CellAmount tells a mark from a value by the data,
// and the text of a mark must not be edited as a number. The 1 given to FormatMark is the smallest
// step of the row, so code -1 with one decimal place reads "<  0.1".
void CFlexNutriNutrient::SetAmountCell(int amount, int row, int column)
{
  if (amount < 0) {
    m_grid->SetItemData(row, column, static_cast<DWORD>(amount));
    m_grid->SetCellType(row, column, GVET_NOEDIT);
    m_grid->SetItemFormat(row, column, kCentred);
    m_grid->SetItemText(row, column, flexnutri::FormatMark(amount, 1, RowDecimals(row)));
  } else {
    m_grid->SetItemData(row, column, 0);
    m_grid->SetCellType(row, column, GVET_INTEDIT);
    m_grid->SetItemFormat(row, column, kRight);
    m_grid->SetItemInt(row, column, amount);
  }
  m_grid->RedrawCell(row, column);
}

int CFlexNutriNutrient::CellAmount(int row, int column) const
{
  const DWORD data = m_grid->GetItemData(row, column);
  // Code -3 is held as 0xFFFFFFFD, which has bit 15 set, and the cast gives -3 back. A value cell
  // has data 0 and is read as a number.
  return (data & kMarkBit) != 0 ? static_cast<int>(data) : m_grid->GetItemInt(row, column);
}

// Leaves amounts entered by hand alone. Otherwise the result goes into the cell as finished text,
// because it may be empty, an error or a mark instead of a number. StoreRecord therefore
// calculates the amount again and does not read this cell.
void CFlexNutriNutrient::CalcStandardAmount(int row)
{
  if (m_bManual)
    return;
  using flexnutri::StandardAmount;
  // Amounts count in the row's smallest decimal step. With one decimal place and 100 g per serving
  // of 30 g, a cell amount of 12, meaning 1.2, gives 40, meaning 4.0.
  const StandardAmount amount = flexnutri::CalcStandardAmount(CellAmount(row, kPerServing), m_measures);
  std::string text;
  UINT format = kCentred;
  switch (amount.kind) {
  case StandardAmount::kEmpty: break;
  case StandardAmount::kError: text = GetLangString(7, "error", 6677); break;
  case StandardAmount::kMark: text = flexnutri::FormatMark(amount.code, amount.value, RowDecimals(row)); break;
  case StandardAmount::kAmount:
    text = CGridModel::FormatItemInt(amount.value, kMaxAmount, static_cast<BYTE>(RowDecimals(row)), '.');
    format = kRight;
    break;
  }
  // A calculated mark is still a mark.
  m_grid->SetItemData(row, kPerStandard, amount.kind == StandardAmount::kMark ? static_cast<DWORD>(amount.code) : 0);
  m_grid->SetItemText(row, kPerStandard, text);
  m_grid->SetItemFormat(row, kPerStandard, format);
  m_grid->SetCellType(row, kPerStandard, GVET_NOEDIT);
  m_grid->GrayBkItem(row, kPerStandard, true);
}

// ---- Page contract ------------------------------------------------------------------------

BOOL CFlexNutriNutrient::OnSetActive()
{
  m_quiet = true;
  const BOOL result = CPLUPageBase::OnSetActive();
  // The list comes last, since the base class's step may have changed the cell under the focus.
  UpdateTypeList();
  m_quiet = false;
  return result;
}

void CFlexNutriNutrient::LoadRecord(const CPLUItem& record)
{
  FindNutrients();
  const FLEX_NUTRI_DETAILS panel = record.Panel();
  // Manual flag and measures must be set before the rows are filled, because CalcStandardAmount
  // reads both. They are a snapshot: a later change to the panel's set-up reaches the grid only
  // with the next load.
  m_bManual = panel.ManualEntryAmount != 0;
  m_measures = {panel.ServingSize, panel.ServingUnits, panel.StandardMeasure, panel.StandardMeasureUnits};
  // The heading takes row 0, so the 51 entries of the record give at most 50 nutrient rows.
  // Without definitions only the heading remains and the loop does not run.
  const int rows = m_pNutrients ? std::min(static_cast<int>(m_pNutrients->size()), kMaxRows) : 1;
  m_grid->SetRedraw(false);
  m_grid->SetRowCount(std::max(rows, 1));
  m_grid->SetColumnType(kPerServing, GVET_INTEDIT);
  m_grid->SetColumnType(kPerStandard, GVET_INTEDIT);
  for (int row = 1; row < rows; ++row) {
    const sysdata::JUST_NUTRI& nutrient = (*m_pNutrients)[static_cast<std::size_t>(row)].fixed;
    char reference[16];
    std::snprintf(reference, sizeof reference, "%3d.", row);
    m_grid->SetItemText(row, kReference, reference);
    m_grid->SetItemFormat(row, kReference, kCentred);
    // The length is bounded by the array, as a name that fills it completely has no closing zero.
    m_grid->SetPeltoItemText(row, kDescription, std::string(nutrient.name, strnlen(nutrient.name, sizeof nutrient.name)));
    m_grid->SetItemFormat(row, kDescription, kLeft);
    m_grid->SetItemText(row, kUnits, flexnutri::UnitName(nutrient));
    m_grid->SetItemFormat(row, kUnits, kCentred);
    const auto decimals = static_cast<BYTE>(flexnutri::AmountDecimals(nutrient));
    for (int column : {kPerServing, kPerStandard}) {
      // Range, decimal places and background are reset in both columns first, because an earlier
      // record may have left grey cells here. SetAmountCell and CalcStandardAmount then put the
      // real contents over the 0.
      m_grid->SetIntegerItem(row, column, 0, kMaxAmount, decimals);
      m_grid->SetIntEditError(row, column, GetLangString(4, "errorRange", 6118));
      m_grid->GrayBkItem(row, column, false);
    }
    const NUTRIENT_VALUES& amounts = panel.Nutrients[row];
    SetAmountCell(flexnutri::AmountOf(amounts.PerServing), row, kPerServing);
    if (m_bManual)
      SetAmountCell(flexnutri::AmountOf(amounts.PerStandardMeasure), row, kPerStandard);
    else
      CalcStandardAmount(row);
  }
  // Filling the cells is no edit: the flags are cleared so that OnGridNotify responds to what is
  // typed after the load.
  m_grid->SetModified(false);
  FitColumns();
  m_grid->SetRedraw(true, true);
}

// Works on a copy of the panel and hands it back only if an amount differs. Entries beyond the
// shown rows keep their contents, because the copy starts from the record. In calculated mode an
// error and an empty result are both stored as 0. A record whose stored standard amount does not
// match its measures counts as changed even without an edit.
void CFlexNutriNutrient::StoreRecord(CPLUItem& record)
{
  bool changed = false;
  FLEX_NUTRI_DETAILS panel = record.Panel();
  const int rows = std::min(m_grid->GetRowCount(), kMaxRows);
  for (int row = 1; row < rows; ++row) {
    NUTRIENT_VALUES& amounts = panel.Nutrients[row];
    const int perServing = CellAmount(row, kPerServing);
    const int perStandard = m_bManual ? CellAmount(row, kPerStandard)
                                      : flexnutri::StoredStandardAmount(
                                          flexnutri::CalcStandardAmount(perServing, m_measures));
    // Both sides are compared in the record's own form, where code -1 is 65535; comparing the
    // signed amount with the field would report each mark as a change.
    const WORD serving = flexnutri::FieldOf(perServing);
    const WORD standard = flexnutri::FieldOf(perStandard);
    changed = changed || amounts.PerServing != serving || amounts.PerStandardMeasure != standard;
    amounts.PerServing = serving;
    amounts.PerStandardMeasure = standard;
  }
  if (changed) {
    record.SetPanel(panel);
    MarkRecordChanged();
  }
}

// ---- Reactions ------------------------------------------------------------------------------

void CFlexNutriNutrient::OnGridNotify(int row, int column, int code)
{
  if (code == GVN_ITEMCHANGED) {
    UpdateTypeList();
    return;
  }
  // Ending an edit counts only if the cell is flagged as modified, so opening and leaving an
  // untouched cell does not mark the record.
  if (code != GVN_ENDLABELEDIT || !m_grid->GetModified(row, column))
    return;
  if (column == kPerServing)
    CalcStandardAmount(row);
  MarkRecordChanged();
}

// Fits the list to the focused cell. It is enabled only on an amount that can be entered, which
// for the standard measure means manual mode. The former m_quiet is put back instead of being
// cleared, because OnSetActive calls this while it is already quiet.
void CFlexNutriNutrient::UpdateTypeList()
{
  const CCellID cell = m_grid->GetFocusCell();
  const bool valid = m_grid->IsValid(cell) && cell.row >= m_grid->GetFixedRowCount();
  const bool enabled = valid && (cell.col == kPerServing || (cell.col == kPerStandard && m_bManual));
  const bool quiet = m_quiet;
  m_quiet = true;
  m_types->setEnabled(enabled);
  m_types->setItemText(0, QString::fromStdString(enabled ? RowUnitName(cell.row) : std::string()));
  const int code = valid ? static_cast<int>(m_grid->GetItemData(cell.row, cell.col)) : 0;
  const int index = m_types->findData(code);
  // A value cell has data 0, which finds entry 0; a code without an entry falls back to entry 0 as
  // well.
  m_types->setCurrentIndex(index >= 0 ? index : 0);
  m_quiet = quiet;
}

void CFlexNutriNutrient::OnTypeChosen()
{
  const CCellID cell = m_grid->GetFocusCell();
  const int index = m_types->currentIndex();
  if (!m_grid->IsValid(cell) || cell.row < m_grid->GetFixedRowCount() || index < 0)
    return;
  const int code = m_types->itemData(index).toInt();
  // Choosing the entry the cell already has must stop here: for a value cell SetAmountCell would
  // replace the typed amount with 0.
  if (code == static_cast<int>(m_grid->GetItemData(cell.row, cell.col)))
    return;
  // For a mark the code itself is the amount. Going back from a mark to a value starts at 0, since
  // the mark kept no earlier figure.
  SetAmountCell(code, cell.row, cell.col);
  if (m_bManual)
    m_grid->GrayBkItem(cell.row, cell.col, false);
  else
    CalcStandardAmount(cell.row);
  MarkRecordChanged();
}

// ---- Printing ---------------------------------------------------------------------------------

void CFlexNutriNutrient::PreparePrinting()
{
  const std::string record = GetView() ? GetView()->GetHeaderText() : std::string();
  m_grid->SetPrintHeader(GetLangString(18, "nutritionalData", 7740) + " - [" + record + "]");
  m_bGridPrintBegun = false;
}

// Can run once per page. The first call with an open device begins the grid's printing and takes
// over its page count; later calls only compare. With 3 pages, page 4 clears m_bContinuePrinting
// and so ends the job.
void CFlexNutriNutrient::PrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
  // The grid counts its pages once the device is open.
  if (!m_bGridPrintBegun && dc && dc->isActive()) {
    m_gridPrint = CGridPrintInfo{};
    m_gridPrint.rectDraw = pInfo ? pInfo->m_rectDraw : QRect();
    m_grid->OnBeginPrinting(*dc, m_gridPrint);
    m_bGridPrintBegun = true;
    if (pInfo)
      pInfo->SetMaxPage(static_cast<UINT>(m_gridPrint.nMaxPage));
  }
  if (pInfo && pInfo->GetMaxPage() != kPrintPageUnknown && pInfo->m_nCurPage > pInfo->GetMaxPage())
    pInfo->m_bContinuePrinting = false;
}

void CFlexNutriNutrient::PrintPage(QPainter* dc, CPrintInfo* pInfo)
{
  if (!dc || !pInfo || !m_bGridPrintBegun)
    return;
  // The same m_gridPrint serves beginning, printing and ending, so what the grid put there at the
  // start is kept; only the page number and the drawing area are renewed.
  m_gridPrint.nCurPage = static_cast<int>(pInfo->m_nCurPage);
  m_gridPrint.rectDraw = pInfo->m_rectDraw;
  m_grid->OnPrint(*dc, m_gridPrint);
}

// Ends only a print that was begun, and clears the flag so that the next job counts its pages
// afresh.
void CFlexNutriNutrient::EndPrinting(QPainter* dc)
{
  if (dc && m_bGridPrintBegun)
    m_grid->OnEndPrinting(*dc, m_gridPrint);
  m_bGridPrintBegun = false;
}
