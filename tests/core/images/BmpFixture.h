// Small .bmp files built in memory for the bitmap tests: any bit count, either
// header form, either row order, and fields that can be set to wrong values.
#pragma once
#include <QFile>
#include <QString>
#include <QtGui/qrgb.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tztest {

struct BmpDraft {
  int bits = 1;
  int width = 0;
  int height = 0;       // rows of pixels; stored top-down when topDown is set
  bool topDown = false;
  bool core = false;    // the 12-byte header
  std::vector<QRgb> palette;
  // Pixels by row, top row first: a colour index, or 0xRRGGBB for 16 bits and more.
  std::vector<std::vector<std::uint32_t>> pixels;
  std::uint32_t clrUsed = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0; // written as given (0: none)
  std::uint32_t gap = 0;       // bytes between the colour table and the pixels
};

inline void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes)
{
  for (int i = 0; i < bytes; ++i)
    out[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

inline std::size_t Stride(int bits, int width) { return std::size_t((bits * width + 31) / 32) * 4; }

// The whole file. File-size and pixel-offset fields are right; tests change
// bytes afterwards to damage them.
inline std::vector<std::uint8_t> BuildBmp(const BmpDraft& draft)
{
  const std::size_t header = draft.core ? 12 : 40;
  const std::size_t entry = draft.core ? 3 : 4;
  const std::size_t table = draft.palette.size() * entry;
  const std::size_t stride = Stride(draft.bits, draft.width);
  const std::size_t pixelOffset = 14 + header + table + draft.gap;
  const std::size_t pixelBytes = std::max<std::size_t>(stride * std::size_t(draft.height), draft.imageSize);
  std::vector<std::uint8_t> out(pixelOffset + pixelBytes, 0);

  out[0] = 'B';
  out[1] = 'M';
  PutLe(out, 2, std::uint32_t(out.size()), 4);
  PutLe(out, 10, std::uint32_t(pixelOffset), 4);
  PutLe(out, 14, std::uint32_t(header), 4);
  const int storedHeight = draft.topDown ? -draft.height : draft.height;
  if (draft.core) {
    PutLe(out, 18, std::uint32_t(draft.width), 2);
    PutLe(out, 20, std::uint32_t(draft.height), 2);
    PutLe(out, 22, 1, 2);
    PutLe(out, 24, std::uint32_t(draft.bits), 2);
  } else {
    PutLe(out, 18, std::uint32_t(draft.width), 4);
    PutLe(out, 22, std::uint32_t(storedHeight), 4);
    PutLe(out, 26, 1, 2);
    PutLe(out, 28, std::uint32_t(draft.bits), 2);
    PutLe(out, 30, draft.compression, 4);
    PutLe(out, 34, draft.imageSize, 4);
    PutLe(out, 46, draft.clrUsed, 4);
  }
  for (std::size_t i = 0; i < draft.palette.size(); ++i) {
    const std::size_t at = 14 + header + i * entry;
    out[at] = std::uint8_t(qBlue(draft.palette[i]));
    out[at + 1] = std::uint8_t(qGreen(draft.palette[i]));
    out[at + 2] = std::uint8_t(qRed(draft.palette[i]));
  }
  for (int y = 0; y < draft.height && y < int(draft.pixels.size()); ++y) {
    const int fileRow = draft.topDown ? y : draft.height - 1 - y;
    const std::size_t row = pixelOffset + std::size_t(fileRow) * stride;
    for (int x = 0; x < draft.width && x < int(draft.pixels[std::size_t(y)].size()); ++x) {
      const std::uint32_t v = draft.pixels[std::size_t(y)][std::size_t(x)];
      switch (draft.bits) {
      case 1:
        if (v)
          out[row + std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
        break;
      case 4:
        out[row + std::size_t(x / 2)] |= std::uint8_t((x & 1) ? (v & 0x0F) : ((v & 0x0F) << 4));
        break;
      case 8:
        out[row + std::size_t(x)] = std::uint8_t(v);
        break;
      case 16: // 5-5-5
        PutLe(out, row + std::size_t(2 * x), ((qRed(v) >> 3) << 10) | ((qGreen(v) >> 3) << 5) | (qBlue(v) >> 3), 2);
        break;
      default: {
        const std::size_t at = row + std::size_t(x) * std::size_t(draft.bits / 8);
        out[at] = std::uint8_t(qBlue(v));
        out[at + 1] = std::uint8_t(qGreen(v));
        out[at + 2] = std::uint8_t(qRed(v));
      }
      }
    }
  }
  return out;
}

// A two-colour bitmap, black 0 and white 1.
inline BmpDraft MonoDraft(int width, int height)
{
  BmpDraft draft;
  draft.bits = 1;
  draft.width = width;
  draft.height = height;
  draft.palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
  draft.pixels.assign(std::size_t(height), std::vector<std::uint32_t>(std::size_t(width), 0));
  return draft;
}

inline bool WriteFileBytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

inline std::vector<std::uint8_t> ReadFileBytes(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray data = file.readAll();
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

} // namespace tztest
