/*
 * Keeps the bar's folders, items, selection and scroll position, and works out from them where
 * everything lies and what a point or key means. Folder and Item are the checked way in and throw
 * on a bad index. Rectangles are computed afresh on each call from the client size, m_openFolder
 * and m_firstItem, so painting and HitTestEx agree as long as those are the same. SetSelFolder and
 * SelectItem report through Notify, and the answer to the first notice of a selection can stop it.
 * The model paints nothing; its caller must repaint after a change.
 */
#include "controls/widgets/OutlookModel.h"
#include "core/widgets/Color.h"
#include "platform/exceptions/InvalidArgException.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The sum wraps at 256, but BaseColour keeps lift within the distance from its largest component
// to 255, so its colours do not wrap.
BYTE Brighten(int component, int lift)
{
  return static_cast<BYTE>((component + lift) % 256);
}

} // namespace

COutlookModel::COutlookModel()
{
  // The bar's own list has a usable icon size before images are set, and serves folders that have
  // no list of their own.
  m_imageList.Create(kDefaultIconSize, kDefaultIconSize);
}

COutlookModel::~COutlookModel() = default;

COutlookModel::CBarFolder& COutlookModel::Folder(int folder)
{
  if (folder < 0 || folder >= GetFolderCount())
    AfxThrowInvalidArgException();
  return *m_folders[static_cast<size_t>(folder)];
}

const COutlookModel::CBarFolder& COutlookModel::Folder(int folder) const
{
  // The cast lets both versions share one range check; the non-const one changes nothing.
  return const_cast<COutlookModel*>(this)->Folder(folder);
}

COutlookModel::CBarItem& COutlookModel::Item(int folder, int item)
{
  CBarFolder& bar = Folder(folder);
  if (item < 0 || item >= static_cast<int>(bar.arItems.size()))
    AfxThrowInvalidArgException();
  return *bar.arItems[static_cast<size_t>(item)];
}

const COutlookModel::CBarItem& COutlookModel::Item(int folder, int item) const
{
  return const_cast<COutlookModel*>(this)->Item(folder, item);
}

LRESULT COutlookModel::Notify(UINT code, LPARAM lParam) const
{
  // Without a notifier the answer is 0, which SelectItem takes as consent.
  return m_notify ? m_notify(code, lParam) : 0;
}

int COutlookModel::AddFolder(const char* name, DWORD data)
{
  auto folder = std::make_unique<CBarFolder>();
  // A std::string must not be built from a null pointer, so null becomes an empty name.
  folder->cName = name ? name : "";
  folder->dwData = data;
  m_folders.push_back(std::move(folder));
  return GetFolderCount() - 1;
}

void COutlookModel::RemoveFolder(int folder)
{
  // Folder throws on a bad index before anything has changed. The child is read now because the
  // folder object is destroyed by the erase below.
  QWidget* child = Folder(folder).pChild;
  const bool wasOpen = folder == m_openFolder;
  m_folders.erase(m_folders.begin() + folder);
  if (m_prevFolder == folder)
    m_prevFolder = -1;
  else if (m_prevFolder > folder)
    --m_prevFolder;
  // With folder 3 open, removing folder 1 leaves the same folder open as number 2.
  if (folder < m_openFolder) {
    // The open folder stays open; only its index moves.
    --m_openFolder;
  } else if (wasOpen) {
    if (child)
      child->hide();
    // The folder before the removed one opens. When the first is removed, index 0 now means its
    // successor, or nothing if the bar is empty, which PlaceOpenChild tolerates. The owner is not
    // notified.
    m_openFolder = std::max(folder - 1, 0);
    m_firstItem = 0;
    m_selItem = -1;
    PlaceOpenChild(true);
  }
  m_hotFolder = m_hotItem = -1;
}

