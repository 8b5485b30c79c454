/*
 * Implements a report-style list whose rows live in a CListCtrlModel and are painted by DrawItem
 * instead of item delegates. Rows made by Add carry a CListItem record, which holds their texts,
 * item data and alignment mask; rows made by InsertItem hold plain texts in the model. Selection
 * and focus live in the Qt selection model, while the drop highlight is a flag on the row. Setters
 * change the model or the colour fields and then request a repaint, at which DrawItem reads
 * everything afresh. Columns must exist before rows are added, because Add refuses texts that have
 * no column. Clicks and key presses go to the base class first, so listeners notified afterwards
 * see the new selection.
 */
#include "core/widgets/ListCtrlEx.h"

#include "core/text/TextDrawing.h"
#include "core/text/TextHelpers.h"
#include "platform/messages/AppMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <stdexcept>

namespace {

// The result is opaque, since a COLORREF carries no alpha here.
QColor ToQColor(COLORREF colour) { return QColor(TzGetRValue(colour), TzGetGValue(colour), TzGetBValue(colour)); }

// Alpha is dropped, so a translucent palette colour comes back from ToQColor fully opaque.
COLORREF ToColorRef(const QColor& colour)
{
  return TzRGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

// Conversion works on the C string, so text after an embedded zero character is lost.
std::u16string Wide(const std::string& text) { return AnsiToUnicodeStr(text.c_str()); }

// Text is one line, vertically centred, aligned by the column's mask bit.
UINT CellFormat(bool right) { return DT_SINGLELINE | DT_VCENTER | (right ? DT_RIGHT : DT_LEFT); }

} // namespace

// The model and the header are children of the list, so Qt deletes them with it and the destructor
// has nothing to release.
CListCtrlEx::CListCtrlEx(QWidget* parent) : QTreeView(parent)
{
  m_pModel = new CListCtrlModel(this);
  m_pHeader = new CHeaderCtrlEx(this);
  setHeader(m_pHeader);
  setModel(m_pModel);
  m_pHeader->setStretchLastSection(false);
  m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // A report view of fixed-height rows; the selection shows only while the
  // list has the focus.
  setRootIsDecorated(false);
  // Rows have no children, so expanding is switched off along with the root decoration.
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Qt's own sorting stays off (the owner sorts), but turning it off also
  // makes the headings unclickable, and the header needs their clicks.
  setSortingEnabled(false);
  m_pHeader->setSectionsClickable(true);

  // Starting colours come from the application's palette for this widget. They must be read into
  // the fields before ApplyColours runs, because fields still at 0 would turn the background and
  // the text black.
  const QPalette system = QApplication::palette(this);
  m_clrText = ToColorRef(system.color(QPalette::Text));
  m_clrTextBk = ToColorRef(system.color(QPalette::Base));
  m_clrBkgnd = m_clrTextBk;
  m_clrHighlightText = ToColorRef(system.color(QPalette::HighlightedText));
  m_clrHighlight = ToColorRef(system.color(QPalette::Highlight));
  ApplyColours();

  // The header's signal is passed straight on as the list's own, so an owner can connect to the
  // list without knowing the header.
  connect(m_pHeader, &CHeaderCtrlEx::SortColumnChanged, this, &CListCtrlEx::SortColumnChanged);
}

CListCtrlEx::~CListCtrlEx() = default;

QModelIndex CListCtrlEx::RowIndex(int row) const { return m_pModel->index(row, 0); }

// Rows -----------------------------------------------------------------------

std::unique_ptr<CListItem> CListCtrlEx::NewRecord() const { return std::make_unique<CListItem>(GetColumnCount()); }

// All the Add overloads end here. The list takes ownership of the record, and its item data and
// mask are set before the model gets the row, so views told of the insertion already find it
// complete.
int CListCtrlEx::AddRecord(std::unique_ptr<CListItem> record, int position, DWORD data, DWORD mask)
{
  record->SetItemData(data);
  record->SetMask(mask);
  CListCtrlModel::Row row;
  row.record = std::move(record);
  return m_pModel->InsertRow(position, std::move(row));
}

int CListCtrlEx::Add(const std::string& text0, const std::string& text1, int position, DWORD data, DWORD mask)
{
  // The check comes before any text is stored because SetString throws for a column outside the
  // record, and a new record has just as many columns as the list. Columns after the given texts
  // are left as the new record made them.
  if (GetColumnCount() < 2)
    return -1;
  auto record = NewRecord();
  record->SetString(0, Wide(text0));
  record->SetString(1, Wide(text1));
  return AddRecord(std::move(record), position, data, mask);
}

int CListCtrlEx::Add(const std::string& text0, const std::string& text1, const std::string& text2,
                     const std::string& text3, int position, DWORD data, DWORD mask)
{
  if (GetColumnCount() < 4)
    return -1;
  auto record = NewRecord();
  record->SetString(0, Wide(text0));
  record->SetString(1, Wide(text1));
  record->SetString(2, Wide(text2));
  record->SetString(3, Wide(text3));
  return AddRecord(std::move(record), position, data, mask);
}

int CListCtrlEx::Add(const std::string& text0, const std::u16string& text1, int position, DWORD data, DWORD mask)
{
  if (GetColumnCount() < 2)
    return -1;
  auto record = NewRecord();
  record->SetString(0, Wide(text0));
  record->SetString(1, text1);
  return AddRecord(std::move(record), position, data, mask);
}

int CListCtrlEx::Add(const std::string& text0, const std::string& text1, const std::u16string& text2, DWORD mask)
{
  if (GetColumnCount() < 3)
    return -1;
  auto record = NewRecord();
  record->SetString(0, Wide(text0));
  record->SetString(1, Wide(text1));
  record->SetString(2, text2);
  return AddRecord(std::move(record), -1, 0, mask);
}

int CListCtrlEx::Add(const std::string& text0, const std::string& text1, const std::u16string& text2,
                     const std::string& text3, int position, DWORD data, DWORD mask)
{
  if (GetColumnCount() < 4)
    return -1;
  auto record = NewRecord();
  record->SetString(0, Wide(text0));
  record->SetString(1, Wide(text1));
  record->SetString(2, text2);
  record->SetString(3, Wide(text3));
  return AddRecord(std::move(record), position, data, mask);
}

int CListCtrlEx::Add(const CListItem& other, int position, DWORD data)
{
  auto record = NewRecord();
  // The two records may differ in width. With 5 columns here and 3 in the other record, columns 0
  // to 2 are copied; with 3 here and 5 there, the last two texts are dropped.
  const int shared = std::min(record->GetColumnCount(), other.GetColumnCount());
  for (int column = 0; column < shared; ++column)
    record->SetString(column, other.GetString(column));
  return AddRecord(std::move(record), position, data, other.GetMask());
}

int CListCtrlEx::InsertItem(int row, const std::string& text)
{
  // The row gets no record, so FindItem passes it over and GetRowData and SetUnicodeItemText
  // return FALSE for it. Its texts are sized to the columns first, and with no columns the text is
  // dropped.
  CListCtrlModel::Row entry;
  entry.texts.assign(static_cast<std::size_t>(GetColumnCount()), std::u16string());
  if (!entry.texts.empty())
    entry.texts[0] = Wide(text);
  return m_pModel->InsertRow(row, std::move(entry));
}

void CListCtrlEx::SetString(CListItem* record, int column, const std::u16string& text)
{
  if (!record)
    throw std::invalid_argument("list row record missing");
  record->SetString(column, text);
}

void CListCtrlEx::SetString(CListItem* record, int column, const std::string& text)
{
  SetString(record, column, Wide(text));
}

BOOL CListCtrlEx::SetItemText(int row, int column, const std::string& text)
{
  // The pointer leads into the model's row storage, so it must not be kept across an insertion,
  // removal or sort.
  CListCtrlModel::Row* entry = m_pModel->GetRow(row);
  if (!entry || column < 0 || column >= GetColumnCount())
    return FALSE;
  if (!entry->record) {
    entry->texts[static_cast<std::size_t>(column)] = Wide(text);
    // Writing through the pointer bypasses the model's signals, so RowChanged has to announce the
    // new text or views would not learn of it.
    m_pModel->RowChanged(row);
    return FALSE;
  }
  SetString(entry->record.get(), column, text);
  m_pModel->RowChanged(row);
  return TRUE;
}

BOOL CListCtrlEx::SetUnicodeItemText(int row, int column, const std::u16string& text)
{
  CListCtrlModel::Row* entry = m_pModel->GetRow(row);
  // A row without a record is left untouched here, whereas SetItemText still changes such a row's
  // plain text.
  if (!entry || !entry->record || column < 0 || column >= GetColumnCount())
    return FALSE;
  SetString(entry->record.get(), column, text);
  m_pModel->RowChanged(row);
  return TRUE;
}

std::u16string CListCtrlEx::GetItemText(int row, int column) const { return m_pModel->GetText(row, column); }

BOOL CListCtrlEx::GetRowData(CListItem& out, int row) const
{
  const CListItem* record = GetRowRecord(row);
  if (!record)
    return FALSE;
  out = *record;
  return TRUE;
}

const CListItem* CListCtrlEx::GetRowRecord(int row) const
{
  const CListCtrlModel::Row* entry = m_pModel->GetRow(row);
  return entry ? entry->record.get() : nullptr;
}

DWORD CListCtrlEx::GetItemData(int row) const
{
  const CListItem* record = GetRowRecord(row);
  return record ? record->GetItemData() : 0;
}

BOOL CListCtrlEx::SetItemData(int row, DWORD data)
{
  CListCtrlModel::Row* entry = m_pModel->GetRow(row);
  if (!entry)
    return FALSE;
  // The value goes into the record when there is one, which is where GetItemData reads it.
  if (entry->record)
    entry->record->SetItemData(data);
  else
    entry->param = data;
  return TRUE;
}

int CListCtrlEx::FindItem(int column, const std::u16string& text) const
{
  const QString wanted = QString::fromStdU16String(text);
  for (int row = 0; row < GetItemCount(); ++row) {
    const CListItem* record = GetRowRecord(row);
    if (!record || column < 0 || column >= record->GetColumnCount())
      continue;
    // The cell text must begin with the wanted text: "ab" finds "ABC" but not "cab".
    if (QString::fromStdU16String(record->GetString(column)).startsWith(wanted, Qt::CaseInsensitive))
      return row;
  }
  return -1;
}

int CListCtrlEx::FindItem(int column, const std::string& text) const { return FindItem(column, Wide(text)); }

// A null pointer is searched for as empty text, since a std::string must not be built from null.
int CListCtrlEx::FindItem(int column, const char* text) const { return FindItem(column, Wide(text ? text : "")); }

std::u16string CListCtrlEx::GetTrueItemText(int row, int displayPosition) const
{
  // The user may have reordered the columns, so the display position is mapped to the model's
  // column number. If column 2 was moved to the front, position 0 yields column 2. A position past
  // the end maps to -1, as a negative one does.
  const int column = displayPosition >= 0 ? m_pHeader->logicalIndex(displayPosition) : -1;
  return column < 0 ? std::u16string(kNoColumnText) : GetItemText(row, column);
}

int CListCtrlEx::GetTrueColumnWidth(int displayPosition) const
{
  const int column = displayPosition >= 0 ? m_pHeader->logicalIndex(displayPosition) : -1;
  return column < 0 ? 0 : m_pHeader->sectionSize(column);
}

int CListCtrlEx::GetItemCount() const { return m_pModel->rowCount(); }

BOOL CListCtrlEx::DeleteItem(int row) { return m_pModel->RemoveRow(row) ? TRUE : FALSE; }

BOOL CListCtrlEx::DeleteAllItems()
{
  m_pModel->RemoveAll();
  return TRUE;
}

UINT CListCtrlEx::GetItemState(int row, UINT mask) const
{
  const CListCtrlModel::Row* entry = m_pModel->GetRow(row);
  if (!entry)
    return 0;
  // The state is put together from two places: selection and focus from the selection model, the
  // drop highlight from the row. The mask then removes the bits the caller did not ask for.
  UINT state = 0;
  if (selectionModel()->isRowSelected(row, QModelIndex()))
    state |= LVIS_SELECTED;
  if (selectionModel()->currentIndex().isValid() && selectionModel()->currentIndex().row() == row)
    state |= LVIS_FOCUSED;
  if (entry->dropHilited)
    state |= LVIS_DROPHILITED;
  return state & mask;
}

// The mask names the states to change and the state gives their new values; states outside the
// mask stay as they are. With mask LVIS_SELECTED and state 0 the row is deselected and its focus
// is left alone.
BOOL CListCtrlEx::SetItemState(int row, UINT state, UINT mask)
{
  CListCtrlModel::Row* entry = m_pModel->GetRow(row);
  if (!entry)
    return FALSE;
  const QModelIndex index = RowIndex(row);
  if (mask & LVIS_FOCUSED) {
    // NoUpdate moves the focus without touching the selection, which is handled on its own below.
    // Clearing the focus acts only if this row holds it, so another row's focus is not lost.
    if (state & LVIS_FOCUSED)
      selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else if (selectionModel()->currentIndex().row() == row)
      selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  // The Rows flag widens the single index to the whole row, which isRowSelected needs in order to
  // report the row as selected.
  if (mask & LVIS_SELECTED)
    selectionModel()->select(index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                              : QItemSelectionModel::Deselect) |
                                       QItemSelectionModel::Rows);
  if (mask & LVIS_DROPHILITED) {
    entry->dropHilited = (state & LVIS_DROPHILITED) != 0;
    m_pModel->RowChanged(row);
  }
  viewport()->update();
  return TRUE;
}

BOOL CListCtrlEx::SortItems(const std::function<int(const CListItem*, const CListItem*)>& compare)
{
  if (!compare)
    return FALSE;
  // The header's arrow is not touched, so the owner sets the sort column separately if it sorts
  // without a click.
  m_pModel->Sort(compare);
  return TRUE;
}

// Selection ------------------------------------------------------------------

BOOL CListCtrlEx::SetSel(int row, BOOL select)
{
  // A single row receives the focus in both cases: with select FALSE it is deselected but still
  // becomes the current row.
  if (row >= 0)
    return select ? SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED)
                  : SetItemState(row, LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // For all rows only the selection changes and the focus stays where it was. An empty list counts
  // as success.
  for (int each = 0; each < GetItemCount(); ++each)
    if (!SetItemState(each, select ? LVIS_SELECTED : 0, LVIS_SELECTED))
      return FALSE;
  return TRUE;
}

std::vector<int> CListCtrlEx::GetSelItems() const
{
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows())
    rows.push_back(index.row());
  // The selection model promises no order for its rows, so they are sorted; GetCurSel relies on
  // this to return the topmost selected row.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int CListCtrlEx::GetSelItems(int maxItems, int* items) const
{
  // The caller's array holds maxItems entries; never more are written.
  const std::vector<int> rows = GetSelItems();
  // A null array or a limit of 0 or less gives a count of 0, so nothing is written. With 5 rows
  // selected and room for 3, the three topmost are written and 3 is returned.
  const int written = items && maxItems > 0 ? std::min(maxItems, static_cast<int>(rows.size())) : 0;
  std::copy_n(rows.begin(), written, items);
  return written;
}

int CListCtrlEx::GetCurSel() const
{
  const std::vector<int> rows = GetSelItems();
  return rows.empty() ? -1 : rows.front();
}

// Columns and header ---------------------------------------------------------

int CListCtrlEx::InsertColumn(int index, const std::string& heading, int format, int width, int /*subItem*/)
{
  // A negative index is refused here, although the model would append the column. An index beyond
  // the last column does append.
  if (index < 0)
    return -1;
  // The model may place the column elsewhere than asked, so the later steps use the index it
  // returns. The header's record goes to that same index to keep the sortable flags in line with
  // the columns, and the width can be set only once the section exists.
  const int at = m_pModel->InsertColumn(index, heading, format);
  m_pHeader->AddColumnData(at);
  if (width >= 0)
    m_pHeader->resizeSection(at, width);
  return at;
}

int CListCtrlEx::InsertColumn(int index, const LVCOLUMN& column)
{
  return InsertColumn(index, column.pszText, column.fmt, column.cx, column.iSubItem);
}

int CListCtrlEx::GetColumnCount() const { return m_pModel->columnCount(); }

int CListCtrlEx::GetColumnWidth(int column) const
{
  return column >= 0 && column < GetColumnCount() ? m_pHeader->sectionSize(column) : 0;
}

BOOL CListCtrlEx::SetColumnWidth(int column, int width)
{
  if (column < 0 || column >= GetColumnCount() || width < 0)
    return FALSE;
  m_pHeader->resizeSection(column, width);
  return TRUE;
}

void CListCtrlEx::EnableSortIcon(int enable, int sortColumn) { m_pHeader->EnableSortIcon(enable, sortColumn); }

void CListCtrlEx::EnableSortColumn(bool sortable, int column) { m_pHeader->EnableSortColumn(sortable, column); }

void CListCtrlEx::SetSortColumn(int sortColumn) { m_pHeader->SetSortColumn(sortColumn); }

int CListCtrlEx::GetSortColumn() const { return m_pHeader->GetSortColumn(); }

void CListCtrlEx::SetHeaderFont(const QFont& font)
{
  m_pHeader->setFont(font);
  m_pHeader->viewport()->update();
}

// Look -----------------------------------------------------------------------

void CListCtrlEx::ShowHighLite(bool on)
{
  // The application's palette is read rather than the list's own, because ApplyColours has put the
  // list's colours into the latter. When off, highlighted rows are painted with the application's
  // normal text and base colours.
  const QPalette system = QApplication::palette(this);
  m_clrHighlightText = ToColorRef(system.color(on ? QPalette::HighlightedText : QPalette::Text));
  m_clrHighlight = ToColorRef(system.color(on ? QPalette::Highlight : QPalette::Base));
  viewport()->update();
}

void CListCtrlEx::SetHighlightType(int mode)
{
  // Values out of range go to the nearest mode: -1 becomes HIGHLIGHT_NORMAL and 7 becomes
  // HIGHLIGHT_ROW.
  m_nHighlight = std::clamp(mode, int(HIGHLIGHT_NORMAL), int(HIGHLIGHT_ROW));
  viewport()->update();
}

void CListCtrlEx::SetShowSelectionAlways(bool always)
{
  m_showSelectionAlways = always;
  viewport()->update();
}

void CListCtrlEx::SetTextColor(COLORREF colour)
{
  m_clrText = colour;
  ApplyColours();
}

void CListCtrlEx::SetTextBkColor(COLORREF colour)
{
  m_clrTextBk = colour;
  ApplyColours();
}

void CListCtrlEx::SetBkColor(COLORREF colour)
{
  m_clrBkgnd = colour;
  ApplyColours();
}

void CListCtrlEx::ApplyColours()
{
  // The view fills everything outside the rows, to the right edge too, with
  // the background colour; the rows paint their own.
  QPalette colours = palette();
  colours.setColor(QPalette::Base, ToQColor(m_clrBkgnd));
  colours.setColor(QPalette::Text, ToQColor(m_clrText));
  setPalette(colours);
  viewport()->update();
}

// Input ----------------------------------------------------------------------

void CListCtrlEx::NotifySelChanged()
{
  // The parent's message is posted, so it is handled later, while slots connected directly to the
  // signal run before this method returns. Both are sent even if the selection did not actually
  // change.
  if (QWidget* parent = parentWidget())
    PostAppMessage(parent, WM_NOTIFY, static_cast<WPARAM>(m_nCtrlId), LVN_SELCHANGED_EX);
  Q_EMIT SelChangedEx();
}

void CListCtrlEx::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier)) {
    // Only a click on a cell edits; indexAt adds up the columns in display order.
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (cell.isValid()) {
      // Whichever cell was clicked, the editor opens on column 0, the only one the model lets be
      // edited. The explicit call to edit works although the edit triggers are off.
      setFocus(Qt::MouseFocusReason);
      edit(m_pModel->index(cell.row(), 0));
    }
    // The base class does not see this click, so it neither changes the selection nor sends a
    // notification.
    event->accept();
    return;
  }
  // The base class updates the selection first, so a listener that calls GetSelItems gets the
  // state after the click.
  QTreeView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton)
    NotifySelChanged();
}

