// Checks and generation arithmetic of layout tables, initial values and the
// masked description of values.
#include "convert/layout/RecordLayout.h"

#include "convert/layout/LayoutValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace reclayout {

namespace {

using detail::ElementAt;
using detail::LoadNumber;
using detail::StoreNumber;

bool IsDecimalWidth(std::size_t width)
{
  switch (width) {
  case 3:
  case 4:
  case 5:
  case 6:
  case 10:
  case 11:
  case 19:
  case 20:
    return true;
  default:
    return false;
  }
}

} // namespace

namespace detail {

std::size_t BlockElementWidth(const FieldDef& field, int generation)
{
  if (field.block.encoding == BlockEncoding::Nested)
    return field.nested ? BlockSize(*field.nested, generation) : 0;
  return field.block.width;
}

std::size_t BinaryElementWidth(const FieldDef& field, int generation)
{
  if (field.binary.width != 0)
    return field.binary.width;
  if (field.value.type == ValueType::Nested)
    return field.nested ? RecordSize(*field.nested, generation) : 0;
  if (IsNumber(field.value.type))
    return NumberSize(field.value.type);
  return field.value.size;
}

} // namespace detail

using detail::BinaryElementWidth;
using detail::BlockElementWidth;

std::size_t BlockSize(const Layout& layout, int generation)
{
  std::size_t end = 0;
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(generation) || field.block.encoding == BlockEncoding::None)
      continue;
    end = std::max(end, field.block.offset + BlockElementWidth(field, generation) * field.value.count);
  }
  return end;
}

std::size_t RecordSize(const Layout& layout, int generation)
{
  if (!layout.records.empty()) {
    std::size_t size = 0;
    for (const RecordVersion& version : layout.records)
      if (version.firstGeneration <= generation)
        size = version.size;
    return size;
  }
  std::size_t end = 0;
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(generation) || !field.binary.present)
      continue;
    const std::size_t width = BinaryElementWidth(field, generation);
    const std::size_t stride = field.binary.stride ? field.binary.stride : width;
    end = std::max(end, field.binary.offset + stride * (field.value.count - 1) + width);
  }
  return end;
}

WORD RecordCVN(const Layout& layout, int generation)
{
  WORD cvn = 0;
  for (const RecordVersion& version : layout.records)
    if (version.firstGeneration <= generation)
      cvn = version.cvn;
  return cvn;
}

void CheckValuesSize(const Layout& layout, std::size_t valuesSize)
{
  if (valuesSize != layout.valuesSize)
    throw std::invalid_argument(std::string("values of another record for layout ") + layout.name);
}

namespace {

std::vector<std::string> CheckFields(const Layout& layout, bool section);

} // namespace

std::vector<std::string> CheckLayout(const Layout& layout)
{
  return CheckFields(layout, true);
}

