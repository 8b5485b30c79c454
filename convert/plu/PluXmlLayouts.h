// The product section of an XML data file (ProductFile, P7000 on) as data:
//
//   ProductFile  comment, then Department elements (Number)
//     Department   Product elements (Number: bits 0 to 55 of the PLU number)
//       Product      the children of ProductElements(), in that order
//
// Most children of a Product are plain elements whose attributes and items
// the layout table gives (one layout per element, ProductElementLayout);
// the texts are a collection, the promotion an element whose children
// follow its type (PromotionLayout), the nutrition panel a layout of its
// own. What changes between the XML generations is rows (bounds that widen,
// the promotion limits of P7200) and steps (PluXmlSteps).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/Collection.h"
#include "convert/layout/RecordLayout.h"
#include "convert/plu/PluValues.h"

#include <span>
#include <string_view>
#include <vector>

class CPLUItem;

namespace plu {

// A product as its element carries it: the record's values, and how many
// entries of its lists the writer puts out (from the converter's limits).
struct PLU_XML_PRODUCT {
  PLU_VALUES values;
  BYTE SalesMessageCount;
  BYTE DateCount;
  BYTE TaxCount;
};

enum class ProductPart : BYTE {
  Values,     // a layout over PLU_XML_PRODUCT (ProductElementLayout)
  Texts,      // ProductTextsXml over the record's texts
  Promotions, // one Promotion element (PromotionLayout of its type)
  Panel,      // NutrientDetailsLayout over the record's panel
};

struct ProductElement {
  const char* element;
  ProductPart part;
};

// The comment that opens the section.
inline constexpr const char* kProductFileComment = "This file contains a list of product data";
// The longest text a record of any generation keeps.
inline constexpr std::size_t kLongestXmlText = 2000;
// The highest department a PLU number holds (bits 56 to 63).
inline constexpr BYTE kHighestDepartment = 255;

// The children of a Product, in writing order.
TZ418CNV_EXPORT std::span<const ProductElement> ProductElements();
// The whole table of the plain children (every element, for checks).
TZ418CNV_EXPORT const reclayout::Layout& ProductLayout();
// The layout of one plain child: its section element is the child, its
// attributes and items the rows of that element. Null for another name.
TZ418CNV_EXPORT const reclayout::Layout* ProductElementLayout(std::string_view element);
// Whether the layout has a row in the generation.
TZ418CNV_EXPORT bool HasXmlRows(const reclayout::Layout& layout, int generation);

TZ418CNV_EXPORT const reclayout::Collection& ProductTextsXml();
TZ418CNV_EXPORT const reclayout::Layout& NutrientDetailsLayout();

// Promotion types that a promotion element carries children for: 1 to 7,
// 13 to 15.
TZ418CNV_EXPORT bool IsValidPromoType(BYTE type);
// The Promotion element of a type (over PLU_VALUES): its attributes and the
// children the type has; the attributes alone for a type that is no
// promotion.
TZ418CNV_EXPORT const reclayout::Layout& PromotionLayout(BYTE type);
// What the writer puts out for a record: the type's layout; the attributes
// alone for a type that is no promotion but a record that holds promotion
// attributes; null when there is nothing to keep.
TZ418CNV_EXPORT const reclayout::Layout* PromotionToWrite(const PLU_VALUES& values);
// Every promotion layout (for checks).
TZ418CNV_EXPORT std::span<const reclayout::Layout* const> PromotionLayouts();

// The named limits the rows use, from the converter's limits.
TZ418CNV_EXPORT reclayout::Limits ProductXmlLimits(const EDIT_LIMITS& limits);
// The list counts and text count the writer takes from the limits.
TZ418CNV_EXPORT void SetXmlListCounts(PLU_XML_PRODUCT& product, const EDIT_LIMITS& limits);
TZ418CNV_EXPORT std::size_t XmlTextCount(const EDIT_LIMITS& limits);
// The panel format of a NutrientDetails element that names none.
TZ418CNV_EXPORT BYTE DefaultNutriFormat(const EDIT_LIMITS& limits);

// The host message of a record in the XML generations: the row image of the
// database generations (PluRecordImage.h) with the panel in the XML
// generations' order (serving size first).
TZ418CNV_EXPORT std::vector<BYTE> MakeXmlHostImage(const CPLUItem& record, int generation, char order);
// A reply read into record (a new record of the handler's generation), as
// ReadRowImage reads a row: false, and the record as it was, when the reply
// holds no whole record.
TZ418CNV_EXPORT bool ReadXmlHostImage(std::span<const BYTE> image, int generation, char order, CPLUItem& record);

// What a step of PluXmlSteps finds as its context's subject: the record
// (a copy, when writing), and whether the generation written leaves it out.
struct XmlStepSubject {
  CPLUItem* record = nullptr;
  bool leftOut = false;
};

// The steps of the XML generations, reading and writing.
TZ418CNV_EXPORT std::span<const gensteps::GenerationStep<PLU_VALUES>> PluXmlSteps();

} // namespace plu
