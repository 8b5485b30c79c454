// Element and attribute names of the XML data files, and their encoding
// labels. The text of each xml<Name>Str constant is its middle part: writer
// and reader share these, so a name is spelt in one place only. Add new names
// here, in the group of the section that first uses them.
#pragma once

// Encoding labels.
inline constexpr const char* xmlKwUnicodeLabel = "KW-UNICODE-1"; // scale text, see XmlTextCodec.h
// The name XML Schema gives its type for binary data written as Base64 text. This constant has no
// Str ending, so a search for that ending misses it.
inline constexpr const char* xmlbase64Binary = "base64Binary";
// Starts with a small letter, unlike the element and attribute names below. XML names are
// case-sensitive, so "Encoding" would be a different name.
inline constexpr const char* xmlencodingStr = "encoding";

// Root element and its header attributes.
inline constexpr const char* xmlRootStr = "Root";
// A namespace URI, not an element or attribute name, so its text does not follow from the
// constant's name. XML compares such URIs character by character: a change of case or punctuation
// makes another namespace, and names qualified with the old one no longer match.
inline constexpr const char* xmlNameSpaceURIStr = "urn:peltorundax:tz418:data";
inline constexpr const char* xmlFileSourceStr = "FileSource";
inline constexpr const char* xmlCreateDateStr = "CreateDate";
// Capital V, which keeps it distinct from the lower-case version in the XML declaration.
inline constexpr const char* xmlVersionStr = "Version";
inline constexpr const char* xmlProtocolStr = "Protocol";
inline constexpr const char* xmlFileTypeStr = "FileType";
inline constexpr const char* xmlFamilyNameStr = "FamilyName";
inline constexpr const char* xmlLangTagStr = "LangTag";

// Sections of the root, one per data kind.
inline constexpr const char* xmlProductFileStr = "ProductFile";
// Compare these by content. Each constant is a pointer, so == against another char pointer
// compares addresses, not text.
inline constexpr const char* xmlSystemFileStr = "SystemFile";
inline constexpr const char* xmlTraceabilityFileStr = "TraceabilityFile";
inline constexpr const char* xmlNutrientFileStr = "NutrientFile";
inline constexpr const char* xmlLogoFileStr = "LogoFile";
inline constexpr const char* xmlLabelFileStr = "LabelFile";
inline constexpr const char* xmlEmailAlertFileStr = "EmailAlertFile";
// Four names begin with "Keyboard": this one, and "Keyboards", "Keyboard" and "KeyboardDesignFile"
// further down. Match the whole text, since a test of the beginning alone would take one for
// another.
inline constexpr const char* xmlKeyboardFileStr = "KeyboardFile";
inline constexpr const char* xmlMachineFileStr = "MachineFile";
inline constexpr const char* xmlTotalsFileStr = "TotalsFile";
inline constexpr const char* xmlWizardFileStr = "WizardFile";

// Names shared by many sections.
inline constexpr const char* xmlRefStr = "Ref";
// A name used by several sections is defined once, as a second definition of the same constant in
// a later group would not compile. Changing a text here therefore changes it for every section
// that uses it.
inline constexpr const char* xmlValStr = "Val";
inline constexpr const char* xmlTypeStr = "Type";
inline constexpr const char* xmlModeStr = "Mode";
inline constexpr const char* xmlDescriptionStr = "Description";
inline constexpr const char* xmlUsageStr = "Usage";
inline constexpr const char* xmlRotationStr = "Rotation";

// System section items.
inline constexpr const char* xmlSystemSetupStr = "SystemSetup";
inline constexpr const char* xmlTextsStr = "Texts";
inline constexpr const char* xmlAddLabelStr = "AddLabel";
inline constexpr const char* xmlBarcodeFormatsStr = "BarcodeFormats";
inline constexpr const char* xmlTaxRatesStr = "TaxRates";
// Differs from the constant above by one letter. Both have the same type, so the compiler accepts
// either in place of the other, and a mix-up shows only in the data.
inline constexpr const char* xmlTaxRateStr = "TaxRate";
inline constexpr const char* xmlStoredTaresStr = "StoredTares";
inline constexpr const char* xmlCurrencyRatesStr = "CurrencyRates";
inline constexpr const char* xmlDepartmentAssignStr = "DepartmentAssign";
inline constexpr const char* xmlScrollAssignStr = "ScrollAssign";
inline constexpr const char* xmlOperatorDetailsStr = "OperatorDetails";
inline constexpr const char* xmlDiscountRecordsStr = "DiscountRecords";
inline constexpr const char* xmlSecurityLevelsStr = "SecurityLevels";
inline constexpr const char* xmlPaymentKeyRecordsStr = "PaymentKeyRecords";
inline constexpr const char* xmlPromoBatchRecordsStr = "PromoBatchRecords";
inline constexpr const char* xmlAccountFileRecordsStr = "AccountFileRecords";
inline constexpr const char* xmlPackRunStoreStr = "PackRunStore";
inline constexpr const char* xmlPackRunDataNameStr = "PackRunDataName";
inline constexpr const char* xmlInformationLabelsStr = "InformationLabels";
inline constexpr const char* xmlVouchersStr = "Vouchers";
inline constexpr const char* xmlTotalsBatchReportStr = "TotalsBatchReport";
inline constexpr const char* xmlOperatorTrainingTextStr = "OperatorTrainingText";
inline constexpr const char* xmlPluDataPrintRecordsStr = "PluDataPrintRecords";

