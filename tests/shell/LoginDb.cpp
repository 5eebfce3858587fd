/*
 * Prepares the database for login-time tests and offers helpers to change it, read it and make
 * chosen statements fail. With the schema catalog built in, SetUp creates the full school database
 * from it; otherwise LoginTestTables supplies a reduced set of tables. Either way the database is
 * open and the recorder empty when a test body starts.
 */
#include "LoginDb.h"

#if DOVURA_HAVE_SCHEMA
#include "SchemaCatalog.h"
#endif

void LoginDb::SetUp()
{
    // Has to come first: it sets root, from which dbFile() and the path of Connect.txt are made.
    InstallFixture::SetUp();
#if DOVURA_HAVE_SCHEMA
    // The whole school database as the schema describes it, start-time additions included.
    QString error;
    ASSERT_TRUE(schema::CreateSchoolDatabase(dbFile(), true, &error)) << error.toStdString();
    writeConnect("APP.PATH=(LOCAL)\r\n");
    ASSERT_TRUE(OpenDatabase()) << rec.texts().join(u'|').toStdString();
    rec.clear();
#else
    openWith(LoginTestTables());
#endif
}

void LoginDb::exec(const QString& sql)
{
    ASSERT_TRUE(ExecWrite(sql)) << sql.toStdString() << " " << gOdbcErrMsg.toStdString();
}

QString LoginDb::fetch(const QString& sql) { return FetchSingleValue(sql); }

// The trigger aborts a matching statement before its row is changed, and SQLite undoes what that
// statement had already done. With "CodeFee", "INSERT" and "NEW.FEE_CODE = '01'", adding code 01
// fails while 02 still goes in. The name is returned so that a test can drop the trigger and let
// the statement through again.
QString LoginDb::failOn(const QString& table, const QString& event, const QString& when)
{
    // Counts across the whole test run, so several triggers in one database never share a name.
    static int n = 0;
    const QString name = QStringLiteral("refuse_%1").arg(++n);
    // The four-argument arg() fills all places in one pass, so a %1 inside the condition is left
    // as it stands.
    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
             .arg(name, event, table, when));
    return name;
}

QStringList LoginTestTables()
{
    const QString T = QStringLiteral(" TEXT COLLATE NOCASE");
    // Ends with the closing bracket of CREATE TABLE, so a table without these columns has to add
    // its own.
    const QString audit = QStringLiteral(", ENTRY_ID") + T + ", ENTRY_DATE" + T + ", ENTRY_TIME" + T + ", MODIFY_ID" + T +
                          ", MODIFY_DATE" + T + ", MODIFY_TIME" + T + ")";
    QStringList out;
    auto table = [&](const QString& name, const QString& cols, bool withAudit = true) {
        out << "CREATE TABLE " + name + " (" + cols + (withAudit ? audit : QStringLiteral(")"));
    };
    table("CorpMaster", "CORP_NO" + T + ", UNIF_NO" + T + ", CORP_NAME_CHI" + T + ", MRCH_NO" + T);
    table("CorpBankSetting", "CORP_NO" + T + ", BANK_NO" + T + ", AMT_ST NUMERIC, AMT_END NUMERIC, CORP_CODE" + T +
                                 ", BANK_CODE" + T + ", STUD_AMT NUMERIC, CORP_AMT NUMERIC, REMK" + T);
    table("CodeFee", "FEE_CODE" + T + ", FEE_DESC" + T + ", PERD_TYPE" + T + ", REMK" + T);
    table("CodeReceive", "RECE_CODE" + T + ", RECE_DESC" + T + ", REMK" + T);
    table("CodeBank", "BANK_NO" + T + ", BANK_TRNS_NO" + T + ", BANK_NAME" + T + ", BANK_NICK" + T + ", REMK" + T);
    table("ClassMaster", "CLASS_NO" + T + ", CLASS_NAME" + T + ", END_DATE" + T + ", END_YN" + T);
    table("UserMaster", "USER_ID" + T + ", USER_NAME" + T + ", USER_PSWD" + T + ", ACTV_YN" + T + ", REMK" + T);
    table("UserProgFunc", "USER_ID" + T + ", PROG_ID" + T + ", FUNC_ID" + T + ", REMK" + T);
    // Passing false leaves out the six entry and modify columns.
    table("ProgMaster", "PROG_TYPE" + T + ", DATA_SEQ NUMERIC, PROG_ID" + T + ", PROG_DESC" + T, false);
    table("VersionUpdate", "VERUP_ID" + T + ", MAIN_PROG" + T + ", VERUP_DATE" + T + ", VERUP_YN" + T + ", REMK" + T);
    table("FixRecord", "FIX_CODE" + T + ", FIX_YN" + T + ", UNIF_NO" + T + ", BANK_NO" + T + ", CORP_CODE" + T +
                           ", BANK_CODE" + T + ", STUD_AMT NUMERIC, CORP_AMT NUMERIC, REMK" + T);
    table("FeeResult", "FEE_YM" + T + ", CLASS_NO" + T + ", STUD_NO" + T + ", FEE_CODE" + T +
                           ", ORI_FEE_AMT NUMERIC, ADJ_AMT NUMERIC, FEE_AMT NUMERIC, ADJ_CODE" + T + ", UPLOAD_DATE" + T +
                           ", UPLOAD_FILE" + T + ", REMK" + T + ", LAST_YM" + T);
    table("FeeReceive", "STUD_NO" + T + ", FEE_YM" + T + ", CLASS_NO" + T + ", RECE_DATE" + T + ", RECE_CODE" + T +
                            ", RECE_AMT NUMERIC, ORI_RECE_AMT NUMERIC, REMK" + T + ", RECE_NO" + T);
    table("FeeReceiveHistory", "RECE_NO" + T + ", CORP_AMT NUMERIC");
    table("QTM00", "BRANCH" + T, false);
    return out;
}
