// The system-data family of the block-file generations: one class per data
// generation, CSIS_00002 to CSIS_00400, each derived from the one before and
// created by class name. The object a converter owns holds the system data
// (SystemRecords.h), reads the blocks of a system, carcass-only or nutrient
// file into it and writes it back as such a file in the generation asked.
// What a generation reads and writes (layouts, block order, security counts
// and remaps) is data keyed by the generation of the converter that owns the
// object; the classes only name their generation.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/Hostbase.h"
#include "convert/system/EditorNutrient.h"
#include "convert/system/SystemBlockIO.h"
#include "convert/system/SystemRecords.h"

#include <array>
#include <string>
#include <vector>

class CGradProgressCtrl;

class TZ418CNV_EXPORT CSIS_00002 : public CHostbase {
  TZ_DECLARE_DYNCREATE(CSIS_00002)

public:
  // The currency symbols by currency number (code page 1252, NUL-padded).
  static const char Currency_TBL[59][4];

  CSIS_00002();
  ~CSIS_00002() override;

  int Generation() const override;

  // One block of a system, carcass-only or nutrient file: false, nothing
  // stored, when the block does not hold what its layout needs.
  bool LoadQSeriesBlock(const QSeriesBlock& block) override;
  // The reference lists the pass before lent instead of writing their blocks.
  bool TakeLentBlocks(QSeriesBlockKind kind, const LentBlocks& run, bool convert) override;

