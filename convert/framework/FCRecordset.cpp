// The row of a database data file's table (see FCRecordset.h).
#include "convert/framework/FCRecordset.h"

#include "core/HComms.h"
#include "platform/dao/DaoTableDef.h"

TZ_IMPLEMENT_DYNAMIC(CFCRecordset, CMTDaoRecordset)

CFCRecordset::CFCRecordset(CDaoDatabase* pDatabase) : CMTDaoRecordset(pDatabase)
{
  m_nFields = kFieldsWithData2;
  m_nDefaultType = dbOpenDynaset;
}

CFCRecordset::~CFCRecordset() = default;

void CFCRecordset::CreateMessageTableFields(CDaoTableDef&, const char*, bool) {}

void CFCRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
  CMTDaoRecordset::Open(pTableDef, nOpenType, nOptions);
}

void CFCRecordset::DoFieldExchange(CDaoFieldExchange*) {}

void CFCRecordset::SetRecordHeader(short, short, char, short) {}

void CFCRecordset::SetHeaderFromReply(CHComms*, long) {}
