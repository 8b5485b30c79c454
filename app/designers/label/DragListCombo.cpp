#include "app/designers/label/DragListCombo.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

#include <cstring>

namespace daDList {

QByteArray Encode(const Entry& entry)
{
  QByteArray bytes(kDataBytes, '\0');
  // The text is cut so that its terminating NUL always fits.
  const QByteArray text = entry.text.toLocal8Bit().left(kTextBytes - 1);
  std::memcpy(bytes.data(), text.constData(), static_cast<std::size_t>(text.size()));
  const std::int32_t data = entry.data;
  std::memcpy(bytes.data() + kTextBytes, &data, sizeof data);
  return bytes;
}

std::optional<Entry> Decode(const QByteArray& bytes)
{
  if (bytes.size() != kDataBytes)
    return std::nullopt;
  Entry entry;
  entry.text = QString::fromLocal8Bit(bytes.constData(), static_cast<int>(qstrnlen(bytes.constData(), kTextBytes)));
  std::int32_t data = 0;
  std::memcpy(&data, bytes.constData() + kTextBytes, sizeof data);
  entry.data = data;
  return entry;
}

std::optional<Entry> FromMimeData(const QMimeData* mime)
{
  if (!mime || !mime->hasFormat(QString::fromLatin1(kMimeFormat)))
    return std::nullopt;
  return Decode(mime->data(QString::fromLatin1(kMimeFormat)));
}

} // namespace daDList

CDragListCombo::CDragListCombo(QWidget* parent) : QComboBox(parent) {}

CDragListCombo::~CDragListCombo() = default;

void CDragListCombo::AddSorted(const QString& text, int data)
{
  int at = 0;
  while (at < count() && QString::localeAwareCompare(itemText(at), text) <= 0)
    ++at;
  insertItem(at, text, data);
}

QMimeData* CDragListCombo::MimeDataOfSelection() const
{
  if (currentIndex() < 0)
    return nullptr;
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(daDList::kMimeFormat),
                daDList::Encode({currentText(), currentData().toInt()}));
  return mime;
}

void CDragListCombo::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    m_pressAt = event->position().toPoint();
  QComboBox::mousePressEvent(event);
}

void CDragListCombo::mouseMoveEvent(QMouseEvent* event)
{
  // A drag that leaves the field carries its entry away instead of selecting.
  if (m_pressAt && (event->buttons() & Qt::LeftButton) &&
      (event->position().toPoint() - *m_pressAt).manhattanLength() >= QApplication::startDragDistance() &&
      !rect().contains(event->position().toPoint())) {
    m_pressAt.reset();
    hidePopup();
    if (QMimeData* mime = MimeDataOfSelection()) {
      auto* drag = new QDrag(this);
      drag->setMimeData(mime);
      drag->exec(Qt::CopyAction);
    }
    return;
  }
  QComboBox::mouseMoveEvent(event);
}

void CDragListCombo::mouseReleaseEvent(QMouseEvent* event)
{
  m_pressAt.reset();
  QComboBox::mouseReleaseEvent(event);
}
