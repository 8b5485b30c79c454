// The converter chain: one class per data generation, CConv_00001 to
// CConv_P7700, each derived from the one before. A converter owns one object
// of each data family of its generation, holds the generation's editor
// limits and routes every piece of a data file to the family that owns it:
// blocks of a block file as they are read, and whole database or XML files
// by type letter on load and save.
//
// What differs between generations (limit changes, block routing, which
// family a type letter goes to) is data in EditLimits.cpp and Conv.cpp,
// keyed by the class's chain position; the classes after CConv_00001 only
// name their position and, for P5000 and P5200, create their extra family.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/Generations.h"
#include "convert/framework/NetFileStat.h"
#include "core/store/FileSystem.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CGradProgressCtrl;
class CHostbase;
struct ConvBlockRoute;
struct ConvSaveRoute;
struct LentBlocks;
enum class QSeriesBlockKind : int;

// The family places of a converter, in creation order.
enum class FamilySlot : int { Formats, Logos, Machine, PLU, Wizard, System, Totals, Keyboards, Count };

class TZ418CNV_EXPORT CConv_00001 : public CObject {
  TZ_DECLARE_DYNAMIC(CConv_00001)

public:
  // Data-kind flags (the bits of the type letters); kAllDataKinds selects all.
  static constexpr int kDataKindSystem = 0x01;
  static constexpr int kDataKindPLU = 0x02;
  static constexpr int kDataKindFormats = 0x04;
  static constexpr int kDataKindCarcass = 0x08;
  static constexpr int kDataKindLogos = 0x10;
  static constexpr int kDataKindNutri = 0x20;
  static constexpr int kDataKindEmailAlerts = 0x40;
  static constexpr int kDataKindKeyboards = 0x80;
  static constexpr int kAllDataKinds = 255;
  // Error left when an XML generation is asked to save data it has not.
  static constexpr int kErrorKindNotAllowed = -7;

  CConv_00001(const CRuntimeClass* formats, const CRuntimeClass* logos, const CRuntimeClass* machine,
              const CRuntimeClass* plu, const CRuntimeClass* wizard, const CRuntimeClass* system);
  explicit CConv_00001(const ConvFamilyClasses& classes);
  ~CConv_00001() override;
  CConv_00001(const CConv_00001&) = delete;
  CConv_00001& operator=(const CConv_00001&) = delete;

  // Stores action and flags, sets versionIndex and scaleType of the limits,
  // gives every family the connected-scale version and PostInitialise, then
  // applies the HN- or LK-output limit overrides of the action.
  virtual void Initialise(int versionIndex, DWORD cvnSpecifics, int action, int scaleType, int dataKindFlags);
  // Hands one block of a block file (length bytes of data, as read) to its
  // family (routing table in ConvRoutes.cpp); blocks no row names are
  // ignored, unless the file's kind holds one family's blocks only. False
  // when the block does not belong in the file, the family that takes it has
  // no object in this converter, or the family refused it (too short for its
  // generation: nothing changed), else true.
  virtual bool LoadDataBlock(int scaleType, BYTE letter, BYTE* data, std::size_t length, int blockVersion,
                             int convert);
  // A run of blocks a pass's writer lent instead of writing them, routed and
  // taken as LoadDataBlock routes and takes the blocks; the same answers.
  bool LoadLentBlocks(int scaleType, const LentBlocks& run, int convert);
  // Saves the data of the type letter through its family; non-zero saved.
  virtual int OpenFileToSaveTo(const char* path, BYTE letter, CGradProgressCtrl* progress, int downgrade);
  // Loads a database or XML file of the type letter through its family; 0
  // loaded, else the family's error. Block-file generations answer 0.
  virtual int OpenFileToLoadFrom(const char* path, BYTE letter, CGradProgressCtrl* progress, int downgrade);
  // The routes a whole-file save and load of letter take here, as a text two
  // converters share when they save and load the letter alike; empty unless
  // both routes are the family of slot's alone and the save is allowed.
  std::string FileRoutesForm(BYTE letter, FamilySlot slot) const;
  // The same for a block generation's file of letter: its save's route and
  // the routes of the blocks a load (convert: of the generation before) gives
  // the family of slot; empty unless the save is the family's alone.
  std::string BlockRoutesForm(BYTE letter, FamilySlot slot, bool convert) const;
  // Whether a save of letter here is the whole save of slot's family, and allowed.
  bool SavesWholeFileOf(BYTE letter, FamilySlot slot) const;
  // Whether a load here (convert: of the generation before) of a file of
  // fileLetter gives its blocks of blockLetter to slot's family as kind.
  bool TakesBlocksAs(BYTE fileLetter, BYTE blockLetter, bool convert, FamilySlot slot, QSeriesBlockKind kind) const;
  // What a load of letter sets in the converter itself, besides its families.
  void SetUpLoadOf(BYTE letter);

  // The first family that is or derives from cls; null when none (or cls null).
  CHostbase* FindFamilyObject(const CRuntimeClass* cls) const;
  // The families by their base class names (CPLU_00001, CFMT_00001,
  // CKEY_P5200, CLGO_00001, CMAC_00002, CSIS_00002, CTOT_P5000, CWIZ_00003);
  // null where the generation has none or the class is not registered.
  CHostbase* GetPLUBaseClass() const;
  CHostbase* GetFormatBaseClass() const;
  CHostbase* GetKeyboardBaseClass() const;
  CHostbase* GetLogoBaseClass() const;
  CHostbase* GetMachineBaseClass() const;
  CHostbase* GetSystemBaseClass() const;
  CHostbase* GetTotalsBaseClass() const;
  CHostbase* GetWizardBaseClass() const;
  // The object created in a place of the constructor; null when none.
  CHostbase* GetFamily(FamilySlot slot) const;

