// Checks and generation arithmetic of layout tables, initial values and the
// masked description of values.
#include "convert/layout/RecordLayout.h"

#include "convert/layout/LayoutPlans.h"
#include "convert/layout/LayoutValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace reclayout {

namespace {

using detail::ElementAt;
using detail::Form;
using detail::InForm;
using detail::LoadNumber;
using detail::StoreNumber;

// True when bits are a value of the number type as the codecs carry it
// (signed types sign-extended).
bool HoldsBits(ValueType type, ULONGLONG bits)
{
  const unsigned width = static_cast<unsigned>(NumberSize(type) * 8);
  if (width >= 64)
    return true;
  if (IsSigned(type))
    return detail::SignExtend(bits, width) == bits;
  return bits >> width == 0;
}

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

ULONGLONG BitMask(unsigned count)
{
  return count >= 64 ? ~ULONGLONG{0} : (ULONGLONG{1} << count) - 1;
}

// Elements a field has at least: a counted array none.
std::size_t LeastElements(const FieldDef& field)
{
  return field.extent == Extent::Fixed ? field.value.count : 0;
}

// Whether two rows bind bytes of the same member.
bool SameMember(const FieldDef& a, const FieldDef& b)
{
  if (a.IsGap() || b.IsGap())
    return false;
  const std::size_t aEnd = a.value.offset + a.value.size * a.value.count;
  const std::size_t bEnd = b.value.offset + b.value.size * b.value.count;
  return a.value.offset < bEnd && b.value.offset < aEnd;
}

} // namespace

using detail::BinaryElementWidth;
using detail::BlockElementWidth;

std::size_t BlockSize(const Layout& layout, int generation)
{
  std::size_t size = 0;
  for (const FieldDef& field : layout.fields)
    if (InForm(field, Form::Block, generation))
      size += BlockElementWidth(field, generation) * LeastElements(field);
  return size;
}

namespace {

// The least end of the binary fields of a generation.
std::size_t BinaryFieldsEnd(const Layout& layout, int generation)
{
  std::size_t end = 0;
  const FieldDef* before = nullptr;
  for (const FieldDef& field : layout.fields) {
    if (!InForm(field, Form::Binary, generation))
      continue;
    const std::size_t width = BinaryElementWidth(field, generation);
    if (detail::SharesUnit(before, field, generation)) {
      before = &field;
      continue;
    }
    before = &field;
    const std::size_t n = LeastElements(field);
    if (n > 0)
      end += (field.binary.stride ? field.binary.stride : width) * (n - 1) + width;
  }
  return end;
}

} // namespace

std::size_t RecordSize(const Layout& layout, int generation)
{
  if (!layout.records.empty()) {
    std::size_t size = 0;
    for (const RecordVersion& version : layout.records)
      if (version.firstGeneration <= generation)
        size = version.size;
    return size;
  }
  // Worked out once per table and generation: the codecs ask for a nested
  // record's size for every element of every record.
  return detail::KeptPlan<std::size_t>(layout, generation, BinaryFieldsEnd);
}

WORD RecordCVN(const Layout& layout, int generation)
{
  WORD cvn = 0;
  for (const RecordVersion& version : layout.records)
    if (version.firstGeneration <= generation)
      cvn = version.cvn;
  return cvn;
}

namespace {

// A table's forms in a generation: every pass between two generations asks
// for them, so each is worked out once and kept.
struct FormPlan {
  std::string layout;
  std::string fields;
};

FormPlan MakeFormPlan(const Layout& layout, int generation)
{
  FormPlan plan;
  for (const FieldDef& field : layout.fields) {
    plan.fields += field.Has(generation) ? '1' : '0';
    if (field.nested != nullptr && field.Has(generation))
      plan.fields += '(' + LayoutFormOf(*field.nested, generation) + ')';
  }
  std::size_t version = 0;
  for (const RecordVersion& each : layout.records)
    if (each.firstGeneration <= generation)
      ++version;
  plan.layout = std::to_string(version) + ':' + plan.fields;
  return plan;
}

const FormPlan& FormsOf(const Layout& layout, int generation)
{
  return detail::KeptPlan<FormPlan>(layout, generation, &MakeFormPlan);
}

} // namespace