bool COutlookModel::SetSelFolder(int folder)
{
  if (folder < 0 || folder >= GetFolderCount())
    return false;
  // PlaceOpenChild acts on m_openFolder, so the old child must be hidden before the index moves
  // and the new one shown after.
  PlaceOpenChild(false);
  m_openFolder = folder;
  m_firstItem = 0;
  m_selItem = -1;
  m_hotItem = -1;
  PlaceOpenChild(true);
  // The notice goes out once the new state is complete. The owner may add or remove items in its
  // handler, so the folder and its count are read only afterwards.
  Notify(NM_FOLDERCHANGE, static_cast<LPARAM>(folder));
  CBarFolder& open = Folder(folder);
  const int count = static_cast<int>(open.arItems.size());
  // The remembered item is selected through SelectItem, so the owner is asked and told as for a
  // click and may refuse. If the remembered index no longer fits, it is reset to 0 and nothing is
  // selected.
  if (count > 0 && open.iLastSelectedItem >= 0 && open.iLastSelectedItem < count)
    SelectItem(open.iLastSelectedItem);
  else
    open.iLastSelectedItem = 0;
  return true;
}

void COutlookModel::PlaceOpenChild(bool show)
{
  // m_openFolder is 0 even in an empty bar, and Folder would throw on it.
  if (m_openFolder >= GetFolderCount())
    return;
  QWidget* child = Folder(m_openFolder).pChild;
  if (!child)
    return;
  if (show) {
    // The geometry is set before show, so the child does not appear at its old place first.
    child->setGeometry(GetInsideRect());
    child->show();
  } else {
    child->hide();
  }
}

const std::string& COutlookModel::GetFolderName(int folder) const
{
  return Folder(folder).cName;
}

DWORD COutlookModel::GetFolderData(int folder) const
{
  // -1 stands for the open folder; in a bar without folders this throws.
  return Folder(folder == -1 ? m_openFolder : folder).dwData;
}

QWidget* COutlookModel::GetFolderChild(int folder) const
{
  return Folder(folder == -1 ? m_openFolder : folder).pChild;
}

QWidget* COutlookModel::SetFolderChild(int folder, QWidget* child)
{
  CBarFolder& bar = Folder(folder);
  QWidget* former = bar.pChild;
  // The former child is hidden and returned but not deleted; what becomes of it is up to the
  // caller.
  if (former && former != child)
    former->hide();
  bar.pChild = child;
  if (child) {
    if (folder == m_openFolder)
      PlaceOpenChild(true);
    else
      child->hide();
  }
  return former;
}

CImageList* COutlookModel::SetFolderImageList(int folder, CImageList* list)
{
  CBarFolder& bar = Folder(folder);
  CImageList* former = bar.pLargeImageList;
  bar.pLargeImageList = list;
  return former;
}

CImageList* COutlookModel::GetFolderImageList(int folder)
{
  CImageList* list = Folder(folder).pLargeImageList;
  // The result is never null, so callers such as PaintItem use it without a test.
  return list ? list : &m_imageList;
}

const CImageList* COutlookModel::GetFolderImageList(int folder) const
{
  return const_cast<COutlookModel*>(this)->GetFolderImageList(folder);
}

void* COutlookModel::InsertItem(int folder, int index, const char* text, int image, DWORD data)
{
  CBarFolder& bar = Folder(folder);
  auto item = std::make_unique<CBarItem>();
  item->iImageIndex = image;
  item->item = text ? text : "";
  item->dwData = data;
  // Items are held by pointer, so this address stays the same when the vector grows or shifts,
  // until the item is removed.
  void* handle = item.get();
  const int count = static_cast<int>(bar.arItems.size());
  // A negative index, or one at or past the end, appends.
  if (index < 0 || index >= count) {
    bar.arItems.push_back(std::move(item));
  } else {
    // Inserting at 1 while item 2 is selected makes the selection 3.
    bar.arItems.insert(bar.arItems.begin() + index, std::move(item));
    // The selection follows its item.
    if (folder == m_openFolder && m_selItem >= index)
      ++m_selItem;
  }
  return handle;
}

void COutlookModel::RemoveItem(int folder, int item)
{
  CBarFolder& bar = Folder(folder);
  // Called only for its range check, so that a bad index throws before the erase.
  Item(folder, item);
  bar.arItems.erase(bar.arItems.begin() + item);
  const int count = static_cast<int>(bar.arItems.size());
  // The remembered index moves down with its item: removing item 1 turns 3 into 2.
  if (item < bar.iLastSelectedItem)
    --bar.iLastSelectedItem;
  if (folder != m_openFolder)
    return;
  if (item == m_selItem)
    m_selItem = -1;
  else if (item < m_selItem)
    --m_selItem;
  // Scrolling must not start past the end. If the first shown item was 4 and four items remain, it
  // becomes 3; an empty folder gives 0.
  m_firstItem = std::clamp(m_firstItem, 0, std::max(count - 1, 0));
  m_hotItem = -1;
}

