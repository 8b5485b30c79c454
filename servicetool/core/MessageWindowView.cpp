#include "servicetool/core/MessageWindowView.h"

#include "servicetool/core/DisplayText.h"
#include "servicetool/core/MessageWindowModel.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace
{
// Breaks lines at kMaxShownLine characters; the first line goes on from `column`.
QString breakLongLines(const QString& text, qsizetype column)
{
  QString shown;
  shown.reserve(text.size() + text.size() / kMaxShownLine + 1);
  for (const QChar c : text)
  {
    if (c == u'\n')
      column = 0;
    else if (column++ == kMaxShownLine)
    {
      shown += u'\n';
      column = 1;
    }
    shown += c;
  }
  return shown;
}
} // namespace

void showMessageWindowChange(const MessageWindowModel& model, QPlainTextEdit& view)
{
  const MessageWindowModel::Change& change = model.lastChange();
  const QString& content = model.content();
  if (change.replaced) {
    view.setPlainText(breakLongLines(textForDisplay(content), 0));
  } else {
    QStringView added = QStringView(content).mid(change.appendedFrom);
    // A CR LF split between two arrivals is still one line break: its CR is shown already.
    if (change.appendedFrom > 0 && content[change.appendedFrom - 1] == u'\r' && added.startsWith(u'\n'))
      added = added.mid(1);
    if (!added.isEmpty()) {
      const qsizetype column = view.document()->lastBlock().length() - 1;
      QTextCursor end(view.document());
      end.movePosition(QTextCursor::End);
      end.insertText(breakLongLines(textForDisplay(added.toString()), column));
    }
  }
  view.moveCursor(QTextCursor::End);
  view.ensureCursorVisible();
}
