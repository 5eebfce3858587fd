/*
 * Brings stored data into the state the program expects at login, and finds out whether the second
 * bank is in use. The data steps mostly count first and write only when something needs changing,
 * so repeating them at the next login does little more than read. DetectSecondBank writes nothing
 * to the database and leaves its result in gHasOvraCode.
 */
#include "LoginPrep.h"

#include "Folders.h"
#include "RunState.h"
#include "Settings.h"
#include "basComFunc.h"
#include "basDate.h"
#include "basOdbc.h"

#include <QFileInfo>

namespace {
// Text that is not a number, such as the empty text, counts as 0.
double CountOf(const QString& sql) { return FetchSingleValue(sql).toDouble(); }
}  // namespace

QString BrandPicturePath(const QString& file)
{
    const QString path = InstallPath(FolderName::Partner + QLatin1Char('/') + file);
    // A folder of that name does not count as a picture.
    return QFileInfo(path).isFile() ? path : QString();
}

void NormaliseBankSettings(const std::function<void(const QString&)>& registerForAdmin)
{
    if (CountOf(QStringLiteral("Select Count(*) From CorpBankSetting Where AMT_ST = 1")) > 0)
        ExecWrite(QStringLiteral("Update CorpBankSetting Set AMT_ST = 0 Where AMT_ST = 1"));
    // Without a row for bank 700 the maximum is null and reads as 0, so the update runs but
    // matches nothing.
    if (CountOf(QStringLiteral("Select Max(CORP_AMT) From CorpBankSetting Where BANK_NO = '700'")) != 15)
        ExecWrite(QStringLiteral("Update CorpBankSetting Set CORP_AMT = 15 Where BANK_NO = '700'"));
    bool ok = true;
    const QString n = FetchSingleValue(QStringLiteral("Select Count(*) From CodeFee Where FEE_CODE = '00A'"), &ok);
    // A failed count is no reason to insert a second row.
    if (ok && n.toDouble() <= 0) {
        // Date and time are read once, so the entry and modify stamps of the new row are
        // identical.
        const QString date = CurrentDateText();
        const QString time = CurrentTimeText();
        ExecWrite(QStringLiteral("Insert Into CodeFee (FEE_CODE, FEE_DESC, PERD_TYPE, REMK, ENTRY_ID, ENTRY_DATE, "
                                 "ENTRY_TIME, MODIFY_ID, MODIFY_DATE, MODIFY_TIME) Values (") +
                  QStringList{SqlLiteral(QStringLiteral("00A")), SqlLiteral(QStringLiteral("取消前期餘額")),
                              SqlLiteral(QStringLiteral("1")), SqlLiteral(QString()), SqlLiteral(QStringLiteral("Admin")),
                              SqlLiteral(date), SqlLiteral(time), SqlLiteral(QStringLiteral("Admin")), SqlLiteral(date),
                              SqlLiteral(time)}
                      .join(QStringLiteral(", ")) +
                  QStringLiteral(")"));
    }
    // An empty function skips the registration; testing it first matters because calling an empty
    // std::function throws.
    if (registerForAdmin)
        for (const char* id : {"ClassAutoAdd", "Report_17", "Report_18", "FeeReceiveClass"})
            registerForAdmin(QString::fromLatin1(id));
}

void DetectSecondBank()
{
    gHasOvraCode = CountOf(QStringLiteral("Select Count(*) From CorpBankSetting Where BANK_NO = ") +
                           SqlLiteral(ReadSetting(QStringLiteral("OvraBankNo"))) +
                           QStringLiteral(" And CORP_CODE <> '' And CORP_CODE Is Not Null")) > 0;
}

void CloseExpiredClasses()
{
    // A class saved without an end date holds the empty text: it has no end and stays open.
    const QString open =
        QStringLiteral(" Where END_YN <> 'Y' And END_DATE Is Not Null And trim(END_DATE) <> '' And END_DATE < ");
    // The count and the update share the same condition text. The comparison is strict, so a class
    // whose END_DATE is today stays open through that day.
    if (CountOf(QStringLiteral("Select Count(*) From ClassMaster") + open + SqlLiteral(CurrentDateText())) <= 0)
        return;
    ExecWrite(QStringLiteral("Update ClassMaster Set END_YN = 'Y', MODIFY_DATE = ") + SqlLiteral(CurrentDateText()) +
              QStringLiteral(", MODIFY_TIME = ") + SqlLiteral(CurrentTimeText()) + open + SqlLiteral(CurrentDateText()));
}
