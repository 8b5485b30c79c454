#include "app/road/DataRoad.h"

#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelInput.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "app/editors/product/ProductSave.h"
#include "app/gui/BalloonHelp.h"
#include "app/gui/MDITabFrame.h"
#include "app/pages/PageManager.h"
#include "app/road/FileBackup.h"
#include "app/road/FileManagerDocs.h"
#include "app/road/HeldGeneration.h"
#include "app/road/KindRoutes.h"
#include "app/road/LoadGeneration.h"
#include "keyboard/filemanager/FileManagerKinds.h"
#include "platform/messages/AppMessages.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/app/Timer.h"
#include "core/datafile/DCUError.h"
#include "core/datafile/DataKindName.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/datafile/XmlFileKind.h"
#include "core/images/Dib.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

namespace {

// The kinds a load from disk accepts.
constexpr const char* kLoadKinds = "CDEFGLPS";
// The data-kind flags of everything the editors put into a system data file.
constexpr unsigned kAllEditorKinds = 0xFE;
// The files the editors open and save.
constexpr const char* kEditableFilesFilter =
  "Data Files (*.plu;*.sis;*.fmt;*.lgo;*.nut;*.eal;*.kbd;*.maf;*.bmp;*.xml)|"
  "*.plu;*.sis;*.fmt;*.lgo;*.nut;*.eal;*.kbd;*.maf;*.bmp;*.xml|All Files (*.*)|*.*||";
// The editors saved together make a system data file; a name without its
// extension gets ".sis".
constexpr const char* kSystemFilesFilter = "System Data Files (*.sis)|*.sis|All Files (*.*)|*.*||";

// The parts of the editors that keep their own files, in tab order: the
// save question asks about each modified one. The system editor's pages
// each save a file of their own, so each is a part.
struct EditorPart {
  int kind;        // the data kind (its route shows the editor and page)
  int pageIds[2];  // the system document's page flags of the part; 0 none
};
constexpr EditorPart kEditorParts[] = {
  {'P', {0, 0}},
  {'L', {CSystemDoc::kLogoPage, 0}},
  {'C', {CSystemDoc::kNutrientPage, 0}},
  {'E', {CSystemDoc::kEmailPage, CSystemDoc::kAlertPage}},
  {'F', {0, 0}},
  {'G', {0, 0}},
};

// The document that holds a part's data.
CDocument* DocumentOfPart(const RoadFrame& state, const EditorPart& part)
{
  switch (part.kind) {
  case 'P': return state.product;
  case 'F': return state.label;
  case 'G': return state.keyboard;
  default: return state.system;
  }
}

bool IsPartModified(const RoadFrame& state, const EditorPart& part)
{
  const CDocument* document = DocumentOfPart(state, part);
  if (!document)
    return false;
  if (part.pageIds[0] == 0)
    return document->IsModified();
  for (const int page : part.pageIds)
    if (page != 0 && state.system->IsPageModified(page))
      return true;
  return false;
}

// A file a scale sent that the editors cannot take: which data it held, why
// it failed, and that nothing of it was taken.
void TellNothingWasTaken(const std::string& path, const CFileConvert& convert)
{
  std::string why;
  convert.DisplayLastError(&why);
  char letter = 0;
  GetFileVersionIndex(path, nullptr, &letter, nullptr);
  QString kind = QString::fromStdString(GetLangString(4, "unknown", 6074));
  for (const DataKind& data : DataKinds())
    if (data.key && data.letter == letter) {
      kind = QString::fromStdString(GetLangString(4, data.key, data.textId));
      break;
    }
  const QString text = QString::fromStdString(GetLangString(4, "receivedNotTaken", 6461));
  TzMessageBox(text.arg(kind, QString::fromStdString(why)).toStdString(), TZ_MB_OK | TZ_MB_ICONSTOP);
}

// The document of a tab, in template order.
CDocument* DocumentOfTab(const RoadFrame& state, int tab)
{
  switch (tab) {
  case 0: return state.product;
  case 1: return state.system;
  case 2: return state.label;
  case 3: return state.keyboard;
  default: return nullptr;
  }
}

} // namespace