// Wizard section.
inline constexpr const char* xmlNetworkStr = "Network";
inline constexpr const char* xmlNodeStr = "Node";
inline constexpr const char* xmlModemStr = "Modem";
inline constexpr const char* xmlInitStringStr = "InitString";
inline constexpr const char* xmlUserNameStr = "UserName";
// Names the entry only; no value is held here.
inline constexpr const char* xmlPasswordStr = "Password";
inline constexpr const char* xmlSalesStr = "Sales";
inline constexpr const char* xmlSequenceNumbersStr = "SequenceNumbers";
inline constexpr const char* xmlTransactionStr = "Transaction";
inline constexpr const char* xmlCustomerStr = "Customer";
inline constexpr const char* xmlConsecutiveLabelStr = "ConsecutiveLabel";
inline constexpr const char* xmlConsecutiveSSCCStr = "ConsecutiveSSCC";
inline constexpr const char* xmlPrintersStr = "Printers";
// Singular beside the plural above, as with "TaxRate" and "TaxRates": check which of the two a
// call needs.
inline constexpr const char* xmlPrinterStr = "Printer";
inline constexpr const char* xmlMotorStepsStr = "MotorSteps";

// Keyboard section.
inline constexpr const char* xmlKeyboardsStr = "Keyboards";
inline constexpr const char* xmlKeyboardStr = "Keyboard";
// Both letters are capitals; "Id" would not match.
inline constexpr const char* xmlIDStr = "ID";
inline constexpr const char* xmlButtonTextStr = "ButtonText";
inline constexpr const char* xmlSortOrderStr = "SortOrder";
inline constexpr const char* xmlButtonSizeStr = "ButtonSize";
inline constexpr const char* xmlNumberOfButtonsStr = "NumberOfButtons";
inline constexpr const char* xmlButtonsStr = "Buttons";
// Also the beginning of "ButtonText", "ButtonSize" and "Buttons", so a search by prefix finds
// those too.
inline constexpr const char* xmlButtonStr = "Button";
inline constexpr const char* xmlPositionStr = "Position";
inline constexpr const char* xmlStatusStr = "Status";
inline constexpr const char* xmlLotNumberStr = "LotNumber";
inline constexpr const char* xmlGTINStr = "GTIN";
inline constexpr const char* xmlKeyboardDesignFileStr = "KeyboardDesignFile";

// Logo section.
inline constexpr const char* xmlLogosStr = "Logos";
inline constexpr const char* xmlLogoStr = "Logo";
inline constexpr const char* xmlImageSizeStr = "ImageSize";
// "ImageSize" starts with this text, so here too only a comparison of the whole name tells them
// apart.
inline constexpr const char* xmlImageStr = "Image";

// Label-format section.
inline constexpr const char* xmlLabelFormatsStr = "LabelFormats";
// Separate from the section name "LabelFile" and from "AddLabel" in the system group, though all
// three speak of labels.
inline constexpr const char* xmlLabelFormatStr = "LabelFormat";
inline constexpr const char* xmlWidthStr = "Width";
inline constexpr const char* xmlFieldsStr = "Fields";
inline constexpr const char* xmlFieldStr = "Field";
// The axis letter comes before the side in these four names, both parts capitalised: "XLeft", not
// "LeftX" or "Xleft".
inline constexpr const char* xmlXLeftStr = "XLeft";
inline constexpr const char* xmlYTopStr = "YTop";
inline constexpr const char* xmlXRightStr = "XRight";
inline constexpr const char* xmlYBottomStr = "YBottom";
inline constexpr const char* xmlFontStr = "Font";
// Changing a text, here or above, compiles without complaint, yet files written with the old
// spelling then no longer match what the reader looks for.
inline constexpr const char* xmlParameterStr = "Parameter";