const std::string& LayoutFormOf(const Layout& layout, int generation)
{
  return FormsOf(layout, generation).layout;
}

const std::string& FieldsFormOf(const Layout& layout, int generation)
{
  return FormsOf(layout, generation).fields;
}

void CheckValuesSize(const Layout& layout, std::size_t valuesSize)
{
  if (valuesSize != layout.valuesSize)
    throw std::invalid_argument(std::string("values of another record for layout ") + layout.name);
}

namespace {

class TableCheck {
public:
  TableCheck(const Layout& layout, std::vector<std::string>& problems) : m_layout(layout), m_problems(problems) {}

  // section: the layout is a record's own (its XML form needs a section
  // element), not one nested in another.
  void Run(bool section)
  {
    bool anyXml = false;
    for (const FieldDef& field : m_layout.fields) {
      if (field.IsGap())
        CheckGap(field);
      else
        CheckValue(field);
      CheckBlock(field);
      CheckBinary(field);
      CheckExtent(field);
      if (field.xml.form != XmlForm::None) {
        anyXml = true;
        CheckXml(field);
      }
    }
    if (section && anyXml && !m_layout.xml.element)
      m_problems.push_back(std::string(m_layout.name) + ": XML fields without a section element");
    if (m_layout.counted != HasCountFrom(m_layout.fields))
      m_problems.push_back(std::string(m_layout.name) + ": counted rows in a table not made by MakeLayout");

    for (int generation = kFirstGeneration; generation <= kLastGeneration; ++generation) {
      CheckSequence(generation, Form::Block);
      CheckSequence(generation, Form::Binary);
      CheckBinaryPlaces(generation);
    }
    CheckMembersBoundOnce();

    for (const FieldDef& field : m_layout.fields)
      if (field.nested)
        TableCheck(*field.nested, m_problems).Run(false);
  }

private:
  void Problem(const FieldDef& field, const std::string& what)
  {
    m_problems.push_back(std::string(m_layout.name) + ": " + field.name + ": " + what);
  }
  // Once per field and kind of problem.
  void ProblemOnce(const FieldDef& field, const char* kind, const std::string& what)
  {
    if (m_reported.insert(std::string(kind) + '\n' + field.name).second)
      Problem(field, what);
  }

  void CheckGap(const FieldDef& field)
  {
    if (field.xml.form != XmlForm::None)
      Problem(field, "a gap has no XML form");
    if (field.block.encoding == BlockEncoding::None && !field.binary.present)
      Problem(field, "a gap without a place");
    if (field.extent != Extent::Fixed)
      Problem(field, "a gap of a counted length");
    if (field.binary.present && field.binary.width == 0)
      Problem(field, "binary gap without width");
  }

  void CheckValue(const FieldDef& field)
  {
    const ValueRef& v = field.value;
    if (v.count == 0 || v.size == 0)
      Problem(field, "binds no value");
    if (v.offset + v.size * v.count > m_layout.valuesSize)
      Problem(field, "value outside the values struct");
    if (IsNumber(v.type) && v.size != NumberSize(v.type))
      Problem(field, "number of the wrong size");
    if ((v.type == ValueType::Nested) != (field.nested != nullptr))
      Problem(field, "a nested record needs its layout, and only it");
    if (field.nested && field.nested->valuesSize != v.size)
      Problem(field, "nested layout of another record");
    if (field.generations.first > field.generations.last)
      Problem(field, "no generation");
  }

