#pragma once
// Run-time state shared by the windows for the whole run.
// Lists loaded from tables follow one convention: entry 0 exists and stays empty, entries
// 1..n hold the rows, so UBound(list) is the count.
#include <QList>
#include <QString>
#include <QStringList>
#include <sqltypes.h>

// Upper bound of a list of the 1-based convention (0 for an empty list).
template <typename L>
inline int UBound(const L& list) { return list.isEmpty() ? 0 : int(list.size()) - 1; }

// ---- Data access ----------------------------------------------------------------------
extern SQLHENV gOdbcEnv;                 // environment of the connection pairs
extern SQLHDBC gDbc1;                    // pair 1: read loops
extern SQLHSTMT gStmt1;
extern SQLHDBC gDbc2;                    // pair 2: single values, every write
extern SQLHSTMT gStmt2;
extern QString gExecStatus;              // "successful" / "data not found"
extern QString gOdbcErrMsg;              // driver message of the last failed call
extern QString gDbConnInfo;              // database location ("(LOCAL)" completed)
extern QString gDbPath;                  // the database file: gDbConnInfo before its first ";"
// Validation flag: "Y" when a check failed; callers set "N" before a series of checks.
extern QString gChkErr;

// ---- User and login -------------------------------------------------------------------
extern QString gUserID;                  // logged-in user, upper case
extern QStringList gUserRights;          // rights letters of the program loaded last
extern QString gRegionCode;              // "TWN"
extern bool gNewProgRegistered;          // "QT11010" already has rights rows

// ---- Institution ----------------------------------------------------------------------
extern QString gCorpNo;
extern QString gMrchNo;
extern QString gCorpNameChi;
extern QString gLoginUnifNo;

// ---- Folders and server paths (set by Folders) -----------------------------------------
extern QString gStudUploadDir, gFeeUploadDir;
extern QString gStudDownloadDir, gAuthDownloadDir, gPayDownloadDir;
extern QString gRptTemplateDir, gRptOutputDir;
extern QString gServerAddr;
extern QString gSrvPdfDir, gPdfDir;
extern QString gSrvUpdateDir, gUpdServerDir, gUpdLocalDir, gUpdNewDir;
extern QString gSrvVelmontDir, gVelmontPayDir, gVelmontDoneDir;
extern QString gSrvOvraDir, gOvraPayDir, gOvraDoneDir;

// ---- Lists and reserved codes ---------------------------------------------------------
extern QStringList gProgType, gProgID, gProgDesc;
extern QStringList gCodeClassType, gCodeClassTypeDesc;
extern QStringList gCodeClassGrd, gCodeClassGrdDesc;
extern QStringList gCodeSexType, gCodeSexTypeDesc;
extern QStringList gCodeFeeCode, gCodeFeePerdType;
extern QStringList gCodeBankNo, gCodeBankNick;
extern QStringList gFeeYmList, gFeeYmDisp;
extern QString gPrevBalFeeCode, gPrevBalFeeDesc;
extern QString gOnSiteReceCode, gOnSiteReceDesc;

// ---- Hand-over between windows ----------------------------------------------------------
extern QString gPickDate;                // "YYYYMMDD" or "YYYYMM"; "" = cancelled
extern QString gPickStudNo;
extern QString gStudPickWhere;
extern bool gStudPickAutoQuery;
extern QString gPickClassNo;
extern QString gClassPickWhere;
extern QString gPickUserID;
extern QString gEndStudNo, gEndStudName;
extern bool gStudEndDone, gStudRebackDone;
extern QString gChnFeeYm, gChnClassNo;
extern QString gPrintFeeYm;
extern QStringList gCombFeeCode, gCombFeeDesc;
extern QString gCombListSeq;
extern QString gFeeReceiveCaller;
extern bool gAutoTransfer;
extern QString gRptTitle, gRptID;

// ---- Grid engine -----------------------------------------------------------------------
extern QString gCurrentProgId, gCurrentProgTitle;
extern QList<QStringList> gDetailData;   // [row][col], row 0 and col 0 unused
extern short gDetailCols;
extern int gDetailRows;
extern short gLookupCol;
extern QList<QStringList> gLookupData;
extern short gLookupCols;
extern int gLookupRows;
extern QStringList gTemplateMarkers;     // entries 1..3: "$", "@", "#"
// The column table: parallel lists, entry k describes grid column k (entry 0 unused).
extern QStringList gColName, gColCaption;
extern QList<short> gColLength;
extern QList<bool> gColRequired;
extern QStringList gColType;
extern QList<bool> gColStored, gColReadOnly, gColVisible;
extern QStringList gColSelectExpr;
extern QList<bool> gColNoPastDate;
extern QStringList gColLookupTable;
extern QList<QStringList> gColLookupCols;  // per entry, slots 1..4
extern QStringList gColLookupCond, gColCheckExpr;
extern QList<bool> gColClearRow;
extern QList<QStringList> gColFillFields;  // per entry, slots 1..50
extern QList<QStringList> gColFillExprs;
extern QList<QList<bool>> gColFillFlags;

// ---- Flags and the file channel ---------------------------------------------------------
extern bool gAltBrandPic;
extern bool gHasOvraCode;
extern short gRetryCount;
