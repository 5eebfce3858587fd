#pragma once
// Lists loaded from the database into the run-time lists (entry 0 empty, 1..n the rows).
// Each call replaces the whole list.
#include <QList>
#include <QString>
#include <QStringList>

// The programs gUserID has any right for: gProgType, gProgID, gProgDesc, in catalogue order.
void LoadUserPrograms();
// PROG_DESC of the first listed program with that id (trimmed, any letter case); "" when none.
QString ProgramDescOf(const QString& progId);

// Distinct FEE_YM of a table, newest first: gFeeYmList ("YYYYMM") and gFeeYmDisp ("113/05").
// tableName is a fixed identifier chosen by the caller ("FeeReceive", "FeeResult",
// "FeeReceiveUpdate"); anything but a plain name loads nothing.
void LoadFeeMonths(const QString& tableName);

void LoadFeeCodeList();        // gCodeFeeCode, gCodeFeePerdType
void LoadBankCodeList();       // gCodeBankNo, gCodeBankNick
void LoadSexCodeList();        // gCodeSexType, gCodeSexTypeDesc
void LoadGradeCodeList();      // gCodeClassGrd, gCodeClassGrdDesc
void LoadClassTypeCodeList();  // gCodeClassType, gCodeClassTypeDesc

// gCorpNo, gMrchNo, gCorpNameChi from the first CorpMaster row ("" when none), on pair 2.
void LoadInstitutionGlobals();

// The saved common remarks of a program, for every user: sequence numbers and texts.
void LoadSavedRemarks(const QString& progId, QList<int>& seqs, QStringList& texts);
