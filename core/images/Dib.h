// A device-independent bitmap held in one block: bitmap header, colour table
// and pixel rows packed as in a .bmp file after its file header. Logos are read
// into it from .bmp files and from the images kept in data files, checked
// against the scale's limits, drawn, and written back as .bmp images.
//
// Top-down bitmaps are turned bottom-up as they are read, so the block always
// holds rows in the classic order the scale reads.
#pragma once
#include "core/images/BmpHeader.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QImage>
#include <QVector>
#include <QtGui/qrgb.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QIODevice;
class QPainter;

// A bitmap image or file that cannot be used, or a failed write.
class TZ418L1_EXPORT CDibException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TZ418L1_EXPORT CDib {
public:
  // How the colour table is read by the drawing calls: always RGB colours.
  static constexpr int DIB_RGB_COLORS = 0;
  // Flag bit: the header is the 12-byte core form.
  static constexpr DWORD kCoreHeaderFlag = 0x01;

  // Reads a .bmp file. A file that cannot be read or fails a check leaves the
  // bitmap without a header (HasHeader false, GetLastError says why); the
  // path is kept either way.
  explicit CDib(const std::string& path);
  // Parses the memory image of a .bmp file; throws CDibException when it
  // fails a check. The image's file-size field becomes the source length.
  CDib(const BYTE* image, std::size_t length, const std::string& path);
  CDib(const CDib& other);
  CDib& operator=(const CDib&) = delete;
  ~CDib();

  bool HasHeader() const { return !m_block.empty(); }
  const std::string& GetLastError() const { return m_lastError; }

  // The packed block and its parts (empty without a header).
  const std::vector<BYTE>& GetBlock() const { return m_block; }
  DWORD GetHeaderSize() const { return m_headerSize; }
  DWORD GetColourTableSize() const;
  int GetColourCount() const { return m_colourCount; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  WORD GetBitCount() const { return m_bitCount; }
  DWORD GetCompression() const { return m_compression; }
  // The header's image size: the pixel data's length (the core form has no
  // such field and gives the computed length).
  DWORD GetImageSize() const;
  int GetColourUse() const { return DIB_RGB_COLORS; }
  DWORD GetFlags() const { return m_flags; }
  const std::string& GetPathName() const { return m_path; }
  std::uint64_t GetSourceLength() const { return m_sourceLength; }
  // The colours of a bitmap read from a file; empty for one parsed from an image.
  const QVector<QRgb>& GetPalette() const { return m_palette; }

  // The bitmap as a .bmp file image: the file header (type "BM", file size,
  // zero reserved words, pixel offset after header and colour table) and the block.
  std::vector<BYTE> CreateBmpImage() const;
  // Writes the block, after a file header when fileHeader is set; 1 when done.
  // A failed write throws CDibException.
  int Write(QIODevice& file, bool fileHeader) const;

  // The bitmap for drawing, made from the block: monochrome bitmaps become
  // QImage::Format_Mono, 4- and 8-bit ones indexed (run-length ones decoded),
  // the others RGB32. False with a null image when there is nothing to draw
  // (no header, bit fields, a damaged run-length stream, too large); with a
  // header, GetLastError then says why.
  bool CreateDeviceBitmap();
  const QImage& GetDeviceBitmap() const { return m_deviceBitmap; }

  // The bitmap in the scale's monochrome form: 40-byte header, 1 bit a pixel,
  // rows bottom-up, colour 0 black and 1 white; a pixel is black when its
  // brightness is below the middle. Null when the bitmap cannot be drawn
  // (see CreateDeviceBitmap).
  std::unique_ptr<CDib> CreateMonochrome() const;

  // True when the file opens, starts with "BM", its length equals the
  // file-size field (below 4 GB), its header size is 12 or 40, the header
  // reads whole and has one plane.
  static BOOL IsValidBmp(const std::string& path);

  // A drawing bitmap as a packed block: 40-byte header, a full colour table
  // for 8 bits or fewer, pixel data bottom-up, the header's image size the
  // data's exact length. BI_RGB keeps the bitmap's depth (1 monochrome, 8
  // indexed, else 32); BI_RLE8 run-length codes an indexed bitmap, BI_RLE4 one
  // of at most 16 colours at 4 bits. BI_BITFIELDS and a null bitmap give an
  // empty block. Any other compression, or a bitmap the asked run-length form
  // cannot hold, throws CDibException.
  static std::vector<BYTE> ConvertDDBToDIB(const QImage& bitmap, DWORD compression);

  // Draws the whole bitmap stretched into the rectangle, smoothed, replacing
  // what lies beneath. The rows drawn, or -1 when there is nothing to draw.
  static int BltStretchDIBits(QPainter* painter, const QImage& bitmap, int x, int y, int width, int height);

private:
  // Takes a checked layout and its bytes (the image of a whole file).
  void Load(const BmpLayout& layout, const BYTE* header, const BYTE* colourTable, const BYTE* pixels);
  void ReadFile();
  // Null with the reason in reason when there is nothing to draw.
  QImage MakeDeviceImage(std::string* reason = nullptr) const;
  QImage DecodeDeviceImage(std::string* reason) const;
  void BuildPalette();

  std::vector<BYTE> m_block;
  DWORD m_headerSize = 0;
  DWORD m_pixelOffset = 0; // of the pixels inside the block
  int m_colourCount = 0;
  int m_width = 0;
  int m_height = 0;
  WORD m_bitCount = 0;
  DWORD m_flags = 0;
  DWORD m_compression = 0;
  QVector<QRgb> m_palette;
  QImage m_deviceBitmap;
  std::string m_path;
  std::uint64_t m_sourceLength = 0;
  std::string m_lastError;
};
