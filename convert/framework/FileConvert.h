// The front door to scale data files. A CFileConvert lives for one job: it
// identifies a file, loads it through the converter of the right generation
// and brings it to the target generation and scale type one generation per
// pass; or it writes an editor's bucket in the editor's generation and steps
// the file down to the target; or it moves one data kind between a file and a
// scale over the host link.
//
// A conversion never rewrites a file in place: every pass works on a copy
// beside the file, which replaces the file only when the last pass has
// succeeded. A failed or cancelled conversion leaves the file as it was.
//
// Loads and saves run on the caller's thread; a wait dialog (not when quiet)
// shows progress and lets the user cancel. Host transfers run on the
// communications worker thread; StopHostTransfer may come from any thread.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/ConversionRules.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/Generations.h"
#include "convert/framework/LentBlocks.h"
#include "convert/framework/NetFileStat.h"
#include "core/datafile/DCUError.h"
#include "core/datafile/DCUFile.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CConv_00001;
class CFile;
class CHComms;
class CHostbase;
class CProcessDialog;
class QSettings;
struct EDIT_LIMITS;
namespace conv {
struct HostRoute;
}
namespace sysdata {
struct EDITOR_NUTRIENT;
}

class TZ418CNV_EXPORT CFileConvert : public CDCUFile {
  TZ_DECLARE_DYNAMIC(CFileConvert)
public:
  // The converter of min(target index, newest) for the registry's scale type.
  CFileConvert();
  // The converter of min(versionIndex, newest) for scaleType.
  CFileConvert(int versionIndex, int scaleType);
  // A conversion of inName into outName for targetIndex and scaleType,
  // written in byteOrder; no converter yet.
  CFileConvert(const std::string& inName, const std::string& outName, int targetIndex, int scaleType,
               BYTE byteOrder);
  // A load of inName; quiet: no backups, no dialogs, output name kept.
  CFileConvert(const std::string& inName, bool quiet);
  // A host transfer of the file inName in generation versionIndex.
  CFileConvert(CHComms* comms, const std::string& inName, int versionIndex, int scaleType);
  // A host transfer whose progress goes to owner; a non-zero flag turns the
  // overwrite option off. No converter yet.
  CFileConvert(CHComms* comms, const std::string& inName, QObject* owner, int scaleType, int flag);
  ~CFileConvert() override;
  // Drops the converter (with its families), the wait dialog and the file object.
  void Dispose();

  // ---- Loading and converting ------------------------------------------
  // Converts the in-name file to the target; the families of the last
  // converter hold the data afterwards. 1 done; 0 with the last error set.
  int Create(int allowSameVersion, const std::string& letters);
  // Loads the in-name file in its own generation and scale type.
  int Create(const std::string& letters);

  // ---- Creating files from editor buckets ------------------------------
  // Fills the converter's families from an editor's bucket.
  using BucketFiller = std::function<void(CConv_00001& converter)>;
  // The road every bucket save takes: the converter of index takes the
  // bucket through fill, writes the out-name in generation index, and the
  // file is stepped to the target index and scaleType. 1 done; 0 with the
  // last error set, the out-name file then as it was.
  int SaveBucketToFile(BYTE letter, int index, int scaleType, const BucketFiller& fill);
  // The nutrient editor's definitions from the system family and back (by
  // nutrient number; entry 0 is no nutrient). 1 when the converter has a
  // system family; 0 otherwise, nothing changed. A generation without
  // definitions leaves the editor's array as it was.
  int FillNutriEditBucket(std::vector<sysdata::EDITOR_NUTRIENT>& editor) const;
  int FillNutriBucket(const std::vector<sysdata::EDITOR_NUTRIENT>& editor);
  // The filler of SaveBucketToFile('C', ...) that hands it the definitions.
  static BucketFiller NutriBucketFiller(const std::vector<sysdata::EDITOR_NUTRIENT>& editor);

  // ---- Creating files in steps -------------------------------------------
  // Prepares the converter of the target index for a file of letter; false
  // (-11) when the out-name exists and cannot be written.
  bool CreateFileType(BYTE letter);
  // Prepares output of letter with the caller's progress bar; quiet.
  void SetFileOutput(BYTE letter, CGradProgressCtrl* progress, bool backups);
  // Writes the families' data to the out-name and steps it to the target.
  bool SaveDataToFile();
  int CreateFileA();