// ---- Attaching -------------------------------------------------------------------

CDataRoad::CDataRoad(QWidget* frame, StateSource state) : QObject(frame), m_frame(frame), m_state(std::move(state))
{
  setObjectName(QStringLiteral("DataRoad"));
  m_loaders['P'] = [this](CFileConvert& convert, bool fromSystemFile, bool received) {
    CProductDoc* product = State().product;
    return product ? product->LoadFromConverter(convert, fromSystemFile, received) : 0;
  };
  m_loaders['C'] = [this](CFileConvert& convert, bool fromSystemFile, bool received) {
    CSystemDoc* system = State().system;
    return system ? system->LoadNutrientsFromConverter(convert, fromSystemFile, received) : 0;
  };
  m_loaders['E'] = [this](CFileConvert& convert, bool fromSystemFile, bool received) {
    CSystemDoc* system = State().system;
    return system ? system->LoadAlertsFromConverter(convert, fromSystemFile, received) : 0;
  };
  m_loaders['L'] = [this](CFileConvert& convert, bool fromSystemFile, bool received) {
    CSystemDoc* system = State().system;
    if (!system)
      return 0;
    // A lone bitmap file is not converted: it is added to the logos.
    std::vector<std::string> bitmaps;
    if (!convert.GetConversionClass() && !fromSystemFile)
      bitmaps.push_back(convert.GetOutName());
    return system->LoadLogosFromConverter(convert, bitmaps, fromSystemFile, received);
  };
  m_loaders['F'] = [this](CFileConvert& convert, bool fromSystemFile, bool received) {
    CLabelDoc* label = State().label;
    return label ? label->LoadFromConverter(convert, fromSystemFile, received) : 0;
  };
  for (const int kind : {int{'D'}, int{'G'}, kKeyLayoutKind})
    m_loaders[kind] = [this, kind](CFileConvert& convert, bool fromSystemFile, bool received) {
      CKeyboardDoc* keyboard = State().keyboard;
      if (!keyboard)
        return 0;
      // A keyboard file is no data file: the document reads it itself.
      if (kind == kKeyLayoutKind)
        convert.SetFileType(CKeyboardDoc::kSourceKeyboardFile);
      const int result = keyboard->LoadKeyboards(convert, fromSystemFile, received);
      if (result < 0 && result != CKeyboardDoc::kLoadProblems)
        TzMessageBox(GetLangString(33, "keyboardDesigner", 4100) + "\n\n" + CKeyboardDoc::GetXmlErrorText(result),
                     TZ_MB_OK | TZ_MB_ICONSTOP);
      return result;
    };
  frame->installEventFilter(this);
}

CDataRoad* CDataRoad::Attach(QWidget* frame, StateSource state)
{
  if (CDataRoad* road = Of(frame))
    return road;
  return new CDataRoad(frame, std::move(state));
}

CDataRoad* CDataRoad::Of(const QWidget* frame)
{
  return frame ? frame->findChild<CDataRoad*>(QStringLiteral("DataRoad"), Qt::FindDirectChildrenOnly) : nullptr;
}

void CDataRoad::SetKindLoader(int kind, KindLoader loader)
{
  m_loaders[kind] = std::move(loader);
}

bool CDataRoad::eventFilter(QObject* watched, QEvent* event)
{
  CAppMessageEvent* message = AsAppMessage(event);
  if (!message || watched != m_frame)
    return QObject::eventFilter(watched, event);
  switch (message->Message()) {
  case WM_GET_EDITOR_DOC:
    message->SetResult(reinterpret_cast<LRESULT>(OnGetEditorDoc(message->WParam())));
    return true;
  case WM_LOAD_DATA_FILE:
    message->SetResult(OnLoadDataFile(reinterpret_cast<const char*>(message->WParam()), (message->LParam() & 1) != 0));
    return true;
  case WM_SAVE_DATA_FILE:
    message->SetResult(OnSaveDataFile(message->WParam(), message->LParam()));
    return true;
  case WM_NEW_EDIT_SESSION:
    message->SetResult(OnNewEditSession());
    return true;
  default:
    return QObject::eventFilter(watched, event);
  }
}

