// Lengths that come from the data: where a count is found, and what the
// writers write of counted fields and of the numbers that count them.
#include "convert/layout/LayoutValue.h"

namespace reclayout::detail {

// Ties a counted field to the number row that holds its count, in both directions. WrittenElements
// and WrittenCharacters go from the field back to its number and clamp that to the member's
// capacity. WrittenNumber goes from the number forward to the row it counts, so that the count put
// out matches what is written of that row.
const FieldDef* CountSource(const Layout& layout, const FieldDef& field, int generation, Form form)
{
  const FieldDef* source = nullptr;
  for (const FieldDef& row : layout.fields) {
    // Rows are told apart by address, so field must be the layout's own row; with a copy the
    // search would run on past it.
    if (&row == &field)
      break;
    // No break on a match: a later row of the same name replaces an earlier one.
    if (field.countField && std::strcmp(row.name, field.countField) == 0 && InForm(row, form, generation) &&
        IsNumber(row.value.type) && row.value.count == 1)
      source = &row;
  }
  return source;
}

std::size_t WrittenElements(const Layout& layout, const FieldDef& field, const void* values, int generation,
                            Form form)
{
  if (field.extent != Extent::CountFrom || CountsCharacters(field))
    return field.value.count;
  const FieldDef* source = CountSource(layout, field, generation, form);
  if (!source)
    return 0;
  // A stored 7 for an array of 4 gives 4; a signed -1 gives 0.
  return Bounded(*source, LoadNumber(ElementAt(values, source->value, 0), source->value.type), field.value.count);
}

std::size_t WrittenCharacters(const Layout& layout, const FieldDef& field, const void* values, int generation,
                              Form form)
{
  const BYTE* member = ElementAt(values, field.value, 0);
  // A text goes by its first NUL, whatever its count field holds.
  if (field.value.type == ValueType::Text)
    return TextLength(member, field.value.size);
  if (field.extent == Extent::ToEnd)
    return field.value.size;
  const FieldDef* source = CountSource(layout, field, generation, form);
  if (!source)
    return 0;
  return Bounded(*source, LoadNumber(ElementAt(values, source->value, 0), source->value.type), field.value.size);
}

ULONGLONG WrittenNumber(const Layout& layout, const FieldDef& field, const BYTE* member, const void* values,
                        int generation, Form form)
{
  const ULONGLONG own = LoadNumber(member, field.value.type);
  bool after = false;
  for (const FieldDef& row : layout.fields) {
    if (&row == &field) {
      after = true;
      continue;
    }
    // Asking CountSource, not comparing names, passes over rows whose count comes from another row
    // of the same name.
    if (!after || row.extent != Extent::CountFrom || !InForm(row, form, generation) ||
        CountSource(layout, row, generation, form) != &field)
      continue;
    // With "abc" in the text and 9 in the member, 3 is written.
    if (row.value.type == ValueType::Text && CountsCharacters(row))
      return TextLength(ElementAt(values, row.value, 0), row.value.size);
    return Bounded(field, own, CountsCharacters(row) ? row.value.size : row.value.count);
  }
  return own;
}

bool HasVariableRows(const Layout& layout, int generation, Form form)
{
  for (const FieldDef& field : layout.fields) {
    if (!InForm(field, form, generation))
      continue;
    // A terminated text makes a row variable even without a count.
    if (IsVariable(field, form) || (field.nested && HasVariableRows(*field.nested, generation, form)))
      return true;
  }
  return false;
}

} // namespace reclayout::detail
