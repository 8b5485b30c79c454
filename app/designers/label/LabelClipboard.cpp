#include "app/designers/label/LabelClipboard.h"

#include "app/designers/label/DrawRect.h"
#include "app/designers/label/ObjectArchive.h"

#include <QMimeData>
#include <QString>

namespace labelclipboard {

QByteArray Archive(const std::vector<CDrawRect*>& objects)
{
  return objectarchive::WriteList(std::vector<const CDrawRect*>(objects.begin(), objects.end()));
}

std::unique_ptr<QMimeData> MakeMimeData(const std::vector<CDrawRect*>& objects)
{
  if (objects.empty())
    return nullptr;
  auto data = std::make_unique<QMimeData>();
  data->setData(QString::fromLatin1(kMimeType), Archive(objects));
  return data;
}

Pasted Read(const QByteArray& payload, CLabelDoc* doc)
{
  Pasted pasted;
  pasted.status = Status::Damaged;
  // Never more than a full list's bytes: the count is checked against the
  // length before any object is made.
  if (static_cast<std::size_t>(payload.size()) > 4 + kMaxObjects * objectarchive::kObjectSize)
    return pasted;
  auto objects = objectarchive::ReadList(payload, doc);
  if (!objects || objects->empty())
    return pasted;
  pasted.status = Status::Ok;
  pasted.objects = std::move(*objects);
  return pasted;
}

Pasted Read(const QMimeData* data, CLabelDoc* doc)
{
  const QString format = QString::fromLatin1(kMimeType);
  if (!data || !data->hasFormat(format))
    return {};
  return Read(data->data(format), doc);
}

} // namespace labelclipboard
