// The label-format family (data kind 'F'): one class per data generation,
// CFMT_00001 to CFMT_P7100, each derived from the one before and created by
// class name. The object a converter owns holds the formats of one file in
// its bucket, keyed by format number, and reads and writes them in the
// storage of the converter's generation:
//   CFMT_00001 .. CFMT_00400  block files, block 'B' (JR8845 files: '9', ':')
//   CFMT_P4000 .. CFMT_P5200  database table "Label Format Data", host table 29
//   CFMT_P7000, CFMT_P7100    the LabelFile section of an XML data file, table 29
// What a generation changes is data (FormatRules.h); the block classes only
// name their generation. Saves write from copies: the bucket stays as it was.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/Hostbase.h"
#include "convert/label/FormatBucket.h"
#include "convert/label/FormatLayouts.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CFCRecordset;
class CGradProgressCtrl;
struct CRect;

namespace gensteps {
struct StepContext;
template <class Values>
class RunningSteps;
}

namespace reclayout {
class BlockCursor;
}

class TZ418CNV_EXPORT CFMT_00001 : public CHostbase {
  TZ_DECLARE_DYNCREATE(CFMT_00001)

public:
  CFMT_00001();
  ~CFMT_00001() override;

  int Generation() const override;

  // The bucket operations the designer and the file manager use without a
  // family object (FormatBucket.h).
  static void AddToBucket(FormatBucket& bucket, const CLabelFormat* format, bool keepOrder);
  static void RemoveBucketObjects(FormatBucket& bucket);
  static void CopyHeader(CLabel* to, const CLabel* from);
  static void AdjustForLabelErrors(FormatBucket* bucket);

  // Writes the bucket's 'B' blocks (SendDataBlock): formats numbered below
  // the generation's limit, in ascending number, as the block writer form
  // of the converter's generation says (FormatRules.h).
  virtual void DownLoadFormat();
  // The bucket, its logo fields numbered as the editors number the
  // nutrition panels (253, 252). The family keeps the labels.
  virtual FormatBucket* GetFormatBucket();
  // Copies of the editor's labels replace the family's of their numbers,
  // after the repairs of AdjustForLabelErrors on the editor's bucket; the
  // copies take the generation's panel numbers and are filled with blank
  // fields to GetNumberOfLabelFields. From 00400 on the bucket is then the
  // editor's: the built-in nutrition formats follow it into a block file
  // only when it holds formats of their numbers.
  virtual void FillFormatBucket(FormatBucket* bucket);
  // The rows of a database file (from P4000; nothing here).
  virtual void SaveLBLDataToFile(CFCRecordset& rows, BYTE byteOrder);
  // 26 up to 00320, 50 from 00330.
  virtual int GetNumberOfLabelFields() const;
  // The block file: 1 written; 0 when it could not be written, the framing
  // refused a format or the user cancelled (the file at path then as it was).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;

  void SendDataBlock() override;
  bool LoadQSeriesBlock(const QSeriesBlock& block) override;

  // Needs no other family (a pass in the middle of a road holds it alone).
  bool PassNeeds(FamilySlot) const override { return false; }
  // A pass between two block generations hands the formats on as they
  // stand when it is of the form that gave them (CHostbase::StepBlockPass).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;
  // A block file's formats: its field records in the layout of the
  // generation written, the writer form's, when no step changes a field.
  std::string PassFormOf(int written, bool saving) const override;
  bool TakeDataAsTheyStand(CHostbase& before) override;
  // The pass's formats as the save of before's block file and this
  // family's read of it would make them, without the file; false (nothing
  // changed) where only the file can tell.
  bool ProjectBlocksOf(CHostbase& before, bool convert);

  // A 'B' block of the family's generation or of the one before (convert):
  // the header and at most GetNumberOfLabelFields fields, none beyond the
  // block's length. False, and nothing changed, for a block shorter than
  // its header.
  bool LoadQSeriesFormats(const BYTE* data, std::size_t length, bool convert);
  bool FetchQSeriesFormats(const BYTE* data, std::size_t length, bool convert);
  // The header (a width above 597 read as 597) and one field record at
  // the cursor; false, and nothing read, when the block ends first.
  static bool LoadQSeriesLabelHeader(reclayout::BlockCursor& cursor, CLabel& label);
  static bool LoadQSeriesLabelFields(reclayout::BlockCursor& cursor, CField& field);
  // What a format block's read does with its header and each field.
  static void TakeBlockHeader(const labelfmt::FORMAT_RECORD& header, CLabel& label);
  // Sets the label's place as a read does; the bounds its fields must keep to.
  static CRect StartBlockLabel(CLabel& label);
  // steps: the field steps that run in context, chosen once for the block's
  // many fields.
  static void TakeBlockField(CLabel& label, labelfmt::FORMAT_FIELD values,
                             const gensteps::RunningSteps<labelfmt::FORMAT_FIELD>& steps,
                             const gensteps::StepContext& context, const CRect& bounds);