  void CheckBlock(const FieldDef& field)
  {
    const ValueType type = field.value.type;
    const bool gap = field.IsGap();
    const bool bytes = type == ValueType::Text || type == ValueType::Bytes;
    switch (field.block.encoding) {
    case BlockEncoding::None:
      break;
    case BlockEncoding::Decimal:
      if (!IsNumber(type) && !gap)
        Problem(field, "decimal block field of a non-number");
      if (!IsDecimalWidth(field.block.width))
        Problem(field, "decimal width the codec cannot write");
      break;
    case BlockEncoding::ByteDigits:
      if (!bytes && !gap)
        Problem(field, "byte digits of a non-text");
      if (field.block.width % 3 != 0 || field.block.width == 0)
        Problem(field, "byte digits not a multiple of 3");
      break;
    case BlockEncoding::Raw:
      if (!bytes && !gap)
        Problem(field, "raw block field of a non-text");
      if (field.block.width == 0 && field.extent == Extent::Fixed)
        Problem(field, "raw block field without width");
      break;
    case BlockEncoding::Text:
      if (type != ValueType::Text)
        Problem(field, "terminated block text of a non-text");
      break;
    case BlockEncoding::Nested:
      if (type != ValueType::Nested)
        Problem(field, "nested block field of a plain value");
      break;
    }
  }

  void CheckBinary(const FieldDef& field)
  {
    const BinarySpec& b = field.binary;
    if (!b.present)
      return;
    const ValueType type = field.value.type;
    if (IsNumber(type) || (field.IsGap() && b.bitCount != 0)) {
      const std::size_t width = b.width ? b.width : field.value.size;
      if (width != 1 && width != 2 && width != 4 && width != 8)
        Problem(field, "binary number width not 1, 2, 4 or 8");
      if (b.bitCount != 0 && b.bitShift + b.bitCount > width * 8)
        Problem(field, "bit field outside its unit");
    } else if (b.bitCount != 0) {
      Problem(field, "bit field of a non-number");
    }
    if (b.terminated && type != ValueType::Text)
      Problem(field, "terminated binary text of a non-text");
    if (b.stride != 0 && type == ValueType::Nested && field.nested)
      for (int generation = field.generations.first; generation <= field.generations.last; ++generation)
        if (detail::HasVariableRows(*field.nested, generation, Form::Binary)) {
          Problem(field, "a stride between records of varying length");
          break;
        }
  }

  void CheckExtent(const FieldDef& field)
  {
    if (field.extent == Extent::Fixed)
      return;
    const bool characters = detail::CountsCharacters(field);
    if (field.extent == Extent::CountFrom) {
      if (!field.countField)
        Problem(field, "a count without its field");
      if (!characters && field.value.count < 2)
        Problem(field, "a count of a single value");
    } else if (!characters) {
      Problem(field, "only a text or byte array runs to the end");
    }
    if (characters) {
      if (field.block.encoding != BlockEncoding::None && field.block.encoding != BlockEncoding::Raw)
        Problem(field, "a counted or trailing block text is raw");
      if (field.binary.present && (field.binary.terminated || field.binary.bitCount != 0))
        Problem(field, "a counted or trailing binary text is plain bytes");
    }
  }

  void CheckXml(const FieldDef& field)
  {
    const ValueRef& v = field.value;
    const XmlSpec& x = field.xml;
    if (x.form == XmlForm::Attribute && !x.attribute && v.type != ValueType::Nested)
      Problem(field, "XML attribute without name");
    if (x.form == XmlForm::Base64 && (v.type != ValueType::Bytes || !x.element))
      Problem(field, "Base64 content is raw bytes in an element");
    if (x.form == XmlForm::Character && v.type != ValueType::U8)
      Problem(field, "XML character of a non-byte");
    if ((v.count > 1 || v.type == ValueType::Nested) && !x.item)
      Problem(field, "XML arrays and nested records are item elements");
    if (x.form == XmlForm::Base64 && x.item)
      Problem(field, "Base64 content as items");
    if (!x.passed.empty()) {
      if (x.form != XmlForm::Attribute || !IsNumber(v.type) || v.type == ValueType::S64)
        Problem(field, "codes passed past the bounds of no number attribute (or of a signed 64-bit one)");
      else if (!std::all_of(x.passed.begin(), x.passed.end(), [&](ULONGLONG code) { return HoldsBits(v.type, code); }))
        Problem(field, "a code passed past the bounds that the member cannot hold");
    }
  }

