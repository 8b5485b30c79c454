// The e-mail alert section (EmailAlertFile: the mail server and account, and
// the alert set-up) and the nutrient section (NutrientFile: nutrient texts
// and definitions) of an XML data file.
//
// Writers write what the data holds, in the form context.Form(), and step
// the progress after each entry; they never change the data. Loaders are
// entered with the reader on their list's (or the section's) start element
// and leave it on that element's end node. The account password stays in
// the scrambled form the data holds it in: written and read as it stands.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlContext.h"

#include <QLocale>

#include <optional>
#include <string>
#include <vector>

namespace sysxml {

// Nothing when the converter's e-mail-alert switch is off; else
// EmailAlertFile, its comment, EmailDetails and AlertDetails.
TZ418CNV_EXPORT void WriteEmailAlertSection(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// The reader stands on EmailAlertFile.
TZ418CNV_EXPORT void LoadEmailAlertSection(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// EmailDetails: Server (type, name, dotted address, port), the telephone
// number only for a server reached by telephone (type 1), then the account.
TZ418CNV_EXPORT void WriteEmailDetails(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// AlertDetails, always: one AlertDetail per slot whose alert number is not 0.
TZ418CNV_EXPORT void WriteAlertDetails(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// Each child present sets its fields; the others stay as they were. An
// address that is no dotted IPv4 address leaves the stored one.
TZ418CNV_EXPORT void LoadEmailDetails(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);
// Each AlertDetail sets the slot of its Ref (19 without one).
TZ418CNV_EXPORT void LoadAlertDetails(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Nothing when the converter's nutrient-definitions switch is off; else
// NutrientFile, its comment, NutriTexts and NutrientDefinitions. An object
// from P7300 writing for the LK series writes the default definitions
// (ResetNutrientTable, useLocaleNutrientFlags choosing the relative flags)
// in its own form and no section at all in the form before.
TZ418CNV_EXPORT void WriteNutrientSection(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data,
                                          std::optional<bool> useLocaleNutrientFlags = std::nullopt);
// The reader stands on NutrientFile.
TZ418CNV_EXPORT void LoadNutrientSection(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// NutriTexts, when there are texts: each non-empty text from number 1.
TZ418CNV_EXPORT void WriteNutrientTexts(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// NutrientDefinitions, when there are definitions: every one from number 1.
TZ418CNV_EXPORT void WriteNutrientDefinitions(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
TZ418CNV_EXPORT void WriteNutrientDefinitions(CSystemXmlContext& context,
                                              const std::vector<sysdata::EDITOR_NUTRIENT>& definitions);
// Each text is inserted at its number (the texts from there move up).
TZ418CNV_EXPORT void LoadNutrientTexts(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);
// Each definition is stored at its number (50 without one), the list growing.
TZ418CNV_EXPORT void LoadNutrientDefinitions(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// The definitions the LK series gets: the 27 defaults (entry 0 the
// placeholder) followed by 24 empty ones. With useLocaleNutrientFlags,
// Vitamin A, Vitamin C, Calcium and Iron are shown relative to their RDA.
TZ418CNV_EXPORT std::vector<sysdata::EDITOR_NUTRIENT> ResetNutrientTable(bool useLocaleNutrientFlags);
// Whether the locale is English of the United States, Australia or Canada,
// whose labels show those four relative to the RDA.
TZ418CNV_EXPORT bool UsesLocaleNutrientFlags(const QLocale& locale = QLocale::system());

// An IPv4 address in network order as dotted-decimal text, and back: four
// decimal parts of 0 to 255 without leading zeros; false for anything else.
TZ418CNV_EXPORT std::string DottedAddress(const BYTE (&address)[4]);
TZ418CNV_EXPORT bool ParseDottedAddress(const std::string& text, BYTE (&address)[4]);

} // namespace sysxml
