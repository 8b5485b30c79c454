// The system section (SystemFile) of an XML data file: its items in their
// order as one table, each with the first generation whose form holds it,
// its writer and its loader; the section is written in one generation's form
// and read whatever form it comes in (an item the form lacks is simply not
// there).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlContext.h"

#include <span>

namespace sysxml {

using ItemWriter = void (*)(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
using ItemLoader = void (*)(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

struct SystemItem {
  const char* element;
  int firstForm; // the first generation whose system section holds it
  ItemWriter write;
  ItemLoader load;
};

// Every item, in writing order.
TZ418CNV_EXPORT std::span<const SystemItem> SystemItems();
TZ418CNV_EXPORT const SystemItem* FindSystemItem(const std::string& element);

// SystemFile, its comment, the items of the form context.Form(), its end.
TZ418CNV_EXPORT void WriteSystemSection(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// The reader stands on SystemFile: each item it holds into data (read in the
// form context.Form()); unknown elements are passed over.
TZ418CNV_EXPORT void LoadSystemSection(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

} // namespace sysxml