  // Counts before what they count; nothing after a field that runs to the end.
  void CheckSequence(int generation, Form form)
  {
    const char* formName = form == Form::Block ? "block" : "binary";
    const FieldDef* toEnd = nullptr;
    for (const FieldDef& field : m_layout.fields) {
      if (!InForm(field, form, generation))
        continue;
      if (toEnd)
        ProblemOnce(*toEnd, "to end", std::string("runs to the end but ") + field.name + " follows it in the " +
                                         formName + " form of generation " + std::to_string(generation));
      if (field.extent == Extent::ToEnd)
        toEnd = &field;
      if (field.extent == Extent::CountFrom && field.countField &&
          !detail::CountSource(m_layout, field, generation, form))
        ProblemOnce(field, "count", std::string("its count ") + field.countField +
                                      " is no number field before it in the " + formName + " form of generation " +
                                      std::to_string(generation));
    }
  }

  // Bit fields sharing a unit, array elements and the record's size.
  void CheckBinaryPlaces(int generation)
  {
    const std::size_t recordSize = m_layout.records.empty() ? 0 : RecordSize(m_layout, generation);
    std::size_t end = 0;
    const FieldDef* before = nullptr;
    ULONGLONG unitBits = 0;
    for (const FieldDef& field : m_layout.fields) {
      if (!InForm(field, Form::Binary, generation))
        continue;
      const std::size_t width = BinaryElementWidth(field, generation);
      if (detail::IsBitField(field)) {
        const ULONGLONG bits = BitMask(field.binary.bitCount) << field.binary.bitShift;
        if (detail::SharesUnit(before, field, generation)) {
          if (unitBits & bits)
            ProblemOnce(field, "bits", std::string("its bits overlap those of ") + before->name +
                                         " in their unit (generation " + std::to_string(generation) + ")");
          unitBits |= bits;
        } else {
          unitBits = bits;
          end += width;
        }
      } else {
        const std::size_t n = LeastElements(field);
        if (field.binary.stride != 0 && field.binary.stride < width && field.value.count > 1)
          ProblemOnce(field, "stride", "array elements overlap: stride " + std::to_string(field.binary.stride) +
                                         " below their width " + std::to_string(width));
        if (n > 0)
          end += (field.binary.stride ? field.binary.stride : width) * (n - 1) + width;
      }
      before = &field;
      if (recordSize != 0 && end > recordSize)
        ProblemOnce(field, "record", "binary field beyond the record of generation " + std::to_string(generation));
    }
  }

  // Two rows of one form that bind the same member in a common generation:
  // the usual mistake of a copied row.
  void CheckMembersBoundOnce()
  {
    const auto fields = m_layout.fields;
    for (std::size_t j = 0; j < fields.size(); ++j) {
      for (std::size_t i = 0; i < j; ++i) {
        const FieldDef& a = fields[i];
        const FieldDef& b = fields[j];
        const int first = std::max(a.generations.first, b.generations.first);
        const int last = std::min(a.generations.last, b.generations.last);
        if (first > last || !SameMember(a, b))
          continue;
        const char* form = nullptr;
        if (InForm(a, Form::Block) && InForm(b, Form::Block))
          form = "block";
        else if (InForm(a, Form::Binary) && InForm(b, Form::Binary))
          form = "binary";
        else if (a.xml.form != XmlForm::None && b.xml.form != XmlForm::None)
          form = "XML";
        if (form)
          Problem(b, std::string("binds the member of ") + a.name + " again in the " + form + " form of generation " +
                       std::to_string(first));
      }
    }
  }

  const Layout& m_layout;
  std::vector<std::string>& m_problems;
  std::set<std::string> m_reported;
};

} // namespace

std::vector<std::string> CheckLayout(const Layout& layout)
{
  return detail::CheckTable(layout, true);
}

