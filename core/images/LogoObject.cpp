// Logos: names, numbers, usage, the scale's .bmp image and thumbnails.
#include "core/images/LogoObject.h"

#include "core/images/Dib.h"
#include "core/images/DibResample.h"
#include "platform/settings/Profile.h"

#include <QPainter>

#include <cstdio>
#include <cstring>

// Keeps a logo's bitmap together with what is derived from it: the .bmp image for the scale and a
// thumbnail. For a thumbnail, DeviceBitmap supplies a drawable image, ScaleBitmap resamples it
// into m_thumbHeader and m_thumbPixels, and ThumbFromPixels turns those into the QImage that is
// drawn. CreateThumbBmp must have succeeded, or a thumbnail been copied in, before BltThumbDib can
// draw.
CLogoObject::CLogoObject() = default;

CLogoObject::~CLogoObject() = default;

CLogoObject& CLogoObject::operator=(const CLogoObject& other)
{
  if (this == &other)
    return *this;
  m_strFileName = other.m_strFileName;
  m_strPathName = other.m_strPathName;
  m_nReference = other.m_nReference;
  m_nOldReference = other.m_nOldReference;
  m_nFileReference = other.m_nFileReference;
  m_dwUsage = other.m_dwUsage;
  m_bmpSize = other.m_bmpSize;
  m_thumbSize = other.m_thumbSize;
  m_nModified = other.m_nModified;
  m_scaleBmp = other.m_scaleBmp;
  // The bitmap is copied, not shared, so each logo owns its own.
  m_pDib = other.m_pDib ? std::make_unique<CDib>(*other.m_pDib) : nullptr;
  m_thumbHeader = other.m_thumbHeader;
  m_thumbPixels = other.m_thumbPixels;
  // Rebuilt from the stored pixels, so the header and pixels above must be copied first.
  m_thumb = ThumbFromPixels();
  return *this;
}

void CLogoObject::SetDib(std::unique_ptr<CDib> dib)
{
  m_pDib = std::move(dib);
}

void CLogoObject::SetPathName(const std::string& path)
{
  m_strPathName = path;
  // Paths kept in data files made on Windows use backslashes.
  const auto slash = path.find_last_of("/\\");
  // A path without a separator is the file name itself; one ending in a separator gives an empty
  // name.
  m_strFileName = slash == std::string::npos ? path : path.substr(slash + 1);
}

void CLogoObject::SetReference(int n)
{
  m_nOldReference = m_nReference;
  m_nReference = n;
}

bool CLogoObject::IsNutriOrSafe() const
{
  return (m_dwUsage & (LOGO_LARGE_NUTRITION | LOGO_SMALL_NUTRITION | LOGO_SAFE_HANDLING)) != 0;
}

std::string CLogoObject::GetFormattedSize() const
{
  const bool eightDots = GetProfileInt("Label Settings", "Printer Type", 1) != 0;
  // Tenths of a millimetre, rounded down; multiplying first keeps the fraction. 448 pixels give
  // 560, shown as 56.0 mm, or 597, shown as 59.7 mm.
  const auto tenths = [eightDots](int pixels) { return eightDots ? pixels * 5 / 4 : pixels * 4 / 3; };
  const int w = tenths(m_bmpSize.width());
  const int h = tenths(m_bmpSize.height());
  char text[96];
  std::snprintf(text, sizeof text, "%01d.%01d mm x %01d.%01d mm", w / 10, w % 10, h / 10, h % 10);
  return text;
}

const std::vector<BYTE>& CLogoObject::CreateScaleBmp()
{
  m_scaleBmp = m_pDib && m_pDib->HasHeader() ? m_pDib->CreateBmpImage() : std::vector<BYTE>();
  return m_scaleBmp;
}

const QImage& CLogoObject::CreateThumbBmp(int boxWidth, int boxHeight)
{
  // A finished thumbnail is returned whatever box is asked for; a failed one is null and is tried
  // again.
  if (!m_thumb.isNull())
    return m_thumb;
  QSize size(boxWidth, boxHeight);
  m_thumb = ShrinkBitmap(size);
  // ShrinkBitmap may have changed size, so it is stored only after that call.
  m_thumbSize = size;
  return m_thumb;
}