  // A system file (type 'S'): the PLU records, logos and label formats of the
  // same converter (as the data-kind flags ask), then the system blocks. 1
  // written; 0 when the file could not be written or the user cancelled (the
  // file at path is then as it was).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The same with the other families given: PLU, logo, label format (null:
  // none).
  int OpenFileToSaveTo(const char* path, const std::array<CHostbase*, 3>& families, CGradProgressCtrl* progress,
                       int downgrade);
  // A carcass-only file (type 'B', from 00310) and a nutrient file (type 'C',
  // 00400): 1 written, 0 not (also for a generation, or a generation written
  // down to, without such a file: the converter's error is then
  // CConv_00001::kErrorKindNotAllowed).
  int OpenFileToSaveJustCarcass(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenFileToSaveJustNutri(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  void SendDataBlock() override;

  // The writers of the file's parts, in the block order of the generation.
  virtual void DownLoadSystem();
  virtual void DownLoadSystemSetups();
  virtual void DownLoadCarcassData();

  virtual int GetMaxLabelBarcodes() const { return 10; }
  // Security-level counts of the generation's own layout and the previous one's.
  virtual int GetThisMaxSalesSecurity() const;
  virtual int GetThisMaxManagerSecurity() const;
  virtual int GetLastMaxSalesSecurity() const;
  virtual int GetLastMaxManagerSecurity() const;

  // The nutrient editor's definitions from the object's and back (00400 on;
  // nothing before).
  virtual void CopyNutriToEditor(std::vector<sysdata::EDITOR_NUTRIENT>& editor) const;
  virtual void CopyNutriFromEditor(const std::vector<sysdata::EDITOR_NUTRIENT>& editor);

  // No host link for these kinds in the block-file generations.
  int OnHostCarcassReceiveAll(CHComms* comms, const char* path) override;
  int OnHostCarcassSendAll(CHComms* comms, const char* path) override;
  int OnHostNutriReceiveAll(CHComms* comms, const char* path) override;
  int OnHostNutriSendAll(CHComms* comms, const char* path) override;
  int OnHostEmailAlertReceiveAll(CHComms* comms, const char* path) override;
  int OnHostEmailAlertSendAll(CHComms* comms, const char* path) override;

  // What is done with the data from here on is not the block reads' own:
  // the origins they saw are looked at again; nor a pass's in memory: the
  // carcass lists no longer stand as known (ListsAsTaken).
  sysdata::SYSTEM_DATA& Data()
  {
    m_heldOrigins.Forget();
    m_listsAsTaken = 0;
    return m_data;
  }
  const sysdata::SYSTEM_DATA& Data() const { return m_data; }
  // The data a pass in memory hands on: the next generation's load takes
  // them over, and this object is dropped after the pass.
  sysdata::SYSTEM_DATA& DataToHandOn()
  {
    m_heldOrigins.Forget();
    return m_data;
  }
  // The lists that stand as a pass in memory left them, each as a read of
  // what it writes gives it: the carcass lists, a bit per list type (each
  // named entry at its number, no empty place after the last), and above
  // them the traceability records. Any hold of the data that may change
  // them drops the bits.
  unsigned ListsAsTaken() const { return m_listsAsTaken; }
  void SetListsAsTaken(unsigned lists) { m_listsAsTaken = lists; }
  // What the loads and the last save could not hold, for the user.
  const sysdata::SystemNotes& Notes() const { return m_notes; }
  void ResetSaveReport() override;
  std::string SaveReport() const override;

protected:
  // The block-file save of every file kind: the file type letter written
  // (0: the one set), the product name set for carcass-only and nutrient files.
  int SaveBlockFile(const char* path, CGradProgressCtrl* progress, int downgrade, BYTE fileType);
  // A carcass-only or nutrient file: written by this object alone, when the
  // generation written is firstGeneration or later (else 0, nothing written,
  // RefuseKindNotInTarget).
  int SaveFileOfItsOwn(const char* path, CGradProgressCtrl* progress, int downgrade, BYTE fileType,
                       int firstGeneration);
  // Leaves the converter's "the generation written cannot hold this kind" error.
  void RefuseKindNotInTarget();
  // The read of a block of length bytes at data (convert: of the generation
  // before), the generation's added fields started at the first such block.
  sysdata::BlockRead BlockReader(const BYTE* data, std::size_t length, bool convert);
  sysdata::BlockWrite Writer(sysdata::SystemNotes& notes);
  sysdata::SystemNotes& LoadNotes() { return m_notes; }
  sysdata::SystemNotes& SaveNotes() { return m_saveNotes; }
  // Tells the user, once, what the loads and the save could not hold (and
  // what other families report), after a save with result saved.
  void TellSaveReport(int saved, const std::string& others = {});

private:
  // Fields a generation adds start from their fixed values when the object
  // first meets a block of the generation before.
  void StartUpgrade(int readGeneration);

  sysdata::SYSTEM_DATA m_data;
  sysdata::SystemNotes m_notes;     // of the loads
  sysdata::SystemNotes m_saveNotes; // of the last save
  bool m_upgradeStarted = false;
  sysdata::HeldReferenceNumbers m_heldOrigins;
  unsigned m_listsAsTaken = 0;
  // The other families that write into the system file being saved.
  std::array<CHostbase*, 3> m_embedded{};
};

#define TZ_DECLARE_SIS_CLASS(class_name, base_class_name)                                              \
  class TZ418CNV_EXPORT class_name : public base_class_name {                                          \
    TZ_DECLARE_DYNCREATE(class_name)                                                                   \
                                                                                                       \
  public:                                                                                              \
    class_name();                                                                                      \
    int Generation() const override;                                                                   \
  };

TZ_DECLARE_SIS_CLASS(CSIS_00003, CSIS_00002)
TZ_DECLARE_SIS_CLASS(CSIS_00004, CSIS_00003)
TZ_DECLARE_SIS_CLASS(CSIS_00005, CSIS_00004)
TZ_DECLARE_SIS_CLASS(CSIS_00006, CSIS_00005)
TZ_DECLARE_SIS_CLASS(CSIS_00300, CSIS_00006)
TZ_DECLARE_SIS_CLASS(CSIS_00310, CSIS_00300)
TZ_DECLARE_SIS_CLASS(CSIS_00320, CSIS_00310)
TZ_DECLARE_SIS_CLASS(CSIS_00330, CSIS_00320)
TZ_DECLARE_SIS_CLASS(CSIS_00340, CSIS_00330)
TZ_DECLARE_SIS_CLASS(CSIS_00350, CSIS_00340)
TZ_DECLARE_SIS_CLASS(CSIS_00400, CSIS_00350)
