// The extended file dialog: its model (filters and added extensions, the
// details shown for a chosen file, the recent folders in the settings, the
// overwrite question) and the dialog itself shown offscreen.
#include "core/datafile/FileDetails.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "platform/settings/Profile.h"
#include "tests/core/datafile/IdentFixtures.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using Model = CFileSaveExtModel;

// Descriptions and patterns alternate between the bars, and a double bar ends the list. The four
// filters, counted from 0, cover one pattern, two patterns, a star after the point, and a star
// with no point at all.
constexpr const char* kPluFilter = "PLU files (*.plu)|*.plu|Text files|*.txt;*.csv|All files (*.*)|*.*|Any file|*||";

// Adds real folders, empty settings and a scripted user to the sample files of the base fixture.
// The tests read the settings and the recorded questions directly to check what the model did
// beyond its return values.
class FileSaveExt : public tztest::IdentFiles {
protected:
  void SetUp() override
  {
    IdentFiles::SetUp();
    // Recent folders are kept in the settings, which outlive a model; left in place, those of one
    // test would turn up in the next.
    tztest::ClearAllSettings();
  }

  // Creates the folder on disk, as the list drops folders that do not exist when it is loaded.
  std::string Folder(const std::string& name) const
  {
    QDir(m_dir.path()).mkpath(QString::fromStdString(name));
    return Path(name);
  }

  // Reads the stored list without going through the model, so that a test sees what was really
  // written.
  static std::vector<std::string> StoredFolders()
  {
    std::vector<std::string> folders;
    // Looks one entry past the limit, so a list that was stored too long shows up as an extra
    // folder.
    for (std::size_t n = 1; n <= Model::kMaxRecentFolders + 1; ++n) {
      const std::string value = GetProfileString("FileSaveLoadMRU", ("Folder" + std::to_string(n)).c_str());
      if (!value.empty())
        folders.push_back(value);
    }
    return folders;
  }

  // Stands in for the user: it gives the answer set with Answer() and records each question, so a
  // test can also prove that none was asked.
  tztest::RecordingPrompt m_prompt;
};

TEST_F(FileSaveExt, FiltersAndTheirExtensions)
{
  const Model model(false, "", 0, kPluFilter);
  ASSERT_EQ(model.GetFilters().size(), 4u);
  EXPECT_EQ(model.GetFilters()[1].description, "Text files");
  EXPECT_EQ(model.GetFilters()[1].patterns, (std::vector<std::string>{"*.txt", "*.csv"}));
  // The extension is what follows the point in a filter's first pattern: "*.txt;*.csv" gives "txt"
  // and "*.*" gives "*". The pattern "*" has no point and gives nothing, and neither do the
  // indexes 4 and -1, which lie outside the list.
  const std::pair<int, const char*> extensions[] = {{0, "plu"}, {1, "txt"}, {2, "*"}, {3, ""}, {4, ""}, {-1, ""}};
  for (const auto& [index, extension] : extensions)
    EXPECT_EQ(model.GetFilterExtension(index), extension) << index;
  EXPECT_TRUE(Model::ParseFilter("").empty());
}

