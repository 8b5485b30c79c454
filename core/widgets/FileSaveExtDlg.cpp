/*
 * Lays a panel of extra controls under Qt's own file dialog and passes each user action to the
 * model. The constructor sets the mode, builds the panel, loads the recent folders and only then
 * picks the start folder. After that, selection changes flow through OnCurrentChanged() into the
 * model and back into the captions, and a recent folder chosen moves the dialog there. OK ends in
 * accept(), which lets Qt handle navigation and failed opens and leaves the final path to the
 * model. The model's filter and recent-folder lists must keep the same order as the widgets, since
 * both are addressed by position.
 */
#include "core/widgets/FileSaveExtDlg.h"

#include "core/app/AppCore.h"
#include "core/datafile/DataKindName.h"
#include "core/datafile/FilePaths.h"
#include "core/widgets/FileDialogStart.h"
#include "core/widgets/TitleTip.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

QString FromText(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A filter entry as Qt reads it: the text, then the patterns in brackets.
QString QtNameFilter(const CFileSaveExtModel::FileFilter& filter)
{
  // Qt separates patterns with spaces, the model's filter text with semicolons. A description "A
  // (*.a;*.b)" with both patterns becomes "A (*.a *.b)", and "Text" with "*.txt" becomes "Text
  // (*.txt)".
  QStringList patterns;
  for (const std::string& pattern : filter.patterns)
    patterns << FromText(pattern);
  const QString text = FromText(filter.description);
  const QString bracketed = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  // The description may already end with the patterns in either form; that ending is replaced, so
  // they are not shown twice.
  if (text.endsWith(bracketed) || text.endsWith(QLatin1Char('(') + patterns.join(QLatin1Char(';')) + QLatin1Char(')')))
    return text.left(text.lastIndexOf(QLatin1Char('('))) + bracketed;
  return text + QLatin1Char(' ') + bracketed;
}

// Indexed by CFileSaveExtModel::Caption, so the order here must follow that enum: name, type,
// scale type, version, processor.
constexpr int kCaptionIds[] = {
  CFileSaveExtDlg::IDC_FILE_NAME_CAPTION, CFileSaveExtDlg::IDC_FILE_TYPE_CAPTION,
  CFileSaveExtDlg::IDC_SCALE_TYPE_CAPTION, CFileSaveExtDlg::IDC_VERSION_CAPTION,
  CFileSaveExtDlg::IDC_CPU_TYPE_CAPTION,
};

// Where the title tip's text starts inside the combo box.
constexpr int kTitleTipOffset = 3;

} // namespace

QString CFileSaveExtDlg::ControlName(int id)
{
  return QStringLiteral("IDC_%1").arg(id);
}

