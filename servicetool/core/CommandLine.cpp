/*
 * Takes one copy of the program's arguments, which later switch lookups search.
 */
#include "servicetool/core/CommandLine.h"

#include <QCoreApplication>

CommandLine::CommandLine(QStringList arguments)
  : m_arguments(std::move(arguments))
{
}

CommandLine CommandLine::fromApplication()
{
  QStringList args = QCoreApplication::arguments();
  // The list is empty before an application object exists, and removeFirst needs an element.
  if (!args.isEmpty())
    args.removeFirst();
  return CommandLine(std::move(args));
}

bool CommandLine::has(const QString& switchText) const
{
  return m_arguments.contains(switchText, Qt::CaseSensitive);
}
