#include "app/editors/product/PLUFileList.h"

#include "app/editors/product/PLUListModel.h"
#include "app/editors/product/PLUListRows.h"
#include "app/editors/product/PLUNumberEntry.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "controls/print/PrintInfo.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/plu/PluLayouts.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

TZ_IMPLEMENT_DYNCREATE(CPLUFileList, CObject)

namespace {

struct ListText {
  int id;
  const char* key;
  UINT textId;
};

// The page's translated texts (category 13).
constexpr ListText kListTexts[] = {
  {CPLUFileList::IDC_NEW, "new", 7210},
  {CPLUFileList::IDC_DELETE, "delete", 7206},
  {CPLUFileList::IDC_COPY, "copy", 7243},
  {CPLUFileList::IDC_PRINT, "printPluList", 7211},
  {CPLUFileList::IDC_SELECT_ALL, "selectAll", 7304},
  {CPLUFileList::IDC_DESELECT_ALL, "deSelectAll", 7215},
  {1387, "changePrice", 7212},
  {1540, "promotions", 7312},
  {1388, "quickSearch", 7213},
  {1389, "dept", 7214},
  {1390, "plu", 7202},
};

std::string ListTextOf(int id)
{
  for (const ListText& text : kListTexts)
    if (text.id == id)
      return GetLangString(13, text.key, text.textId);
  return {};
}

// Column titles, widths in digits "8" of the list font (the description takes
// what is left).
struct ListColumn {
  const char* key;
  UINT textId;
  int digits;
};
constexpr ListColumn kListColumns[] = {
  {"dept", 7214, 6}, {"plu", 7202, 13}, {"displayDescription", 7216, 0}, {"price", 7204, 11}};

// The buttons that need records, and the edits the document enables.
constexpr int kRecordButtons[] = {CPLUFileList::IDC_DELETE, CPLUFileList::IDC_COPY, CPLUFileList::IDC_PRINT};

long SignedValue(const CIntegerEdit& edit)
{
  int negative = 0;
  const std::int64_t value = edit.GetLLValue(&negative);
  return static_cast<long>(negative && value > 0 ? -value : value);
}

QString FromStd(const std::string& text)
{
  return QString::fromStdString(text);
}

} // namespace

CPLUFileList::CPLUFileList()
{
  SetPreviewTitle(FromStd(GetLangString(13, "pluReport", 7226)));
}

CPLUFileList::~CPLUFileList() = default;

CIntegerEdit* CPLUFileList::Edit(int id) const
{
  for (const auto& edit : m_edits)
    if (edit && edit->objectName() == DialogControlName(id))
      return edit;
  return nullptr;
}

QPushButton* CPLUFileList::Button(int id) const
{
  for (const auto& button : m_buttons)
    if (button && button->objectName() == DialogControlName(id))
      return button;
  return nullptr;
}

// ---- Creation ------------------------------------------------------------------------

void CPLUFileList::OnPageCreated()
{
  for (QWidget* parent = parentWidget(); parent && !m_pView; parent = parent->parentWidget())
    m_pView = dynamic_cast<CProductFormView*>(parent);
  m_pDocument = m_pView ? m_pView->GetProductDoc() : nullptr;
  BuildControls();
  m_model->SetDocument(m_pDocument);
  UpdateCount();
  const bool records = m_pDocument && !m_pDocument->GetListRows().empty();
  if (!records && m_pView)
    m_pView->HideAllPages();
  ApplyRanges();
  EnableSearchFields(records);
  EnableListButtons(records);
}