bool COutlookModel::DeleteItem(void* handle)
{
  for (int f = 0; f < GetFolderCount(); ++f) {
    const auto& items = m_folders[static_cast<size_t>(f)]->arItems;
    for (size_t i = 0; i < items.size(); ++i) {
      // The handle is only compared, not dereferenced, so null or an unknown pointer simply finds
      // nothing.
      if (items[i].get() == handle) {
        RemoveItem(f, static_cast<int>(i));
        return true;
      }
    }
  }
  return false;
}

int COutlookModel::GetItemCount(int folder) const
{
  // A bad folder index counts as empty and does not throw, which lets layout and hit testing run
  // on a bar without folders.
  if (folder < 0 || folder >= GetFolderCount())
    return 0;
  return static_cast<int>(m_folders[static_cast<size_t>(folder)]->arItems.size());
}

DWORD COutlookModel::GetItemData(int folder, int item) const
{
  // An empty folder gives 0 for any item index; in a folder with items a bad index throws.
  // GetItemText follows the same rule.
  if (Folder(folder).arItems.empty())
    return 0;
  return Item(folder, item).dwData;
}

void COutlookModel::SetItemData(int folder, int item, DWORD data)
{
  Item(folder, item).dwData = data;
}

int COutlookModel::GetItemImage(int folder, int item) const
{
  return Item(folder, item).iImageIndex;
}

void COutlookModel::SetItemImage(int folder, int item, int image)
{
  Item(folder, item).iImageIndex = image;
}

std::string COutlookModel::GetItemText(int folder, int item) const
{
  if (Folder(folder).arItems.empty())
    return {};
  return Item(folder, item).item;
}

bool COutlookModel::IsValidItem(int item) const
{
  return item >= 0 && item < GetItemCount();
}

bool COutlookModel::SelectItem(int item)
{
  // -1 asks for the open folder's remembered item, which still has to pass the validity test
  // below.
  if (item == -1 && m_openFolder < GetFolderCount())
    item = Folder(m_openFolder).iLastSelectedItem;
  if (!IsValidItem(item))
    return false;
  // The record is filled before the state changes, so both notices carry the item and folder of
  // the previous selection. It lives on the stack, so the receiver must not keep its address.
  OUTBAR_SELECTION record{item, m_prevItem, m_openFolder, m_prevFolder, {0, 0, 0}};
  if (Notify(NM_OB_ITEMCHANGING, reinterpret_cast<LPARAM>(&record)) != 0)
    return false;
  // The state is updated before the second notice, so a handler that reads the selection already
  // gets the new item. A refusal above leaves all of it untouched.
  m_prevFolder = m_openFolder;
  m_prevItem = item;
  m_selItem = item;
  Folder(m_openFolder).iLastSelectedItem = item;
  Notify(NM_OB_ITEMCLICK, reinterpret_cast<LPARAM>(&record));
  return true;
}

void COutlookModel::SetSelItem(int item)
{
  // An invalid index clears the selection. Neither the owner nor the folder's remembered item is
  // involved.
  m_selItem = IsValidItem(item) ? item : -1;
}

int COutlookModel::GetLastItem() const
{
  return m_openFolder < GetFolderCount() ? Folder(m_openFolder).iLastSelectedItem : -1;
}

void COutlookModel::SetLastItem(int item)
{
  if (m_openFolder < GetFolderCount())
    Folder(m_openFolder).iLastSelectedItem = item;
}

bool COutlookModel::WillAnimate(int folder) const
{
  // A negative tick switches the slide off, as does choosing the folder already open.
  return (m_flags & fAnimation) && m_animationTick >= 0 && folder != m_openFolder;
}