void CDataRoad::HookProductViews()
{
  CProductDoc* product = State().product;
  if (!product)
    return;
  // The product view's save request goes through the frame's road, which
  // knows the current data file and the other editors.
  for (QWidget* view : product->GetViews())
    if (auto* form = dynamic_cast<CProductFormView*>(view))
      form->SetSaveRequest([this] { return OnFileSave(); });
}

void CDataRoad::HookSystemViews()
{
  CSystemDoc* system = State().system;
  if (!system)
    return;
  // A system page's save request asks the frame's road how it is to go.
  for (QWidget* view : system->GetViews())
    if (auto* form = dynamic_cast<CSystemFormView*>(view))
      form->SetSaveHost([this] { return SaveHost(); });
}

EditorSaveHost CDataRoad::SaveHost()
{
  const RoadFrame state = State();
  EditorSaveHost host;
  host.holdsDataFile = state.dataFile && !state.dataFile->empty();
  host.modifiedDocuments = CountModifiedDocs();
  host.saveDataFile = [this](WPARAM generation, LPARAM keep) { return OnSaveDataFile(generation, keep); };
  return host;
}

void CDataRoad::HookLabelDoc()
{
  // The label designer's Save asks the frame's road how it is to go.
  if (CLabelDoc* label = State().label)
    label->SetSaveHost([this] { return SaveHost(); });
}

void CDataRoad::SendToAllViews(UINT message, WPARAM wParam, LPARAM lParam)
{
  HookProductViews();
  HookSystemViews();
  HookLabelDoc();
  const RoadFrame state = State();
  for (int tab = 0; tab < 4; ++tab)
    if (CDocument* document = DocumentOfTab(state, tab))
      for (QWidget* view : document->GetViews())
        SendAppMessage(view, message, wParam, lParam);
}

void CDataRoad::EnableAnimation(bool enable)
{
  const RoadFrame state = State();
  for (CPageManager* pages : {state.productPages, state.systemPages})
    if (pages)
      pages->EnableAnimation(enable);
}

int CDataRoad::CountModifiedDocs() const
{
  const RoadFrame state = State();
  if (state.countModifiedDocs)
    return state.countModifiedDocs();
  int count = 0;
  for (int tab = 0; tab < 4; ++tab)
    if (const CDocument* document = DocumentOfTab(state, tab); document && document->IsModified())
      ++count;
  return count;
}

// ---- Messages ------------------------------------------------------------------------

CDocument* CDataRoad::OnGetEditorDoc(WPARAM which)
{
  const RoadFrame state = State();
  switch (which) {
  case 100: return state.product;
  case 101: return state.label;
  case 102: return state.system;
  case 103: return state.keyboard;
  default: return nullptr;
  }
}

LRESULT CDataRoad::OnLoadDataFile(const char* path, bool received)
{
  if (path) {
    LoadDataFile(path, false, received);
    return 1;
  }
  if (CountModifiedDocs() > 0 &&
      TzMessageBox(GetLangString(3, "overwriteData", 5640), TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) !=
        TZ_IDYES)
    return 0;
  CFileSaveExtDlg dialog(TRUE, nullptr, nullptr, 0, kEditableFilesFilter, m_frame);
  dialog.setWindowTitle(QString::fromStdString(GetLangString(4, "loadDataFile", 6164)));
  if (dialog.exec() != QDialog::Accepted)
    return 0;
  return LoadDataFile(dialog.GetPathName(), true, false);
}