void CPLUFileList::BuildControls()
{
  m_model = new CPLUListModel(this);
  m_list = new QTableView(this);
  m_list->setObjectName(DialogControlName(IDC_LIST));
  m_list->setModel(m_model);
  m_list->setFont(QFont(QStringLiteral("Tahoma"), 9));
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setShowGrid(true);
  m_list->setWordWrap(false);
  m_list->verticalHeader()->hide();
  m_list->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_list->font()).height() + 4);
  m_list->horizontalHeader()->setFont(font());
  m_list->horizontalHeader()->setSortIndicatorShown(true);
  m_list->horizontalHeader()->setSortIndicator(plulist::kPluColumn, Qt::AscendingOrder);
  m_list->horizontalHeader()->setSectionsClickable(true);
  QStringList titles;
  for (const ListColumn& column : kListColumns)
    titles << FromStd(GetLangString(13, column.key, column.textId));
  m_model->SetTitles(titles);
  const int digit = QFontMetrics(m_list->font()).horizontalAdvance(QLatin1Char('8'));
  for (int column = 0; column < plulist::kColumnCount; ++column)
    if (kListColumns[column].digits > 0)
      m_list->setColumnWidth(column, kListColumns[column].digits * digit);
  m_list->horizontalHeader()->setSectionResizeMode(plulist::kDescriptionColumn, QHeaderView::Stretch);
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!m_quiet)
      SelectionChanged();
  });
  connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // The department column does not sort.
    if (column != plulist::kDepartmentColumn)
      OnColumnClick(column);
  });

  auto makeEdit = [this](int id) {
    auto* edit = new CIntegerEdit(this);
    edit->setObjectName(DialogControlName(id));
    m_edits.emplace_back(edit);
    return edit;
  };
  auto makeButton = [this](int id) {
    auto* button = new QPushButton(FromStd(ListTextOf(id)), this);
    button->setObjectName(DialogControlName(id));
    m_buttons.emplace_back(button);
    return button;
  };
  auto makeLabel = [this](int id, const std::string& text) {
    auto* label = new QLabel(FromStd(text), this);
    label->setObjectName(DialogControlName(id));
    return label;
  };

  auto* search = new QGroupBox(FromStd(ListTextOf(1388)), this);
  auto* searchGrid = new QGridLayout(search);
  searchGrid->addWidget(makeLabel(1389, ListTextOf(1389)), 0, 0);
  searchGrid->addWidget(makeEdit(IDC_SEARCH_DEPARTMENT), 0, 1);
  searchGrid->addWidget(makeLabel(1390, ListTextOf(1390)), 1, 0);
  searchGrid->addWidget(makeEdit(IDC_SEARCH_PLU), 1, 1);

  auto* prices = new QGroupBox(FromStd(ListTextOf(1387)), this);
  auto* priceGrid = new QGridLayout(prices);
  priceGrid->addWidget(makeLabel(1385, GetLangString(13, "price", 7204)), 0, 0);
  priceGrid->addWidget(makeEdit(IDC_PRICE), 0, 1);
  priceGrid->addWidget(makeLabel(1540, ListTextOf(1540)), 1, 0, 1, 2);
  m_secondTitle = makeLabel(IDC_SECOND_TITLE, GetLangString(13, "secondPrice", 7256));
  m_thirdTitle = makeLabel(IDC_THIRD_TITLE, GetLangString(13, "thirdPrice", 7317));
  priceGrid->addWidget(m_secondTitle, 2, 0);
  priceGrid->addWidget(makeEdit(IDC_SECOND_PRICE), 2, 1);
  priceGrid->addWidget(m_thirdTitle, 3, 0);
  priceGrid->addWidget(makeEdit(IDC_THIRD_PRICE), 3, 1);

  auto* buttons = new QVBoxLayout;
  for (int id : {IDC_NEW, IDC_DELETE, IDC_COPY, IDC_PRINT, IDC_SELECT_ALL, IDC_DESELECT_ALL})
    buttons->addWidget(makeButton(id));
  buttons->addStretch(1);
  m_count = makeLabel(IDC_COUNT, std::string());

  auto* side = new QVBoxLayout;
  side->addWidget(search);
  side->addWidget(prices);
  side->addLayout(buttons);
  auto* layout = new QGridLayout(this);
  layout->addWidget(m_list, 0, 0);
  layout->addLayout(side, 0, 1, 2, 1);
  layout->addWidget(m_count, 1, 0);
  layout->setColumnStretch(0, 1);

  connect(Button(IDC_NEW), &QPushButton::clicked, this, &CPLUFileList::OnNew);
  connect(Button(IDC_DELETE), &QPushButton::clicked, this, &CPLUFileList::OnDelete);
  connect(Button(IDC_COPY), &QPushButton::clicked, this, &CPLUFileList::OnCopy);
  connect(Button(IDC_SELECT_ALL), &QPushButton::clicked, this, &CPLUFileList::OnSelectAll);
  connect(Button(IDC_DESELECT_ALL), &QPushButton::clicked, this, &CPLUFileList::OnDeselectAll);
  // The list is previewed first; the preview's Print prints it.
  connect(Button(IDC_PRINT), &QPushButton::clicked, this, &CPrintPrevPage::OnPagePrintPreview);
  for (int id : {IDC_SEARCH_DEPARTMENT, IDC_SEARCH_PLU})
    connect(Edit(id), &CIntegerEdit::enChange, this, &CPLUFileList::OnQuickSearch);
  for (int id : {IDC_PRICE, IDC_SECOND_PRICE, IDC_THIRD_PRICE})
    connect(Edit(id), &CIntegerEdit::enChange, this, [this, id] { OnQuickPrice(id); });
}

