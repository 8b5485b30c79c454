// A flood of text from the scale costs the message window work in proportion
// to what arrives: new text is added to the view, and the view is redrawn
// whole only after a cut, which takes 2000 characters or more to come again.
#include "servicetool/core/DisplayText.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/MessageWindowView.h"
#include "tests/servicetool/ServiceWindowFixture.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>

namespace
{
const QString kMessageFloodEnd = QStringLiteral("END OF FLOOD");

class MessageWindowFlood : public ServiceWindowFixture
{
protected:
  void StartCounting()
  {
    Start();
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitFor([this] { return !window->connection().Dispatcher().HasHeld(); }));
    window->messages().clear();
    view = child<QPlainTextEdit>(window.get(), "txtMainWindow");
    QObject::connect(view->document(), &QTextDocument::contentsChange, window.get(),
                     [this](int, int removed, int added) { work += removed + added; });
    QObject::connect(&window->messages(), &MessageWindowModel::contentChanged, window.get(), [this] {
      const MessageWindowModel& model = window->messages();
      const MessageWindowModel::Change& change = model.lastChange();
      if (change.replaced)
        ++redraws;
      // After a cut the window holds its last 2000 characters and the new text.
      arrived += change.replaced ? std::max<qsizetype>(0, model.content().size() - MessageWindowModel::keepAfterCut)
                                 : model.content().size() - change.appendedFrom;
    });
  }

  bool WaitForFloodEnd()
  {
    return WaitFor([this] { return window->messages().content().endsWith(kMessageFloodEnd); }, 60000);
  }

  void ExpectWorkInProportion(qsizetype sent)
  {
    EXPECT_EQ(arrived, sent) << "every character reached the window";
    EXPECT_LE(redraws, arrived / MessageWindowModel::keepAfterCut + 1);
    // Each character is added and removed once, and a redraw adds at most
    // the 2000 kept characters again.
    EXPECT_LE(work, 2 * (arrived + MessageWindowModel::keepAfterCut * redraws) + 10000);
    ExpectViewShowsTheWindow();
  }

  // The view shows what the window holds, long lines broken.
  void ExpectViewShowsTheWindow()
  {
    const QStringList lines = view->toPlainText().split(u'\n');
    EXPECT_LE(std::max_element(lines.begin(), lines.end(),
                               [](const QString& a, const QString& b) { return a.size() < b.size(); })->size(),
              kMaxShownLine);
    EXPECT_EQ(view->toPlainText().remove(u'\n'), textForDisplay(window->messages().content()).remove(u'\n'));
  }

  QPlainTextEdit* view = nullptr;
  qsizetype work = 0;
  qsizetype redraws = 0;
  qsizetype arrived = 0;
};

TEST_F(MessageWindowFlood, TwentyThousandShortReplies)
{
  StartCounting();
  // A reply after each line makes every line an append of its own.
  const QByteArray line = "Weighing 123 g\r\n";
  scale.SendTextFlood(line + ":WIDEEXE:", 20000);
  scale.SendText(kMessageFloodEnd.toLatin1());
  ASSERT_TRUE(WaitForFloodEnd());
  ExpectWorkInProportion(20000 * line.size() + kMessageFloodEnd.size());
  EXPECT_LE(window->messages().content().size(), MessageWindowModel::cutAbove + line.size());
}

TEST_F(MessageWindowFlood, TwoMegabytesWithoutALineBreak)
{
  StartCounting();
  const QByteArray text(2 * 1024 * 1024, 'x');
  scale.SendText(text);
  scale.SendText(kMessageFloodEnd.toLatin1());
  ASSERT_TRUE(WaitForFloodEnd());
  ExpectWorkInProportion(text.size() + kMessageFloodEnd.size());
}
} // namespace

namespace
{
TEST(MessageWindowView, ShowsEachChangeAsTheWindowHoldsIt)
{
  MessageWindowModel model;
  QPlainTextEdit view;
  QObject::connect(&model, &MessageWindowModel::contentChanged, &view,
                   [&] { showMessageWindowChange(model, view); });
  int redraws = 0;
  QObject::connect(view.document(), &QTextDocument::contentsChange, &view,
                   [&](int position, int removed, int) { redraws += position == 0 && removed > 0; });

  const struct
  {
    QString append;
    QString shown; // the view's text after it
  } steps[] = {
    {QStringLiteral("one\r"), QStringLiteral("one\n")},
    {QStringLiteral("\ntwo\r\n"), QStringLiteral("one\ntwo\n")}, // a CR LF split between arrivals
    {QString::fromLatin1("\x96\0"_bytes), QStringLiteral("one\ntwo\n\u2013 ")},
    {QString(kMaxShownLine + 10, u'x'),
     QStringLiteral("one\ntwo\n\u2013 ") + QString(kMaxShownLine - 2, u'x') + u'\n' + QString(12, u'x')},
  };
  for (const auto& step : steps)
  {
    model.append(step.append);
    EXPECT_EQ(view.toPlainText(), step.shown);
  }
  EXPECT_EQ(redraws, 0);

  // Past 4000 characters the next text redraws the kept 2000 and itself.
  model.append(QString(4000, u'y'));
  model.append(QStringLiteral("end"));
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(view.toPlainText().remove(u'\n'), QString(2000, u'y') + QStringLiteral("end"));
  model.clear();
  EXPECT_EQ(view.toPlainText(), QString());
}
} // namespace
