// Scale text as a text box shows it: Qt shows CR LF as two breaks, and a NUL
// would end the text.
#pragma once

#include <QString>

inline QString textForDisplay(QString text)
{
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text.replace(QChar(0), u' ');
  return text;
}
