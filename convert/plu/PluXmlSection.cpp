// The product section: departments and products around the tables of
// PluXmlLayouts.cpp.
#include "convert/plu/PluXmlSection.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/framework/Generations.h"
#include "convert/framework/Hostbase.h"
#include "convert/layout/XmlCodec.h"
#include "convert/layout/XmlItems.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluXmlLayouts.h"
#include "convert/plu/PluXmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plu {

namespace {

using namespace plu::xmlnames;

// No XML attribute can hold this text (0x1F is no XML character): what a
// reader gives for an attribute that is missing.
constexpr const char* kMissing = "\x1f";

// Asks for the attribute with kMissing as the default and compares the result. An attribute that
// is present but empty therefore counts as present, which an empty default could not tell apart.
bool IsMissing(const CXmlReader& reader, const char* name)
{
  return reader.Attribute(name, kMissing) == kMissing;
}

// A number attribute as it was written: false when it is present but
// unreadable or out of range. A missing one gives the default.
template <class T>
bool TakeNumber(const CXmlReader& reader, const char* name, T& out, T def, T lowest, T highest)
{
  // A failed read is accepted only if the attribute is absent. A department written as 300 does
  // not fit a BYTE, so the read fails, the attribute is there, and the result is false.
  return reader.Attribute(name, out, def, lowest, highest) || IsMissing(reader, name);
}

std::string Quoted(const CXmlReader& reader, const char* name)
{
  // Called only after TakeNumber has failed, so the attribute is present and the null default is
  // not what ends up in the message.
  return "\"" + reader.Attribute(name, static_cast<const char*>(nullptr)) + "\"";
}

// The children of a Product by name, with the layout of a plain one: looked
// up for every child of every product.
struct ChildOfProduct {
  ProductPart part;
  // Null for texts, promotions and the panel, which ReadProduct handles in cases of their own.
  const reclayout::Layout* layout;
};

const ChildOfProduct* FindChildOfProduct(std::string_view name)
{
  // Built once, on the first call. The keys are views, so the element names in ProductElements()
  // must outlive the map. The map does not change afterwards, which keeps the returned pointers
  // valid.
  static const std::unordered_map<std::string_view, ChildOfProduct> children = [] {
    std::unordered_map<std::string_view, ChildOfProduct> map;
    for (const ProductElement& element : ProductElements())
      map.emplace(element.element, ChildOfProduct{element.part, element.part == ProductPart::Values
                                                                     ? ProductElementLayout(element.element)
                                                                     : nullptr});
    return map;
  }();
  const auto found = children.find(name);
  return found == children.end() ? nullptr : &found->second;
}

} // namespace

// m_named is computed from m_limits, so m_limits must stay declared before it in the class. m_step
// captures this; a copied section would carry a callback that still drives the first one, hence
// the deleted copying.
CProductXmlSection::CProductXmlSection(CHostbase& family)
  : m_family(family),
    m_limits(family.GetOwner() != nullptr
               ? family.GetOwner()->Limits()
               : ComputeEditLimits(GetChainPositionOfIndex(family.GetDataGeneration()), family.GetAction())),
    m_named(ProductXmlLimits(m_limits)),
    m_step([this] { Step(); })
{
}

void CProductXmlSection::Step()
{
  // The reading loops end only because this call moves the reader on. The layout readers get the
  // same call through m_step.
  m_family.XmlReadNodeUIUpdate();
}

bool CProductXmlSection::Refuse(const std::string& why)
{
  // Returns false so that a caller can record the reason and leave in one statement.
  m_failure = why;
  return false;
}

// ---- Writing --------------------------------------------------------------------

