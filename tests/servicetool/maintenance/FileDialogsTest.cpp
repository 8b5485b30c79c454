// The file dialogs by kind: the filter each kind builds, the folder each
// starts in and remembers, cancel and failure, and the real dialog.
#include "tests/servicetool/ServiceToolTestSupport.h"

#include "servicetool/core/ServiceSettings.h"
#include "servicetool/maintenance/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

namespace {

class FileDialogs : public sttest::ServiceToolTest
{
protected:
  void TearDown() override
  {
    // The chooser from answerWith holds a pointer to this test object and must go before the
    // object does. Without a chooser the real dialog is used again.
    fileutil::setFileDialogChooser({});
    ServiceToolTest::TearDown();
  }

  // Answers every dialog with `answer` and keeps what it was asked.
  void answerWith(const QString& answer)
  {
    // The answer is copied into the chooser, since the caller's text may be gone when a dialog
    // asks; the requests go into the member so that a test can read them afterwards.
    fileutil::setFileDialogChooser([this, answer](const fileutil::FileDialogRequest& request) {
      requests.push_back(request);
      return answer;
    });
  }

  static QString remembered(const QString& key)
  {
    // The marker keeps a folder that was never saved apart from one saved as empty text.
    return ServiceSettings::getSetting(ServiceSettings::lastDir, key, QStringLiteral("<none>"));
  }

  std::vector<fileutil::FileDialogRequest> requests;
};

TEST_F(FileDialogs, EachKindBuildsItsFilterAndUsesItsFolder)
{
  const QString hex = ServiceSettings::dialogHexDir;
  const QString uboot = ServiceSettings::dialogUbootDir;
  const QString plain = ServiceSettings::dialogDir;
  const struct
  {
    bool save;
    const char* kind;
    // Compared character by character: the open filters for uboot and prx end in a bar, the save
    // filter for uboot does not.
    const char* filter;
    const QString& key;
  } cases[] = {
      {false, "blk", "??? 329 (*.*)|*.*|??? 323 (*.blk)|*.blk", hex},
      {false, "BLK", "??? 329 (*.*)|*.*|??? 323 (*.blk)|*.blk", hex},
      {false, "uboot", "??? 329 (*.*)|*.*|??? 323 (*.uboot)|*.uboot|", uboot},
      {false, "prx", "??? 329 (*.*)|*.*|??? 323 (*.prx)|*.prx|", uboot},
      {false, "AllLkFirmwares", "??? 329 (*.*)|*.*|??? 323 (*.uboot;*.prx)|*.uboot;*.prx", uboot},
      {false, "plt", "??? 329 (*.*)|*.*|??? 324 (*.plt)|*.plt", plain},
      {false, "cfg", "??? 329 (*.*)|*.*|??? 325 (*.cfg)|*.cfg", plain},
      {false, "scp", "??? 329 (*.*)|*.*|??? 326 (*.scp)|*.scp", plain},
      {true, "plt", "??? 329 (*.*)|*.*|??? 324 (*.plt)|*.plt", plain},
      {true, "log", "??? 329 (*.*)|*.*|??? 327 (*.log)|*.log", plain},
      {true, "blk", "??? 329 (*.*)|*.*|??? 323 (*.blk)|*.blk", hex},
      {true, "uboot", "??? 329 (*.*)|*.*|??? 323 (*.uboot)|*.uboot", uboot},
      {true, "scp", "??? 329 (*.*)|*.*|??? 326 (*.scp)|*.scp", plain},
      {true, "aud", "??? 329 (*.*)|*.*|??? 328 (*.aud)|*.aud", plain},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.save ? "save " : "open ") + c.kind);
    // Each key starts where the previous case of its key left it.
    const QString before = remembered(c.key);
    // A new folder for each row makes a start folder traceable to the row that left it: prx, the
    // fourth row, starts in /work/f3/ from the uboot row before it.
    const QString chosen = QStringLiteral("/work/f%1/file%1.x").arg(++n);
    answerWith(chosen);
    const QString kind = QString::fromLatin1(c.kind);
    EXPECT_EQ(c.save ? fileutil::showSaveFileDialog(kind) : fileutil::showOpenFileDialog(kind), chosen);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].save, c.save);
    // The request carries the kind in lower case, so BLK arrives as blk and AllLkFirmwares as
    // alllkfirmwares.
    EXPECT_EQ(requests[0].kind, kind.toLower());
    EXPECT_EQ(requests[0].filter, QString::fromLatin1(c.filter));
    // A key without a saved folder gives an empty start folder, not the marker text.
    EXPECT_EQ(requests[0].startFolder, before == QLatin1String("<none>") ? QString() : before);
    EXPECT_EQ(remembered(c.key), QStringLiteral("/work/f%1/").arg(n));
    requests.clear();
  }
}

