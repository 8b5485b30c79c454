// The texts, the two machine assignments and the operator training text of
// the system section. Writers write the form context.Form() from data they
// never change; loaders are entered on their item's start element and leave
// the reader on its end node.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlContext.h"

namespace sysxml {

// Texts: sign-on, sign-off, store name, sales messages, scroll messages,
// group and department names, and from P7200 the report message.
TZ418CNV_EXPORT void WriteTexts(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// Every text is stored at its reference, growing its list (a later entry of
// the same reference replaces the earlier). The report message is read for
// objects that hold one (P7200 on).
TZ418CNV_EXPORT void LoadTexts(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// A Machine for each of the first M assignment bytes (M the machine count);
// the list is written even when there are none.
TZ418CNV_EXPORT void WriteDepartmentAssign(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadDepartmentAssign(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void WriteScrollAssign(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadScrollAssign(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Always written; read back with at most 16 characters.
TZ418CNV_EXPORT void WriteOperatorTrainingText(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void LoadOperatorTrainingText(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

} // namespace sysxml
