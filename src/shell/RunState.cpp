/*
 * Defines the state that the program's windows and helpers share: database handles, the signed-in
 * user, folders, code lists, and the values one window leaves for another. Nothing here locks or
 * resets these values, so whoever opens a window must set the ones it reads beforehand, as
 * DispatchProgram does with gCurrentProgId, gRptTitle and gRptID.
 */
#include "RunState.h"

namespace {
// A fresh list of the 1-based convention: only the empty entry 0.
QStringList emptyList() { return QStringList{QString()}; }
}

// Null until a connection is made. The second connection and statement serve reads inside a save,
// so that they see the save's own transaction.
SQLHENV gOdbcEnv = nullptr;
SQLHDBC gDbc1 = nullptr;
SQLHSTMT gStmt1 = nullptr;
SQLHDBC gDbc2 = nullptr;
SQLHSTMT gStmt2 = nullptr;
QString gExecStatus;
QString gOdbcErrMsg;
QString gDbConnInfo;
QString gDbPath;
QString gChkErr = QStringLiteral("N");

QString gUserID;
// Entry 0 is a filler here and in the other lists made by emptyList: a fresh list has size 1, and
// the first real entry goes to index 1.
QStringList gUserRights = emptyList();
QString gRegionCode;
bool gNewProgRegistered = false;

QString gCorpNo;
QString gMrchNo;
QString gCorpNameChi;
QString gLoginUnifNo;

QString gStudUploadDir, gFeeUploadDir;
QString gStudDownloadDir, gAuthDownloadDir, gPayDownloadDir;
QString gRptTemplateDir, gRptOutputDir;
QString gServerAddr;
QString gSrvPdfDir, gPdfDir;
QString gSrvUpdateDir, gUpdServerDir, gUpdLocalDir, gUpdNewDir;
QString gSrvVelmontDir, gVelmontPayDir, gVelmontDoneDir;
QString gSrvOvraDir, gOvraPayDir, gOvraDoneDir;

// Lists declared together are read side by side, so entries must be added to and cleared from all
// of them at once to keep their indexes in step.
QStringList gProgType = emptyList(), gProgID = emptyList(), gProgDesc = emptyList();
QStringList gCodeClassType = emptyList(), gCodeClassTypeDesc = emptyList();
QStringList gCodeClassGrd = emptyList(), gCodeClassGrdDesc = emptyList();
QStringList gCodeSexType = emptyList(), gCodeSexTypeDesc = emptyList();
QStringList gCodeFeeCode = emptyList(), gCodeFeePerdType = emptyList();
QStringList gCodeBankNo = emptyList(), gCodeBankNick = emptyList();
QStringList gFeeYmList = emptyList(), gFeeYmDisp = emptyList();
QString gPrevBalFeeCode, gPrevBalFeeDesc;
QString gOnSiteReceCode, gOnSiteReceDesc;

QString gPickDate;
QString gPickStudNo;
QString gStudPickWhere;
bool gStudPickAutoQuery = false;
QString gPickClassNo;
QString gClassPickWhere;
QString gPickUserID;
QString gEndStudNo, gEndStudName;
bool gStudEndDone = false, gStudRebackDone = false;
QString gChnFeeYm, gChnClassNo;
QString gPrintFeeYm;
QStringList gCombFeeCode = emptyList(), gCombFeeDesc = emptyList();
QString gCombListSeq;
QString gFeeReceiveCaller;
bool gAutoTransfer = false;
QString gRptTitle, gRptID;

QString gCurrentProgId, gCurrentProgTitle;
QList<QStringList> gDetailData;
short gDetailCols = 0;
int gDetailRows = 0;
short gLookupCol = 0;
QList<QStringList> gLookupData;
short gLookupCols = 0;
int gLookupRows = 0;
QStringList gTemplateMarkers = emptyList();
// Unlike the lists above, the column descriptions start with no entry at all, so not even index 0
// may be read before they are filled.
QStringList gColName, gColCaption;
QList<short> gColLength;
QList<bool> gColRequired;
QStringList gColType;
QList<bool> gColStored, gColReadOnly, gColVisible;
QStringList gColSelectExpr;
QList<bool> gColNoPastDate;
QStringList gColLookupTable;
QList<QStringList> gColLookupCols;
QStringList gColLookupCond, gColCheckExpr;
QList<bool> gColClearRow;
QList<QStringList> gColFillFields;
QList<QStringList> gColFillExprs;
QList<QList<bool>> gColFillFlags;

bool gAltBrandPic = false;
bool gHasOvraCode = false;
short gRetryCount = 0;