std::vector<int> COutlookModel::AnimationOffsets(int distance)
{
  std::vector<int> offsets;
  // The steps are whole button heights, and the last one lands exactly on distance. With a button
  // height of 22, a distance of 60 gives 22, 44, 60, and 44 gives 22, 44 without a repeat. Zero or
  // less gives no steps.
  for (int offset = kFolderHeight; offset < distance; offset += kFolderHeight)
    offsets.push_back(offset);
  if (distance > 0)
    offsets.push_back(distance);
  return offsets;
}

void COutlookModel::AdvancePulse()
{
  // The counter runs from -1 up to 10 and back to -1, so one round takes twelve ticks.
  m_pulse = m_pulse >= 10 ? -1 : m_pulse + 1;
}

QPoint COutlookModel::PulseOffset() const
{
  // Only counts 0 and 2 move the icon, down and to the left, then down and to the right. In the
  // rest of the round it stands still.
  if (m_pulse == 0)
    return {-1, 1};
  if (m_pulse == 2)
    return {1, 1};
  return {0, 0};
}

int COutlookModel::KeyTargetFolder(int qtKey) const
{
  const int count = GetFolderCount();
  int target = -1;
  switch (qtKey) {
  // Paging is ignored during a slide, while Home and End still work.
  case Qt::Key_PageUp: target = m_animating ? -1 : m_openFolder - 1; break;
  case Qt::Key_PageDown: target = m_animating ? -1 : m_openFolder + 1; break;
  case Qt::Key_Home: target = 0; break;
  case Qt::Key_End: target = count - 1; break;
  default: return -1;
  }
  // One range test covers the ends and the empty bar: Page Up on folder 0 gives -1, and End
  // without folders gives -1 too.
  return target >= 0 && target < count && target != m_openFolder ? target : -1;
}

bool COutlookModel::OnKey(int qtKey)
{
  switch (qtKey) {
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
  case Qt::Key_Home:
  case Qt::Key_End:
    if (const int target = KeyTargetFolder(qtKey); target >= 0)
      SetSelFolder(target);
    // The key counts as handled even when no folder could be opened.
    return true;
  case Qt::Key_Up:
    // Item 0 must stop here, because SelectItem(-1) would mean the remembered item. A refused
    // selection does not scroll.
    if (m_selItem > 0 && SelectItem(m_selItem - 1))
      EnsureVisible(m_selItem);
    return true;
  case Qt::Key_Down:
    // With nothing selected m_selItem is -1, so Down picks item 0.
    if (IsValidItem(m_selItem + 1) && SelectItem(m_selItem + 1))
      EnsureVisible(m_selItem);
    return true;
  default:
    return false;
  }
}

int COutlookModel::StyleForColourCount(long long colours)
{
  return colours > 256 ? STYLE_GRADIENT : STYLE_FLAT;
}

COLORREF COutlookModel::BaseColour(int style, COLORREF buttonFace)
{
  // Each channel ends up between 61 and 252, so the casts to BYTE lose nothing.
  const int r = TzGetRValue(buttonFace) * 3 / 4 + 61;
  const int g = TzGetGValue(buttonFace) * 3 / 4 + 61;
  const int b = TzGetBValue(buttonFace) * 3 / 4 + 61;
  if (style != STYLE_GRADIENT)
    return TzRGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
  const int m = std::max({r, g, b});
  // All channels rise by the same amount, about half the distance from the brightest one to 255. A
  // face of 192 gives 205, then a lift of 50 - 25 = 25, so 230.
  const int lift = 255 - m - static_cast<int>(std::floor(0.51 * (255 - m)));
  return TzRGB(Brighten(r, lift), Brighten(g, lift), Brighten(b, lift));
}

COLORREF COutlookModel::InactiveColour(COLORREF base)
{
  CColor colour(base);
  colour.SetLuminance(0.75f);
  return colour.GetRGB();
}

COLORREF COutlookModel::ThemeColour(bool themed, COLORREF highlight, COLORREF buttonFace)
{
  if (!themed)
    return buttonFace;
  // The addition is done in int and capped, so 250 becomes 255 and does not wrap.
  const auto plus10 = [](BYTE c) { return static_cast<BYTE>(std::min(c + 10, 255)); };
  const COLORREF key =
      TzRGB(plus10(TzGetRValue(highlight)), plus10(TzGetGValue(highlight)), plus10(TzGetBValue(highlight)));
  // Only an exact match of the lightened highlight selects a fixed colour; otherwise the button
  // face is kept.
  switch (key) {
  case 0x7AAA9D: return 0xB9DEDC;
  case 0xC9BEBC: return 0xF1E3E7;
  case 0xCF743B: return 0xF3C9AD;
  default: return buttonFace;
  }
}

