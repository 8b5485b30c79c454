// Which scale character set the texts of XML files are written in: the
// editors' own, so an accented letter goes into a file as the letter itself
// and comes back as its scale byte (platform/xml/XmlTextCodec.h).
#pragma once
#include "tz418L1_export.h"

// The four sets' maps read from beside the program and charset (a
// CAEdit::CHARSET, the editors' "Editor Charset") made the one texts are
// written in; any other value leaves it unknown. False when the chosen
// set's map could not be read (texts then go in the private use form).
TZ418L1_EXPORT bool UseCharsetForXmlText(int charset);
