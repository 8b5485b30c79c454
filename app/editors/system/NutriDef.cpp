/*
 * Ties the nutrient grid on the page to the definitions held by the document. Once created, the
 * page registers itself with the document, sets up the grid and fills it; a finished cell edit
 * then goes back through nutridef::StoreGrid, which compares the grid with m_shownRows and writes
 * the rows that differ. The m_quiet flag separates the page's own filling from edits by the user.
 * Saving stores the grid first and then writes through CFileConvert. A print run goes from
 * OnPreparePrinting to OnEndPrinting, with m_bGridPrintBegun telling whether the grid has laid out
 * its pages.
 */
#include "app/editors/system/NutriDef.h"

#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "app/editors/system/NutriDefGrid.h"
#include "app/gui/BalloonHelp.h"
#include "controls/print/PrintInfo.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/datafile/DCUError.h"
#include "core/datafile/FilePaths.h"
#include "core/print/PrintOrientation.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <new>

TZ_IMPLEMENT_DYNCREATE(CNutriDef, CObject)

namespace {

constexpr const char* kNutrientFilesFilter = "Nutrient Files (*.nut)|*.nut|All Files (*.*)|*.*||";
constexpr int kHeaderRow = 0;

QString FromStd(const std::string& text)
{
  return QString::fromStdString(text);
}

std::string PrintTitle()
{
  return GetLangString(18, "nutrientDefs", 7742);
}

} // namespace

// The grid is a member although it also sits in the page's layout as a child widget. Members are
// destroyed before the QWidget base deletes its children, so the grid has left the child list by
// then and is not deleted twice.
CNutriDef::CNutriDef()
  : CSystemPageBase(this), m_grid(0, 0, 0, 0, this), m_cOutputByteOrder(RegGetFileOutputEndian())
{
}

CNutriDef::~CNutriDef()
{
  // Cleared only while the document still points here; a page that registered later keeps its
  // place.
  if (m_pDocument && m_pDocument->GetNutrientPage() == this)
    m_pDocument->SetNutrientPage(nullptr);
}

const EDIT_LIMITS& CNutriDef::Limits() const
{
  // Static, so the reference returned without a document stays valid after the call.
  static const EDIT_LIMITS none{};
  return m_pDocument ? m_pDocument->NutrientFile().limits : none;
}

QPushButton* CNutriDef::Button(int id) const
{
  if (id == IDC_RESET)
    return m_btnReset;
  if (id == IDC_PRINT)
    return m_btnPrint;
  return nullptr;
}

// ---- Creation ------------------------------------------------------------------------------

void CNutriDef::OnPageCreated()
{
  // FindSystemView is tested before m_pView is followed. Without a view the page has no document,
  // and loading, storing and saving then do nothing.
  m_pDocument = FindSystemView() ? m_pView->GetSystemDoc() : nullptr;
  if (m_pDocument)
    m_pDocument->SetNutrientPage(this);
  BuildControls();
  SetPreviewTitle(FromStd(PrintTitle()));
  // The headings and fixed widths must stand before LoadGrid, which fills the rows and sizes the
  // remaining columns to their contents.
  SetupGrid();
  LoadGrid();
}

void CNutriDef::BuildControls()
{
  m_grid.Create(QRect(), this, IDC_GRID);
  m_btnReset = MakeButton(IDC_RESET, FromStd(GetLangString(7, "reset", 6691)));
  m_btnPrint = MakeButton(IDC_PRINT, FromStd(GetLangString(18, "print", 7741)));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(&m_grid, 1);
  layout->addLayout(ButtonRow({m_btnReset, m_btnPrint}));
  connect(m_btnReset, &QPushButton::clicked, this, &CNutriDef::OnReset);
  connect(m_btnPrint, &QPushButton::clicked, this, [this] { OnPagePrint(); });
  connect(&m_grid, &CGridCtrl::gridNotify, this, [this](int row, int column, int code) {
    // Only a finished edit changes the definitions; a selection move does not.
    if (code == GVN_ENDLABELEDIT)
      OnGridChanged(row, column);
  });
}

BOOL CNutriDef::OnSetActive()
{
  ShowActivePage();
  return TRUE;
}

void CNutriDef::NutrientsLoaded()
{
  LoadGrid();
  UpdateVersionText();
  ShowFileName();
}

void CNutriDef::DataFileWritten()
{
  m_grid.SetModified(false);
  ShowFileName();
}

// ---- Grid --------------------------------------------------------------------------------