int CProductXmlSection::Write(const PLUBucket& bucket)
{
  gensteps::StepContext context = m_family.WriteStepContext();
  const gensteps::RunningSteps<PLU_VALUES> steps(PluXmlSteps(), context);
  const int generation = context.to;
  CXmlWriter& writer = m_family.Writer();

  // The same bucket gives the same document: ascending PLU numbers, which
  // puts the departments in order and the products in order within each.
  const std::vector<ULONGLONG> numbers = SortedPLUNumbers(bucket);

  // A department is opened by its first product written, the section by
  // its first department: products the generation written leaves out
  // leave no empty elements behind.
  int leftOut = 0;
  bool sectionOpen = false;
  // -1 is no BYTE value, so department 0 also counts as a change and gets its element.
  int openDepartment = -1;
  for (const ULONGLONG number : numbers) {
    // The steps change a copy: saving never changes the bucket.
    CPLUItem copy = *bucket.at(number);
    // The steps reach the whole record through the subject and can mark it as left out. It lives
    // for one pass of the loop, so the context must be pointed at the new one before Apply.
    XmlStepSubject subject{&copy};
    context.subject = &subject;
    steps.Apply(context, copy.values);
    if (subject.leftOut) {
      ++leftOut;
      m_family.XmlUIUpdate();
      continue;
    }
    const BYTE department = DepartmentOf(number);
    if (!sectionOpen) {
      writer.StartElement(xmlProductFileStr);
      writer.Comment(kProductFileComment);
      sectionOpen = true;
    }
    // Relies on the ascending numbers: records in departments 0, 0 and 2 take openDepartment from
    // -1 to 0 to 2 and give two Department elements. In another order a department could be opened
    // twice.
    if (openDepartment != department) {
      if (openDepartment >= 0)
        writer.EndElement();
      writer.StartElement(xmlDepartmentStr);
      writer.Attribute(xmlNumberStr, static_cast<int>(department));
      openDepartment = department;
    }
    WriteProduct(copy, generation);
    m_family.XmlUIUpdate();
  }
  if (openDepartment >= 0)
    writer.EndElement();
  if (sectionOpen)
    writer.EndElement();
  return leftOut;
}

void CProductXmlSection::WriteProduct(CPLUItem& record, int generation)
{
  CXmlWriter& writer = m_family.Writer();
  writer.StartElement(xmlProductStr);
  // Only the product part is written, since the enclosing Department carries the rest; reading
  // joins the two with MakePLUNumber.
  writer.Attribute(xmlNumberStr, ProductOf(record.values.PLUNumber));

  PLU_XML_PRODUCT product{record.values, 0, 0, 0};
  SetXmlListCounts(product, m_limits);
  // The table fixes the order in which children are written. Reading looks each child up by name
  // and so takes them in any order.
  for (const ProductElement& element : ProductElements()) {
    switch (element.part) {
    case ProductPart::Texts: {
      // Texts beyond the limit are cut: with five texts and a limit of three, the first three are
      // written. With a count of zero no element is written.
      const std::size_t count = std::min(record.TextCount(), XmlTextCount(m_limits));
      if (count == 0)
        break;
      std::vector<std::string> texts = record.Texts();
      texts.resize(count);
      reclayout::WriteXmlItems(writer, ProductTextsXml(), reclayout::Items(std::as_const(texts)), generation);
      break;
    }
    case ProductPart::Promotions:
      if (const reclayout::Layout* promotion = PromotionToWrite(record.values)) {
        writer.StartElement(xmlPromotionsStr);
        reclayout::WriteXmlSection(writer, *promotion, record.values, generation);
        writer.EndElement();
      }
      break;
    case ProductPart::Panel:
      if (record.values.NutriPanel != 0)
        reclayout::WriteXmlSection(writer, NutrientDetailsLayout(), record.Panel(), generation);
      break;
    case ProductPart::Values:
      // A layout without rows in the generation written is skipped.
      if (const reclayout::Layout* layout = ProductElementLayout(element.element);
          layout && HasXmlRows(*layout, generation))
        reclayout::WriteXmlSection(writer, *layout, product, generation);
      break;
    }
  }
  writer.EndElement();
}

// ---- Reading --------------------------------------------------------------------

bool CProductXmlSection::Read(PLUBucket& into, bool convert)
{
  // A section object can read more than once; an earlier refusal must not show up in Failure()
  // after a later success.
  m_failure.clear();
  m_readSteps = gensteps::RunningSteps<PLU_VALUES>(PluXmlSteps(), m_family.ReadStepContext(convert));
  CXmlReader& reader = m_family.Reader();
  const int depth = reader.GetDepth();
  Step();
  // With ProductFile at depth 1, departments are taken at depth 2 and the loop ends when the
  // reader is back at depth 1. Nodes deeper down, such as those inside an unknown element, are
  // stepped over.
  for (int at; (at = reader.GetDepth()) > depth;) {
    // Products count only inside a department.
    if (at == depth + 1 && reader.ElementName() == xmlDepartmentStr &&
        !ReadDepartment(into, convert))
      return false;
    Step();
  }
  return true;
}

bool CProductXmlSection::ReadDepartment(PLUBucket& into, bool convert)
{
  CXmlReader& reader = m_family.Reader();
  BYTE department = 0;
  if (!TakeNumber<BYTE>(reader, xmlNumberStr, department, 0, 0, kHighestDepartment))
    return Refuse("a department numbered " + Quoted(reader, xmlNumberStr) + ", which is not a number from 0 to " +
                  std::to_string(kHighestDepartment));
  const int depth = reader.GetDepth();
  Step();
  for (int at; (at = reader.GetDepth()) > depth;) {
    if (at == depth + 1 && reader.ElementName() == xmlProductStr &&
        !ReadProduct(into, department, convert))
      return false;
    // ReadProduct stops on the product's end node; this step leaves it, so that the node is not
    // taken for another product.
    Step();
  }
  return true;
}

