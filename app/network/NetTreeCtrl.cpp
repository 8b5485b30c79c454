#include "app/network/NetTreeCtrl.h"

#include "platform/messages/AppMessages.h"
#include "core/app/AppCore.h"
#include "core/widgets/WaitCursor.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>


namespace {

// The tree a running drag comes from: one drag at a time in a process.
QPointer<CNetTreeCtrl> g_dragSource;

bool HasImageId(HTREEITEM item, int id)
{
  return CTreeNetEx::GetItemImageId(item) == id;
}

QString PortText(DWORD port)
{
  return QString::fromStdString(GetLangString(4, "port", 6033)) + QLatin1Char(' ') + QString::number(port);
}

} // namespace

// ---- drop side ------------------------------------------------------------

Qt::DropAction CTreeDropTarget::OnDragEnter()
{
  return Qt::CopyAction;
}

Qt::DropAction CTreeDropTarget::OnDragOver(const QPoint& pos)
{
  m_tree->SelectDropTarget(m_tree->itemAt(pos));
  return Qt::CopyAction;
}

void CTreeDropTarget::OnDragLeave()
{
  m_tree->SelectDropTarget(nullptr);
}

bool CTreeDropTarget::OnDrop(CNetTreeCtrl* source)
{
  CNetTreeCtrl* target = m_tree;
  target->SelectDropTarget(nullptr);
  // A tree never drops into itself: a port would be deleted before it is copied.
  if (!source || source == target || !(target->m_nBehaviour & TREE_DROP_TO))
    return false;
  HTREEITEM dragged = source->currentItem();
  if (!dragged)
    return false;
  if (!target->HasImageList())
    target->CopyImageList(*source);
  if (CNetTreeCtrl::IsPortItem(dragged))
    target->CopyPort(*source, dragged);
  else if (CNetTreeCtrl::IsScaleItem(dragged))
    target->CopyScale(*source, dragged);
  else
    return false;
  target->NotifyParentChanged();
  return true;
}

// ---- the tree -------------------------------------------------------------

CNetTreeCtrl::CNetTreeCtrl(QWidget* parent) : CTreeNetEx(parent), m_dropTarget(this)
{
  setAcceptDrops(true);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
}

CNetTreeCtrl::~CNetTreeCtrl() = default;

std::string CNetTreeCtrl::ProcessorName(int cpuKind)
{
  switch (cpuKind) {
  case kScaleCpuPPC801:
    return "PPC801";
  case kScaleCpuPPC855:
    return "PPC855T";
  case kScaleCpuSimulator:
    return "X86     ";
  case kScaleCpuNS9360:
    return "NS9360  ";
  default:
    return GetLangString(4, "unknown", 6074);
  }
}

