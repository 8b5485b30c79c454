#include "app/designers/label/ObjectArchive.h"

#include "app/designers/label/DrawRect.h"

#include <cstdint>
#include <cstring>

namespace {

void Put16(QByteArray& out, std::uint16_t value)
{
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>(value >> 8));
}

void Put32(QByteArray& out, std::uint32_t value)
{
  for (int shift = 0; shift < 32; shift += 8)
    out.append(static_cast<char>((value >> shift) & 0xFF));
}

// Reads little-endian values from a span whose length was checked first.
class Cursor {
public:
  Cursor(const QByteArray& data, std::size_t offset) : m_data(data), m_offset(offset) {}
  std::uint16_t Get16()
  {
    std::uint16_t value = static_cast<std::uint16_t>(Byte(0) | (Byte(1) << 8));
    m_offset += 2;
    return value;
  }
  std::uint32_t Get32()
  {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = (value << 8) | Byte(static_cast<std::size_t>(i));
    m_offset += 4;
    return value;
  }
  LONG GetLong() { return static_cast<LONG>(static_cast<std::int32_t>(Get32())); }
  BYTE Get8()
  {
    const BYTE value = static_cast<BYTE>(Byte(0));
    ++m_offset;
    return value;
  }
  bool Matches(const char* text, std::size_t length)
  {
    const bool same = std::memcmp(m_data.constData() + m_offset, text, length) == 0;
    m_offset += length;
    return same;
  }
  std::size_t Offset() const { return m_offset; }

private:
  std::uint32_t Byte(std::size_t at) const
  {
    return static_cast<unsigned char>(m_data[static_cast<qsizetype>(m_offset + at)]);
  }
  const QByteArray& m_data;
  std::size_t m_offset;
};

constexpr std::size_t kNameLength = sizeof objectarchive::kClassName - 1;

void SetError(objectarchive::ReadError* error, objectarchive::ReadError value)
{
  if (error != nullptr)
    *error = value;
}

} // namespace

namespace objectarchive {

void Write(const CDrawRect& object, QByteArray& out)
{
  Put16(out, 0xFFFF);
  Put16(out, kSchema);
  Put16(out, static_cast<std::uint16_t>(kNameLength));
  out.append(kClassName, static_cast<qsizetype>(kNameLength));
  const CRect& r = object.m_position;
  for (const LONG edge : {r.left, r.top, r.right, r.bottom})
    Put32(out, static_cast<std::uint32_t>(edge));
  Put16(out, static_cast<std::uint16_t>(object.m_bPen));
  Put32(out, object.m_logpen.style);
  Put32(out, static_cast<std::uint32_t>(object.m_logpen.widthX));
  Put32(out, static_cast<std::uint32_t>(object.m_logpen.widthY));
  Put32(out, object.m_logpen.colour);
  Put16(out, static_cast<std::uint16_t>(object.m_bBrush));
  Put32(out, static_cast<std::uint32_t>(object.m_fill));
  Put16(out, static_cast<std::uint16_t>(object.m_shape));
  Put32(out, static_cast<std::uint32_t>(object.m_roundness));
  Put32(out, static_cast<std::uint32_t>(object.m_roundnessHeight));
  const CField& field = object.m_field;
  for (const BYTE value : {field.m_nUsage, field.m_nRotation, field.m_nType, field.m_nFont, field.m_nParameter})
    out.append(static_cast<char>(value));
}

std::unique_ptr<CDrawRect> Read(const QByteArray& data, std::size_t* offset, CLabelDoc* doc, ReadError* error)
{
  SetError(error, ReadError::None);
  const std::size_t size = static_cast<std::size_t>(data.size());
  if (offset == nullptr || *offset > size || size - *offset < kObjectSize) {
    // A tag that is not ours says foreign even when the rest is missing.
    if (offset != nullptr && *offset <= size && size - *offset >= 2) {
      Cursor probe(data, *offset);
      if (probe.Get16() != 0xFFFF) {
        SetError(error, ReadError::Foreign);
        return nullptr;
      }
    }
    SetError(error, ReadError::EndOfFile);
    return nullptr;
  }
  Cursor in(data, *offset);
  if (in.Get16() != 0xFFFF || in.Get16() != kSchema || in.Get16() != kNameLength ||
      !in.Matches(kClassName, kNameLength)) {
    SetError(error, ReadError::Foreign);
    return nullptr;
  }
  auto object = std::make_unique<CDrawRect>();
  CRect& r = object->m_position;
  r.left = in.GetLong();
  r.top = in.GetLong();
  r.right = in.GetLong();
  r.bottom = in.GetLong();
  object->m_bPen = in.Get16();
  object->m_logpen.style = in.Get32();
  object->m_logpen.widthX = in.GetLong();
  object->m_logpen.widthY = in.GetLong();
  object->m_logpen.colour = in.Get32();
  object->m_bBrush = in.Get16();
  object->m_fill = static_cast<int>(in.GetLong());
  object->m_shape = static_cast<std::int16_t>(in.Get16());
  object->m_roundness = in.GetLong();
  object->m_roundnessHeight = in.GetLong();
  CField& field = object->m_field;
  field.m_nUsage = in.Get8();
  field.m_nRotation = in.Get8();
  field.m_nType = in.Get8();
  field.m_nFont = in.Get8();
  field.m_nParameter = in.Get8();
  object->SetDocument(doc);
  *offset = in.Offset();
  return object;
}

QByteArray WriteList(const std::vector<const CDrawRect*>& objects)
{
  QByteArray out;
  std::uint32_t count = 0;
  for (const CDrawRect* object : objects)
    count += object != nullptr ? 1 : 0;
  Put32(out, count);
  for (const CDrawRect* object : objects)
    if (object != nullptr)
      Write(*object, out);
  return out;
}

std::optional<std::vector<std::unique_ptr<CDrawRect>>> ReadList(const QByteArray& data, CLabelDoc* doc,
                                                                ReadError* error)
{
  SetError(error, ReadError::None);
  const std::size_t size = static_cast<std::size_t>(data.size());
  if (size < 4) {
    SetError(error, ReadError::EndOfFile);
    return std::nullopt;
  }
  const std::size_t count = Cursor(data, 0).Get32();
  // The count is checked against what the bytes can hold before anything
  // is made from it.
  if (count > kMaxListCount) {
    SetError(error, ReadError::Foreign);
    return std::nullopt;
  }
  if (count * kObjectSize != size - 4) {
    SetError(error, count * kObjectSize > size - 4 ? ReadError::EndOfFile : ReadError::Foreign);
    return std::nullopt;
  }
  std::vector<std::unique_ptr<CDrawRect>> objects;
  objects.reserve(count);
  std::size_t offset = 4;
  for (std::size_t n = 0; n < count; ++n) {
    std::unique_ptr<CDrawRect> object = Read(data, &offset, doc, error);
    if (!object)
      return std::nullopt;
    objects.push_back(std::move(object));
  }
  return objects;
}

} // namespace objectarchive