QImage CLogoObject::ShrinkBitmap(QSize& size)
{
  const int w = m_pDib ? m_pDib->GetWidth() : 0;
  const int h = m_pDib ? m_pDib->GetHeight() : 0;
  // The resampler refuses to grow one direction while shrinking the other, so the growing side is
  // held at the bitmap's own length. A 60 x 200 bitmap in a 100 x 100 box becomes 60 x 100.
  // Proportions are not kept otherwise.
  if (w < size.width() && h > size.height())
    size.setWidth(w);
  else if (w > size.width() && h < size.height())
    size.setHeight(h);
  return ScaleBitmap(size.width(), size.height());
}

const QImage* CLogoObject::DeviceBitmap()
{
  if (!m_pDib)
    return nullptr;
  // Made on first use. The pointer returned leads into m_pDib and is good only while that bitmap
  // stays in place.
  if (m_pDib->GetDeviceBitmap().isNull())
    m_pDib->CreateDeviceBitmap();
  return m_pDib->GetDeviceBitmap().isNull() ? nullptr : &m_pDib->GetDeviceBitmap();
}

QImage CLogoObject::ScaleBitmap(int width, int height)
{
  const QImage* device = DeviceBitmap();
  if (!device)
    return QImage();
  const int sw = device->width();
  const int sh = device->height();

  // The bitmap as 24-bit rows, bottom-up as a bitmap block holds them.
  const QImage rgb = device->convertToFormat(QImage::Format_RGB32);
  const std::size_t srcStride = Bgr24Stride(sw);
  std::vector<BYTE> source(srcStride * std::size_t(sh), 0);
  for (int y = 0; y < sh; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    BYTE* row = source.data() + std::size_t(sh - 1 - y) * srcStride;
    for (int x = 0; x < sw; ++x) {
      row[3 * x] = BYTE(qBlue(line[x]));
      row[3 * x + 1] = BYTE(qGreen(line[x]));
      row[3 * x + 2] = BYTE(qRed(line[x]));
    }
  }
  std::vector<BYTE> pixels = ResampleBgr24(source, sw, sh, width, height);
  // Returning here leaves the stored thumbnail header and pixels as they were.
  if (pixels.empty())
    return QImage();

  m_thumbHeader = DibInfoHeader();
  m_thumbHeader.biWidth = width;
  m_thumbHeader.biHeight = height;
  m_thumbHeader.biBitCount = 24;
  m_thumbHeader.biSizeImage = static_cast<DWORD>(pixels.size());
  m_thumbPixels = std::move(pixels);
  return ThumbFromPixels();
}

QImage CLogoObject::ThumbFromPixels() const
{
  const int w = m_thumbHeader.biWidth;
  const int h = m_thumbHeader.biHeight;
  const std::size_t stride = Bgr24Stride(w);
  // Guards the row reads below against a header that claims more than the pixels hold.
  if (w < 1 || h < 1 || m_thumbPixels.size() < stride * std::size_t(h))
    return QImage();
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const BYTE* row = m_thumbPixels.data() + std::size_t(h - 1 - y) * stride;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x)
      line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  return image;
}

int CLogoObject::BltBmpDib(QPainter* painter, int x, int y)
{
  const QImage* device = DeviceBitmap();
  if (!device)
    return -1;
  // Stretches to m_bmpSize, not to the size of the drawing bitmap.
  return CDib::BltStretchDIBits(painter, *device, x, y, m_bmpSize.width(), m_bmpSize.height());
}

int CLogoObject::BltThumbDib(QPainter* painter, int x, int y) const
{
  if (m_thumb.isNull())
    return -1;
  return CDib::BltStretchDIBits(painter, m_thumb, x, y, m_thumbSize.width(), m_thumbSize.height());
}
