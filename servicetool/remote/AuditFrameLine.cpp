#include "servicetool/remote/AuditFrameLine.h"

namespace {

// Spaces only while the line is shorter: a longer line is not cut.
void afFillTo(QString& line, qsizetype length)
{
  if (line.size() < length)
    line += QString(length - line.size(), u' ');
}

} // namespace

QString auditFrameLine(const AuditCaptions& captions)
{
  QString line = QStringLiteral("WT:") + captions.weight;
  afFillTo(line, 12);
  line += QStringLiteral(" TR:") + captions.tare;
  afFillTo(line, 24);
  line += QStringLiteral(" UP:") + captions.unitPrice;
  afFillTo(line, 38);
  line += QStringLiteral(" PTP:") + captions.totalPrice;
  afFillTo(line, 54);
  line += captions.alpha;
  line += QStringLiteral("  ") + QString::fromLatin1(captions.ledFlags) + QStringLiteral("\r\n");
  return line;
}