LRESULT CDataRoad::OnSaveDataFile(WPARAM generation, LPARAM keepEditors)
{
  const RoadFrame state = State();
  std::string path = state.dataFile ? *state.dataFile : std::string();
  const bool named = !path.empty();
  if (!named) {
    CFileSaveExtDlg dialog(FALSE, "sis", nullptr, CFileSaveExtModel::kOverwritePrompt, kSystemFilesFilter, m_frame);
    dialog.setWindowTitle(QString::fromStdString(GetLangString(4, "saveDataFile", 6166)));
    if (dialog.exec() != QDialog::Accepted)
      return 0;
    path = dialog.GetPathName();
  }
  const int versionIndex = static_cast<int>(generation & 0xFFFF);
  const int scaleType = static_cast<int>((generation >> 16) & 0xFFFF);
  int error = SaveSystemFile(path, versionIndex, scaleType, true);
  if (error == 0) {
    // Only a file that was written becomes the current one.
    if (!named && state.dataFile) {
      *state.dataFile = path;
      RememberDataFile(path);
    }
    GoodSaveBalloonMsg(m_frame, path, 3000);
    if (keepEditors != 0)
      return 1;
    SendToAllViews(WM_RESET_EDITOR, 0, 0);
    // The editors take the file back in the generation it was written in.
    const EditorGeneration written = OwnEditorGeneration(path);
    CFileConvert reload(path, std::string(), written.versionIndex, written.scaleType, 'N');
    if (reload.Create(1, kLoadKinds)) {
      reload.SetInName(path);
      EnableAnimation(false);
      LoadSystemFile(reload, true, false);
      EnableAnimation(true);
    } else {
      error = reload.GetErrorToShow() != 0 ? reload.GetErrorToShow() : reload.GetLastError();
    }
  }
  if (error != 0)
    DisplayDCUFileError(error);
  return 1;
}

LRESULT CDataRoad::OnNewEditSession()
{
  const RoadFrame state = State();
  if (state.backupTimer)
    state.backupTimer->StopTicking();
  if (SaveModifiedPrompt() != TZ_IDCANCEL) {
    ResetPageSelection();
    SelectEditorPage('P', true);
    SendToAllViews(WM_RESET_EDITOR, 0, 0);
    if (state.dataFile)
      state.dataFile->clear();
    m_lastOpened.clear();
    CFileBackup::ClearLastBackup();
    WriteProfileString(kSettingsSection, kDataFileEntry, std::string());
  }
  if (state.backupTimer)
    state.backupTimer->StartTicking();
  return 1;
}

// ---- Loading -----------------------------------------------------------------------------

int CDataRoad::LoadDataFile(const std::string& path, bool fromDialog, bool received)
{
  const RoadFrame state = State();
  const EditorGeneration generation = LoadGeneration(path, state.dataFile ? *state.dataFile : std::string());
  CFileConvert convert(path, std::string(), generation.versionIndex, generation.scaleType, 'N');
  int kind = 0;
  if (CDib::IsValidBmp(path)) {
    kind = 'L';
    convert.SetInName(std::string());
    // The logo loader takes the bitmap from here; nothing is converted.
    convert.SetOutName(path);
  } else if (IsValidXML(path) == fileFormatKeyLayout) {
    kind = kKeyLayoutKind;
    // A key layout has no generation of its own: the keyboard editor takes
    // the one it is loaded in.
    convert.LoadConversionClass(generation.versionIndex);
  } else {
    // A file already of the generation it is loaded in is taken as it is.
    if (!convert.Create(1, kLoadKinds)) {
      if (received)
        TellNothingWasTaken(path, convert);
      else
        convert.DisplayLastError();
      return 0;
    }
    // The conversion ran under a temporary name; the editors take the file's.
    convert.SetInName(path);
    kind = convert.GetFileType();
  }
  EnableAnimation(false);
  int result = 0;
  if (kind == 'S') {
    if (received)
      convert.SetInName(std::string());
    result = LoadSystemFile(convert, fromDialog, received);
  } else {
    result = LoadDataKind(convert, kind, false, received);
  }
  EnableAnimation(true);
  if (result > 0 && !received)
    m_lastOpened = path;
  return result > 0 ? 1 : 0;
}

int CDataRoad::LoadDataKind(CFileConvert& convert, int kind, bool fromSystemFile, bool received)
{
  const auto loader = m_loaders.find(kind);
  if (!FindKindRoute(kind) || loader == m_loaders.end() || !loader->second)
    return 0;
  SelectEditorPage(kind, true);
  const int result = loader->second(convert, fromSystemFile, received);
  SelectEditorPage(kind, true);
  return result;
}