void CPLUFileList::ApplyRanges()
{
  const std::string range = m_pView ? m_pView->GetRangeMessage() : GetLangString(4, "errorRange", 6118);
  CIntegerEdit* department = Edit(IDC_SEARCH_DEPARTMENT);
  CIntegerEdit* number = Edit(IDC_SEARCH_PLU);
  department->SetErrorMessage(range.c_str());
  number->SetErrorMessage(range.c_str());
  m_quiet = true;
  department->SetRange(0, 99);
  number->SetRange(1, static_cast<std::int64_t>(plulist::kMaxPluNumber));
  number->SetLLValue(1, FALSE);
  if (m_pView)
    m_pView->SetPriceEditLimits(Edit(IDC_PRICE), Edit(IDC_SECOND_PRICE), Edit(IDC_THIRD_PRICE), nullptr);
  m_quiet = false;
}

// ---- Page contract ------------------------------------------------------------------------

BOOL CPLUFileList::OnSetActive()
{
  const std::vector<int> selected = SelectedRows();
  if (!selected.empty() && m_model->RecordAt(selected.front())) {
    // Every column shows what the other pages changed.
    m_model->RowChanged(selected.front());
    SelectOnly(selected.front());
    SelectionChanged();
    m_list->scrollTo(m_model->index(selected.front(), 0));
  }
  if (m_pView)
    m_pView->UpdateVersionText();
  return TRUE;
}

LRESULT CPLUFileList::OnWizardNext()
{
  ApplyRanges();
  return 0;
}

BOOL CPLUFileList::UpdatePageData(BOOL saveAndValidate)
{
  if (!saveAndValidate)
    return TRUE;
  for (int id : {IDC_SEARCH_DEPARTMENT, IDC_SEARCH_PLU, IDC_THIRD_PRICE}) {
    CIntegerEdit* edit = Edit(id);
    if (edit && edit->isEnabled() && !edit->OnValidate()) {
      edit->ShowErrorMsg();
      return FALSE;
    }
  }
  return TRUE;
}

// ---- Rows ------------------------------------------------------------------------------------