std::vector<std::string> detail::CheckTable(const Layout& layout, bool section)
{
  std::vector<std::string> problems;
  TableCheck(layout, problems).Run(section);
  return problems;
}

void AppendBytes(std::string& out, const BYTE* bytes, std::size_t size)
{
  static const char digits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0x0F];
  }
}

namespace {

void SetFieldInitial(const FieldDef& field, void* values)
{
  if (field.IsGap())
    return;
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

// Whether a row before field binds its member in the generation.
bool BoundBefore(const Layout& layout, const FieldDef& field, int generation)
{
  for (const FieldDef& row : layout.fields) {
    if (&row == &field)
      return false;
    if (row.Has(generation) && SameMember(row, field))
      return true;
  }
  return false;
}

// A member is hidden when any row that binds it is secret.
bool IsSecret(const Layout& layout, const FieldDef& field)
{
  return std::any_of(layout.fields.begin(), layout.fields.end(),
                     [&](const FieldDef& row) { return row.secret && SameMember(row, field); });
}

} // namespace

namespace {

// A table's values as SetInitialValues leaves them.
struct InitialImage {
  std::vector<BYTE> bytes;
};

InitialImage MakeInitialImage(const Layout& layout, int)
{
  InitialImage image{std::vector<BYTE>(layout.valuesSize)};
  for (const FieldDef& field : layout.fields)
    SetFieldInitial(field, image.bytes.data());
  return image;
}

} // namespace

void SetInitialValues(const Layout& layout, void* values, std::size_t valuesSize)
{
  CheckValuesSize(layout, valuesSize);
  // The same every time: worked out once per table (every record and every
  // family object a conversion makes starts from them).
  const InitialImage& initial = detail::KeptPlan<InitialImage>(layout, kFirstGeneration, &MakeInitialImage);
  std::memcpy(values, initial.bytes.data(), valuesSize);
}

namespace {

using detail::kWordsPerRun;

// A change of some bytes of a record as one blend of its words
// (detail::BlendWords): each keeps the bits of keep and takes those of set.
// Empty where the change is cheaper run by run.
struct WordBlend {
  std::vector<ULONGLONG> keep;
  std::vector<BYTE> set;

  // keepBytes: 0xFF where a byte is kept as it is; setBytes: what the rest
  // take (0 where kept); effort: what the change costs run by run, in words.
  static WordBlend Of(const std::vector<BYTE>& keepBytes, std::vector<BYTE> setBytes, std::size_t effort)
  {
    WordBlend blend;
    if (effort == 0 || setBytes.size() != keepBytes.size() || keepBytes.size() / sizeof(ULONGLONG) > effort)
      return blend;
    blend.keep = detail::AsWords(keepBytes);
    if (!blend.keep.empty())
      blend.set = std::move(setBytes);
    return blend;
  }
  bool empty() const { return keep.empty(); }
  // values is never the plan's own memory.
  void Apply(void* values) const { detail::BlendWords(static_cast<BYTE*>(values), set.data(), keep); }
};

// What setting some rows to their initial values writes, as bytes: the rows
// set once on values filled with zeros and once on values filled with ones;
// the bytes that come out alike are those written, copied in runs. Setting
// a row writes whole bytes whatever the values held.
class InitialBytes {
public:
  InitialBytes() = default;
  InitialBytes(const std::vector<const FieldDef*>& fields, std::size_t valuesSize) : m_image(valuesSize, 0)
  {
    std::vector<BYTE> ones(valuesSize, 0xFF);
    for (const FieldDef* field : fields) {
      SetFieldInitial(*field, m_image.data());
      SetFieldInitial(*field, ones.data());
    }
    for (std::size_t at = 0; at < valuesSize;) {
      if (m_image[at] != ones[at]) {
        ++at;
        continue;
      }
      const std::size_t begin = at;
      while (at < valuesSize && m_image[at] == ones[at])
        ++at;
      m_runs.push_back({begin, at - begin});
    }
    std::vector<BYTE> keep(valuesSize, 0xFF);
    std::vector<BYTE> set(valuesSize, 0);
    Into(keep, set);
    m_blend = WordBlend::Of(keep, std::move(set), kWordsPerRun * m_runs.size());
  }

