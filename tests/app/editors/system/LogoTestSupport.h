// What the logo page's tests share: monochrome bitmap files, logo files of a
// generation written and read back through the front door, and the started
// program's logo page.
#pragma once
#include "app/editors/system/LogoEditor.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/logo/LogoBmp.h"
#include "convert/logo/LogoBucketRoads.h"
#include "core/images/DIBPicture.h"
#include "core/images/Dib.h"
#include "core/images/LogoObject.h"
#include "core/widgets/ListCtrlEx.h"
#include "platform/messages/AppMessages.h"
#include "platform/prompt/UserPrompt.h"
#include "tests/app/editors/system/SystemTestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

namespace logotest {

// A monochrome .bmp file of width x height with a diagonal, so files differ.
inline bool WriteBitmap(const std::string& path, int width, int height)
{
  QImage image(width, height, QImage::Format_Mono);
  image.setColor(0, qRgb(0, 0, 0));
  image.setColor(1, qRgb(255, 255, 255));
  image.fill(1);
  for (int x = 0; x < width && x < height; ++x)
    image.setPixel(x, x, 0);
  return image.save(QString::fromStdString(path), "BMP");
}

inline std::vector<BYTE> ReadBytes(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray bytes = file.readAll();
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

struct FileLogo {
  std::string name;
  BYTE reference;
  BYTE usage;
  std::vector<BYTE> image;
};

// The logos as a logo file of generation.
inline bool WriteLogoFile(const std::string& path, int generation, const std::vector<FileLogo>& logos)
{
  std::vector<CLogoBmp> bucket;
  for (const FileLogo& logo : logos) {
    CLogoBmp entry;
    entry.SetContents(logo.image);
    entry.Description = logo.name;
    entry.Reference = logo.reference;
    entry.Usage = logo.usage;
    bucket.push_back(entry);
  }
  CFileConvert convert(std::string(), path, generation, 0, 'N');
  convert.SuppressDialogs(1);
  return CreateLogoFile(convert, bucket, generation, 0) == 1;
}

// The logos of a logo ('L') or system ('S') data file on disk.
inline std::vector<FileLogo> ReadLogos(const std::string& path, const char* kinds = "L")
{
  CFileConvert convert(path, true);
  std::vector<FileLogo> logos;
  if (convert.Create(kinds) != 1)
    return logos;
  LogoAreaArray areas;
  GetLogoData(convert, areas);
  for (const auto& area : areas) {
    if (!area)
      continue;
    const CLogoBmp entry = CLogoBmp::FromArea(*area);
    const auto image = entry.Contents();
    logos.push_back({entry.Description, entry.Reference, entry.Usage, std::vector<BYTE>(image.begin(), image.end())});
  }
  return logos;
}

// The started program's logo page, on show.
class LogoPageTest : public systemtest::SystemViewTest {
protected:
  void SetUp() override
  {
    systemtest::SystemViewTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_view->SelectPage(0, 0);
    m_page = m_system->GetLogoPage();
    ASSERT_NE(m_page, nullptr);
    ASSERT_EQ(m_view->GetActivePage(), m_page);
  }

  // Limits of max ordinary logos, panels nutrition-panel and safe
  // safe-handling logos, applied to an empty page.
  void UseLimits(int max, int panels, int safe)
  {
    EDIT_LIMITS limits = m_page->Limits();
    limits.maxLogos = static_cast<std::uint8_t>(max);
    limits.logoLimit1 = static_cast<std::uint8_t>(panels);
    limits.logoLimit2 = static_cast<std::uint8_t>(safe);
    m_page->SetLimits(limits);
    m_page->ApplyEditorLimits();
    m_page->RemoveAllLogos();
  }

  // Bitmap files named name0.bmp, name1.bmp, ... in the test's folder.
  std::vector<std::string> Bitmaps(const char* name, int count, int width = 64)
  {
    std::vector<std::string> paths;
    for (int n = 0; n < count; ++n) {
      paths.push_back(File((name + std::to_string(n) + ".bmp").c_str()));
      EXPECT_TRUE(WriteBitmap(paths.back(), width + 8 * n, 24 + n));
    }
    return paths;
  }

  CListCtrlEx& List() const { return m_page->List(); }
  CDIBPicture& Picture() const { return m_page->Picture(); }
  std::string RowName(int row) const { return QString::fromStdU16String(List().GetItemText(row, 0)).toStdString(); }
  std::string RowRef(int row) const { return QString::fromStdU16String(List().GetItemText(row, 1)).toStdString(); }
  int RowNumber(int row) const { return static_cast<int>(List().GetItemData(row)); }
  // Selects the row of the logo under number alone.
  void SelectNumber(int number)
  {
    const int row = m_page->RowOf(number);
    ASSERT_GE(row, 0) << number;
    m_page->SelectOnly(row);
    m_page->OnLogoSelChanged();
  }
  bool LogosChanged() const { return m_system->IsPageModified(CSystemDoc::kLogoPage); }

  CLogoEditor* m_page = nullptr;
};

} // namespace logotest