QRect COutlookModel::GetFolderRect(int folder) const
{
  const QSize client = GetClientSize();
  const int count = GetFolderCount();
  if (folder < 0 || folder >= count)
    return {};
  // Buttons up to the open one stack down from the top, the others up from the bottom. With four
  // folders, folder 1 open and a client height of 400, folders 2 and 3 start at 400 less two and
  // one button heights.
  const int top = folder <= m_openFolder ? folder * kFolderHeight
                                         : client.height() - (count - folder) * kFolderHeight;
  return QRect(0, top, client.width(), kFolderHeight);
}

QRect COutlookModel::GetInsideRect() const
{
  const QSize client = GetClientSize();
  const int count = GetFolderCount();
  if (count == 0)
    return QRect(QPoint(0, 0), client);
  const int top = (m_openFolder + 1) * kFolderHeight;
  const int bottom = client.height() - (count - m_openFolder - 1) * kFolderHeight;
  // In a bar too low for its buttons the height would be negative, so it is held at 0.
  return QRect(0, top, client.width(), std::max(bottom - top, 0));
}

QSize COutlookModel::GetIconSize() const
{
  if (m_openFolder < GetFolderCount()) {
    const CImageList* list = GetFolderImageList(m_openFolder);
    // A list without a width falls back to the default size, so items can be laid out before
    // images are loaded.
    if (list->GetWidth() > 0)
      return {list->GetWidth(), list->GetHeight()};
  }
  return {kDefaultIconSize, kDefaultIconSize};
}

QSize COutlookModel::GetLabelSize(int item) const
{
  // At least 1, so that text is never measured against a zero or negative width in a narrow bar.
  const int width = std::max(GetInsideRect().width() - 2 * kItemInset, 1);
  const QFontMetrics metrics(m_font);
  const QString text = QString::fromStdString(GetItemText(m_openFolder, item));
  if (text.isEmpty())
    return {0, metrics.height()};
  // The tall bound leaves the wrapped height unrestricted; the result is then cut to the number of
  // lines PaintItem draws.
  const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 0x7FFF), Qt::AlignHCenter | Qt::TextWordWrap, text);
  return {std::min(bounds.width(), width), std::min(bounds.height(), kMaxLabelLines * metrics.lineSpacing())};
}

QSize COutlookModel::GetItemSize(int item) const
{
  const QSize icon = GetIconSize();
  return {std::max(GetInsideRect().width() - 2 * kItemInset, 0),
          icon.height() + kIconLabelGap + GetLabelSize(item).height()};
}

QRect COutlookModel::GetItemRect(int item) const
{
  // Items scrolled off the top have no rectangle. Those below the area do get one, which
  // IsDownScrollShown and EnsureVisible rely on.
  if (!IsValidItem(item) || item < m_firstItem)
    return {};
  const QRect inside = GetInsideRect();
  int top = inside.top() + kItemInset;
  // Heights differ with the number of label lines, so they are added up one by one from the first
  // shown item.
  for (int i = m_firstItem; i < item; ++i)
    top += GetItemSize(i).height() + kItemGap;
  return QRect(QPoint(inside.left() + kItemInset, top), GetItemSize(item));
}

QRect COutlookModel::GetIconRect(int item) const
{
  const QRect rect = GetItemRect(item);
  if (rect.isNull())
    return {};
  const QSize icon = GetIconSize();
  const QRect inside = GetInsideRect();
  // An icon 32 wide in an area 100 wide starts 34 from its left edge.
  return QRect(QPoint(inside.left() + (inside.width() - icon.width()) / 2, rect.top()), icon);
}

QRect COutlookModel::GetLabelRect(int item) const
{
  const QRect icon = GetIconRect(item);
  if (icon.isNull())
    return {};
  const QSize label = GetLabelSize(item);
  const QRect inside = GetInsideRect();
  // QRect's bottom is the last row inside the rectangle, hence the added 1.
  return QRect(QPoint(inside.left() + (inside.width() - label.width()) / 2, icon.bottom() + 1 + kIconLabelGap), label);
}