  // JR8845 format files: a header block starts a format, which is stored
  // after its 16th field block or at the next header. False for a block
  // shorter than its fields, or a field block before any header.
  bool ConvertJR8845FormatMessages(const BYTE* data, std::size_t length);
  bool ConvertJR8845FormatFields(const BYTE* data, std::size_t length);
  static BYTE JR8845UsageToVeldra(BYTE usage);
  static void JR8845CoOrdsToVeldra(CField& field);
  static BYTE JR8845FormatNumberToRotation(WORD number);

  // The block writer's parts, into the block that is open.
  void SendLabelFormatHeader(const labelfmt::FORMAT_RECORD& header);
  void SendAField(const labelfmt::FORMAT_FIELD& field);
  // A field as SendAField writes it.
  static labelfmt::FORMAT_FIELD FieldAsSent(const labelfmt::FORMAT_FIELD& field);
  void SendBlankFields(int count);
  // Appends blank fields until there are count.
  static void PadFields(std::vector<CField>& fields, int count);
  // See labelfmt::FilterForHN.
  static bool FilterForHN(BYTE& number, int action);

  FormatBucket& Formats() { return m_FormatBucket; }
  const FormatBucket& Formats() const { return m_FormatBucket; }
  bool IsBucketFromEditor() const { return m_bBucketFromEditor != 0; }

protected:
  // Stores a label under its number, destroying a different label held there.
  CLabel& Store(std::unique_ptr<CLabel> label);
  // The converter's largest format number (maxLabelFormats).
  int MaxLabelFormats() const;
  // The label's fields as the generation written holds them: at most
  // mostFields (0: all), the write steps applied to the first stepFields
  // (0: all) of them.
  std::vector<labelfmt::FORMAT_FIELD> FieldsToWrite(const CLabel& label, int mostFields, int stepFields) const;
  // The same with the steps that run in the save's context, chosen once for many labels.
  std::vector<labelfmt::FORMAT_FIELD> FieldsToWrite(const CLabel& label, int mostFields, int stepFields,
                                                    const gensteps::RunningSteps<labelfmt::FORMAT_FIELD>& steps,
                                                    const gensteps::StepContext& context) const;
  // Each format block a save writes, in order: the header, the fields, the
  // count blank fields fill up to, and whether it is a label of the bucket
  // (else a built-in nutrition format).
  using FormatBlockVisit = std::function<void(const labelfmt::FORMAT_RECORD& header,
                                              const std::vector<labelfmt::FORMAT_FIELD>& fields, int fieldCount,
                                              bool fromBucket)>;
  void ForEachFormatBlock(const FormatBlockVisit& visit) const;

private:
  void WriteFormatBlock(const labelfmt::FORMAT_RECORD& header, const std::vector<labelfmt::FORMAT_FIELD>& fields, int fieldCount);
  CLabel* JR8845Label();

  // The JR8845 format being assembled: held here until it is stored, then
  // found in the bucket by its number.
  std::unique_ptr<CLabel> m_pJR8845Label;
  bool m_bJR8845Open = false;
  BYTE m_nJR8845Number = 0;
  BYTE m_nJR8845Legend3 = 0;
  BYTE m_nJR8845Legend2 = 0;
  BYTE m_nJR8845Legend1 = 0;
  short m_nJR8845FieldCount = 0;
  FormatBucket m_FormatBucket;
  int m_bBucketFromEditor = 0;
};

// A block generation that only names itself.
#define TZ_DECLARE_FMT_CLASS(class_name, base_class_name)                                              \
  class TZ418CNV_EXPORT class_name : public base_class_name {                                          \
    TZ_DECLARE_DYNCREATE(class_name)                                                                   \
                                                                                                       \
  public:                                                                                              \
    class_name();                                                                                      \
    int Generation() const override;                                                                   \
  };

TZ_DECLARE_FMT_CLASS(CFMT_00002, CFMT_00001)
TZ_DECLARE_FMT_CLASS(CFMT_00003, CFMT_00002)
TZ_DECLARE_FMT_CLASS(CFMT_00004, CFMT_00003)
TZ_DECLARE_FMT_CLASS(CFMT_00005, CFMT_00004)
TZ_DECLARE_FMT_CLASS(CFMT_00006, CFMT_00005)
TZ_DECLARE_FMT_CLASS(CFMT_00300, CFMT_00006)
TZ_DECLARE_FMT_CLASS(CFMT_00310, CFMT_00300)
TZ_DECLARE_FMT_CLASS(CFMT_00320, CFMT_00310)
TZ_DECLARE_FMT_CLASS(CFMT_00330, CFMT_00320)
TZ_DECLARE_FMT_CLASS(CFMT_00340, CFMT_00330)
TZ_DECLARE_FMT_CLASS(CFMT_00350, CFMT_00340)
TZ_DECLARE_FMT_CLASS(CFMT_00400, CFMT_00350)