std::vector<int> CPLUFileList::SelectedRows() const
{
  std::vector<int> rows;
  if (!m_list)
    return rows;
  for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

CPLUItem* CPLUFileList::SelectedRecord() const
{
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? nullptr : m_model->RecordAt(rows.front());
}

void CPLUFileList::SelectOnly(int row)
{
  const bool quiet = m_quiet;
  m_quiet = true;
  m_list->selectionModel()->clearSelection();
  if (row >= 0 && row < m_model->rowCount()) {
    const QModelIndex index = m_model->index(row, 0);
    m_list->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(index);
  }
  m_quiet = quiet;
}

int CPLUFileList::AddRecordRow(ULONGLONG key, int position, bool select)
{
  // The document keeps the row order; a row goes where it is asked to.
  std::vector<ULONGLONG> rows = m_pDocument->GetListRows();
  rows.erase(std::remove(rows.begin(), rows.end(), key), rows.end());
  const std::size_t at =
    position < 0 || static_cast<std::size_t>(position) > rows.size() ? rows.size() : static_cast<std::size_t>(position);
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), key);
  m_pDocument->SetListRows(rows);
  m_model->Reload();
  if (select)
    SelectOnly(static_cast<int>(at));
  UpdateCount();
  return static_cast<int>(at);
}

void CPLUFileList::UpdateCount()
{
  const int rows = m_model ? m_model->rowCount() : 0;
  if (m_count)
    m_count->setText(FromStd(GetLangString(13, "numberOfPlus", 7218)) + QStringLiteral(" = ") + QString::number(rows));
}

void CPLUFileList::ResortList()
{
  m_model->Reload();
  SelectOnly(-1);
  plulist::SortRows(*m_pDocument, m_nSortKey);
  m_model->Reload();
  UpdateCount();
}

BOOL CPLUFileList::SelectNextRow()
{
  const int count = m_model->rowCount();
  const std::vector<int> rows = SelectedRows();
  const int row = rows.empty() ? -1 : rows.front();
  if (row >= count - 1)
    return FALSE;
  SelectOnly(row + 1);
  SelectionChanged();
  return row + 1 < count - 1;
}

BOOL CPLUFileList::SelectPreviousRow()
{
  const int count = m_model->rowCount();
  const std::vector<int> rows = SelectedRows();
  // Nothing selected: from the end.
  const int row = rows.empty() ? count : rows.front();
  if (row <= 0)
    return FALSE;
  SelectOnly(row - 1);
  SelectionChanged();
  return row - 1 > 0;
}

void CPLUFileList::SelectionChanged()
{
  if (!m_pDocument || !m_pView)
    return;
  const std::vector<int> rows = SelectedRows();
  CPLUItem* record = rows.empty() ? nullptr : m_model->RecordAt(rows.front());
  if (!record) {
    m_pView->SetTextHeader(std::string());
    // The label preview shows no format.
    m_pDocument->UpdateAllViews(m_pView, 0, nullptr);
    return;
  }
  ShowPrices(*record);
  m_pView->m_nListPosition = rows.front();
  m_pDocument->SetCurrentKey(record->values.PLUNumber);
  m_pView->UpdateHeaderText();
  m_pView->ShowNutritionPages(record->values.NutriPanel != 0, FALSE);
  m_pView->ShowTracePages(record->values.TraceOn != 0);
  m_pView->SetDescriptionHeader(record);
  // The label preview shows the record's format and texts.
  m_pDocument->UpdateAllViews(m_pView, 0, record);
}

void CPLUFileList::ShowPrices(const CPLUItem& record)
{
  const bool quiet = m_quiet;
  m_quiet = true;
  CIntegerEdit* price = Edit(IDC_PRICE);
  const long shown = plulist::ShownPrice(record);
  if (SignedValue(*price) != shown || shown == 0) {
    // As the price controls range it: a non-weighed price may turn negative.
    const int type = record.values.TradingMode;
    const bool nonWeighed = type == 1 || type == plulist::kNegativePriceType;
    price->SetRange(nonWeighed ? m_pDocument->m_nNegativePriceLimit : 0, m_pDocument->m_nMaxPrice);
    price->SetLLValue(shown, shown < 0);
  }
  const int promotion = record.values.PromotionType & 0x0F;
  m_secondTitle->setText(FromStd(CProductFormView::GetPromoValueLabel(promotion)));
  m_thirdTitle->setText(FromStd(CProductFormView::GetPromoSecondLabel(promotion)));
  CIntegerEdit* second = Edit(IDC_SECOND_PRICE);
  CIntegerEdit* third = Edit(IDC_THIRD_PRICE);
  m_pView->SetPromoValueLimits(*second, promotion);
  m_pView->SetPromoSecondLimits(*third, promotion);
  second->setEnabled(promotion != 0);
  second->SetLLValue(record.values.PromotionPrice1, FALSE);
  third->setEnabled(promotion == 1 || promotion == 7);
  third->SetLLValue(record.values.PromotionPrice2, FALSE);
  m_quiet = quiet;
}