  // ---- Host link (host results; -111 when the kind is absent) ----------
  int OnHostPLUReceiveAll();
  int OnHostWizardReceiveAll();
  int OnHostSystemReceiveAll();
  int OnHostMachineReceiveAll();
  int OnHostLabelsReceiveAll();
  int OnHostCarcassReceiveAll();
  int OnHostNutriReceiveAll();
  int OnHostEmailAlertReceiveAll();
  int OnHostLogosReceiveAll();
  int OnHostKeyboardReceiveAll();
  // Period = selection / 65536; bit 0 clears the totals after reading.
  int OnHostTotalsReceiveAll(long selection);
  int OnHostPLUSendAll();
  int OnHostWizardSendAll();
  int OnHostSystemSendAll(BYTE sendId);
  int OnHostMachineSendAll();
  int OnHostLabelsSendAll();
  int OnHostCarcassSendAll();
  int OnHostNutriSendAll();
  int OnHostLogosSendAll();
  int OnHostEmailAlertSendAll();
  int OnHostKeyboardSendAll();
  int OnHostLogosDeleteAll();
  int OnHostKeyboardReset(long selection);
  // Header and output settings of every family for a receive of letter.
  void SetupReceive(BYTE letter);
  // Host transfers record each failed table in map (null: nowhere); the map
  // must outlive the transfers.
  void SetCommsErrorMap(CommsErrorMap* map) { m_commsErrorMap = map; }
  // Aborts the connection's waits and asks every family to stop; any thread.
  void StopHostTransfer();
  // Asks the codec and every family to stop; the work ends at its next check.
  void QuitProcessing();

  // ---- Rules -------------------------------------------------------------
  int GetConversionAction(int fileScaleType) const;
  int AdjustActionForNonSupportedFamily(int action, int versionIndex) const;
  int GetInHeaderTypeBasedOnAction() const;
  static int GetOutHeaderType(int action);
  int GetOutHeaderTypeBasedOnAction() const;
  static int DefaultPerm(int scaleType);
  static bool CanLoadIntoEditor(int scaleType);
  bool DCUFileConvertTypeAllowed(char& letter) const;
  static bool TypeNeedsWeightConverting(char letter);
  // 1 when the blocks read come from the generation before the converter's.
  int ConvertUp() const;
  static DCUERROR VerifyVersions(int targetIndex, int fileIndex);
  // Builds the converter of versionIndex and initialises it; none outside 0..32.
  void SetupVersionClass(int versionIndex);
  // The converter of min(versionIndex, newest), with the action recomputed.
  void LoadConversionClass(int versionIndex);
  // Brings the file at path to the target index and scale type: 1, or 0 with
  // the last error set and the file as it was.
  int MatchTargetVersion(const std::string& path);

  // ---- Accessors and settings -------------------------------------------
  const std::string& GetInName() const { return m_inName; }
  void SetInName(const std::string& name) { m_inName = name; }
  const std::string& GetOutName() const { return m_outName; }
  void SetOutName(const std::string& name) { m_outName = name; }
  int GetLastError() const { return m_lastError; }
  // The code whose message tells the user what failed. It differs from the
  // last error where that keeps a code callers rely on but whose message
  // would mislead: a block file that could not be read (last error -1, which
  // reads "cancelled") shows as damaged (-2); a target that could not be
  // written (-11) or cannot hold the data kind (-7) as such.
  DCUERROR GetErrorToShow() const { return m_errorToShow; }
  // The message of GetErrorToShow, into out or shown to the user (an empty
  // file the version cannot hold names the kind and the version).
  void DisplayLastError(std::string* out = nullptr) const;
  int IsConverted() const { return m_converted; }
  int GetTargetIDX() const { return m_targetIndex; }
  CConv_00001* GetConversionClass() const { return m_converter.get(); }
  // Copies the current converter's limits; false (nothing copied) without one.
  bool GetEditorLimits(EDIT_LIMITS* limits) const;
  void OverideScaleMode(int mode) { m_overrideScaleMode = mode; }
  void SetConvAction(int action) { m_action = action; }
  int GetConvAction() const { return m_action; }
  void SetCvnSpecifics(DWORD specifics) { m_cvnSpecifics = specifics; }
  DWORD GetCvnSpecifics() const { return m_cvnSpecifics; }
  void SetSaveLoadTypes(DWORD types) { m_saveLoadTypes = static_cast<int>(types); }
  int GetSaveLoadTypes() const { return m_saveLoadTypes; }
  // No ".bak" copy of a file the facade writes over (there is none of a
  // file it only reads, nor of a new one).
  void DisableBackups() { m_backupsDisabled = 1; }
  // Off: every pass of a conversion writes its file and the next pass reads
  // it, also where the family could hand its data on in memory (on).
  void SetStepInMemory(bool on) { m_stepInMemory = on; }
  // Passes of the last conversion that took their data in memory.
  int PassesStepped() const { return m_passesStepped; }
  int AreBackupsDisabled() const { return m_backupsDisabled; }
  void SuppressDialogs(int suppress) { m_suppressDialogs = suppress; }
  int AreDialogsSuppressed() const { return m_suppressDialogs; }
  void SetOverwriteFilename(bool overwrite) { m_overwriteFilename = overwrite; }
  bool GetOverwriteFilename() const { return m_overwriteFilename; }
  // The scale type the facade works in (the one written).
  int GetCurrentScaleType() const { return m_scaleType; }
  int GetConverterIndex() const { return m_converterIndex; }
  // The facade's downgrade flag: the passes step down.
  int IsDowngrading() const { return m_downgrade; }
  CHComms* GetComms() const { return m_comms; }
  // The family of the current converter that owns a data kind; null when none.
  CHostbase* GetFamily(FamilySlot slot) const;
  // The wait dialog once shown; null before and when quiet.
  CProcessDialog* GetProcessDialog() const { return m_processDialog.get(); }