BOOL CNutriDef::SetupGrid()
{
  try {
    // One heading row and 50 definition rows make the 51 rows. Running out of memory here is
    // reported as FALSE instead of leaving the page with an exception.
    m_grid.SetRowCount(nutridef::kRows);
    m_grid.SetColumnCount(nutridef::kColumns);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(1);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  m_grid.SetEditable(true);
  const QFontMetrics metrics(m_grid.GetFont());
  const int w = std::max(1, metrics.horizontalAdvance(QLatin1Char('X')));
  const int h = std::max(1, metrics.height());
  const nutridef::ColumnRule* rules = nutridef::Columns();
  for (int column = 0; column < nutridef::kColumns; ++column) {
    const nutridef::ColumnRule& rule = rules[column];
    m_grid.SetItemText(kHeaderRow, column, rule.key ? GetLangString(18, rule.key, rule.textId) : std::string());
    UINT format = DT_GRID_CENTER | DT_GRID_VCENTER;
    if (!rule.wrapHeading)
      format |= DT_GRID_SINGLELINE;
    m_grid.SetItemFormat(kHeaderRow, column, format);
  }
  // Wrapped headings take two text lines: a font 16 pixels high gives a row of 34.
  m_grid.SetRowHeight(kHeaderRow, 2 * h + 2);
  for (int column = 0; column < nutridef::kColumns; ++column) {
    // A rule of 7 with an "X" 8 pixels wide asks for 56 pixels; a heading that needs 70 with its
    // margins wins. A width of 0 is passed over here, because LoadGrid sizes that column once it
    // has contents.
    const int width = rules[column].widthInX;
    // Never narrower than its heading, so every heading reads whole.
    const int heading = m_grid.GetTextExtent(m_grid.GetItemText(kHeaderRow, column)).width() + 2 * m_grid.GetMargin();
    if (width > 0)
      m_grid.SetColumnWidth(column, std::max(width * w, heading));
  }
  return TRUE;
}

void CNutriDef::LoadGrid()
{
  if (!m_pDocument)
    return;
  // Notifications raised while the cells are being filled must not reach StoreGrid, which would
  // compare a half-filled grid with the previous m_shownRows and write the difference into the
  // document.
  m_quiet = true;
  m_shownRows =
    nutridef::LoadGrid(m_grid, m_pDocument->Nutrients(), Limits(), static_cast<BYTE>(RegGetEditorDefaultLang()));
  // Sized to their contents once the contents are in.
  for (int column = 0; column < nutridef::kColumns; ++column)
    if (nutridef::Columns()[column].widthInX == 0)
      m_grid.AutoSizeColumn(column);
  m_grid.SetRowHeight(kHeaderRow, 2 * std::max(1, QFontMetrics(m_grid.GetFont()).height()) + 2);
  m_grid.ResetScrollBars();
  m_grid.update();
  m_quiet = false;
}

// Can be called repeatedly: a row that has been stored becomes the row shown, so a second call
// without an edit in between writes nothing.
void CNutriDef::StoreGrid()
{
  if (m_pDocument)
    nutridef::StoreGrid(m_grid, m_shownRows, m_pDocument->Nutrients());
}

void CNutriDef::SetSpecifiedInList(int row)
{
  nutridef::SetSpecifiedInList(m_grid, row);
  m_grid.RedrawCell(row, nutridef::kSpecifiedColumn);
}

LRESULT CNutriDef::OnGridChanged(int row, int column)
{
  // The dependent cells are settled before StoreGrid reads the row. A new unit changes the first
  // entry of the "specified in" list, and new decimal places change how the daily amount is set
  // up. The page is marked modified after a finished edit even if the value came out the same.
  if (m_quiet || !m_pDocument)
    return 0;
  if (column == nutridef::kUnitColumn)
    SetSpecifiedInList(row);
  else if (column == nutridef::kPlacesColumn)
    nutridef::ApplyDecimalPlaces(m_grid, row);
  StoreGrid();
  m_pDocument->SetPageModified(CSystemDoc::kNutrientPage, true);
  return 0;
}

// ---- Saving -----------------------------------------------------------------------------------

BOOL CNutriDef::SaveToFile(const std::string& path, int targetVersion)
{
  if (!m_pDocument)
    return FALSE;
  StoreGrid();
  const EDIT_LIMITS& limits = Limits();
  // Written in the page's generation beside the target, stepped to the
  // target version, and only then put in the target's place.
  CFileConvert convert(std::string(), path, targetVersion, limits.scaleType, static_cast<BYTE>(m_cOutputByteOrder));
  if (!convert.SaveBucketToFile('C', limits.versionIndex, limits.scaleType,
                                CFileConvert::NutriBucketFiller(m_pDocument->Nutrients()))) {
    convert.DisplayLastError();
    return FALSE;
  }
  GoodSaveBalloonMsg(window(), path, 3000);
  return TRUE;
}

void CNutriDef::SaveWithDialog(std::string& path, int targetVersion)
{
  // Emptied first, so that each early return below reads as "nothing written" to SaveOwnFile.
  path.clear();
  if (!m_pDocument)
    return;
  NutrientSource& source = m_pDocument->NutrientFile();
  std::string chosen = source.fileName;
  if (chosen.empty()) {
    CFileSaveExtDlg dialog(FALSE, "nut", nullptr, CFileSaveExtModel::kOverwritePrompt, kNutrientFilesFilter,
                           window());
    dialog.setWindowTitle(FromStd(GetLangString(4, "saveNutFile", 6122)));
    if (dialog.exec() != QDialog::Accepted)
      return;
    chosen = dialog.GetPathName();
  }
  if (chosen.empty() || !SaveToFile(chosen, targetVersion))
    return;
  // The file becomes the page's only once it was written in the page's own
  // generation; a failed write keeps the changes marked.
  if (targetVersion == Limits().versionIndex && source.fileName != chosen) {
    source.fileName = chosen;
    source.sourceKind = 'C';
    ShowFileName();
  }
  // Also reached when the file was written for another version: the page then keeps its former
  // name and kind, but the edits count as saved.
  path = chosen;
  m_grid.SetModified(false);
  m_pDocument->SetPageModified(CSystemDoc::kNutrientPage, false);
}

// Storing cannot refuse a value, so the answer is true even without a document.
bool CNutriDef::TakeValues()
{
  StoreGrid();
  return true;
}

const std::string& CNutriDef::PageFileName() const
{
  return m_pDocument->NutrientFile().fileName;
}

const EDIT_LIMITS& CNutriDef::SaveLimits() const
{
  return m_pDocument->GetEditLimits();
}

bool CNutriDef::SaveOwnFile(int targetVersion)
{
  std::string path;
  SaveWithDialog(path, targetVersion);
  // A cancelled dialog and a failed write both leave the path empty and so both return false.
  return !path.empty();
}

void CNutriDef::PutPageInto(CFileConvert& convert)
{
  m_pDocument->PutNutrientsInto(convert);
}

// Passes false, so the document forgets the file name and kind even if the definitions came from a
// system file. ResetToDefaults passes true and keeps a system file's name.
LRESULT CNutriDef::OnResetEditor()
{
  if (!m_pDocument)
    return 1;
  m_pDocument->ResetNutrients(false);
  LoadGrid();
  UpdateVersionText();
  ShowFileName();
  return 1;
}

void CNutriDef::ResetToDefaults()
{
  if (!m_pDocument)
    return;
  // The document does not tell the page about a reset, so the grid, version text and file name are
  // refreshed here.
  m_pDocument->ResetNutrients(true);
  LoadGrid();
  UpdateVersionText();
  ShowFileName();
  m_grid.EnsureVisible(m_grid.GetFocusCell());
}

void CNutriDef::OnReset()
{
  if (ConfirmReset())
    ResetToDefaults();
}

bool CNutriDef::event(QEvent* event)
{
  return DispatchAppMessage(event) || CPrintPrevPage::event(event);
}

// ---- Printing ---------------------------------------------------------------------------------

bool CNutriDef::OnPreparePrinting(CPrintInfo* pInfo)
{
  // SetPrintOrientation hands back the previous orientation, which is kept until OnEndPrinting or
  // the failure path below restores it. The QPrinter of this run already exists and is turned
  // separately.
  m_nPrintOrientation = static_cast<int>(SetPrintOrientation(DMORIENT_LANDSCAPE));
  if (pInfo && pInfo->m_pPrinter)
    pInfo->m_pPrinter->setPageOrientation(QPageLayout::Landscape);
  m_grid.SetPrintHeader(PrintTitle());
  m_bGridPrintBegun = false;
  if (CPrintPrevPage::OnPreparePrinting(pInfo))
    return true;
  // No run follows to give the orientation back.
  SetPrintOrientation(m_nPrintOrientation);
  return false;
}

void CNutriDef::OnBeginPrinting(QPainter*, CPrintInfo*)
{
  // The grid lays its pages out on the first page's active painter.
  m_bGridPrintBegun = false;
}

void CNutriDef::OnPrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
  // Called for each page, but the layout is made once, on the first active painter, and only then
  // is the page count known.
  if (!m_bGridPrintBegun && dc && dc->isActive()) {
    m_gridPrint = CGridPrintInfo{};
    m_gridPrint.rectDraw = pInfo ? pInfo->m_rectDraw : QRect();
    m_grid.OnBeginPrinting(*dc, m_gridPrint);
    m_bGridPrintBegun = true;
    if (pInfo)
      pInfo->SetMaxPage(static_cast<UINT>(m_gridPrint.nMaxPage));
  }
  // With 3 pages laid out, page 3 still prints and page 4 ends the run. An unknown count is
  // excluded because it is a marker, not a number to compare with.
  if (pInfo && pInfo->GetMaxPage() != kPrintPageUnknown && pInfo->m_nCurPage > pInfo->GetMaxPage())
    pInfo->m_bContinuePrinting = false;
  CPrintPrevPage::OnPrepareDC(dc, pInfo);
}

void CNutriDef::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
  if (!dc || !pInfo)
    return;
  // Only the page number and the rectangle change from page to page; the rest of m_gridPrint
  // carries the layout made in OnPrepareDC.
  m_gridPrint.nCurPage = static_cast<int>(pInfo->m_nCurPage);
  m_gridPrint.rectDraw = pInfo->m_rectDraw;
  m_grid.OnPrint(*dc, m_gridPrint);
}

void CNutriDef::OnEndPrinting(QPainter* dc, CPrintInfo*)
{
  // Restored whether or not a page was drawn, while the grid's own end is called only if its begin
  // ran.
  SetPrintOrientation(m_nPrintOrientation);
  if (dc && m_bGridPrintBegun)
    m_grid.OnEndPrinting(*dc, m_gridPrint);
  m_bGridPrintBegun = false;
}
