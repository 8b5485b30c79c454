/*
 * Reads the character set maps from the program's folder and hands them all to the XML text codec,
 * together with the number of the set to write in. A set that fails to load keeps an all-zero map
 * and does not stop the others.
 */
#include "core/text/XmlTextCharset.h"

#include "core/text/AEdit.h"
#include "platform/xml/XmlTextCodec.h"

#include <QFile>

#include <vector>

namespace {

// A set's map file: 256 big-endian UTF-16 values by scale byte. False (and
// no characters) when it cannot be read whole.
bool ReadCharsetMap(const std::string& folder, int charset, KwCharsetMap& map)
{
  map.fill(0);
  QFile file(QString::fromStdString(folder + CAEdit::uniTables[charset]));
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray bytes = file.read(512);
  if (bytes.size() != 512)
    return false;
  // The casts to unsigned char prevent sign extension: bytes 0x20 0xAC give 0x20AC.
  for (std::size_t b = 0; b < map.size(); ++b)
    map[b] = static_cast<char16_t>((static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * b)]) << 8) |
                                   static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * b + 1)]));
  return true;
}

} // namespace

bool UseCharsetForXmlText(int charset)
{
  std::string folder;
  std::vector<KwCharsetMap> sets(CAEdit::CHARSET_COUNT);
  bool chosenRead = false;
  if (CAEdit::GetModulePath(folder) != 0)
    for (int set = 0; set < CAEdit::CHARSET_COUNT; ++set)
      if (ReadCharsetMap(folder, set, sets[static_cast<std::size_t>(set)]) && set == charset)
        chosenRead = true;
  // Reached even without a module path, so the codec's earlier choice is replaced by -1.
  SetKwUnicodeCharsets(sets, chosenRead ? charset : -1);
  return chosenRead;
}