void CPLUFileList::EnableListButtons(BOOL enable)
{
  for (int id : kRecordButtons)
    if (QPushButton* button = Button(id))
      button->setEnabled(enable != FALSE);
}

void CPLUFileList::EnableSearchFields(BOOL enable)
{
  for (int id : {IDC_SEARCH_DEPARTMENT, IDC_SEARCH_PLU, IDC_PRICE})
    if (CIntegerEdit* edit = Edit(id))
      edit->setEnabled(enable != FALSE);
}

void CPLUFileList::ClearPrices()
{
  const bool quiet = m_quiet;
  m_quiet = true;
  for (int id : {IDC_PRICE, IDC_SECOND_PRICE, IDC_THIRD_PRICE})
    if (CIntegerEdit* edit = Edit(id))
      edit->SetLLValue(0, FALSE);
  m_quiet = quiet;
}

// ---- Quick search and quick price ----------------------------------------------------------

void CPLUFileList::OnQuickSearch()
{
  if (m_quiet || !m_pDocument)
    return;
  // A value out of range is told, and the search still runs with it.
  UpdatePageData(TRUE);
  const auto department = static_cast<int>(Edit(IDC_SEARCH_DEPARTMENT)->GetLLValue());
  const auto number = static_cast<ULONGLONG>(Edit(IDC_SEARCH_PLU)->GetLLValue());
  const int row = plulist::FindRow(*m_pDocument, department, number);
  if (row < 0)
    return;
  SelectOnly(row);
  SelectionChanged();
  if (const CPLUItem* record = m_model->RecordAt(row); record && record->values.NutriPanel != 0)
    m_list->setFocus();
}

void CPLUFileList::OnQuickPrice(int id)
{
  if (m_quiet || !m_pDocument || m_model->rowCount() == 0)
    return;
  const std::vector<int> rows = SelectedRows();
  CPLUItem* record = rows.empty() ? nullptr : m_model->RecordAt(rows.front());
  if (!record)
    return;
  CIntegerEdit* edit = Edit(id);
  const long value = SignedValue(*edit);
  bool changed = false;
  if (id == IDC_PRICE) {
    switch (plulist::StorePrice(*record, value)) {
    case plulist::PriceChange::Refused: {
      // A weighed record has no negative price: the old one shows again.
      const bool quiet = m_quiet;
      m_quiet = true;
      const long old = plulist::ShownPrice(*record);
      edit->SetLLValue(old, old < 0);
      m_quiet = quiet;
      return;
    }
    case plulist::PriceChange::Stored:
      changed = true;
      m_model->RowChanged(rows.front());
      SelectionChanged();
      break;
    case plulist::PriceChange::Same: break;
    }
  } else {
    LONG& price = id == IDC_SECOND_PRICE ? record->values.PromotionPrice1 : record->values.PromotionPrice2;
    if (price != value) {
      price = static_cast<LONG>(value);
      changed = true;
    }
  }
  if (changed) {
    record->SetModified(1);
    m_pDocument->SetModifiedFlag(TRUE);
  }
}

// ---- Sorting and selection ----------------------------------------------------------------------