BOOL CDataRoad::LoadSystemFile(CFileConvert& convert, bool remember, bool received)
{
  const RoadFrame state = State();
  SelectEditorPage('P', true);
  const auto product = m_loaders.find('P');
  std::vector<int> results;
  results.push_back(product != m_loaders.end() ? product->second(convert, true, received) : 0);
  SelectEditorPage('P', true);
  // The file's system records, which no editor shows whole, go back into
  // every save of the file.
  if (state.system)
    state.system->KeepSystemRecords(convert);
  for (const char kind : std::string(kSystemFileKinds))
    results.push_back(LoadDataKind(convert, kind, true, received));
  // The system document's generation is the file's, as every editor's now is.
  if (state.system)
    state.system->ReadEditorLimits(convert);
  if (state.dataFile)
    *state.dataFile = convert.GetInName();
  ResetPageSelection();
  if (remember && state.dataFile)
    RememberDataFile(*state.dataFile);
  // Success only: an error code is negative, whatever its lowest bit.
  for (const int result : results)
    if (result <= 0)
      return FALSE;
  return TRUE;
}

void CDataRoad::SelectEditorPage(int kind, bool selectTab)
{
  const KindRoute* route = FindKindRoute(kind);
  if (!route)
    return;
  const RoadFrame state = State();
  if (selectTab && state.frame)
    state.frame->SelectTab(route->tab);
  CPageManager* pages = route->pagesOf == 1 ? state.productPages : route->pagesOf == 2 ? state.systemPages : nullptr;
  if (!pages)
    return;
  for (const auto& [folder, item] : route->pages)
    if (folder >= 0)
      pages->SelectPage(folder, item);
}

void CDataRoad::ResetPageSelection()
{
  const RoadFrame state = State();
  if (state.productPages)
    state.productPages->SelectPage(0, 0);
  if (state.systemPages)
    for (const int folder : {2, 1, 0})
      state.systemPages->SelectPage(folder, 0);
  if (state.frame)
    state.frame->SelectTab(0);
}

void CDataRoad::RememberDataFile(const std::string& path)
{
  if (GetProfileString(kSettingsSection, kDataFileEntry) != path) {
    // Another file: its first tick backs it up.
    CFileBackup::ClearLastBackup();
    WriteProfileString(kSettingsSection, kDataFileEntry, path);
  }
}

std::string CDataRoad::BackupDataFileName() const
{
  const RoadFrame state = State();
  if (state.dataFile && !state.dataFile->empty())
    return *state.dataFile;
  if (m_lastOpened.empty())
    return {};
  const QFileInfo opened(QString::fromStdString(m_lastOpened));
  return opened.dir().filePath(opened.completeBaseName() + QStringLiteral(".sis")).toStdString();
}

void CDataRoad::ReopenLastDataFile()
{
  const std::string path = GetProfileString(kSettingsSection, kDataFileEntry);
  if (path.empty())
    return;
  if (!QFileInfo::exists(QString::fromStdString(path)) || LoadDataFile(path, false, false) == 0) {
    TzMessageBox(path, GetLangString(4, "failedToLoad", 6172), TZ_MB_OK | TZ_MB_ICONSTOP);
    CFileBackup::ClearLastBackup();
    WriteProfileString(kSettingsSection, kDataFileEntry, std::string());
  }
}

void CDataRoad::TellEditorComesLater(int tab)
{
  const CDocument* document = DocumentOfTab(State(), tab);
  const QString editor = QString::fromStdString(document ? document->GetTitle() : std::string());
  TzMessageBox(QString::fromStdString(GetLangString(4, "editorComesLater", 6198)).arg(editor).toStdString(),
               TZ_MB_OK | TZ_MB_ICONINFORMATION);
}

// ---- Saving ----------------------------------------------------------------------------------

