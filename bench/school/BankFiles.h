#pragma once
// Processed payment files of both banks for a made-up school, with the older history rows they
// stand for (bank columns NULL, as a database brought from an older version has them): what the
// first print of the bank-collected list back-fills.
#include <QByteArray>
#include <QString>

struct sqlite3;

namespace bench {

struct BankFilesSize {
    int students = 2000;     // students "S00001" on, in turn
    int files = 2500;        // alternately Velmont (working days) and Ovra, from 2022-01-03 on
    int linesPerFile = 48;
};

// Runs sql on db; false, with the error and the statement's start on stderr, when it fails.
bool Exec(sqlite3* db, const QByteArray& sql);

// Writes the files into the two banks' processed folders and one history row per line into db
// (inside one transaction of its own), and the banks' CorpBankSetting rows when missing.
// *lastDay is the last file's day ("YYYYMMDD"). False when a statement or file fails.
bool MakeProcessedBankFiles(sqlite3* db, const QString& velmontDir, const QString& ovraDir,
                            const BankFilesSize& size, QString* lastDay);

}  // namespace bench
