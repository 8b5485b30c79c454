// Element and attribute names of the machine section (MachineFile) that the
// shared list (platform/xml/XmlNames.h) does not hold. They follow its rule,
// xml<Name>Str with the name as the text, in a namespace of their own so that
// a later move into the shared list cannot clash.
#pragma once
#include "platform/xml/XmlNames.h"

namespace machine::xmlnames {

// Supplies the element and attribute texts that the machine section's writer and reader share, so
// that what one writes the other finds. The section's code compares element names by their text:
// change a text here and new files carry the new name, while the reader passes over the old
// element in files already written and the data it would have filled stay as they were. The
// constants are inline, so sources that include them share one definition.
inline constexpr const char* xmlMachineParametersStr = "MachineParameters";
inline constexpr const char* xmlTraceCodeStr = "TraceCode";
inline constexpr const char* xmlNumberStr = "Number";
inline constexpr const char* xmlLabelStr = "Label";
inline constexpr const char* xmlPrintModeStr = "PrintMode";
inline constexpr const char* xmlPrintSymbolsStr = "PrintSymbols";
inline constexpr const char* xmlSingleItemStr = "SingleItem";
inline constexpr const char* xmlLabelBarcodeStr = "LabelBarcode";
inline constexpr const char* xmlReceiptBarcodeStr = "ReceiptBarcode";
inline constexpr const char* xmlTalonBarcodeStr = "TalonBarcode";
inline constexpr const char* xmlTalonStr = "Talon";
inline constexpr const char* xmlEuroReceiptStr = "EuroReceipt";
inline constexpr const char* xmlEuroLabelStr = "EuroLabel";
inline constexpr const char* xmlEuroWarningStr = "EuroWarning";
inline constexpr const char* xmlLabelDetectStr = "LabelDetect";
inline constexpr const char* xmlTareInterlockStr = "TareInterlock";
inline constexpr const char* xmlSalesKeyLayoutStr = "SalesKeyLayout";
inline constexpr const char* xmlManagerKeyLayoutStr = "ManagerKeyLayout";
inline constexpr const char* xmlDuplicateReceiptStr = "DuplicateReceipt";
inline constexpr const char* xmlCheckoutModeStr = "CheckoutMode";
inline constexpr const char* xmlPOSModeStr = "POSMode";
inline constexpr const char* xmlDrawerAlarmStr = "DrawerAlarm";
inline constexpr const char* xmlDrawerOpenTimeStr = "DrawerOpenTime";
inline constexpr const char* xmlMapAlarmStr = "MapAlarm";
inline constexpr const char* xmlMessageStr = "Message";
inline constexpr const char* xmlDefaultOperatorStr = "DefaultOperator";
inline constexpr const char* xmlPassportLabelFormatStr = "PassportLabelFormat";
inline constexpr const char* xmlSelfServiceModeStr = "SelfServiceMode";
inline constexpr const char* xmlStandardKeysInSelfServiceStr = "StandardKeysInSelfService";
inline constexpr const char* xmlHeaderLogoStr = "HeaderLogo";
inline constexpr const char* xmlFooterLogoStr = "FooterLogo";
inline constexpr const char* xmlBagLabelStr = "BagLabel";
inline constexpr const char* xmlPrinter2ModeStr = "Printer2Mode";
inline constexpr const char* xmlLeftMarginStr = "LeftMargin";
inline constexpr const char* xmlDuplicateLabelStr = "DuplicateLabel";
inline constexpr const char* xmlOneShotLabelStr = "OneShotLabel";
inline constexpr const char* xmlRePriceStr = "RePrice";
inline constexpr const char* xmlBarcodeFormatStr = "BarcodeFormat";
inline constexpr const char* xmlTotalsPrintStr = "TotalsPrint";
inline constexpr const char* xmlWeighPackStr = "WeighPack";
inline constexpr const char* xmlPassportBarcodeStr = "PassportBarcode";
inline constexpr const char* xmlPrintkeySetupStr = "PrintkeySetup";
inline constexpr const char* xmlLabelPrintSpeedStr = "LabelPrintSpeed";
inline constexpr const char* xmlReceiptPrintSpeedStr = "ReceiptPrintSpeed";
inline constexpr const char* xmlPrinter2PrintSpeedStr = "Printer2PrintSpeed";
inline constexpr const char* xmlDisplayLogoStr = "DisplayLogo";
inline constexpr const char* xmlDisplayLogoIDStr = "DisplayLogoID";
inline constexpr const char* xmlTouchScreensStr = "TouchScreens";
inline constexpr const char* xmlTouchScreenStr = "TouchScreen";
inline constexpr const char* xmlReceiptBarcodeHeightStr = "ReceiptBarcodeHeight";
inline constexpr const char* xmlLabelPromoModeStr = "LabelPromoMode";
// The LK series goes without this element and TearBarFitted. The rows left out are picked by the
// field's offset in the record, not by these texts, so renaming an element here does not change
// what that series omits.
inline constexpr const char* xmlLabelTakenMessageStr = "LabelTakenMessage";
inline constexpr const char* xmlTearBarFittedStr = "TearBarFitted";
// The plural is the container, the singular below it one entry. The reader takes entries only
// directly under the container; with the two mixed up it would find none and keep the hot keys it
// already held.
inline constexpr const char* xmlManagerHotkeysStr = "ManagerHotkeys";
inline constexpr const char* xmlManagerHotkeyStr = "ManagerHotkey";
// This and the next four names are attributes of one ManagerHotkey, beside the shared list's Ref,
// which says where the entry is filed.
inline constexpr const char* xmlStateStr = "State";
inline constexpr const char* xmlSubSequenceStr = "SubSequence";
inline constexpr const char* xmlSequenceStateStr = "SequenceState";
inline constexpr const char* xmlStateIdxStr = "StateIdx";
inline constexpr const char* xmlStateBytStr = "StateByt";
// Written only when the generation written has menus and the data hold at least one, so a file
// without this element is normal and leaves the reader's menus alone.
inline constexpr const char* xmlCustomMenusStr = "CustomMenus";
// One entry, with just the shared names Ref and Val as attributes. An entry without Val is read as
// kCustomMenuOn.
inline constexpr const char* xmlCustomMenuStr = "CustomMenu";

// The comment the machine section opens with.
inline constexpr const char* kMachineFileComment = "This file contains a list of Machine Parameters";

} // namespace machine::xmlnames