int CDataRoad::SaveSystemFile(const std::string& path, int versionIndex, int scaleType, bool takeName, bool backup)
{
  const RoadFrame state = State();
  CFileConvert convert(std::string(), path, versionIndex, scaleType, static_cast<BYTE>(state.fileEndian));
  convert.SetOverwriteFilename(takeName);
  // Every kind the editors hold; the system records when a loaded file's are
  // held (no editor makes them).
  const bool records = state.system && state.system->HoldsSystemRecords();
  convert.SetSaveLoadTypes(records ? CConv_00001::kAllDataKinds : kAllEditorKinds);
  const auto errorOf = [&convert] {
    return convert.GetErrorToShow() != 0 ? convert.GetErrorToShow() : convert.GetLastError();
  };
  if (!convert.CreateFileType('S'))
    return errorOf();
  // The loaded file's own system records first; every view puts its data
  // over them.
  if (state.system)
    if (const int error = state.system->PutSystemRecordsInto(convert))
      return error;
  PutEditorsData(convert);
  if (!convert.SaveDataToFile()) {
    const int error = errorOf();
    return error != 0 ? error : DCUERR_TARGET_NOT_WRITTEN;
  }
  // Written: the editors' changes are saved, unless this was a backup copy.
  if (!backup) {
    if (state.product)
      CProductSave(*state.product, m_frame).DataFileWritten(path, takeName);
    if (state.system)
      state.system->DataFileWritten(path, takeName);
    for (CDocument* document : {static_cast<CDocument*>(state.label), static_cast<CDocument*>(state.keyboard)})
      if (document)
        document->SetModifiedFlag(FALSE);
  }
  return 0;
}

void CDataRoad::PutEditorsData(CFileConvert& convert)
{
  // Editors of the file's generation put their data in themselves; one that
  // holds another generation (a file of one kind loaded in its own) has its
  // data stepped to the file's, every kind as its own file would be.
  CFileManagerDocs docs([this] { return State(); });
  const EditorGeneration written = GenerationOf(convert);
  bool oneGeneration = true;
  for (const DataKind& kind : DataKinds()) {
    EditorGeneration held;
    if (kind.flag != 0 && docs.EditorGeneration(kind.type, held.versionIndex, held.scaleType) && held != written)
      oneGeneration = false;
  }
  if (oneGeneration) {
    SendToAllViews(WM_SAVE_DATA_FILE, reinterpret_cast<WPARAM>(&convert), 0);
    return;
  }
  const RoadFrame state = State();
  for (const DataKind& kind : DataKinds()) {
    // Default definitions standing in for a file that held none are not its
    // data, as on the page's own save.
    const bool standIn = kind.type == DATA_NUTRITION && state.system && state.system->NutrientFile().defaultsStandIn;
    if (kind.flag != 0 && !standIn)
      docs.Gather(kind.type, RECORDS_ALL);
  }
  docs.LoadInto(convert, kAllEditorKinds);
}

int CDataRoad::SaveModifiedPrompt()
{
  if (CountModifiedDocs() < 1)
    return TZ_IDNO;
  const RoadFrame state = State();
  if (!state.dataFile || state.dataFile->empty())
    return SaveModifiedParts();
  const int answer = TzMessageBox(GetLangString(3, "dataModified", 5573), GetLangString(4, "saveDataFile", 6166),
                                  TZ_MB_YESNOCANCEL | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON3);
  if (answer != TZ_IDYES)
    return answer;
  const EDIT_LIMITS limits = state.product ? state.product->GetEditLimits() : EDIT_LIMITS{};
  if (const int error = SaveSystemFile(*state.dataFile, limits.versionIndex, limits.scaleType, false)) {
    DisplayDCUFileError(error);
    return TZ_IDCANCEL;
  }
  return answer;
}