bool CProductXmlSection::ReadProduct(PLUBucket& into, BYTE department, bool convert)
{
  CXmlReader& reader = m_family.Reader();
  ULONGLONG product = 0;
  if (!TakeNumber<ULONGLONG>(reader, xmlNumberStr, product, 1, 0, kMaxProductNumber))
    return Refuse("a product of department " + std::to_string(department) + " numbered " +
                  Quoted(reader, xmlNumberStr) + ", which is not a number from 0 to " +
                  std::to_string(kMaxProductNumber));
  const ULONGLONG number = MakePLUNumber(department, product);
  // Two products without a Number in one department both become product 1, so the second is
  // refused here, before its children are read.
  if (into.count(number) != 0)
    return Refuse("product " + std::to_string(product) + " of department " + std::to_string(department) +
                  " more than once");

  gensteps::StepContext context = m_family.ReadStepContext(convert);
  const int generation = context.from;

  // Fields whose element is missing keep the new record's values.
  auto record = std::make_unique<CPLUItem>(m_family.GetDataGeneration(), number);
  // The layouts fill read, while texts and panel go straight into the record. Values set on the
  // record itself during the loop would be overwritten by the copy back after it.
  PLU_XML_PRODUCT read{record->values, 0, 0, 0};
  const int depth = reader.GetDepth();
  Step();
  for (int at; (at = reader.GetDepth()) > depth;) {
    const std::string_view name = at == depth + 1 ? reader.ElementName() : std::string_view();
    const ChildOfProduct* child = name.empty() ? nullptr : FindChildOfProduct(name);
    if (child) {
      switch (child->part) {
      case ProductPart::Texts: {
        std::vector<std::string> texts = record->Texts();
        reclayout::ReadXmlItems(reader, ProductTextsXml(), reclayout::Items(texts), generation, m_named, m_step);
        record->SetTexts(texts);
        break;
      }
      case ProductPart::Promotions:
        ReadPromotions(read.values, generation);
        break;
      case ProductPart::Panel: {
        // Must be asked before ReadXmlSection, which moves the reader off the element that carries
        // the attribute.
        const bool formatGiven = !IsMissing(reader, xmlFormatNumberStr);
        FLEX_NUTRI_DETAILS panel = record->Panel();
        reclayout::ReadXmlSection(reader, NutrientDetailsLayout(), &panel, sizeof panel, generation, m_named, m_step);
        if (!formatGiven)
          panel.FormatNumber = DefaultNutriFormat(m_limits);
        record->SetPanel(panel);
        break;
      }
      case ProductPart::Values:
        if (child->layout)
          reclayout::ReadXmlSection(reader, *child->layout, &read, sizeof read, generation, m_named, m_step);
        break;
      }
    }
    Step();
  }

  // The values go back first because the steps work on the record, turning it from the file's
  // generation into the handler's. KeepHeldValues comes last, as it is given the generation the
  // steps lead to.
  record->values = read.values;
  XmlStepSubject subject{record.get()};
  context.subject = &subject;
  m_readSteps.Apply(context, record->values);
  reclayout::KeepHeldValues(PluRecordLayout(), record->values, context.to);
  // The number was checked against the bucket above and nothing has been added since, so this
  // always inserts.
  into.emplace(number, std::move(record));
  m_family.XmlUIUpdate();
  return true;
}

void CProductXmlSection::ReadPromotions(PLU_VALUES& values, int generation)
{
  CXmlReader& reader = m_family.Reader();
  const int depth = reader.GetDepth();
  Step();
  for (int at; (at = reader.GetDepth()) > depth;) {
    // A later promotion replaces an earlier one; its type says which
    // children it has.
    if (at == depth + 1 && reader.ElementName() == xmlPromotionStr) {
      BYTE type = 0;
      // A missing type reads as 0. The result is not checked, so unlike a bad department or
      // product number, a bad type does not refuse the section.
      reader.Attribute(xmlTypeStr, type, BYTE{0}, BYTE{0}, BYTE{15});
      reclayout::ReadXmlSection(reader, PromotionLayout(type), &values, sizeof values, generation, m_named, m_step);
    }
    Step();
  }
}

} // namespace plu