void COutlookModel::GetVisibleRange(int& first, int& last) const
{
  first = m_firstItem;
  // Set so that a loop from first to last does nothing when there are no items.
  last = first - 1;
  const QRect inside = GetInsideRect();
  for (int i = first; i < GetItemCount(); ++i) {
    // Only the top edge is tested, so an item cut off at the bottom still counts as visible.
    if (GetItemRect(i).top() > inside.bottom())
      break;
    last = i;
  }
}

void COutlookModel::SetFirstVisible(int item)
{
  m_firstItem = std::clamp(item, 0, std::max(GetItemCount() - 1, 0));
}

bool COutlookModel::IsUpScrollShown() const
{
  // The folder count is tested first because GetFolderChild throws on an empty bar.
  return GetFolderCount() > 0 && !GetFolderChild() && m_firstItem > 0;
}

bool COutlookModel::IsDownScrollShown() const
{
  if (GetFolderCount() == 0 || GetFolderChild() || GetItemCount() == 0)
    return false;
  return GetItemRect(GetItemCount() - 1).bottom() > GetInsideRect().bottom();
}

int COutlookModel::ScrollArrowSize() const
{
  const QStyle* style = QApplication::style();
  return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

QRect COutlookModel::GetUpScrollRect() const
{
  const QRect inside = GetInsideRect();
  const int size = ScrollArrowSize();
  // right() is the last column inside. With right 99, an inset of 4 and a size of 16, the arrow
  // covers 80 to 95 and leaves four columns free.
  return QRect(inside.right() - kScrollInset - size + 1, inside.top() + kScrollInset, size, size);
}

QRect COutlookModel::GetDownScrollRect() const
{
  const QRect inside = GetInsideRect();
  const int size = ScrollArrowSize();
  return QRect(inside.right() - kScrollInset - size + 1, inside.bottom() - kScrollInset - size + 1, size, size);
}

bool COutlookModel::ScrollItems(int delta)
{
  if ((delta < 0 && !IsUpScrollShown()) || (delta > 0 && !IsDownScrollShown()) || delta == 0)
    return false;
  const int former = m_firstItem;
  SetFirstVisible(m_firstItem + delta);
  // False when the clamp left the position where it was, so the caller can skip the repaint.
  return m_firstItem != former;
}

void COutlookModel::EnsureVisible(int item)
{
  if (!IsValidItem(item))
    return;
  if (item < m_firstItem)
    m_firstItem = item;
  const int bottom = GetInsideRect().bottom();
  // Items are scrolled off one at a time until this one fits. An item taller than the area ends up
  // first, where the loop stops.
  while (m_firstItem < item && GetItemRect(item).bottom() > bottom)
    ++m_firstItem;
}

int COutlookModel::HitTestEx(const QPoint& point, int& index) const
{
  index = -1;
  // The arrows lie over the items and so are tested first. They return with index still -1.
  if (IsUpScrollShown() && GetUpScrollRect().contains(point))
    return htUpScroll;
  if (IsDownScrollShown() && GetDownScrollRect().contains(point))
    return htDownScroll;
  for (int f = 0; f < GetFolderCount(); ++f) {
    if (GetFolderRect(f).contains(point)) {
      index = f;
      return htFolder;
    }
  }
  const QRect inside = GetInsideRect();
  if (GetFolderCount() == 0 || GetFolderChild() || !inside.contains(point))
    return htNothing;
  int first = 0;
  int last = -1;
  GetVisibleRange(first, last);
  for (int i = first; i <= last; ++i) {
    // The gap between icon and label, and the space beside them, do not belong to the item.
    if (GetIconRect(i).contains(point) || GetLabelRect(i).contains(point)) {
      index = i;
      return htItem;
    }
  }
  return htNothing;
}

bool COutlookModel::SetHot(int folder, int item)
{
  // The result tells the caller whether a repaint is needed, which avoids one on each mouse move
  // over the same spot.
  if (folder == m_hotFolder && item == m_hotItem)
    return false;
  m_hotFolder = folder;
  m_hotItem = item;
  return true;
}
