#include "app/editors/merge/PLUMergeDlg.h"

#include "app/editors/merge/PLUFileMerge.h"
#include "convert/framework/EditLimits.h"
#include "core/app/AppCore.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/SelectVerDlg.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/vertz418/VersionTables.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const char kPLUFilesFilter[] = "PLU Files (*.plu)|*.plu|All Files (*.*)|*.*||";

QString Lang(int category, const char* key, UINT defaultId)
{
  return QString::fromStdString(GetLangString(category, key, defaultId));
}

QPushButton* MakeButton(QWidget* parent, int id, const QString& text)
{
  auto* button = new QPushButton(text, parent);
  button->setObjectName(DialogControlName(id));
  button->setAutoDefault(false);
  return button;
}

// The version index of a PLU file, or a negative error; files of the older
// models' families count as not PLU files here.
int PLUFileVersion(const std::string& path)
{
  const int index = GetFileVersionIndex(path, "P", nullptr, nullptr);
  return index == kOlderModelVersionIndex ? DCUERR_UNSUPPORTED_FILETYPE : index;
}

} // namespace

CPLUMergeDlg::CPLUMergeDlg(const EDIT_LIMITS* limits, QWidget* parent)
  : QDialog(parent), m_removeButton(MakeButton(this, IDC_REMOVE_FILE, Lang(12, "removePluFile", 7102))),
    m_mergeButton(MakeButton(this, IDC_MERGE, Lang(12, "mergeFiles", 7103))), m_fileList(new QListWidget(this)),
    m_version(new QLabel(this)), m_limits(limits)
{
  setWindowTitle(Lang(12, "mergePluFiles", 7100));
  m_fileList->setObjectName(DialogControlName(IDC_FILE_LIST));
  m_fileList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_version->setObjectName(DialogControlName(IDC_VERSION));
  QPushButton* add = MakeButton(this, IDC_ADD_FILE, Lang(12, "addPluFile", 7101));
  QPushButton* done = MakeButton(this, IDC_DONE, Lang(12, "done", 7105));

  auto* left = new QVBoxLayout;
  left->addWidget(m_fileList);
  left->addWidget(m_version);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {add, m_removeButton, m_mergeButton})
    buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(done);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  m_removeButton->setEnabled(false);
  m_mergeButton->setEnabled(false);
  connect(add, &QPushButton::clicked, this, &CPLUMergeDlg::OnAddFile);
  connect(m_removeButton, &QPushButton::clicked, this, &CPLUMergeDlg::OnRemoveFile);
  connect(m_mergeButton, &QPushButton::clicked, this, &CPLUMergeDlg::OnMerge);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_fileList, &QListWidget::itemSelectionChanged, this, &CPLUMergeDlg::OnSelectionChanged);
}

CPLUMergeDlg::~CPLUMergeDlg() = default;

int CPLUMergeDlg::DoModal()
{
  return exec();
}

std::vector<std::string> CPLUMergeDlg::GetPaths() const
{
  std::vector<std::string> paths;
  for (int row = 0; row < m_fileList->count(); ++row)
    paths.push_back(m_fileList->item(row)->data(Qt::UserRole).toString().toStdString());
  return paths;
}

void CPLUMergeDlg::OnAddFile()
{
  CFileSaveExtDlg chooser(TRUE, nullptr, nullptr, 0, kPLUFilesFilter, this);
  chooser.setWindowTitle(Lang(4, "mergePluFiles", 6047));
  if (chooser.exec() != QDialog::Accepted)
    return;
  const std::string path = chooser.GetPathName();
  if (PLUFileVersion(path) < 0) {
    TzMessageBox(GetLangString(3, "unsupportedFiletype", 5527), TZ_MB_OK | TZ_MB_ICONWARNING);
    return;
  }
  auto* item = new QListWidgetItem(QFileInfo(QString::fromStdString(path)).fileName(), m_fileList);
  item->setData(Qt::UserRole, QString::fromStdString(path));
  item->setToolTip(QString::fromStdString(path));
  m_fileList->setCurrentItem(item);
  ShowVersionOf(path);
  UpdateButtons();
}

void CPLUMergeDlg::OnRemoveFile()
{
  const QList<QListWidgetItem*> selected = m_fileList->selectedItems();
  if (selected.isEmpty())
    return;
  const int row = m_fileList->row(selected.front());
  delete selected.front();
  // The entry that took its place is selected, so Remove can go on; the
  // label never names a file no longer listed.
  if (m_fileList->count() > 0)
    m_fileList->setCurrentRow(std::min(row, m_fileList->count() - 1));
  OnSelectionChanged();
  UpdateButtons();
}

void CPLUMergeDlg::OnSelectionChanged()
{
  const QList<QListWidgetItem*> selected = m_fileList->selectedItems();
  if (selected.isEmpty())
    m_version->clear();
  else
    ShowVersionOf(selected.front()->data(Qt::UserRole).toString().toStdString());
}

void CPLUMergeDlg::ShowVersionOf(const std::string& path)
{
  // A file changed or gone since it was listed shows no version.
  const int index = PLUFileVersion(path);
  const char* version = index >= 0 ? GetAVersionShort(index, VERTYPE_PROTOCOL) : nullptr;
  m_version->setText(version ? QString::fromLatin1(version) : QString());
}

void CPLUMergeDlg::UpdateButtons()
{
  m_removeButton->setEnabled(m_fileList->count() > 0);
  m_mergeButton->setEnabled(m_fileList->count() > 1);
}

void CPLUMergeDlg::OnMerge()
{
  // The chooser has no parent: it stands over whichever window is active.
  const auto versions = m_limits ? std::make_unique<CSelectVerDlg>(m_limits->versionIndex, m_limits->scaleType)
                                 : std::make_unique<CSelectVerDlg>();
  if (versions->exec() != QDialog::Accepted)
    return;
  MergeFiles(versions->GetVersion(), versions->GetScaleType());
}

void CPLUMergeDlg::MergeFiles(int versionIndex, int scaleType)
{
  CFileSaveExtDlg target(FALSE, "plu", nullptr, CFileSaveExtModel::kOverwritePrompt, kPLUFilesFilter, this);
  target.setWindowTitle(Lang(4, "savePluFile", 6040));
  if (target.exec() != QDialog::Accepted)
    return;
  MergePLUFiles(GetPaths(), target.GetPathName(), versionIndex, scaleType);
}
