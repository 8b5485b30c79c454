// The archived form of the designer's fields, as the private clipboard
// format carries them: each object its class tag (0xFFFF, schema, name
// length, class name) and then, little-endian, its position, pen flag, pen,
// fill flag, fill, shape, corner size and the five attribute bytes. What is
// read may come from any program: nothing is trusted before its length and
// tag are checked.
#pragma once
#include <QByteArray>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class CDrawRect;
class CLabelDoc;

namespace objectarchive {

inline constexpr char kClassName[] = "CDrawRect";
inline constexpr unsigned kSchema = 0;
// Tag: 0xFFFF, schema and name length (16-bit each), then the name.
inline constexpr std::size_t kTagSize = 6 + sizeof kClassName - 1;
// Position 16, pen flag 2, pen 16, fill flag 2, fill 4, shape 2, corner 8,
// attribute bytes 5.
inline constexpr std::size_t kBodySize = 55;
inline constexpr std::size_t kObjectSize = kTagSize + kBodySize;
// A list's count is 32-bit; no format holds more objects than this.
inline constexpr std::size_t kMaxListCount = 255;

enum class ReadError {
  None,
  EndOfFile, // fewer bytes than the object needs
  Foreign,   // not an object this program archived
};

// Appends the object's archived form.
void Write(const CDrawRect& object, QByteArray& out);

// The object archived at *offset, its document set; *offset moves past it.
// Null, with the error and *offset unchanged, when the bytes there are cut
// short or are not an archived field.
std::unique_ptr<CDrawRect> Read(const QByteArray& data, std::size_t* offset, CLabelDoc* doc,
                                ReadError* error = nullptr);

// A list: its count (32-bit), then each object.
QByteArray WriteList(const std::vector<const CDrawRect*>& objects);
// Every object of a list, or none: null when the count is above
// kMaxListCount or above what the bytes can hold, an object is cut short or
// foreign, or bytes are left over.
std::optional<std::vector<std::unique_ptr<CDrawRect>>> ReadList(const QByteArray& data, CLabelDoc* doc,
                                                                ReadError* error = nullptr);

} // namespace objectarchive