int CDataRoad::SaveModifiedParts()
{
  // Without a combined data file every editor keeps its own file, so each
  // modified part is asked about, shown on its tab and page, and saved on
  // its own; the first Cancel, or a save that left the part modified,
  // stops the question there.
  int result = TZ_IDNO;
  for (const EditorPart& part : kEditorParts) {
    const RoadFrame state = State();
    CDocument* document = DocumentOfPart(state, part);
    if (!IsPartModified(state, part) || document->GetViews().empty())
      continue;
    SelectEditorPage(part.kind, true);
    const std::string text = QString::fromStdString(GetLangString(3, "editorDataModified", 5693))
                               .arg(QString::fromStdString(GetDataKindName(static_cast<char>(part.kind))))
                               .toStdString();
    const int answer = TzMessageBox(text, GetLangString(4, "saveDataFile", 6166),
                                    TZ_MB_YESNOCANCEL | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON3);
    if (answer == TZ_IDCANCEL)
      return TZ_IDCANCEL;
    if (answer != TZ_IDYES)
      continue;
    LRESULT saved = TZ_IDCANCEL;
    SendAppMessage(document->GetViews().front(), WM_SAVE_EDITOR, kSaveEditorOwnFile, 0, &saved);
    if (saved == TZ_IDCANCEL || IsPartModified(State(), part))
      return TZ_IDCANCEL;
    result = TZ_IDYES;
  }
  return result;
}

// ---- The product editor's file commands -----------------------------------------------------

bool CDataRoad::CanSave() const
{
  const CProductDoc* product = State().product;
  return product && product->CanSave();
}

LRESULT CDataRoad::OnFileSave()
{
  const RoadFrame state = State();
  if (!state.product)
    return 1;
  ProductSaveHost host;
  host.parent = m_frame;
  host.holdsDataFile = state.dataFile && !state.dataFile->empty();
  host.modifiedDocuments = CountModifiedDocs();
  host.saveDataFile = [this](WPARAM generation, LPARAM keep) { return OnSaveDataFile(generation, keep); };
  return CProductSave(*state.product, m_frame).SaveRequest(host);
}

namespace {

// The form pane of the label designer's frame, when the tab is open.
CLabelInput* LabelForm(const CLabelDoc& doc)
{
  for (QWidget* view : doc.GetViews())
    if (auto* form = dynamic_cast<CLabelInput*>(view))
      return form;
  return nullptr;
}

CProductFormView* ProductForm(const CProductDoc& doc)
{
  for (QWidget* view : doc.GetViews())
    if (auto* form = dynamic_cast<CProductFormView*>(view))
      return form;
  return nullptr;
}

} // namespace

void CDataRoad::OnEditorFileCommand(UINT id)
{
  const RoadFrame state = State();
  const int tab = state.frame ? state.frame->GetActiveTab() : 0;
  if (tab == 1 && state.system) {
    // The system editor's active page takes its file commands.
    HookSystemViews();
    if (CSystemFormView* view = state.system->GetSystemFormView())
      view->OnCommand(id, nullptr);
    return;
  }
  if (tab == 2 && state.label) {
    // The label designer's form takes its file commands.
    HookLabelDoc();
    if (CLabelInput* form = LabelForm(*state.label))
      form->OnCommand(id);
    return;
  }
  if (tab == 3 && state.keyboard) {
    // The keyboard document takes its file commands.
    state.keyboard->OnCommand(id);
    return;
  }
  if (tab != 0) {
    TellEditorComesLater(tab);
    return;
  }
  if (id == ID_FILE_SAVE) {
    OnFileSave();
    return;
  }
  // Open and Save To are the product view's: the file manager for PLU data.
  if (state.product)
    if (CProductFormView* form = ProductForm(*state.product))
      form->OnCommand(id, nullptr);
}

bool CDataRoad::IsEditorFileCommandEnabled(UINT id) const
{
  const RoadFrame state = State();
  const int tab = state.frame ? state.frame->GetActiveTab() : 0;
  if (id == ID_FILE_SAVE && tab == 1 && state.system)
    if (const CSystemFormView* view = state.system->GetSystemFormView())
      return view->OnUpdateFileSave();
  if (id == ID_FILE_SAVE && tab == 2 && state.label)
    if (const CLabelInput* form = LabelForm(*state.label))
      return form->IsCommandEnabled(id);
  if (id == ID_FILE_SAVE && tab == 3 && state.keyboard)
    return state.keyboard->IsCommandEnabled(id);
  if (id != ID_FILE_SAVE || tab != 0)
    return true;
  return CanSave();
}