TEST_F(FileSaveExt, SavedNamesGetTheFilterExtensionButNeverABarePoint)
{
  const Model noDefault(false, "", 0, kPluFilter);
  const Model withDefault(false, "dat", 0, kPluFilter);
  // A name with another extension gets the filter's added, not swapped: name.txt becomes
  // name.txt.plu. Case does not matter, so name.PLU stays. Only a filter's first extension counts,
  // so name.csv becomes name.csv.txt though "*.csv" is in the filter. A name without an extension
  // gets the default one or stays bare; the point in the folder d.v2 is not taken for one. A point
  // at the end is used, giving name.plu and not a double point.
  const struct {
    const Model& model;
    const char* typed;
    int filter;
    const char* saved;
  } cases[] = {
    {noDefault, "/d/name.txt", 0, "/d/name.txt.plu"},
    {noDefault, "/d/name.PLU", 0, "/d/name.PLU"},
    {noDefault, "/d/name", 0, "/d/name"},
    {noDefault, "/d.v2/name", 0, "/d.v2/name"},
    {noDefault, "/d/name.", 0, "/d/name.plu"},
    {noDefault, "/d/name.txt", 2, "/d/name.txt"},
    {noDefault, "/d/name.txt", 3, "/d/name.txt"},
    {noDefault, "/d/name.csv", 1, "/d/name.csv.txt"},
    {withDefault, "/d/name", 0, "/d/name.dat"},
    {withDefault, "/d/name.txt", 0, "/d/name.txt.plu"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.model.ApplyExtension(c.typed, c.filter), c.saved) << c.typed << " with filter " << c.filter;
}

TEST_F(FileSaveExt, DetailsOfTheChosenFile)
{
  const std::string block = CodecBlockFile("prices.dat", 'P', 0, 14);
  tztest::FirmwareDraft draft;
  const std::string firmware = Firmware("hn.blk", draft);
  const std::string bitmap = Bitmap("logo.bmp");
  const std::string foreign = Raw("notes.txt", std::string(40, 'n'));

  Model model(true, "", 0, kPluFilter);
  // Collects the captions in the order of their enum, so one comparison covers the whole panel.
  // The model is captured by reference, so each call shows the current selection.
  const auto captions = [&model] {
    std::vector<std::string> texts;
    for (int c = 0; c < Model::kCaptionCount; ++c)
      texts.push_back(model.GetCaptionText(static_cast<Model::Caption>(c)));
    return texts;
  };

  EXPECT_TRUE(model.SelectionChanged(block));
  EXPECT_EQ(model.GetCurrentFolder(), m_dir.path().toStdString());
  // A caption is a label, a tab and the value. The path is shortened to the file name, and the
  // processor type stays bare because this kind of file yields none.
  EXPECT_EQ(captions(), (std::vector<std::string>{"File name:     \t/.../prices.dat", "File type:     \tPLU data",
                                                  "Scale type:     \tQ series", "Version:     \tv4.00",
                                                  "Processor type:     \t"}));
  EXPECT_FALSE(model.SelectionChanged(block)) << "the same path again changes nothing";

  EXPECT_TRUE(model.SelectionChanged(firmware));
  EXPECT_EQ(model.GetDetail(Model::kCpuType), "PPC855T");
  EXPECT_EQ(model.GetDetail(Model::kFileType), "Application program");

  // Recognised, with entries it has nothing for.
  EXPECT_TRUE(model.SelectionChanged(bitmap));
  EXPECT_EQ(model.GetDetail(Model::kFileType), "Bitmap file");
  EXPECT_EQ(model.GetDetail(Model::kScaleType), "Not supported");
  EXPECT_EQ(model.GetDetail(Model::kVersion), "Not supported");
  EXPECT_EQ(model.GetDetail(Model::kCpuType), "");

  // Not recognised: every caption goes back to its bare text.
  EXPECT_TRUE(model.SelectionChanged(foreign + ".missing"));
  // No file exists under this path, so the file name is cleared as well and nothing of the bitmap
  // chosen before remains.
  EXPECT_EQ(model.GetDetailsResult(), kFileDetailsMissing);
  EXPECT_EQ(captions(), (std::vector<std::string>{"File name:     \t", "File type:     \t", "Scale type:     \t",
                                                  "Version:     \t", "Processor type:     \t"}));
}

TEST_F(FileSaveExt, RecentFoldersAreKeptNewestFirstUpToTheLimit)
{
  Model model(false, "", 0, kPluFilter);
  std::vector<std::string> folders;
  for (int n = 0; n < 27; ++n)
    folders.push_back(Folder("f" + std::to_string(n)));
  for (const auto& folder : folders)
    model.AddRecentFolder(folder);
  model.AddRecentFolder(folders[5] + "/"); // the same folder, written differently, moves to the front

  // Of the folders 0 to 26, the two oldest have fallen out, which leaves 25. Folder 5 was still
  // among them, so adding it again moves it without pushing another one out.
  std::vector<std::string> expected{folders[5]};
  for (int n = 26; n >= 2; --n)
    if (n != 5)
      expected.push_back(folders[std::size_t(n)]);
  EXPECT_EQ(model.GetRecentFolders(), expected);
  // Adding a folder also stores the list; no separate call to save it is needed.
  EXPECT_EQ(StoredFolders(), expected);

  // Folders gone since are dropped when the list is loaded again.
  QDir(QString::fromStdString(folders[26])).removeRecursively();
  // A second model, this time for opening, shares only the settings with the first, so its list
  // must come from there.
  Model later(true, "", 0, kPluFilter);
  later.LoadRecentFolders();
  // Folder 26 stood second, just behind folder 5.
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(later.GetRecentFolders(), expected);
}

TEST_F(FileSaveExt, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
  const std::string existing = Raw("prices.plu", "old");
  Model asking(false, "", Model::kOverwritePrompt, kPluFilter);
  EXPECT_EQ(asking.GetDialogFlags(), 0u) << "the dialog asks, not the framework";

  m_prompt.Answer(TZ_IDNO);
  const Model::AcceptResult kept = asking.Accept(existing, 0);
  // A No refuses the choice, so the caller must not go on to write the file.
  EXPECT_FALSE(kept.accept);
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_EQ(m_prompt.Calls()[0].text, "prices.plu already exists.\nDo you want to replace it?");
  // The second button, No, is the default, so pressing Enter without reading keeps the file. The
  // masks leave out other flags, such as an icon.
  EXPECT_EQ(m_prompt.Calls()[0].flags & (TZ_MB_TYPEMASK | TZ_MB_DEFMASK), unsigned(TZ_MB_YESNO | TZ_MB_DEFBUTTON2));

  m_prompt.Answer(TZ_IDYES);
  const Model::AcceptResult replaced = asking.Accept(existing, 0);
  EXPECT_TRUE(replaced.accept);
  EXPECT_EQ(replaced.path, existing);

  // The question is about the name with its extension added.
  const Model::AcceptResult renamed = asking.Accept(Path("prices"), 0);
  EXPECT_TRUE(renamed.accept);
  EXPECT_EQ(renamed.path, Path("prices"));
  EXPECT_EQ(asking.Accept(Path("prices.txt"), 0).path, Path("prices.txt.plu"));
  // Neither prices nor prices.txt.plu exists, so nothing was asked for them, even though
  // prices.plu lies in the same folder.
  EXPECT_EQ(m_prompt.Calls().size(), 2u);

  Model silent(false, "", 0, kPluFilter);
  EXPECT_TRUE(silent.Accept(existing, 0).accept);
  EXPECT_EQ(m_prompt.Calls().size(), 2u);
  // Several files accepted from one folder leave a single entry.
  EXPECT_EQ(StoredFolders(), std::vector<std::string>{m_dir.path().toStdString()});
}

TEST_F(FileSaveExt, AFolderChooserChoosesTheFolder)
{
  const std::string folder = Folder("chosen");
  // The two flags of the model itself are taken out of what the dialog receives, while the
  // unrelated 0x4 passes through.
  Model chooser(false, "", Model::kFolderChooser | Model::kOverwritePrompt | 0x4, "");
  EXPECT_TRUE(chooser.IsFolderChooser());
  EXPECT_EQ(chooser.GetDialogFlags(), 0x4u);
  const Model::AcceptResult result = chooser.Accept(folder, 0);
  EXPECT_TRUE(result.accept);
  EXPECT_EQ(result.path, folder);
  // The chosen folder itself is remembered, not its parent as would happen with a file. It exists
  // already, yet no overwrite question is asked.
  EXPECT_EQ(StoredFolders(), std::vector<std::string>{folder});
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(FileSaveExt, TheDialogShowsOffscreenInTheNewestRecentFolder)
{
  const std::string recent = Folder("recent");
  // Written before the dialog is made, as if left by an earlier run. The second folder is never
  // created, so it must not be offered.
  WriteProfileString("FileSaveLoadMRU", "Folder1", recent);
  WriteProfileString("FileSaveLoadMRU", "Folder2", Path("gone"));
  const std::string block = CodecBlockFile("recent/prices.dat", 'S', 1, 9);

  CFileSaveExtDlg dialog(TRUE, "plu", nullptr, 0, kPluFilter);
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.directory().absolutePath().toStdString(), recent);

  // findChild looks the control up by its object name and gives null if there is none, so the
  // pointer is checked before use.
  auto* combo = dialog.findChild<QComboBox*>(CFileSaveExtDlg::ControlName(CFileSaveExtDlg::IDC_RECENT_FOLDERS));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 1) << "the folder that is gone is not offered";
  EXPECT_EQ(combo->itemText(0).toStdString(), recent);
  auto* label = dialog.findChild<QLabel*>(CFileSaveExtDlg::ControlName(CFileSaveExtDlg::IDC_RECENT_FOLDERS_LABEL));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Recent folders:"));

  // Sends the file dialog's own signal in place of a user's click. The labels are read with no
  // events processed in between, so they must be updated by the time the signal returns.
  Q_EMIT dialog.currentChanged(QString::fromStdString(block));
  auto* fileType = dialog.findChild<QLabel*>(CFileSaveExtDlg::ControlName(CFileSaveExtDlg::IDC_FILE_TYPE_CAPTION));
  auto* version = dialog.findChild<QLabel*>(CFileSaveExtDlg::ControlName(CFileSaveExtDlg::IDC_VERSION_CAPTION));
  ASSERT_NE(fileType, nullptr);
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(fileType->text(), QStringLiteral("File type:     \tSystem data"));
  EXPECT_EQ(version->text(), QStringLiteral("Version:     \tv3.10"));
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FileSaveExt, SavingThroughTheDialogAddsTheExtensionAndRemembersTheFolder)
{
  const std::string folder = Folder("out");
  CFileSaveExtDlg dialog(FALSE, nullptr, "prices.txt", Model::kOverwritePrompt, kPluFilter);
  EXPECT_EQ(dialog.findChild<QLabel*>(CFileSaveExtDlg::ControlName(CFileSaveExtDlg::IDC_FILE_TYPE_CAPTION)), nullptr)
    << "a save dialog has no details panel";
  // The folder is set before the file is selected, because a bare file name is looked up in the
  // folder the dialog is showing.
  dialog.setDirectory(QString::fromStdString(folder));
  dialog.selectFile(QStringLiteral("prices.txt"));
  dialog.show();
  QApplication::processEvents();
  // Called directly, as the button would do, so the test needs no modal loop that waits for a
  // user.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The first filter is in force and no default extension was given, so .plu is added to the name
  // that already ends in .txt.
  EXPECT_EQ(dialog.GetPathName(), folder + "/prices.txt.plu");
  EXPECT_EQ(StoredFolders(), std::vector<std::string>{folder});
  EXPECT_TRUE(m_prompt.Calls().empty()) << "nothing to replace";
}

} // namespace