void CPLUFileList::OnColumnClick(int column)
{
  m_nSortKey = plulist::SortKeyOfClick(column, m_nSortKey);
  std::vector<ULONGLONG> selected;
  for (int row : SelectedRows())
    selected.push_back(m_pDocument->GetListRows()[static_cast<std::size_t>(row)]);
  plulist::SortRows(*m_pDocument, m_nSortKey);
  m_quiet = true;
  m_model->Reload();
  QItemSelection selection;
  for (ULONGLONG key : selected) {
    const int row = m_model->RowOf(key);
    selection.select(m_model->index(row, 0), m_model->index(row, plulist::kColumnCount - 1));
  }
  m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  m_quiet = false;
  m_list->horizontalHeader()->setSortIndicator(column, m_nSortKey < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
  if (!selected.empty())
    m_list->scrollTo(m_model->index(m_model->RowOf(selected.front()), 0));
}

void CPLUFileList::OnSelectAll()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_list->selectAll();
  QApplication::restoreOverrideCursor();
}

void CPLUFileList::OnDeselectAll()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_list->clearSelection();
  QApplication::restoreOverrideCursor();
}

// ---- New, copy, delete ----------------------------------------------------------------------------

void CPLUFileList::RemoveRow(ULONGLONG key)
{
  m_pDocument->DeleteRecord(key);
  m_model->Reload();
}

void CPLUFileList::FirstRecordAdded()
{
  if (m_pView) {
    m_pView->HideAllPages();
    m_pView->ShowPagesForList();
  }
  EnableSearchFields(TRUE);
  EnableListButtons(TRUE);
  SelectOnly(-1);
  plulist::SortRows(*m_pDocument, m_nSortKey);
  m_model->Reload();
}

void CPLUFileList::OnNew()
{
  if (!m_pDocument)
    return;
  CPLUNumberEntry entry(m_pDocument->GetEditLimits(), this);
  entry.m_nNumber = plulist::ProposeNumber(*m_pDocument);
  if (entry.exec() != QDialog::Accepted)
    return;
  const ULONGLONG key = plu::MakePLUNumber(static_cast<BYTE>(entry.m_nDepartment), entry.m_nNumber);
  if (m_pDocument->GetRecord(key)) {
    if (TzMessageBox(GetLangString(3, "pluExists", 7221), TZ_MB_YESNO | TZ_MB_ICONQUESTION) != TZ_IDYES)
      return;
    RemoveRow(key);
  }
  // The record's barcode number starts as its number (the record's own rule).
  m_pDocument->AddRecord(std::make_unique<CPLUItem>(plu::kEditorGeneration, key));
  if (m_pDocument->GetRecords().size() == 1)
    FirstRecordAdded();
  AddRecordRow(key, -1, true);
  m_pDocument->SetModifiedFlag(TRUE);
  SelectionChanged();
  if (m_pView)
    m_pView->RevertToTextPage();
  m_pDocument->m_newRecordKey = key;
}

void CPLUFileList::StoreCopy(const CPLUItem& source, ULONGLONG key)
{
  // The whole record, under its new number; the record being overwritten
  // goes with its row.
  auto target = std::make_unique<CPLUItem>(source);
  target->values.PLUNumber = key;
  m_pDocument->AddRecord(std::move(target));
  AddRecordRow(key, -1, true);
}

