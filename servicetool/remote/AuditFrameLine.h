// The audit file's line for one display frame: the captions of the display
// as shown, each field starting at its column (a longer field pushes the
// rest along rather than being cut), then the 17 LED flags.
#pragma once

#include <QByteArray>
#include <QString>

struct AuditCaptions
{
  QString weight;
  QString tare;
  QString unitPrice;
  QString totalPrice;
  QString alpha;
  QByteArray ledFlags;
};

// "WT:" weight, " TR:" tare from column 12, " UP:" unit price from 24,
// " PTP:" total price from 38, the alpha caption from 54, two spaces, the
// flags, CR LF.
QString auditFrameLine(const AuditCaptions& captions);