namespace {

// section: the layout is a record's own (its XML form needs a section
// element), not one nested in another.
std::vector<std::string> CheckFields(const Layout& layout, bool section)
{
  std::vector<std::string> problems;
  const auto problem = [&](const FieldDef& field, const std::string& what) {
    problems.push_back(std::string(layout.name) + ": " + field.name + ": " + what);
  };

  bool anyXml = false;
  for (const FieldDef& field : layout.fields) {
    const ValueRef& v = field.value;
    if (v.count == 0 || v.size == 0)
      problem(field, "binds no value");
    if (v.offset + v.size * v.count > layout.valuesSize)
      problem(field, "value outside the values struct");
    if (IsNumber(v.type) && v.size != NumberSize(v.type))
      problem(field, "number of the wrong size");
    if ((v.type == ValueType::Nested) != (field.nested != nullptr))
      problem(field, "a nested record needs its layout, and only it");
    if (field.nested && field.nested->valuesSize != v.size)
      problem(field, "nested layout of another record");
    if (field.generations.first > field.generations.last)
      problem(field, "no generation");

    switch (field.block.encoding) {
    case BlockEncoding::None:
      break;
    case BlockEncoding::Decimal:
      if (!IsNumber(v.type))
        problem(field, "decimal block field of a non-number");
      if (!IsDecimalWidth(field.block.width))
        problem(field, "decimal width the codec cannot write");
      break;
    case BlockEncoding::ByteDigits:
      if (v.type != ValueType::Text && v.type != ValueType::Bytes)
        problem(field, "byte digits of a non-text");
      if (field.block.width % 3 != 0 || field.block.width == 0)
        problem(field, "byte digits not a multiple of 3");
      break;
    case BlockEncoding::Raw:
      if (v.type != ValueType::Text && v.type != ValueType::Bytes)
        problem(field, "raw block field of a non-text");
      if (field.block.width == 0)
        problem(field, "raw block field without width");
      break;
    case BlockEncoding::Nested:
      if (v.type != ValueType::Nested)
        problem(field, "nested block field of a plain value");
      break;
    }

    if (field.binary.present) {
      const BinarySpec& b = field.binary;
      if (IsNumber(v.type)) {
        const std::size_t width = b.width ? b.width : v.size;
        if (width != 1 && width != 2 && width != 4 && width != 8)
          problem(field, "binary number width not 1, 2, 4 or 8");
        if (b.bitCount != 0 && b.bitShift + b.bitCount > width * 8)
          problem(field, "bit field outside its unit");
      } else if (b.bitCount != 0) {
        problem(field, "bit field of a non-number");
      }
      if (v.type == ValueType::Nested && v.count > 1 && b.stride == 0)
        problem(field, "nested records need a stride");
    }

    if (field.xml.form != XmlForm::None) {
      anyXml = true;
      const XmlSpec& x = field.xml;
      if (x.form == XmlForm::Attribute && !x.attribute && v.type != ValueType::Nested)
        problem(field, "XML attribute without name");
      if (x.form == XmlForm::Base64 && (v.type != ValueType::Bytes || !x.element))
        problem(field, "Base64 content is raw bytes in an element");
      if (x.form == XmlForm::Character && v.type != ValueType::U8)
        problem(field, "XML character of a non-byte");
      if ((v.count > 1 || v.type == ValueType::Nested) && !x.item)
        problem(field, "XML arrays and nested records are item elements");
      if (x.form == XmlForm::Base64 && x.item)
        problem(field, "Base64 content as items");
    }
  }
  if (section && anyXml && !layout.xml.element)
    problems.push_back(std::string(layout.name) + ": XML fields without a section element");

  // The block form is written in table order: in every generation the
  // present fields must follow one another from the block's start.
  std::set<std::string> reported;
  for (int generation = kFirstGeneration; generation <= kLastGeneration; ++generation) {
    std::size_t expected = 0;
    for (const FieldDef& field : layout.fields) {
      if (!field.Has(generation) || field.block.encoding == BlockEncoding::None)
        continue;
      if (field.block.offset != expected && reported.insert(field.name).second)
        problem(field, "block offset " + std::to_string(field.block.offset) + " where the field before ends at " +
                         std::to_string(expected) + " (generation " + std::to_string(generation) + ")");
      expected = field.block.offset + BlockElementWidth(field, generation) * field.value.count;
    }
    // Binary fields inside the record of every generation that has both.
    const std::size_t recordSize = RecordSize(layout, generation);
    for (const FieldDef& field : layout.fields) {
      if (!field.Has(generation) || !field.binary.present || recordSize == 0)
        continue;
      const std::size_t width = BinaryElementWidth(field, generation);
      const std::size_t stride = field.binary.stride ? field.binary.stride : width;
      if (field.binary.offset + stride * (field.value.count - 1) + width > recordSize &&
          reported.insert(std::string("binary ") + field.name).second)
        problem(field, "binary field beyond the record of generation " + std::to_string(generation));
    }
  }

  for (const FieldDef& field : layout.fields)
    if (field.nested)
      for (std::string& nestedProblem : CheckFields(*field.nested, false))
        problems.push_back(std::move(nestedProblem));
  return problems;
}

void SetFieldInitial(const FieldDef& field, void* values)
{
  for (std::size_t i = 0; i < field.value.count; ++i) {
    BYTE* at = ElementAt(values, field.value, i);
    if (IsNumber(field.value.type))
      StoreNumber(at, field.value.type, field.initial);
    else if (field.value.type == ValueType::Nested)
      SetInitialValues(*field.nested, at, field.value.size);
    else
      std::memset(at, 0, field.value.size);
  }
}

void AppendNumber(std::string& out, ULONGLONG bits, ValueType type)
{
  out += IsSigned(type) ? std::to_string(static_cast<LONGLONG>(bits)) : std::to_string(bits);
}

void AppendText(std::string& out, const BYTE* text, std::size_t size)
{
  out += '"';
  const std::size_t length = detail::TextLength(text, size);
  for (std::size_t i = 0; i < length; ++i) {
    const BYTE c = text[i];
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  out += '"';
}

void AppendBytes(std::string& out, const BYTE* bytes, std::size_t size)
{
  static const char digits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0x0F];
  }
}

} // namespace

void SetInitialValues(const Layout& layout, void* values, std::size_t valuesSize)
{
  CheckValuesSize(layout, valuesSize);
  std::memset(values, 0, valuesSize);
  for (const FieldDef& field : layout.fields)
    SetFieldInitial(field, values);
}

void SetAddedFieldsInitial(const Layout& layout, void* values, std::size_t valuesSize, int fromGeneration,
                           int toGeneration)
{
  CheckValuesSize(layout, valuesSize);
  for (const FieldDef& field : layout.fields)
    if (field.Has(toGeneration) && !field.Has(fromGeneration))
      SetFieldInitial(field, values);
}

std::string DescribeValues(const Layout& layout, const void* values, std::size_t valuesSize, int generation)
{
  CheckValuesSize(layout, valuesSize);
  std::string out;
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(generation))
      continue;
    if (!out.empty())
      out += ", ";
    out += field.name;
    out += '=';
    if (field.secret) {
      out += "<hidden>";
      continue;
    }
    if (field.value.count > 1)
      out += '[';
    for (std::size_t i = 0; i < field.value.count; ++i) {
      if (i > 0)
        out += ", ";
      const BYTE* at = ElementAt(values, field.value, i);
      switch (field.value.type) {
      case ValueType::Text:
        AppendText(out, at, field.value.size);
        break;
      case ValueType::Bytes:
        AppendBytes(out, at, field.value.size);
        break;
      case ValueType::Nested:
        out += '{' + DescribeValues(*field.nested, at, field.value.size, generation) + '}';
        break;
      default:
        AppendNumber(out, LoadNumber(at, field.value.type), field.value.type);
        break;
      }
    }
    if (field.value.count > 1)
      out += ']';
  }
  return out;
}

} // namespace reclayout
