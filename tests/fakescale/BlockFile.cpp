/*
 * Builds block files byte by byte for the tests: header fields of fixed width, then framed data
 * blocks, each closed by an XOR over the characters its check byte covers.
 */
#include "tests/fakescale/BlockFile.h"

namespace fakescale::blocklink {
namespace {

char Xor(char check, const QByteArray& bytes)
{
  for (char c : bytes)
    check = char(check ^ c);
  return check;
}

QByteArray Padded(const QByteArray& text, int width)
{
  // Longer text is cut, so the fields after it keep their places in the header.
  QByteArray field = text.left(width);
  field.append(QByteArray(width - field.size(), '\0'));
  return field;
}

}  // namespace

QByteArray MakeBlockFile(const QByteArray& header, const QList<QByteArray>& blocks)
{
  QByteArray file(1, SOH);
  file += header;
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    const char end = i + 1 == blocks.size() ? ETX : ETB;
    QByteArray covered = i == 0 ? header + STX : QByteArray();
    covered += blocks[i];
    covered += end;
    file += STX;
    file += blocks[i];
    file += end;
    file += Xor(0, covered);
  }
  return file;
}

QByteArray MakeBlockHeader(char kind, const QByteArray& product, const QByteArray& versionName,
                           const QByteArray& stamp)
{
  QByteArray header;
  header += char(0x60);
  header += kind;
  header += Padded(product, 21);
  header += "0000";
  header += Padded(stamp, 12);
  header += Padded(versionName, 16);
  return header;
}

QByteArray BlockData(int count, int seed)
{
  QByteArray data(count, '\0');
  for (int i = 0; i < count; ++i) {
    // A seed of zero or more gives 0x20 to 0xFF, never a lower character; as 0xE0 is 32 times 7,
    // the pattern repeats after 32 bytes.
    char c = char(0x20 + (i * 7 + seed) % 0xE0);
    data[i] = c;
  }
  return data;
}

}  // namespace fakescale::blocklink
