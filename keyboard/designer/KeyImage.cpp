#include "keyboard/designer/KeyObject.h"
#include "keyboard/designer/KeyPaint.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

// The picture a new image object shows until a file is loaded: a framed
// white square with a grey cross.
QImage PlaceholderImage()
{
  constexpr int kSide = 16;
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(QColor(Qt::white));
  const QRgb grey = qRgb(128, 128, 128);
  for (int i = 0; i < kSide; ++i) {
    image.setPixel(i, 0, grey);
    image.setPixel(i, kSide - 1, grey);
    image.setPixel(0, i, grey);
    image.setPixel(kSide - 1, i, grey);
    image.setPixel(i, i, grey);
    image.setPixel(kSide - 1 - i, i, grey);
  }
  return image;
}

KeyImageError ReadImageFile(const QString& fileName, QImage& image)
{
  const QFileInfo info(fileName);
  if (!info.exists())
    return KeyImageError::NotFound;
  // Devices, pipes and folders named in a foreign file are never opened.
  if (!info.isFile())
    return KeyImageError::NotRegularFile;
  if (info.size() > CKeyImage::kMaxFileBytes)
    return KeyImageError::TooLarge;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return KeyImageError::NotFound;
  // The file may have grown since it was looked at.
  QByteArray bytes = file.read(CKeyImage::kMaxFileBytes + 1);
  if (bytes.size() > CKeyImage::kMaxFileBytes)
    return KeyImageError::TooLarge;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > CKeyImage::kMaxSide || size.height() > CKeyImage::kMaxSide))
    return KeyImageError::TooLarge;
  QImage loaded;
  if (!reader.read(&loaded) || loaded.isNull())
    return KeyImageError::NotImage;
  if (loaded.width() > CKeyImage::kMaxSide || loaded.height() > CKeyImage::kMaxSide)
    return KeyImageError::TooLarge;
  image = loaded;
  return KeyImageError::None;
}

} // namespace

CKeyImage::CKeyImage() : m_image(PlaceholderImage())
{
  SetKeyType(KEYOBJ_IMAGE);
  SetBorder(FALSE);
}

std::unique_ptr<CDiagramEntity> CKeyImage::Clone()
{
  auto obj = std::make_unique<CKeyImage>();
  obj->Copy(this);
  return obj;
}

std::unique_ptr<CKeyImage> CKeyImage::CreateObject(int type)
{
  auto obj = std::make_unique<CKeyImage>();
  return obj->From(type) ? std::move(obj) : nullptr;
}

void CKeyImage::Copy(CKeyObject* source)
{
  if (!source || source == this)
    return;
  CKeyObject::Copy(source);
  const auto* image = dynamic_cast<const CKeyImage*>(source);
  if (image && !image->m_image.isNull())
    m_image = image->m_image.copy();
}

void CKeyImage::Draw(QPainter* painter, CRect rect) { DrawAnObject(painter, rect, GetZoom()); }

void CKeyImage::DrawAnObject(QPainter* painter, const CRect& rect, double zoom)
{
  if (m_image.isNull())
    return;
  CRect body = rect;
  body.NormalizeRect();
  painter->drawImage(KeyQRect(body), m_image);
  if (GetBorder())
    FrameRect(painter, body, GetZoomedLineWidth(zoom));
}

bool CKeyImage::LoadFromFile(const std::string& path, const std::string& baseFolder, KeyImageError* error)
{
  const QString given = QString::fromStdString(path);
  QString fileName = given;
  if (!baseFolder.empty() && QFileInfo(given).isRelative())
    fileName = QDir(QString::fromStdString(baseFolder)).filePath(given);
  KeyImageError result = given.isEmpty() ? KeyImageError::NotFound : KeyImageError::None;
  QImage loaded;
  if (result == KeyImageError::None)
    result = ReadImageFile(fileName, loaded);
  if (error)
    *error = result;
  if (result != KeyImageError::None)
    return false;
  m_image = loaded;
  SetTitle(path);
  return true;
}
