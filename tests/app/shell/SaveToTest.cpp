// Save To through the file manager's Save File, from the product window: a
// file saved under a new name has no backup copy beside it, nor has the file
// the editors came from; saving over a file that is there keeps the older
// one as its backup.
#include "app/editors/product/ProductDoc.h"
#include "app/road/DataRoad.h"
#include "convert/framework/GenerationIndexes.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/SelectVerDlg.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/shell/TryOutSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileSystemModel>
#include <QFile>
#include <QPushButton>

namespace savetotest {

using tztest::On;

class SaveToTest : public tztest::StartedFrameTest {
protected:
  void SetUp() override
  {
    StartedFrameTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_files.isValid());
  }
  QString File(const char* name) const { return m_files.path() + QLatin1Char('/') + QLatin1String(name); }
  static QByteArray Bytes(const QString& path)
  {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Save To from the menu: the file manager's Save File, the generation,
  // and the name typed.
  void SaveTo(const QString& path)
  {
    Run(CDataRoad::ID_FILE_SAVE_TO,
        {On<CFileManagerDlg>([](CFileManagerDlg* dialog) {
           auto* save = dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_SAVE_FILE));
           ASSERT_NE(save, nullptr);
           ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return !dialog->IsScanning(); }, 15000));
           ASSERT_TRUE(save->isEnabled());
           QTimer::singleShot(0, save, [save] { QTest::mouseClick(save, Qt::LeftButton); });
         }),
         On<CSelectVerDlg>([](CSelectVerDlg* dialog) {
           dialog->findChild<QComboBox*>(CSelectVerDlg::ControlName(CSelectVerDlg::IDC_SCALE_TYPE))->setCurrentIndex(0);
           dialog->findChild<QComboBox*>(CSelectVerDlg::ControlName(CSelectVerDlg::IDC_VERSION))
             ->setCurrentIndex(gen::kP7600 - GetFirstVersionIndex(0));
           dialog->accept();
         }),
         On<CFileSaveExtDlg>([path](CFileSaveExtDlg* dialog) {
           // The dialog offers the editor's file: the folder is read (and
           // that file selected) before another name is typed.
           dialog->setDirectory(QFileInfo(path).absolutePath());
           auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
           ASSERT_NE(view, nullptr);
           auto* files = qobject_cast<QFileSystemModel*>(view->model());
           ASSERT_NE(files, nullptr);
           ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return files->rowCount(files->index(files->rootPath())) > 0; }));
           // Typing a name leaves the offered file as a user's typing does
           // (the dialog lets it go only while its name field has the focus).
           view->selectionModel()->clearSelection();
           tztest::TypeFileName(dialog, path);
           ASSERT_EQ(dialog->selectedFiles().value(0), path);
           dialog->accept();
         })});
  }

  QTemporaryDir m_files;
};

TEST_F(SaveToTest, ANewNameGetsNoBackupAndAFileSavedOverKeepsTheOlderOne)
{
  const QString shop = File("shop.plu");
  ASSERT_TRUE(producttest::WritePluFile(shop.toStdString(), gen::kP7600, producttest::SampleProducts()));
  LRESULT loaded = 0;
  ASSERT_TRUE(SendAppMessage(m_frame, WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(shop.toStdString().c_str()), 0,
                             &loaded));
  ASSERT_EQ(m_app->GetProductDoc()->GetRecords().size(), 3u);

  const QString copy = File("copy.plu");
  ASSERT_NO_FATAL_FAILURE(SaveTo(copy));
  EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
  ASSERT_TRUE(QFile::exists(copy));
  EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".bak"))) << "nothing was there before";
  EXPECT_FALSE(QFile::exists(shop + QStringLiteral(".bak"))) << "the file only read";
  EXPECT_EQ(producttest::ReadPluFile(copy.toStdString()).size(), 3u);

  // Over the copy: the copy as it was is kept beside it.
  const QByteArray first = Bytes(copy);
  m_app->GetProductDoc()->GetRecord(42)->SetText(1, "Bread roll, second save");
  m_prompt.Answer(TZ_IDYES); // to write over the file
  ASSERT_NO_FATAL_FAILURE(SaveTo(copy));
  EXPECT_EQ(Bytes(copy + QStringLiteral(".bak")), first);
  EXPECT_EQ(producttest::ReadPluFile(copy.toStdString()).at(42)->Text(1), "Bread roll, second save");
}

} // namespace savetotest
