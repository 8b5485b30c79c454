// What the file manager reaches outside itself, injected so that its engine
// runs without windows: the main frame, the editor documents, the converter
// and the connections to scales.
#pragma once
#include "Tz418L2_export.h"
#include "keyboard/filemanager/FileManagerKinds.h"

#include <functional>
#include <string>

class CFileConvert;

// Record choice of the dialog.
enum RecordChoice : int { RECORDS_ALL = 0, RECORDS_SELECTED = 1, RECORDS_MODIFIED = 2 };

class TZ418L2_EXPORT IFileManagerFrame {
public:
  virtual ~IFileManagerFrame();
  // 0 serial, 1 ethernet, 2 none, 3 modem.
  virtual int Medium() const = 0;
  virtual std::string CurrentScaleIP() const = 0;
  // Empty when no data file is open in the editors.
  virtual std::string DataFileName() const = 0;
  // WM_LOAD_DATA_FILE: an empty path asks the user; true when it loaded.
  virtual bool LoadDataFile(const std::string& path, bool received) = 0;
  // The backup timer rests while the file manager is open.
  virtual void StopBackups() = 0;
  virtual void StartBackups() = 0;
};

class TZ418L2_EXPORT IFileManagerDocs {
public:
  virtual ~IFileManagerDocs();
  // Whether the editor data of the kind changed.
  virtual bool HasChanged(int type) const = 0;
  // The first two words of the editor limits of the kind's editor; false
  // when that editor is not open (the values are then left).
  virtual bool EditorGeneration(int type, int& versionIndex, int& scaleType) const = 0;
  // Gathers the kind's records by choice, replacing what it held; the count
  // (e-mail: 1 when its settings exist).
  virtual int Gather(int type, int choice) = 0;
  // The gathered data into the converter, kinds by flags.
  virtual void LoadInto(CFileConvert& convert, unsigned flags) = 0;
  // All keyboards as a key-layout XML file; true on success.
  virtual bool SaveKeyboardsXml(const std::string& path) = 0;
};

// One conversion of the gathered data: written in the editors' generation,
// then converted in place to the target's.
struct ConvertJob {
  std::string path;
  unsigned flags = 0;
  char fileType = 'S';
  int editorVersion = 0;
  int editorScaleType = 0;
  int targetVersion = 0;
  int targetScaleType = 0;
  char endian = 'N';
  bool overwrite = false;
};

class TZ418L2_EXPORT IFileManagerConverter {
public:
  virtual ~IFileManagerConverter();
  // 0, or -6 failed (the converter's error is kept for ErrorText), -3 the
  // target generation is not supported.
  virtual int Convert(const ConvertJob& job, IFileManagerDocs& docs) = 0;
  // The text of the last failure.
  virtual std::string ErrorText() const = 0;
  // Stops a conversion that runs.
  virtual void Stop() = 0;
};

// The answer of a scale to the version query.
struct ScaleVersion {
  int index = -3; // version index, or -3, -4, -14
  bool host = false; // the scale speaks the host command protocol
  int scaleType = 0;
  char endian = 'N';
  // Why there is no index: the system's error of the connection that failed
  // (-14), and whether the scale answered the query at all (-3).
  int socketError = 0;
  bool answered = false;
};

// What a scale transfer reports back, on the thread of the file manager.
class IFileManagerEvents {
public:
  virtual ~IFileManagerEvents() = default;
  // The host result, or the link's step 5, 6, 9, 10 with its link error.
  virtual void OnFinalStatus(int result, int linkError) = 0;
  // A host progress step: done and total records, the command shown.
  virtual void OnHostProgress(int done, int total, const std::string& command) = 0;
  // A block-file link step (WM_DCU_MESSAGE without the final ones); for
  // steps 3 and 4 the value is the bytes done (4: the bytes the scale took).
  virtual void OnLinkStep(int code, long value) = 0;
};

class TZ418L2_EXPORT IFileManagerComms {
public:
  virtual ~IFileManagerComms();
  virtual void SetEvents(IFileManagerEvents* events) = 0;
  virtual ScaleVersion QueryVersion(const std::string& ip) = 0;
  // 0 started (the end comes by OnFinalStatus); -6, -7, -8, -13. After -7,
  // LastSocketError says why.
  virtual int StartSend(const std::string& ip, const ScaleVersion& version, const DataKind& kind,
                        const std::string& file) = 0;
  virtual int StartReceive(const std::string& ip, const ScaleVersion& version, const DataKind& kind, unsigned flags,
                           const std::string& file) = 0;
  // The link and its socket go; a host job's file is deleted.
  virtual void EndTransfer() = 0;
  // Asks the running transfer (a host job, a block-file link) to stop; its
  // end still comes by OnFinalStatus.
  virtual void Cancel() = 0;
  virtual bool TransferRunning() const = 0;
  // The system's error of the last connection that failed (0: none).
  virtual int LastSocketError() const = 0;
  // The file sent over the block-file link has reached the scale whole and
  // its answer is awaited (the link's own time-out bounds that).
  virtual bool AwaitingScaleAnswer() const = 0;
  // After a host job: the result of the first table the scale refused (0:
  // none); the transfer report shows them for ip and forgets them.
  virtual int FirstTableError() const = 0;
  virtual void ShowTableReport(const std::string& ip) = 0;
};
