/*
 * Shows the help HTML in a text browser below a search box. loadHelp has to succeed before there
 * is text to search; Return in the box then runs find, which selects the next match and starts
 * over from the top when none follows.
 */
#include "servicetool/core/HelpWindow.h"

#include "servicetool/core/ProgramFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* parent)
  : QDialog(parent)
  , m_text(new QTextBrowser(this))
  , m_search(new QLineEdit(this))
{
  setObjectName(QStringLiteral("HelpWindow"));
  m_text->setObjectName(QStringLiteral("helpText"));
  m_search->setObjectName(QStringLiteral("helpSearch"));
  m_search->setPlaceholderText(QStringLiteral("Search"));
  m_search->setClearButtonEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_search);
  layout->addWidget(m_text);
  resize(560, 480);
  connect(m_search, &QLineEdit::returnPressed, this, [this] { find(m_search->text()); });
}

bool HelpWindow::loadHelp()
{
  QFile file(programFile(helpFileName));
  if (!file.open(QIODevice::ReadOnly))
    return false;
  m_text->setHtml(QString::fromUtf8(file.readAll()));
  // The title comes from the HTML's title element; without one the window title stays as it was.
  if (!m_text->documentTitle().isEmpty())
    setWindowTitle(m_text->documentTitle());
  return true;
}

void HelpWindow::startSearch()
{
  m_search->setFocus();
  m_search->selectAll();
}

bool HelpWindow::find(const QString& text)
{
  if (text.isEmpty())
    return false;
  if (m_text->find(text))
    return true;
  // The first search covers only the text after the cursor, so a match above it needs this second
  // pass.
  m_text->moveCursor(QTextCursor::Start);
  return m_text->find(text);
}