std::string CNetTreeCtrl::ScaleItemText(const CScaleIPID& scale)
{
  std::string text = scale.m_strIP + ' ' + scale.m_strAssetID;
  const auto end = text.find_last_not_of(" \t\r\n");
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

int CNetTreeCtrl::ScaleImageId(const CScaleIPID& scale, bool* showSecondAddress)
{
  bool second = false;
  int image = IDI_SCALE_PLAIN;
  const bool seenThroughOther = scale.m_nListed == 0;
  if (scale.m_nDuplicateIP) {
    image = IDI_SCALE_DUPLICATE;
  } else if (scale.m_nInterface2 != kScaleInterfaceUnknown && !seenThroughOther) {
    image = IDI_SCALE_TWO_IF;
    second = true;
  } else if (scale.m_nInterface == kScaleInterfaceOne) {
    image = seenThroughOther ? IDI_SCALE_TWO_IF : IDI_SCALE_ONE_IF;
    second = seenThroughOther && scale.m_nInterface2 == kScaleInterfaceEthernet;
  }
  if (showSecondAddress)
    *showSecondAddress = second;
  return image;
}

void CNetTreeCtrl::ShowScales(const CPortMap& ports)
{
  const CWaitCursor wait;
  SelectDropTarget(nullptr);
  clear();
  if (ports.empty()) {
    AddItem(TVI_ROOT, QString::fromStdString(GetLangString(4, "noScalesFound", 6032)), TVI_LAST,
            GetImageIndex(IDI_NO_SCALES), GetImageIndex(IDI_NO_SCALES), 0);
    return;
  }
  HTREEITEM root = AddItem(TVI_ROOT, QString::fromStdString(GetLangString(4, "connectedScales", 6038)), TVI_SORT,
                           GetImageIndex(IDI_NETWORK_ROOT), GetImageIndex(IDI_NETWORK_ROOT), 0);
  const int portImage = GetImageIndex(IDI_SCALE_PORT);
  for (const auto& [number, group] : ports) {
    HTREEITEM port = AddItem(root, PortText(number), TVI_SORT, portImage, portImage, 0);
    for (int i = 0; i < group->m_scales.GetSize(); ++i) {
      const CScaleIPID* scale = group->m_scales[i];
      bool second = false;
      const int image = GetImageIndex(ScaleImageId(*scale, &second));
      HTREEITEM item = AddItem(port, QString::fromStdString(ScaleItemText(*scale)), TVI_LAST, image, image, 0);
      if (second) {
        const int secondImage =
          GetImageIndex(scale->m_nInterface2 == kScaleInterfaceOne ? IDI_SCALE_ONE_IF : IDI_SECOND_ADDRESS);
        AddItem(item, QString::fromStdString(scale->m_strIP2), TVI_LAST, secondImage, secondImage, 0);
      }
      const int versionImage = GetImageIndex(IDI_SCALE_VERSION);
      AddItem(item, QString::fromStdString(scale->m_strVersion), TVI_LAST, versionImage, versionImage,
              reinterpret_cast<quintptr>(scale));
      const int cpuImage = GetImageIndex(IDI_SCALE_CPU);
      AddItem(item, QString::fromStdString(ProcessorName(scale->m_nCPU)), TVI_LAST, cpuImage, cpuImage, 0);
    }
    port->setExpanded(true);
  }
  root->setExpanded(true);
}

HTREEITEM CNetTreeCtrl::AddUpgradeRoot()
{
  const int image = GetImageIndex(IDI_NETWORK_ROOT);
  return AddItem(TVI_ROOT, QString::fromStdString(GetLangString(4, "upgradeScales", 6039)), TVI_SORT, image, image,
                 0);
}

HTREEITEM CNetTreeCtrl::FindPortItem(const QString& text) const
{
  const HTREEITEM root = topLevelItem(0);
  if (!root)
    return nullptr;
  for (int i = 0; i < root->childCount(); ++i)
    if (root->child(i)->text(0) == text)
      return root->child(i);
  return nullptr;
}

HTREEITEM CNetTreeCtrl::FindScaleItem(const QString& text) const
{
  const HTREEITEM root = topLevelItem(0);
  if (!root)
    return nullptr;
  for (int i = 0; i < root->childCount(); ++i) {
    const HTREEITEM port = root->child(i);
    for (int j = 0; j < port->childCount(); ++j)
      if (port->child(j)->text(0) == text)
        return port->child(j);
  }
  return nullptr;
}

void CNetTreeCtrl::RemoveScaleItem(const QString& text)
{
  HTREEITEM scale = FindScaleItem(text);
  if (!scale)
    return;
  HTREEITEM port = scale->parent();
  delete scale;
  if (port && port->childCount() == 0)
    delete port;
}

int CNetTreeCtrl::CountScales() const
{
  const HTREEITEM root = topLevelItem(0);
  if (!root)
    return 0;
  int count = 0;
  for (int i = 0; i < root->childCount(); ++i) {
    const HTREEITEM port = root->child(i);
    for (int j = 0; j < port->childCount(); ++j)
      if (!port->child(j)->text(0).isEmpty())
        ++count;
  }
  return count;
}

quintptr CNetTreeCtrl::FindScaleData(HTREEITEM item)
{
  if (!item)
    return 0;
  HTREEITEM parent = item->parent();
  const int first = parent ? parent->indexOfChild(item) : -1;
  if (!parent) {
    // A top-level item: its following top-level siblings.
    QTreeWidget* tree = item->treeWidget();
    if (!tree)
      return HasImageId(item, IDI_SCALE_VERSION) ? GetItemData(item) : 0;
    for (int i = tree->indexOfTopLevelItem(item); i >= 0 && i < tree->topLevelItemCount(); ++i)
      if (HasImageId(tree->topLevelItem(i), IDI_SCALE_VERSION))
        return GetItemData(tree->topLevelItem(i));
    return 0;
  }
  for (int i = first; i < parent->childCount(); ++i)
    if (HasImageId(parent->child(i), IDI_SCALE_VERSION))
      return GetItemData(parent->child(i));
  return 0;
}

const CScaleIPID* CNetTreeCtrl::ScaleOf(HTREEITEM scaleItem)
{
  if (!scaleItem || scaleItem->childCount() == 0)
    return nullptr;
  return reinterpret_cast<const CScaleIPID*>(FindScaleData(scaleItem->child(0)));
}

bool CNetTreeCtrl::IsPortItem(HTREEITEM item)
{
  return HasImageId(item, IDI_SCALE_PORT);
}

bool CNetTreeCtrl::IsScaleItem(HTREEITEM item)
{
  const int id = GetItemImageId(item);
  return id == IDI_SCALE_ONE_IF || id == IDI_SCALE_PLAIN || id == IDI_SCALE_TWO_IF;
}

void CNetTreeCtrl::DeleteSelectedScale()
{
  if (!(m_nBehaviour & TREE_ALLOW_DELETE))
    return;
  HTREEITEM item = currentItem();
  if (!item || !(IsPortItem(item) || IsScaleItem(item)))
    return;
  HTREEITEM parent = item->parent();
  const bool wasScale = IsScaleItem(item);
  delete item;
  if (wasScale && parent && IsPortItem(parent) && parent->childCount() == 0)
    delete parent;
  NotifyParentChanged();
}

namespace {

// Copies the children of from below to, sorted, with their images and data.
void CopyChildren(CNetTreeCtrl& tree, HTREEITEM from, HTREEITEM to)
{
  for (int i = 0; i < from->childCount(); ++i) {
    const HTREEITEM child = from->child(i);
    HTREEITEM copy = tree.AddItem(to, child->text(0), TVI_SORT, CTreeNetEx::GetItemImage(child),
                                  CTreeNetEx::GetItemSelectedImage(child), CTreeNetEx::GetItemData(child));
    CopyChildren(tree, child, copy);
  }
}

} // namespace

HTREEITEM CNetTreeCtrl::CopyScale(const CNetTreeCtrl& /*source*/, HTREEITEM scaleItem)
{
  if (!scaleItem || !scaleItem->parent())
    return nullptr;
  const QString text = scaleItem->text(0);
  if (FindScaleItem(text))
    return nullptr;
  HTREEITEM root = topLevelItem(0);
  if (!root)
    return nullptr;
  const HTREEITEM sourcePort = scaleItem->parent();
  HTREEITEM port = FindPortItem(sourcePort->text(0));
  if (!port)
    port = AddItem(root, sourcePort->text(0), TVI_SORT, GetItemImage(sourcePort), GetItemSelectedImage(sourcePort),
                   GetItemData(sourcePort));
  HTREEITEM scale =
    AddItem(port, text, TVI_SORT, GetItemImage(scaleItem), GetItemSelectedImage(scaleItem), GetItemData(scaleItem));
  CopyChildren(*this, scaleItem, scale);
  scrollToItem(scale, QAbstractItemView::PositionAtTop);
  port->setExpanded(true);
  root->setExpanded(true);
  return scale;
}

HTREEITEM CNetTreeCtrl::CopyPort(const CNetTreeCtrl& /*source*/, HTREEITEM portItem)
{
  HTREEITEM root = topLevelItem(0);
  if (!portItem || !root)
    return nullptr;
  delete FindPortItem(portItem->text(0));
  HTREEITEM port = AddItem(root, portItem->text(0), TVI_SORT, GetItemImage(portItem), GetItemSelectedImage(portItem),
                           GetItemData(portItem));
  CopyChildren(*this, portItem, port);
  for (int i = 0; i < root->childCount(); ++i)
    root->child(i)->setExpanded(true);
  root->setExpanded(true);
  return port;
}

Qt::DropAction CNetTreeCtrl::OnBeginDrag(HTREEITEM item)
{
  if (!(m_nBehaviour & TREE_DRAG_FROM) || !item || !(IsPortItem(item) || IsScaleItem(item)))
    return Qt::IgnoreAction;
  setCurrentItem(item);
  SelectDropTarget(item);
  g_dragSource = this;
  const Qt::DropActions actions =
    (m_nBehaviour & TREE_DRAG_MOVE) ? (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) : Qt::CopyAction;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kScaleTreeMimeType), item->text(0).toUtf8());
  drag->setMimeData(mime);
  const QPersistentModelIndex dragged(indexFromItem(item));
  const Qt::DropAction result = drag->exec(actions, Qt::CopyAction);
  g_dragSource = nullptr;
  SelectDropTarget(nullptr);
  if (result == Qt::MoveAction && dragged.isValid())
    delete itemFromIndex(dragged);
  return result;
}

