// Block data files as a scale writes them, and the characters of the block
// link that carries them: SOH, a header, STX, then blocks of data characters
// each closed by ETB (another block follows, after STX) or ETX (the last),
// each closing character followed by an XOR check byte. The first check byte
// covers the header, the STX and the first block with its closing character;
// each later one the characters after its STX up to its closing character.
#pragma once

#include <QByteArray>
#include <QList>

namespace fakescale::blocklink {

inline constexpr char SOH = 0x01;
inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ACK = 0x06;
inline constexpr char DC1 = 0x11;
inline constexpr char DC2 = 0x12;
inline constexpr char DC3 = 0x13;
inline constexpr char DC4 = 0x14;
inline constexpr char NAK = 0x15;
inline constexpr char ETB = 0x17;
inline constexpr char ESC = 0x1B;
inline constexpr char DEL = 0x7F;

// Index of the header character that carries update or overwrite on the wire
// (the last position of the product name).
inline constexpr int kModeLetterIndex = 22;

// The whole file; at least one block.
QByteArray MakeBlockFile(const QByteArray& header, const QList<QByteArray>& blocks);

// A 55-byte header: 0x60, the data-kind letter, the product name NUL-padded
// to 21 bytes, "0000", twelve date and time digits, the version name
// NUL-padded to 16 bytes.
QByteArray MakeBlockHeader(char kind, const QByteArray& product, const QByteArray& versionName,
                           const QByteArray& stamp = "240101120000");

// Data characters of a given count that differ from position to position
// (never SOH, STX, ETX or ETB).
QByteArray BlockData(int count, int seed = 0);

}  // namespace fakescale::blocklink