TEST_F(FileDialogs, UnknownKindsShowNothing)
{
  // The chooser stands ready with a valid answer, so an empty result together with no recorded
  // request shows that it was not called.
  answerWith(QStringLiteral("/work/x.hex"));
  EXPECT_EQ(fileutil::showOpenFileDialog(QStringLiteral("hex")), QString());
  EXPECT_EQ(fileutil::showOpenFileDialog(QStringLiteral("log")), QString()); // save only
  EXPECT_EQ(fileutil::showSaveFileDialog(QStringLiteral("cfg")), QString()); // open only
  EXPECT_EQ(fileutil::showSaveFileDialog(QString()), QString());
  EXPECT_TRUE(requests.empty());
}

TEST_F(FileDialogs, CancelAndFailureKeepTheRememberedFolder)
{
  ServiceSettings::saveSetting(ServiceSettings::lastDir, ServiceSettings::dialogDir, QStringLiteral("/work/kept/"));
  // Cancelled, a chosen folder without a file name, a dialog that throws.
  for (const QString& answer : {QString(), QStringLiteral("/work/folder/")}) {
    answerWith(answer);
    EXPECT_EQ(fileutil::showOpenFileDialog(QStringLiteral("cfg")), QString()) << qPrintable(answer);
  }
  // The error must not reach the caller; showSaveFileDialog turns it into an empty result, the
  // same as a cancelled dialog.
  fileutil::setFileDialogChooser([](const fileutil::FileDialogRequest&) -> QString {
    throw std::runtime_error("dialog failed");
  });
  EXPECT_EQ(fileutil::showSaveFileDialog(QStringLiteral("log")), QString());
  // The kinds cfg and log both use this key, so one check at the end covers all three attempts.
  EXPECT_EQ(remembered(ServiceSettings::dialogDir), QStringLiteral("/work/kept/"));
}

TEST_F(FileDialogs, TheChosenFilesOwnFolderIsRemembered)
{
  const struct
  {
    // The folder ends at the last slash. Searching for the file name instead would cut
    // /work/images/app/images/app at the first app and give /work/images/.
    const char* chosen;
    const char* folder;
  } cases[] = {
      // Folders that hold the file's own name.
      {"/work/app.blk.d/app.blk", "/work/app.blk.d/"},
      {"/work/app/app", "/work/app/"},
      {"/work/images/app/images/app", "/work/images/app/images/"},
      {"/app.blk", "/"},
  };
  for (const auto& c : cases) {
    answerWith(QString::fromLatin1(c.chosen));
    EXPECT_EQ(fileutil::showOpenFileDialog(QStringLiteral("blk")), QString::fromLatin1(c.chosen));
    EXPECT_EQ(remembered(ServiceSettings::dialogHexDir), QString::fromLatin1(c.folder)) << c.chosen;
  }
}

TEST_F(FileDialogs, KindsOfOneKeyShareTheirFolder)
{
  answerWith(QStringLiteral("/work/lk/new.prx"));
  fileutil::showOpenFileDialog(QStringLiteral("prx"));
  requests.clear();
  // An empty answer counts as a cancel and saves no folder, so the dialogs below still see what
  // the prx dialog left.
  answerWith(QString());
  fileutil::showOpenFileDialog(QStringLiteral("uboot"));
  fileutil::showSaveFileDialog(QStringLiteral("uboot"));
  fileutil::showOpenFileDialog(QStringLiteral("blk"));
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].startFolder, QStringLiteral("/work/lk/"));
  EXPECT_EQ(requests[1].startFolder, QStringLiteral("/work/lk/"));
  // The kind blk has a key of its own, which nothing has written in this test.
  EXPECT_EQ(requests[2].startFolder, QString());
}

