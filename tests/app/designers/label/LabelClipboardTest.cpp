// The designer's private clipboard format: copied fields read back equal;
// data cut short, too long, claiming more objects than they hold, or of
// another program are refused, and the view's paste then says it could not
// make an object and leaves the format as it was.
#include "app/designers/label/LabelClipboard.h"
#include "app/designers/label/ObjectArchive.h"
#include "tests/app/designers/label/LabelViewTestSupport.h"
#include "tests/support/RecordingPrompt.h"

#include <QMimeData>

#include <cstring>

namespace labelclipboardtest {
namespace {

using labelviewtest::Field;

std::vector<std::unique_ptr<CDrawRect>> SampleObjects()
{
  std::vector<std::unique_ptr<CDrawRect>> objects;
  objects.push_back(std::make_unique<CDrawRect>(CRect(10, 20, 110, 60), 'D'));
  objects.back()->SetUsage(1);
  objects.back()->m_field.m_nRotation = 1;
  objects.push_back(std::make_unique<CDrawRect>(CRect(5, 300, 400, 298), 'D'));
  objects.back()->SetUsage(kUsageLine);
  objects.back()->m_field.m_nFont = 3;
  objects.back()->m_fill = stockbrush::kNull;
  return objects;
}

std::vector<CDrawRect*> Pointers(const std::vector<std::unique_ptr<CDrawRect>>& objects)
{
  std::vector<CDrawRect*> list;
  for (const auto& object : objects)
    list.push_back(object.get());
  return list;
}

void SetCount(QByteArray& payload, quint32 count)
{
  for (int n = 0; n < 4; ++n)
    payload[n] = static_cast<char>((count >> (8 * n)) & 0xFF);
}

TEST(LabelClipboard, CopiedFieldsReadBackEqual)
{
  const auto objects = SampleObjects();
  const std::unique_ptr<QMimeData> data = labelclipboard::MakeMimeData(Pointers(objects));
  ASSERT_NE(data, nullptr);
  const labelclipboard::Pasted pasted = labelclipboard::Read(data.get(), nullptr);
  ASSERT_EQ(pasted.status, labelclipboard::Status::Ok);
  ASSERT_EQ(pasted.objects.size(), objects.size());
  for (std::size_t n = 0; n < objects.size(); ++n) {
    const CDrawRect& a = *objects[n];
    const CDrawRect& b = *pasted.objects[n];
    EXPECT_EQ(b.m_position, a.m_position);
    EXPECT_EQ(b.m_shape, a.m_shape);
    EXPECT_EQ(b.m_fill, a.m_fill);
    EXPECT_EQ(b.m_field.m_nUsage, a.m_field.m_nUsage);
    EXPECT_EQ(b.m_field.m_nRotation, a.m_field.m_nRotation);
    EXPECT_EQ(b.m_field.m_nFont, a.m_field.m_nFont);
  }
  EXPECT_EQ(labelclipboard::MakeMimeData({}), nullptr) << "nothing selected offers nothing";
}

TEST(LabelClipboard, DataThatAreNotWholeArchivedFieldsAreRefused)
{
  const auto objects = SampleObjects();
  const QByteArray good = labelclipboard::Archive(Pointers(objects));
  ASSERT_EQ(static_cast<std::size_t>(good.size()), 4 + 2 * objectarchive::kObjectSize);

  QByteArray hugeCount = good;
  SetCount(hugeCount, 0xFFFFFFFFu);
  QByteArray moreThanHeld = good;
  SetCount(moreThanHeld, 3);
  QByteArray fewerThanHeld = good;
  SetCount(fewerThanHeld, 1);
  QByteArray otherClass = good;
  otherClass[4 + 6] = 'X'; // the class name of the first object
  QByteArray manyEmpty(4, '\0');
  SetCount(manyEmpty, 200);
  QByteArray oversized = good;
  oversized.append(QByteArray(static_cast<qsizetype>(256 * objectarchive::kObjectSize), '\0'));
  struct Case {
    const char* name;
    QByteArray payload;
  };
  const Case cases[] = {
    {"empty", QByteArray()},
    {"shorter than a count", good.left(3)},
    {"a count and nothing", good.left(4)},
    {"the last object cut short", good.left(good.size() - 1)},
    {"the corner size cut short", good.left(static_cast<qsizetype>(4 + objectarchive::kObjectSize + 40))},
    {"a byte left over", good + QByteArray(1, '\0')},
    {"a count of four thousand million", hugeCount},
    {"a count above what the bytes hold", moreThanHeld},
    {"a count below what the bytes hold", fewerThanHeld},
    {"a class of another program", otherClass},
    {"two hundred objects claimed, none held", manyEmpty},
    {"longer than any list", oversized},
    {"text", QByteArray("Hello, world")},
  };
  for (const Case& c : cases) {
    const labelclipboard::Pasted pasted = labelclipboard::Read(c.payload, nullptr);
    EXPECT_EQ(pasted.status, labelclipboard::Status::Damaged) << c.name;
    EXPECT_TRUE(pasted.objects.empty()) << c.name;
  }
  QMimeData foreign;
  foreign.setText(QStringLiteral("from another program"));
  EXPECT_EQ(labelclipboard::Read(&foreign, nullptr).status, labelclipboard::Status::NotOurs);
  EXPECT_EQ(labelclipboard::Read(static_cast<const QMimeData*>(nullptr), nullptr).status,
            labelclipboard::Status::NotOurs);
}

class LabelPasteTest : public labelviewtest::LabelViewFixture {};

TEST_F(LabelPasteTest, AForeignOrDamagedPasteSaysNoObjectCouldBeMadeAndChangesNothing)
{
  ASSERT_NO_FATAL_FAILURE(OpenFields({Field(1, 120, 300, 200, 250), Field(2, 300, 500, 380, 450)}));
  const auto objects = SampleObjects();
  QByteArray cut = labelclipboard::Archive(Pointers(objects));
  cut.chop(10);
  QByteArray claims = labelclipboard::Archive(Pointers(objects));
  SetCount(claims, 250);
  struct Case {
    const char* name;
    const char* format;
    QByteArray bytes;
  };
  const Case cases[] = {
    {"text of another program", "text/plain", QByteArray("two fields")},
    {"a picture's bytes", "image/png", QByteArray("\x89PNG\r\n\x1a\n", 8)},
    {"our format cut short", labelclipboard::kMimeType, cut},
    {"our format claiming more than it holds", labelclipboard::kMimeType, claims},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(c.format), c.bytes);
    QGuiApplication::clipboard()->setMimeData(data);
    m_doc->SetModifiedFlag(FALSE);
    const int changed = Format()->m_changed;
    tztest::RecordingPrompt prompt;
    ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_EDIT_PASTE));
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text, GetDefaultLangText(5542));
    EXPECT_EQ(Objects().size(), 2u);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(Format()->m_changed, changed);
  }
}

} // namespace
} // namespace labelclipboardtest
