// What a link label may hand to the system to open: only web and mail
// addresses, so a label's text can never start a program or open a local file.
#pragma once
#include "tz418L1_export.h"

#include <QString>
#include <QUrl>

// The address to open for a link label's text; an invalid QUrl when the text
// is not an http, https or mailto address.
TZ418L1_EXPORT QUrl LinkTargetOf(const QString& text);
// Opens the text with the system when LinkTargetOf allows it; false otherwise.
TZ418L1_EXPORT bool OpenLinkText(const QString& text);