  // ---- Codec overrides -----------------------------------------------------
  // Hands the first block (after the header of the file's scale type) on.
  int CheckHeader() override;
  int CheckHeaderWithoutBlock() override;
  // A block the converter's family refused (shorter than its generation
  // needs) ends the read: kRejected.
  int UploadFiles(BYTE* block) override;
  // Routes a block, with its length as read, to the converter.
  void LoadDataBlock(BYTE* data, BYTE letter) override;

protected:
  // The converter of a generation with its families (the generation table's
  // classes; a pass in the middle of a road of a family that steps alone,
  // that family's only); null outside 0..32. The constructors that build a
  // converter use this class's own version.
  virtual std::unique_ptr<CConv_00001> MakeConverter(int versionIndex);
  // The weight-unit flag for a load whose weights change form: the user's
  // choice in the weight-unit dialog.
  virtual DWORD AskWeightConversion();

private:
  void Init();
  QSettings& Settings();
  void BuildConverterForIndex(int versionIndex);
  int LoadFileFromDisk(const char* letters);
  int LoadFileFromDisk(int allowSameVersion, const char* letters);
  int LoadFile(BYTE letter, int scaleType, int index);
  int LoadHostCommsBasedFile(BYTE letter, int scaleType, int index);
  // A converter whose save waits for the next pass to take its data in
  // memory, and the file (generation, type letter) that save would write.
  struct HeldPass {
    std::unique_ptr<CConv_00001> converter;
    FamilySlot slot{};
    int downgrade = 0;
    int index = -1;
    char letter = 0;
  };
  // The file the passes of a conversion write and read: the work file of a
  // conversion that writes a result; for a load, a temporary file made only
  // when a pass cannot hand its data on in memory, and removed afterwards.
  // A block generation's file that only the next pass reads stays in memory.
  class PassFile {
  public:
    PassFile() = default;
    explicit PassFile(std::string path) : m_path(std::move(path)) {}
    ~PassFile();
    PassFile(const PassFile&) = delete;
    PassFile& operator=(const PassFile&) = delete;
    // The path, made now when there is none yet; empty when none could be made.
    const std::string& Path();
    // The file as the last pass left it: its bytes in memory, or at the path.
    bool InMemory() const { return m_inMemory; }
    std::vector<BYTE>& Blocks() { return m_blocks; }
    // The runs of blocks the writer lent the reader beside the bytes.
    std::vector<LentBlocks>& Lent() { return m_lent; }
    void Keep(std::vector<BYTE> blocks, std::vector<LentBlocks> lent);
    void LeaveAtPath();
    // Writes the bytes kept in memory to the path: false when it cannot, or
    // when blocks were lent (the bytes alone are not the file).
    bool WriteToPath();