  void Apply(void* values) const
  {
    if (!m_blend.empty()) {
      m_blend.Apply(values);
      return;
    }
    for (const Run& run : m_runs)
      std::memcpy(static_cast<BYTE*>(values) + run.at, m_image.data() + run.at, run.size);
  }
  std::size_t Runs() const { return m_runs.size(); }
  // Marks the bytes written as not kept in keep and puts them into set.
  void Into(std::vector<BYTE>& keep, std::vector<BYTE>& set) const
  {
    for (const Run& run : m_runs)
      for (std::size_t i = run.at; i < run.at + run.size; ++i) {
        keep[i] = 0;
        set[i] = m_image[i];
      }
  }

private:
  struct Run {
    std::size_t at;
    std::size_t size;
  };
  std::vector<BYTE> m_image;
  std::vector<Run> m_runs;
  WordBlend m_blend;
};

// The rows SetAddedFieldsInitial sets, worked out once per layout and pair
// of generations, as loads call it for every record they convert.
struct AddedPlan {
  std::vector<const FieldDef*> fields;
  InitialBytes bytes;
};

// A pair of generations as the one number a kept plan is known by.
constexpr int kGenerationPairBase = 1 << 12;

AddedPlan AddedFields(const Layout& layout, int fromGeneration, int toGeneration)
{
  AddedPlan plan;
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(toGeneration) || field.Has(fromGeneration))
      continue;
    // A member that another row carries in the older generation (a widened
    // field) keeps its value.
    const bool carried = std::any_of(layout.fields.begin(), layout.fields.end(), [&](const FieldDef& row) {
      return row.Has(fromGeneration) && SameMember(row, field);
    });
    if (!carried)
      plan.fields.push_back(&field);
  }
  plan.bytes = InitialBytes(plan.fields, layout.valuesSize);
  return plan;
}

AddedPlan MakeAddedPlan(const Layout& layout, int pair)
{
  return AddedFields(layout, pair / kGenerationPairBase, pair % kGenerationPairBase);
}

const AddedPlan& AddedPlanOf(const Layout& layout, int fromGeneration, int toGeneration)
{
  // Generations are small positive numbers; any other pair is worked out each time.
  if (fromGeneration < 0 || toGeneration < 0 || fromGeneration >= kGenerationPairBase ||
      toGeneration >= kGenerationPairBase) {
    thread_local AddedPlan plan;
    plan = AddedFields(layout, fromGeneration, toGeneration);
    return plan;
  }
  return detail::KeptPlan<AddedPlan>(layout, fromGeneration * kGenerationPairBase + toGeneration, MakeAddedPlan);
}

} // namespace

void SetAddedFieldsInitial(const Layout& layout, void* values, std::size_t valuesSize, int fromGeneration,
                           int toGeneration)
{
  CheckValuesSize(layout, valuesSize);
  AddedPlanOf(layout, fromGeneration, toGeneration).bytes.Apply(values);
}

ULONGLONG HeldNumber(const FieldDef& field, ULONGLONG bits)
{
  return field.heldBits == 0 ? bits : bits & BitMask(field.heldBits);
}

