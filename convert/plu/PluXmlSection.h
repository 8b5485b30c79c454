// Reads and writes the product section (ProductFile) of an XML data file for
// a PLU handler: the handler's reader or writer holds the document, its
// converter gives the limits and the conversion action, and what it reads
// and writes follows the generations of the handler (PluXmlLayouts.h).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/RecordLayout.h"
#include "convert/plu/PluItem.h"

#include <functional>
#include <string>

class CHostbase;

namespace plu {

class TZ418CNV_EXPORT CProductXmlSection {
public:
  // Takes the limits of the family's converter as they are now (those its
  // generation starts with when it has none).
  explicit CProductXmlSection(CHostbase& family);
  CProductXmlSection(const CProductXmlSection&) = delete;
  CProductXmlSection& operator=(const CProductXmlSection&) = delete;

  // Writes the records of bucket (of the family's data generation) into the
  // family's writer, in the generation it writes: departments ascending,
  // products ascending within each. Nothing at all, not even ProductFile,
  // when no record is written. The bucket is not changed. Returns the
  // records the generation written cannot hold (left out).
  int Write(const PLUBucket& bucket);

  // The family's reader stands on ProductFile's start element: reads it into
  // into as records of the family's data generation, the file being of that
  // generation or of the one before (convert), and leaves the reader on the
  // section's end node. False when the section is refused: a department or
  // product number that is present but not one a PLU number holds, or a PLU
  // number met a second time (in this section or already in into).
  // Failure() says why; what was read before stays in into for the caller
  // to drop.
  bool Read(PLUBucket& into, bool convert);
  const std::string& Failure() const { return m_failure; }

private:
  bool ReadDepartment(PLUBucket& into, bool convert);
  bool ReadProduct(PLUBucket& into, BYTE department, bool convert);
  void ReadPromotions(PLU_VALUES& values, int generation);
  void WriteProduct(CPLUItem& record, int generation);
  void Step();
  bool Refuse(const std::string& why);

  CHostbase& m_family;
  EDIT_LIMITS m_limits;
  reclayout::Limits m_named;
  std::function<void()> m_step;
  std::string m_failure;
  // The read's steps, chosen once per section for its records.
  gensteps::RunningSteps<PLU_VALUES> m_readSteps;
};

} // namespace plu