TEST(FileDialogFilters, TheFilterTextBecomesQtNameFilters)
{
  // Descriptions and patterns alternate between bars. Each pair becomes one text with blanks
  // between its patterns, *.* turns into *, a closing bar adds no entry, and a description without
  // a pattern is dropped.
  const struct
  {
    const char* filter;
    QStringList expected;
  } cases[] = {
      {"All files (*.*)|*.*|Firmware files (*.blk)|*.blk", {"All files (*)", "Firmware files (*.blk)"}},
      {"All files (*.*)|*.*|Firmware files (*.uboot)|*.uboot|", {"All files (*)", "Firmware files (*.uboot)"}},
      {"All files (*.*)|*.*|Firmware files (*.uboot;*.prx)|*.uboot;*.prx",
       {"All files (*)", "Firmware files (*.uboot *.prx)"}},
      // A description without its patterns in parentheses gets them.
      {"??? 329|*.*|Plots|*.plt", {"??? 329 (*)", "Plots (*.plt)"}},
      {"", {}},
      {"Lonely description", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fileutil::qtNameFilters(QString::fromLatin1(c.filter)), c.expected) << c.filter;
}

// Drives the real dialog from inside its own event loop.
class FileDialogsReal : public FileDialogs
{
protected:
  // Runs `act` on the dialog once it shows; a dialog never found is closed
  // by the bound so that the test cannot hang.
  void whenDialogShows(std::function<void(QFileDialog&)> act)
  {
    // The dialog call blocks in an event loop of its own, so this must be set up before it; the
    // timer then fires inside that loop.
    auto* timer = new QTimer(qApp);
    // Shared, because the callback outlives this function. The limit is 10 seconds.
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, act] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        // The timer is still inside its own callback, so its deletion is left to the event loop.
        // It is stopped before act runs, so that events handled there cannot start act a second
        // time.
        timer->deleteLater();
        timer->stop();
        act(*dialog);
      } else if (deadline->hasExpired()) {
        timer->deleteLater();
        timer->stop();
        if (QWidget* modal = QApplication::activeModalWidget())
          modal->close();
      }
    });
    timer->start(20);
  }
};

TEST_F(FileDialogsReal, OpensInTheRememberedFolderWithTheKindsFilterChosen)
{
  usePrivateProgramFolder();
  const QString images = inFolder(QStringLiteral("images"));
  ASSERT_TRUE(QDir().mkpath(images));
  const QString file = images + QStringLiteral("/app.blk");
  sttest::writeFile(file, "image");
  ServiceSettings::saveSetting(ServiceSettings::lastDir, ServiceSettings::dialogHexDir, QString(images + u'/'));

  QStringList filters;
  QString selectedFilter, directory;
  // Starts as true so that the check below fails if the callback never ran.
  bool native = true;
  whenDialogShows([&](QFileDialog& dialog) {
    filters = dialog.nameFilters();
    selectedFilter = dialog.selectedNameFilter();
    directory = dialog.directory().absolutePath();
    native = !dialog.testOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(file);
    // The accept of QFileDialog is protected and that of QDialog public; the call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog&>(dialog).accept();
  });
  EXPECT_EQ(fileutil::showOpenFileDialog(QStringLiteral("blk")), file);
  EXPECT_EQ(filters, QStringList({QStringLiteral("??? 329 (*)"), QStringLiteral("??? 323 (*.blk)")}));
  // The kind's own filter is chosen, not the first entry for all files.
  EXPECT_EQ(selectedFilter, QStringLiteral("??? 323 (*.blk)"));
  // The absolute path leaves out the closing slash that the saved folder has.
  EXPECT_EQ(directory, images);
  EXPECT_FALSE(native);

  // Cancelled: nothing chosen, the folder stays.
  whenDialogShows([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(fileutil::showSaveFileDialog(QStringLiteral("blk")), QString());
  EXPECT_EQ(remembered(ServiceSettings::dialogHexDir), QString(images + u'/'));
}

TEST_F(FileDialogs, FileExistsOnlyForFiles)
{
  usePrivateProgramFolder();
  const QString file = inFolder(QStringLiteral("present.cfg"));
  sttest::writeFile(file, "");
  EXPECT_TRUE(fileutil::fileExists(file)); // empty, still a length
  EXPECT_FALSE(fileutil::fileExists(inFolder(QStringLiteral("missing.cfg"))));
  // A folder exists on disk as well, but must not count as a file.
  EXPECT_FALSE(fileutil::fileExists(folder.path()));
  EXPECT_FALSE(fileutil::fileExists(QString()));
}

} // namespace