void CListCtrlEx::keyPressEvent(QKeyEvent* event)
{
  QTreeView::keyPressEvent(event);
  NotifySelChanged();
}

void CListCtrlEx::focusInEvent(QFocusEvent* event)
{
  QTreeView::focusInEvent(event);
  // Without the show-always style the selection shows only with the focus.
  viewport()->update();
}

void CListCtrlEx::focusOutEvent(QFocusEvent* event)
{
  // DrawItem looks at the focus when it paints, so the rows must be repainted for the highlight
  // and the focus frame to disappear.
  QTreeView::focusOutEvent(event);
  viewport()->update();
}

// Drawing --------------------------------------------------------------------

void CListCtrlEx::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  // DrawItem changes the font, pen and clipping. Saving and restoring the painter keeps those
  // changes out of the next row, also when a derived class overrides DrawItem.
  painter->save();
  DrawItem(*painter, index.row(), option.rect);
  painter->restore();
}

// Paints in a fixed order: the highlight or background, the first column's text, the other
// columns, then the focus frame on top. Column positions come from the header, so scrolling,
// resizing and reordering are followed.
void CListCtrlEx::DrawItem(QPainter& painter, int row, const QRect& rowRect) const
{
  const CListCtrlModel::Row* entry = m_pModel->GetRow(row);
  const int columns = GetColumnCount();
  // A row without any column has nothing to show.
  if (!entry || columns == 0 || (entry->record && entry->record->GetColumnCount() == 0))
    return;
  const DWORD mask = entry->record ? entry->record->GetMask() : 0;
  // Bit n of the mask right-aligns column n: with mask 4, column 2 is right-aligned and the others
  // are left-aligned. The limit of 32 avoids a shift by the full width of the mask, which C++
  // leaves undefined.
  const auto rightAligned = [mask](int column) { return column < 32 && ((mask >> column) & 1u); };

  const bool focused = hasFocus();
  // A drop target is highlighted even without the focus, since during a drag the focus may be
  // elsewhere.
  const bool highlighted = entry->dropHilited || ((focused || m_showSelectionAlways) &&
                                                  selectionModel()->isRowSelected(row, QModelIndex()));
  const int top = rowRect.top();
  const int height = rowRect.height();
  painter.setFont(font());

  const QRect label(m_pHeader->sectionViewportPosition(0), top, m_pHeader->sectionSize(0), height);
  // The bounds begin at the column displayed first, which need not be column 0 once columns have
  // been moved, and span the total width of the header's sections.
  QRect bounds(m_pHeader->sectionViewportPosition(m_pHeader->logicalIndex(0)), top, m_pHeader->length(), height);
  const std::u16string text0 = m_pModel->GetText(row, 0);

  QRect highlight;
  switch (m_nHighlight) {
  case HIGHLIGHT_NORMAL: {
    // The highlight hugs the text but stays within the column. In a column 100 pixels wide, a text
    // of 40 gives 42 and a text of 150 gives 100.
    const int textWidth = GetTextExtentUnicode(&painter, text0.c_str()).width() + 2;
    highlight = QRect(label.left(), top, std::min(label.width(), textWidth), height);
    break;
  }
  case HIGHLIGHT_ALLCOLUMNS:
    // Runs from the left edge of column 0 to the right end of the last displayed column.
    highlight = QRect(label.left(), top, bounds.left() + bounds.width() - label.left(), height);
    break;
  default:
    // Covers the visible width from edge to edge, however far the columns are scrolled.
    highlight = QRect(0, top, viewport()->width(), height);
    break;
  }

  const QColor text = ToQColor(m_clrText);
  const QColor textBk = ToQColor(m_clrTextBk);
  painter.fillRect(highlight, highlighted ? ToQColor(m_clrHighlight) : textBk);
  painter.setPen(highlighted ? ToQColor(m_clrHighlightText) : text);

  // The first column, clipped to itself; a little inset and raised by a pixel.
  painter.setClipRect(label);
  const QRect labelText = label.adjusted(1, -1, -2, -1);
  DrawTextW(&painter, text0.c_str(), -1, &labelText, CellFormat(rightAligned(0)));

  // In this mode only the label is highlighted, so the other columns go back to the normal text
  // colour.
  if (m_nHighlight == HIGHLIGHT_NORMAL)
    painter.setPen(text);

  // The highlight may reach past the columns, and the bounds grow with it. With columns ending at
  // 300 and a row highlight ending at 500, both the clipping and the focus frame extend to 500.
  const int highlightRight = highlight.left() + highlight.width();
  if (highlightRight > bounds.left() + bounds.width())
    bounds.setWidth(highlightRight - bounds.left());
  painter.setClipRect(bounds);

  for (int column = 1; column < columns; ++column) {
    if (m_pHeader->isSectionHidden(column))
      continue;
    const QRect cell(m_pHeader->sectionViewportPosition(column), top, m_pHeader->sectionSize(column), height);
    // The highlight covers only the label in this mode, so each remaining cell needs its own
    // background. In the wider modes a fill here would wipe out the highlight already painted.
    if (m_nHighlight == HIGHLIGHT_NORMAL)
      painter.fillRect(cell, textBk);
    const std::u16string cellText = m_pModel->GetText(row, column);
    const QRect cellTextRect = cell.adjusted(2, -1, -2, -1);
    DrawTextW(&painter, cellText.c_str(), -1, &cellTextRect, CellFormat(rightAligned(column)));
  }

  if (focused && currentIndex().isValid() && currentIndex().row() == row) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = bounds.adjusted(1, 1, -1, -1);
    focus.backgroundColor = highlighted ? ToQColor(m_clrHighlight) : textBk;
    // The cells' clipping is lifted so that the style can draw the frame unhindered.
    painter.setClipping(false);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}