CFileSaveExtDlg::CFileSaveExtDlg(BOOL openDialog, const char* defaultExt, const char* fileName, DWORD flags,
                                 const char* filter, QWidget* parent)
  : QFileDialog(parent), m_model(openDialog != FALSE, defaultExt ? defaultExt : "", flags, filter ? filter : "")
{
  // Our own widgets go into the dialog, so it is Qt's, not the system's; the
  // overwrite question is the model's.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::DontConfirmOverwrite);
  setSizeGripEnabled(true);
  // The folder flag is tested before openDialog, so a folder chooser is an accepting-open dialog
  // even when openDialog is FALSE.
  if (m_model.IsFolderChooser()) {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
    setLabelText(QFileDialog::Accept, FromText(GetLangString(7, "ok", 6607)));
  } else {
    setAcceptMode(m_model.IsOpenDialog() ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(m_model.IsOpenDialog() ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  // Kept in the model's order, because accept() hands the position of the selected filter back to
  // the model as an index.
  QStringList nameFilters;
  for (const auto& entry : m_model.GetFilters())
    nameFilters << QtNameFilter(entry);
  if (!nameFilters.isEmpty())
    setNameFilters(nameFilters);

  auto* panel = new QWidget(this);
  // The layout has to exist before the two Build calls, which add their widgets through
  // panel->layout().
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  BuildRecentFolders(panel);
  if (m_model.IsOpenDialog() || m_model.IsFolderChooser())
    BuildDetails(panel);
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());

  // A folder is picked from the list, not typed. The edit is looked up by the object name Qt gives
  // it, so the lookup may yield null and is tested.
  if (m_model.IsFolderChooser())
    if (auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      nameEdit->setEnabled(false);

  // Loaded before the start folder is decided, since the newest entry that still exists may become
  // that folder.
  m_model.LoadRecentFolders();
  ShowRecentFolders();
  const std::string name = fileName ? fileName : "";
  // A name with a folder of its own starts there; otherwise in the newest
  // recent folder, or the user's own folder, never the program's working one.
  if (GetPath(name.c_str()).empty()) {
    if (!m_model.GetRecentFolders().empty()) {
      m_recentFolders->setCurrentIndex(0);
      setDirectory(FromText(m_model.GetRecentFolders().front()));
    } else {
      setDirectory(UserStartFolder());
    }
  }
  // Comes after setDirectory(), so a bare file name applies to the start folder just set.
  if (!name.empty())
    selectFile(FromText(name));
  // Read back once all moves are done, so GetFolderPath() has a value even if the user never
  // selects anything.
  m_model.SetCurrentFolder(directory().absolutePath().toStdString());

  WidenDateColumn(*this);

  m_titleTip = new CTitleTip;
  m_titleTip->Create(this);
  // Connected last, so nothing the constructor selects itself reaches OnCurrentChanged().
  connect(this, &QFileDialog::currentChanged, this, &CFileSaveExtDlg::OnCurrentChanged);
}

CFileSaveExtDlg::~CFileSaveExtDlg() = default;

void CFileSaveExtDlg::BuildRecentFolders(QWidget* panel)
{
  auto* label = new QLabel(FromText(GetLangString(kFileNamesCategory, "recentFolders", 6129) + ":"), panel);
  label->setObjectName(ControlName(IDC_RECENT_FOLDERS_LABEL));
  m_recentFolders = new QComboBox(panel);
  m_recentFolders->setObjectName(ControlName(IDC_RECENT_FOLDERS));
  // Without tracking, a widget gets mouse moves only while a button is held, and the tip would not
  // appear on hovering.
  m_recentFolders->setMouseTracking(true);
  m_recentFolders->installEventFilter(this);
  label->setBuddy(m_recentFolders);
  panel->layout()->addWidget(label);
  panel->layout()->addWidget(m_recentFolders);
  // activated is sent for a user's choice only; filling the list or calling setCurrentIndex() does
  // not move the dialog.
  connect(m_recentFolders, &QComboBox::activated, this, &CFileSaveExtDlg::OnRecentFolderChosen);
}

void CFileSaveExtDlg::BuildDetails(QWidget* panel)
{
  for (int caption = 0; caption < CFileSaveExtModel::kCaptionCount; ++caption) {
    auto* label = new QLabel(panel);
    label->setObjectName(ControlName(kCaptionIds[caption]));
    // Captions contain file names, which must not be interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    panel->layout()->addWidget(label);
    m_captions[static_cast<std::size_t>(caption)] = label;
  }
  ShowDetails();
}

// Combo positions equal positions in the model's list; OnRecentFolderChosen() relies on this, so
// refill after every change of that list.
void CFileSaveExtDlg::ShowRecentFolders()
{
  m_recentFolders->clear();
  for (const std::string& folder : m_model.GetRecentFolders())
    m_recentFolders->addItem(FromText(folder));
}

// In a save dialog the labels were never built and their pointers stay null, so this does nothing.
void CFileSaveExtDlg::ShowDetails()
{
  for (int caption = 0; caption < CFileSaveExtModel::kCaptionCount; ++caption)
    if (QLabel* label = m_captions[static_cast<std::size_t>(caption)])
      label->setText(FromText(m_model.GetCaptionText(static_cast<CFileSaveExtModel::Caption>(caption))));
}

void CFileSaveExtDlg::OnRecentFolderChosen(int index)
{
  // The folder may have been removed since the list was loaded; such a choice is ignored.
  if (index < 0 || !m_model.CanChooseRecentFolder(static_cast<std::size_t>(index)))
    return;
  // Moving to another folder keeps the name typed so far.
  auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = nameEdit ? nameEdit->text() : QString();
  const std::string& folder = m_model.GetRecentFolders()[static_cast<std::size_t>(index)];
  setDirectory(FromText(folder));
  m_model.SetCurrentFolder(folder);
  if (nameEdit && !m_model.IsFolderChooser())
    nameEdit->setText(typed);
}

void CFileSaveExtDlg::OnCurrentChanged(const QString& path)
{
  if (m_model.SelectionChanged(path.toStdString()))
    ShowDetails();
}

void CFileSaveExtDlg::accept()
{
  const QStringList files = selectedFiles();
  const QString chosen = files.isEmpty() ? QString() : files.first();
  const QFileInfo info(chosen);
  // Qt moves into a folder typed or selected, or tells why an open cannot be done.
  if (chosen.isEmpty() || (!m_model.IsFolderChooser() && info.isDir()) ||
      (m_model.IsOpenDialog() && !m_model.IsFolderChooser() && !info.exists())) {
    QFileDialog::accept();
    return;
  }
  // Gives -1 when the filter is not found, which the model treats as a filter without an
  // extension.
  const int filterIndex = nameFilters().indexOf(selectedNameFilter());
  const CFileSaveExtModel::AcceptResult result = m_model.Accept(chosen.toStdString(), filterIndex);
  // The user declined to replace the file: the dialog stays open and m_strPathName keeps its
  // former value.
  if (!result.accept)
    return;
  m_strPathName = result.path;
  ShowRecentFolders();
  // QFileDialog::accept() would run Qt's own checks on the name as typed, without the extension
  // the model may have added, so the step above it is called directly.
  QDialog::accept();
}

bool CFileSaveExtDlg::eventFilter(QObject* watched, QEvent* event)
{
  // The filter is installed before the constructor creates the tip, hence the test for null. The
  // position is mapped from the combo box to the dialog, on which the tip was created, and the
  // event still goes on to the base class.
  if (watched == m_recentFolders && event->type() == QEvent::MouseMove && m_titleTip) {
    const auto* move = static_cast<QMouseEvent*>(event);
    m_titleTip->Show(m_recentFolders, m_recentFolders->mapTo(this, move->position().toPoint()), kTitleTipOffset, 0);
  }
  return QFileDialog::eventFilter(watched, event);
}