CNetTreeCtrl* CNetTreeCtrl::DragSource()
{
  return g_dragSource.data();
}

void CNetTreeCtrl::startDrag(Qt::DropActions)
{
  OnBeginDrag(currentItem());
}

void CNetTreeCtrl::dragEnterEvent(QDragEnterEvent* event)
{
  if (!event->mimeData()->hasFormat(QString::fromLatin1(kScaleTreeMimeType)) || !DragSource()) {
    event->ignore();
    return;
  }
  event->setDropAction(m_dropTarget.OnDragEnter());
  event->accept();
}

void CNetTreeCtrl::dragMoveEvent(QDragMoveEvent* event)
{
  if (!event->mimeData()->hasFormat(QString::fromLatin1(kScaleTreeMimeType)) || !DragSource()) {
    event->ignore();
    return;
  }
  event->setDropAction(m_dropTarget.OnDragOver(event->position().toPoint()));
  event->accept();
}

void CNetTreeCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
  m_dropTarget.OnDragLeave();
  event->accept();
}

void CNetTreeCtrl::dropEvent(QDropEvent* event)
{
  if (m_dropTarget.OnDrop(DragSource())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CNetTreeCtrl::NotifyParentChanged()
{
  if (QObject* owner = parent())
    SendAppMessage(owner, WM_SCALE_TREE_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}
