#include "servicetool/core/TextCommandFrame.h"

namespace TextCommandFrame
{
namespace
{
void AppendField(QByteArray& frame, QByteArrayView field, bool closed)
{
  frame.append(field);
  if (closed)
    frame.append('\0');
}
} // namespace

QByteArray Build(QByteArrayView verb, std::initializer_list<QByteArrayView> arguments)
{
  QByteArray frame;
  AppendField(frame, verb, true);
  for (QByteArrayView argument : arguments)
    AppendField(frame, argument, true);
  return frame;
}

QByteArray BuildOpenEnded(QByteArrayView verb, std::initializer_list<QByteArrayView> arguments)
{
  QByteArray frame = Build(verb, arguments);
  if (arguments.size() > 0)
    frame.chop(1);
  return frame;
}

QByteArray Argument(QByteArrayView argument)
{
  QByteArray frame;
  AppendField(frame, argument, true);
  return frame;
}
} // namespace TextCommandFrame
