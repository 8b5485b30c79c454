#include "app/network/TreeNetEx.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
constexpr int kDataRole = Qt::UserRole + 3;

// The images of the tree: our own small drawings in place of icon resources.
enum class Shape { Cross, Globe, Scale, Tag, Warning, Port, Chip, Link };
struct TreeImage {
  int iconId;
  Shape shape;
  QRgb colour;
};
constexpr TreeImage kTreeImages[] = {
  {IDI_NO_SCALES, Shape::Cross, 0xFFB03030},      {IDI_NETWORK_ROOT, Shape::Globe, 0xFF2F6DB5},
  {IDI_SCALE_ONE_IF, Shape::Scale, 0xFF2E8B57},   {IDI_SCALE_VERSION, Shape::Tag, 0xFF6A5ACD},
  {IDI_SCALE_DUPLICATE, Shape::Warning, 0xFFD03030}, {IDI_SCALE_PORT, Shape::Port, 0xFF8B6914},
  {IDI_SCALE_CPU, Shape::Chip, 0xFF505050},       {IDI_SCALE_PLAIN, Shape::Scale, 0xFF808080},
  {IDI_SCALE_TWO_IF, Shape::Scale, 0xFF1E90FF},   {IDI_SECOND_ADDRESS, Shape::Link, 0xFF1E90FF},
};

QIcon DrawImage(const TreeImage& image)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = QColor::fromRgba(image.colour);
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(colour);
  switch (image.shape) {
  case Shape::Cross:
    p.setPen(QPen(colour, 3));
    p.drawLine(3, 3, 13, 13);
    p.drawLine(13, 3, 3, 13);
    break;
  case Shape::Globe:
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(1, 8, 15, 8);
    p.drawEllipse(5, 1, 6, 14);
    break;
  case Shape::Scale:
    p.drawRect(2, 9, 12, 5);
    p.drawRect(4, 4, 8, 3);
    p.drawLine(8, 7, 8, 9);
    break;
  case Shape::Tag:
    p.drawPolygon(QPolygon({QPoint(2, 4), QPoint(10, 4), QPoint(14, 8), QPoint(10, 12), QPoint(2, 12)}));
    break;
  case Shape::Warning:
    p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 14), QPoint(1, 14)}));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(8, 5, 8, 10);
    p.drawPoint(8, 12);
    break;
  case Shape::Port:
    p.drawRect(2, 5, 12, 8);
    p.setBrush(Qt::white);
    p.drawRect(5, 8, 6, 3);
    break;
  case Shape::Chip:
    p.drawRect(4, 4, 8, 8);
    for (int i = 5; i <= 11; i += 3) {
      p.drawLine(i, 1, i, 4);
      p.drawLine(i, 12, i, 15);
    }
    break;
  case Shape::Link:
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2));
    p.drawEllipse(2, 5, 7, 6);
    p.drawEllipse(7, 5, 7, 6);
    break;
  }
  return QIcon(pixmap);
}

} // namespace

CTreeNetEx::CTreeNetEx(QWidget* parent) : QTreeWidget(parent)
{
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

CTreeNetEx::~CTreeNetEx() = default;

int CTreeNetEx::GetImageIndex(int iconId)
{
  const auto it = std::find_if(std::begin(kTreeImages), std::end(kTreeImages),
                               [iconId](const TreeImage& image) { return image.iconId == iconId; });
  return it == std::end(kTreeImages) ? -1 : static_cast<int>(it - std::begin(kTreeImages));
}

int CTreeNetEx::GetImageId(int imageIndex)
{
  if (imageIndex < 0 || imageIndex >= static_cast<int>(std::size(kTreeImages)))
    return 0;
  return kTreeImages[imageIndex].iconId;
}

void CTreeNetEx::SetImages()
{
  m_images.clear();
  for (const TreeImage& image : kTreeImages)
    m_images.push_back(DrawImage(image));
  for (QTreeWidgetItemIterator it(this); *it; ++it)
    ApplyIcon(*it);
}

void CTreeNetEx::CopyImageList(const CTreeNetEx& other)
{
  m_images = other.m_images;
  for (QTreeWidgetItemIterator it(this); *it; ++it)
    ApplyIcon(*it);
}

HTREEITEM CTreeNetEx::AddItem(HTREEITEM parent, const QString& text, HTREEITEM insertAfter, int image,
                              int selectedImage, quintptr data)
{
  if (parent && parent->treeWidget() != this)
    return nullptr;
  const int count = parent ? parent->childCount() : topLevelItemCount();
  auto childAt = [&](int i) { return parent ? parent->child(i) : topLevelItem(i); };
  int position = count;
  if (insertAfter == TVI_FIRST) {
    position = 0;
  } else if (insertAfter == TVI_SORT) {
    position = 0;
    while (position < count && childAt(position)->text(0).compare(text, Qt::CaseInsensitive) <= 0)
      ++position;
  } else if (insertAfter && insertAfter != TVI_LAST) {
    const int after = parent ? parent->indexOfChild(insertAfter) : indexOfTopLevelItem(insertAfter);
    if (after >= 0)
      position = after + 1;
  }
  auto* item = new QTreeWidgetItem(QStringList{text});
  item->setData(0, kImageRole, image);
  item->setData(0, kSelectedImageRole, selectedImage);
  item->setData(0, kDataRole, QVariant::fromValue<quintptr>(data));
  if (parent)
    parent->insertChild(position, item);
  else
    insertTopLevelItem(position, item);
  ApplyIcon(item);
  return item;
}

int CTreeNetEx::GetItemImage(HTREEITEM item)
{
  return item ? item->data(0, kImageRole).toInt() : -1;
}

int CTreeNetEx::GetItemSelectedImage(HTREEITEM item)
{
  return item ? item->data(0, kSelectedImageRole).toInt() : -1;
}

int CTreeNetEx::GetItemImageId(HTREEITEM item)
{
  return GetImageId(GetItemImage(item));
}

quintptr CTreeNetEx::GetItemData(HTREEITEM item)
{
  return item ? item->data(0, kDataRole).value<quintptr>() : 0;
}

void CTreeNetEx::SetItemData(HTREEITEM item, quintptr data)
{
  if (item)
    item->setData(0, kDataRole, QVariant::fromValue<quintptr>(data));
}

void CTreeNetEx::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
  if (!item)
    return;
  item->setData(0, kImageRole, image);
  item->setData(0, kSelectedImageRole, selectedImage);
  ApplyIcon(item);
}

HTREEITEM CTreeNetEx::GetDropHilightItem() const
{
  return m_dropHilight.isValid() ? itemFromIndex(m_dropHilight) : nullptr;
}

void CTreeNetEx::SelectDropTarget(HTREEITEM item)
{
  HTREEITEM old = GetDropHilightItem();
  if (old == item)
    return;
  if (old)
    old->setBackground(0, QBrush());
  m_dropHilight = item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
  if (item)
    item->setBackground(0, palette().highlight());
}

int CTreeNetEx::GetDlgCtrlID() const
{
  const QString name = objectName();
  if (!name.startsWith(QStringLiteral("IDC_")))
    return 0;
  bool ok = false;
  const int id = name.mid(4).toInt(&ok);
  return ok ? id : 0;
}

void CTreeNetEx::ApplyIcon(HTREEITEM item)
{
  const int image = GetItemImage(item);
  if (image >= 0 && image < static_cast<int>(m_images.size()))
    item->setIcon(0, m_images[static_cast<std::size_t>(image)]);
  else
    item->setIcon(0, QIcon());
}