  private:
    std::string m_path;
    bool m_temporary = false;
    std::vector<BYTE> m_blocks;
    std::vector<LentBlocks> m_lent;
    bool m_inMemory = false;
  };
  // Writes the out-name through save (given the work file's path), then the
  // conversion to the target; the out-name is replaced only when both succeed.
  // With prepare (the converter made ready to save a file of letter, without
  // saving), a converter whose data the first pass can take in memory keeps
  // them instead of saving.
  int SaveThenMatch(const std::function<int(const std::string& path)>& save,
                    const std::function<void()>& prepare = {}, BYTE letter = 0);
  // The file of the first pass: save's, unless hold keeps the converter's
  // data for the pass in memory. False with the last error set.
  bool WriteFirstPass(PassFile& file, const std::function<int(PassFile& file)>& save, const HeldPass& hold);
  // The save of a pass's file of generation `written`: in memory for a block
  // generation's file that a later pass reads (none does after the last),
  // else at the file's path. 1 saved, 0 not (the converter's error set).
  int SavePass(CConv_00001& converter, PassFile& file, BYTE letter, int downgrade, int written, bool last);
  // After the read of a pass's file kept in memory: the runs of blocks its
  // writer lent, each to the family its blocks would go to. kDiskDone, or
  // kRejected when one was refused.
  int TakeLentBlocks(std::vector<LentBlocks>& lent);
  // The identification of the pass's file (GetFileVersionIndex).
  int PassFileVersionIndex(PassFile& file, char* letter, int* scaleType);
  // The road of a load: the loaded converter's data brought to the target
  // with no result file; the families of the last pass's converter hold them.
  int MatchInMemory(const std::function<void()>& prepare, BYTE letter);
  // The conversion loop on a file that may be rewritten: one pass per
  // generation (or per scale type), each pass stepping towards the target;
  // from start's converter instead of the file when it holds one. Without
  // writeResult the last pass keeps its data in its families and writes no file.
  int ConvertInPlace(PassFile& file, HeldPass start, bool writeResult);
  // The current converter, ready to save a file of letter, held for the first
  // pass when its family can hand the data on in memory; none otherwise.
  HeldPass HoldPrepared(BYTE letter);
  // The slot of the converter's family that can hand a file of letter,
  // written in generation `written`, to the next pass in memory; Count when
  // none (FileConvertInMemory.cpp).
  FamilySlot InMemorySlot(const CConv_00001& converter, BYTE letter, int written) const;
  // The pass's read from the converter of the pass before (held) in memory: 0
  // taken, kCancelled, or 1 when the file must be written and read instead.
  int StepFromHeld(CConv_00001& held, FamilySlot slot, bool convert);
  // The form of the pass through a block generation's file from the held
  // converter's family of slot to the current one's; empty for another file.
  std::string BlockPassFormFromHeld(const CConv_00001& held, FamilySlot slot, bool convert) const;
  // The held converter's save, as its pass would have made it: 1, or 0 with
  // the save's error set.
  int WriteHeld(std::unique_ptr<CConv_00001>& held, PassFile& file, BYTE letter, int downgrade, int written);
  // Last error after a save that failed: the converter's, else -11.
  void SetSaveError();
  void SetLastError(int error);
  void SetLastError(int error, DCUERROR shown);
  // A failed identification of the input; an unknown version keeps the
  // version text the file names for the message.
  void SetIdentifyError(int error);
  void SetupProgressDlg();
  void CloseProgressDlg();
  void DisplayVersion(const char* text);
  // Starts a road: a cancel from an earlier one is forgotten.
  void BeginRoad();
  bool QuitRequested() const { return m_quitRequested.load(); }

  int HostReceive(const conv::HostRoute& route, const std::function<void(CHostbase&)>& prepare = {});
  int HostSendOrDelete(const conv::HostRoute& route, const std::function<void(CHostbase&)>& prepare = {},
                       long selection = 0);
  // The route's family, or null when the generation lacks it or its limits
  // mark the kind absent.
  CHostbase* HostFamily(const conv::HostRoute& route) const;

  int m_scaleType = 0;
  CHComms* m_comms = nullptr;
  std::unique_ptr<CConv_00001> m_converter;
  int m_action = 1;
  int m_converterIndex = -1;
  std::string m_acceptedLetters;
  int m_converted = 0;
  // The last load read a file already of the target generation and scale
  // type: what the families hold is what a save would write.
  bool m_loadedAsItIs = false;
  int m_backupsDisabled = 0;
  int m_overrideScaleMode = 0;
  int m_downgrade = 0;
  int m_suppressDialogs = 0;
  bool m_stepInMemory = true;
  // The families the next converter is made with, as bits by slot.
  unsigned m_passFamilies = kEveryFamily;
  int m_passesStepped = 0;
  bool m_overwriteFilename = true;
  int m_lastError = 0;
  DCUERROR m_errorToShow = 0;
  std::string m_versionFound;
  int m_targetIndex = 0;
  // The editors' set-up, read when the conversion began.
  EditSetup m_editSetup;
  // The settings store of the conversion's reads and notes, opened at the
  // first: each opening reads the store's files again.
  std::unique_ptr<QSettings> m_settings;
  std::string m_outName;
  std::string m_inName;
  std::unique_ptr<CProcessDialog> m_processDialog;
  int m_saveLoadTypes = 255;
  DWORD m_cvnSpecifics = 0;
  std::unique_ptr<CFile> m_file;
  QPointer<QObject> m_ownerWindow;
  // The blocks being read come from the generation before the converter's.
  int m_readingGenerationBefore = 0;
  // The block being uploaded was refused by its family.
  bool m_blockRefused = false;
  std::atomic<bool> m_quitRequested{false};
  CommsErrorMap* m_commsErrorMap = nullptr;
};