void CPLUFileList::OnCopy()
{
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !m_pDocument)
    return;
  CPLUNumberEntry entry(m_pDocument->GetEditLimits(), this);
  const CPLUItem* first = m_model->RecordAt(rows.front());
  if (!first)
    return;
  entry.m_nDepartment = first->GetDeptNumber();
  entry.m_nNumber = plu::ProductOf(first->values.PLUNumber);
  const bool several = rows.size() > 1;
  if (several) {
    entry.m_strTitle = GetLangString(14, "copyToDepartment", 7222);
    entry.m_bNumberEditable = false;
  }
  if (entry.exec() != QDialog::Accepted)
    return;
  const auto department = static_cast<BYTE>(entry.m_nDepartment);
  auto duplicate = [&](ULONGLONG key, unsigned buttons) {
    char text[256];
    std::snprintf(text, sizeof text, "%s %d, PLU %llu %s", GetLangString(13, "department", 7285).c_str(),
                  plu::DepartmentOf(key), static_cast<unsigned long long>(plu::ProductOf(key)),
                  GetLangString(4, "alreadyExists", 7224).c_str());
    return TzMessageBox(text, GetLangString(3, "duplicatePLUFound", 7223), buttons | TZ_MB_ICONQUESTION);
  };

  // The sources first: copying changes the rows.
  std::vector<ULONGLONG> sources;
  for (int row : rows)
    sources.push_back(m_pDocument->GetListRows()[static_cast<std::size_t>(row)]);
  if (!several) {
    const ULONGLONG key = plu::MakePLUNumber(department, entry.m_nNumber);
    // OK overwrites; Cancel, the default, ends.
    if (m_pDocument->GetRecord(key) && duplicate(key, TZ_MB_OKCANCEL | TZ_MB_DEFBUTTON2) != TZ_IDOK)
      return;
    const CPLUItem source = *m_pDocument->GetRecord(sources.front());
    StoreCopy(source, key);
  } else {
    bool overwriteAll = false;
    for (ULONGLONG sourceKey : sources) {
      if (plu::DepartmentOf(sourceKey) == department)
        continue;
      const ULONGLONG key = plu::MakePLUNumber(department, plu::ProductOf(sourceKey));
      if (m_pDocument->GetRecord(key) && !overwriteAll) {
        // Yes overwrites, No skips, Cancel ends.
        const int answer = duplicate(key, TZ_MB_YESNOCANCEL | TZ_MB_DEFBUTTON3);
        if (answer == TZ_IDCANCEL)
          return;
        if (answer == TZ_IDNO)
          continue;
      }
      const CPLUItem source = *m_pDocument->GetRecord(sourceKey);
      StoreCopy(source, key);
    }
  }
  m_pDocument->SetModifiedFlag(TRUE);
  SelectionChanged();
}

void CPLUFileList::OnDelete()
{
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !m_pDocument)
    return;
  if (TzMessageBox(GetLangString(4, "areYouSure", 6001), TZ_MB_YESNO | TZ_MB_ICONQUESTION) != TZ_IDYES)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<ULONGLONG> keys;
  for (int row : rows)
    keys.push_back(m_pDocument->GetListRows()[static_cast<std::size_t>(row)]);
  m_quiet = true;
  for (auto key = keys.rbegin(); key != keys.rend(); ++key)
    m_pDocument->DeleteRecord(*key);
  m_model->Reload();
  m_quiet = false;
  QApplication::restoreOverrideCursor();
  if (m_pDocument->GetListRows().empty()) {
    // The emptied document stays modified, so the empty file can be saved.
    m_pDocument->ClearCurrentPLU();
    if (m_pView)
      m_pView->HideAllPages();
    EnableSearchFields(FALSE);
    EnableListButtons(FALSE);
    ClearPrices();
    SelectionChanged();
  } else {
    SelectOnly(0);
    SelectionChanged();
  }
  m_pDocument->SetModifiedFlag(TRUE);
  UpdateCount();
}

// ---- The printed PLU list ------------------------------------------------------------------------

bool CPLUFileList::OnPreparePrinting(CPrintInfo* pInfo)
{
  m_report.PreparePrinting(pInfo);
  return CPrintPrevPage::OnPreparePrinting(pInfo);
}

void CPLUFileList::OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo)
{
  if (dc)
    m_report.BeginPrinting(m_pDocument, pInfo, CPLUListReport::DateText());
}

void CPLUFileList::OnPrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
  CPrintPrevPage::OnPrepareDC(dc, pInfo);
  m_report.PrepareDC(pInfo);
}

void CPLUFileList::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
  m_report.Print(m_pDocument, dc, pInfo);
}

void CPLUFileList::OnEndPrinting(QPainter*, CPrintInfo*)
{
  m_report.EndPrinting();
}