  void SetHeaderParamsAll(BYTE letter, int scaleType, int versionIndex);
  void SetOutputParamsAll(char byteOrder, CGradProgressCtrl* progress, int downgrade);
  void StopFileProcessingAll();
  // Every family records its host tables' failures in map (null: nowhere).
  void SetCommsErrorMapAll(CommsErrorMap* map);

  // In creation order; owned by the converter.
  const std::vector<CHostbase*>& Families() const { return m_families; }
  EDIT_LIMITS& Limits() { return m_limits; }
  const EDIT_LIMITS& Limits() const { return m_limits; }
  CFileSystem& FileSystem() { return m_fileSystem; }
  int GetError() const { return m_error; }
  void SetError(int error) { m_error = error; }
  int GetAction() const { return m_action; }
  void SetAction(int action) { m_action = action; }
  int GetDataKindFlags() const { return m_dataKindFlags; }
  void SetDataKindFlags(int flags) { m_dataKindFlags = flags; }
  char GetByteOrder() const { return m_byteOrder; }
  void SetByteOrder(char byteOrder) { m_byteOrder = byteOrder; }
  BYTE GetFileTypeLetter() const { return m_fileTypeLetter; }
  // The data kind of a block file being loaded: which blocks it may hold.
  void SetFileTypeLetter(BYTE letter) { m_fileTypeLetter = letter; }
  void SetConnectedScaleVersion(const std::string& version) { m_connectedScaleVersion = version; }
  const std::string& GetConnectedScaleVersion() const { return m_connectedScaleVersion; }
  int GetChainPosition() const { return m_chainPosition; }
  // The language the converter's XML documents name: the conversion's, or
  // the settings' when it is written.
  std::string DocumentLanguage() const;

protected:
  // For the classes of the chain: their position and their families.
  CConv_00001(int chainPosition, const ConvFamilyClasses& classes);
  // Creates an object of cls (when it is a family class), tells it its owner
  // and appends it to the list.
  void CreateFamily(FamilySlot slot, const CRuntimeClass* cls);

private:
  // The route of a block of letter and the family that takes it (null: no
  // route, the block is ignored); false when the block does not belong in
  // the file or its family has no object here.
  bool RouteBlock(int scaleType, BYTE letter, int convert, const ConvBlockRoute*& route, CHostbase*& family) const;
  // The route of a save of letter that is slot's family's whole save and allowed; else null.
  const ConvSaveRoute* WholeSaveRoute(BYTE letter, FamilySlot slot) const;

  EDIT_LIMITS m_limits{};
  std::shared_ptr<CDocumentLanguage> m_documentLanguage;
  CFileSystem m_fileSystem;
  std::vector<std::unique_ptr<CHostbase>> m_owned;
  std::vector<CHostbase*> m_families;
  std::array<CHostbase*, static_cast<int>(FamilySlot::Count)> m_slots{};
  int m_error = 0;
  int m_action = -1;
  int m_dataKindFlags = -1;
  char m_byteOrder = 'N';
  BYTE m_fileTypeLetter = 0xFF;
  std::string m_connectedScaleVersion;
  int m_chainPosition = kConv00001;
};

// A class of the chain after CConv_00001. Its public constructor takes the
// family classes of its generation (six; P5000 adds totals, P5200 and later
// add keyboards too); the protected one serves the classes derived from it.
#define TZ_DECLARE_CONV_CLASS(class_name, base_class_name, ...)                                        \
  class TZ418CNV_EXPORT class_name : public base_class_name {                                          \
    TZ_DECLARE_DYNAMIC(class_name)                                                                     \
  public:                                                                                              \
    class_name(__VA_ARGS__);                                                                           \
    explicit class_name(const ConvFamilyClasses& classes);                                             \
                                                                                                       \
  protected:                                                                                           \
    class_name(int chainPosition, const ConvFamilyClasses& classes);                                   \
  };

#define TZ_CONV_SIX_CLASSES                                                                            \
  const CRuntimeClass *formats, const CRuntimeClass *logos, const CRuntimeClass *machine,               \
    const CRuntimeClass *plu, const CRuntimeClass *wizard, const CRuntimeClass *system
#define TZ_CONV_SEVEN_CLASSES TZ_CONV_SIX_CLASSES, const CRuntimeClass *totals
#define TZ_CONV_EIGHT_CLASSES TZ_CONV_SEVEN_CLASSES, const CRuntimeClass *keyboards

TZ_DECLARE_CONV_CLASS(CConv_00002, CConv_00001, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00003, CConv_00002, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00004, CConv_00003, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00005, CConv_00004, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00006, CConv_00005, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00300, CConv_00006, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00310, CConv_00300, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00320, CConv_00310, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00330, CConv_00320, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00340, CConv_00330, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00350, CConv_00340, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_00400, CConv_00350, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P4000, CConv_00400, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P4100, CConv_P4000, TZ_CONV_SIX_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P5000, CConv_P4100, TZ_CONV_SEVEN_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P5200, CConv_P5000, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P5300, CConv_P5200, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P6000, CConv_P5300, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P6100, CConv_P6000, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P6200, CConv_P6100, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P6400, CConv_P6200, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P7000, CConv_P6400, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P7200, CConv_P7000, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P7300, CConv_P7200, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P7400, CConv_P7300, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P7500, CConv_P7400, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P7501, CConv_P7500, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P7600, CConv_P7501, TZ_CONV_EIGHT_CLASSES)
TZ_DECLARE_CONV_CLASS(CConv_P7700, CConv_P7600, TZ_CONV_EIGHT_CLASSES)