namespace {

// What KeepHeldValues does to a layout's values in a generation: the rows
// whose numbers it masks and those it sets back. Worked out once per layout
// and generation, as families call it for every record they convert.
struct HeldPlan {
  std::vector<const FieldDef*> reset;
  InitialBytes resetBytes;
  // Masking a number to its low bits leaves each of its bytes ANDed with
  // the mask's byte: the masks of every row as one image, applied where a
  // byte loses bits.
  std::vector<BYTE> masks;
  struct Run {
    std::size_t at;
    std::size_t size;
  };
  std::vector<Run> maskRuns;
  // Both as one blend of words, where that is worth it.
  WordBlend blend;
};

HeldPlan MakeHeldPlan(const Layout& layout, int generation)
{
  HeldPlan plan;
  plan.masks.assign(layout.valuesSize, 0xFF);
  for (const FieldDef& field : layout.fields) {
    if (field.IsGap())
      continue;
    if (field.Has(generation)) {
      if (field.heldBits != 0 && IsNumber(field.value.type))
        for (std::size_t i = 0; i < field.value.count; ++i) {
          BYTE* at = ElementAt(plan.masks.data(), field.value, i);
          StoreNumber(at, field.value.type, HeldNumber(field, LoadNumber(at, field.value.type)));
        }
      continue;
    }
    const bool held = std::any_of(layout.fields.begin(), layout.fields.end(),
                                  [&](const FieldDef& row) { return row.Has(generation) && SameMember(row, field); });
    if (!held)
      plan.reset.push_back(&field);
  }
  plan.resetBytes = InitialBytes(plan.reset, layout.valuesSize);
  for (std::size_t at = 0; at < plan.masks.size();) {
    if (plan.masks[at] == 0xFF) {
      ++at;
      continue;
    }
    const std::size_t begin = at;
    while (at < plan.masks.size() && plan.masks[at] != 0xFF)
      ++at;
    plan.maskRuns.push_back({begin, at - begin});
  }
  std::vector<BYTE> keep = plan.masks;
  std::vector<BYTE> set(keep.size(), 0);
  plan.resetBytes.Into(keep, set);
  // A masked byte costs about as much as a blended word.
  std::size_t masked = 0;
  for (const HeldPlan::Run& run : plan.maskRuns)
    masked += run.size;
  plan.blend = WordBlend::Of(keep, std::move(set), masked + kWordsPerRun * (plan.maskRuns.size() + plan.resetBytes.Runs()));
  return plan;
}

const HeldPlan& HeldPlanOf(const Layout& layout, int generation)
{
  return detail::KeptPlan<HeldPlan>(layout, generation, MakeHeldPlan);
}

} // namespace

namespace {

void KeepHeld(const HeldPlan& plan, void* values)
{
  if (!plan.blend.empty()) {
    plan.blend.Apply(values);
    return;
  }
  auto* bytes = static_cast<BYTE*>(values);
  for (const HeldPlan::Run& run : plan.maskRuns)
    for (std::size_t i = run.at; i < run.at + run.size; ++i)
      bytes[i] &= plan.masks[i];
  plan.resetBytes.Apply(values);
}

} // namespace

void KeepHeldValues(const Layout& layout, void* values, std::size_t valuesSize, int generation)
{
  CheckValuesSize(layout, valuesSize);
  KeepHeld(HeldPlanOf(layout, generation), values);
}

GenerationMove::GenerationMove(const Layout& layout, int fromGeneration, int toGeneration)
  : m_layout(&layout), m_added(std::make_shared<const InitialBytes>(AddedPlanOf(layout, fromGeneration, toGeneration).bytes)),
    m_held(&HeldPlanOf(layout, toGeneration))
{
}

void GenerationMove::SetAddedFieldsInitial(void* values, std::size_t valuesSize) const
{
  CheckValuesSize(*m_layout, valuesSize);
  static_cast<const InitialBytes*>(m_added.get())->Apply(values);
}

void GenerationMove::KeepHeldValues(void* values, std::size_t valuesSize) const
{
  CheckValuesSize(*m_layout, valuesSize);
  KeepHeld(*static_cast<const HeldPlan*>(m_held), values);
}

std::string DescribeValues(const Layout& layout, const void* values, std::size_t valuesSize, int generation)
{
  CheckValuesSize(layout, valuesSize);
  std::string out;
  for (const FieldDef& field : layout.fields) {
    if (!field.Has(generation) || field.IsGap() || BoundBefore(layout, field, generation))
      continue;
    if (!out.empty())
      out += ", ";
    out += field.name;
    out += '=';
    if (field.secret || IsSecret(layout, field)) {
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
