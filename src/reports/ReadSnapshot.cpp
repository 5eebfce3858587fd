/*
 * Brackets reads on pair 1 between BEGIN and COMMIT; COMMIT is sent only when BEGIN succeeded.
 */
#include "ReadSnapshot.h"

#include "basOdbc.h"

#include <QString>

namespace reports {

ReadSnapshot::ReadSnapshot() : ok_(ExecSql(gDbc1, gStmt1, QStringLiteral("BEGIN")))
{
    CloseCursor(gStmt1);
}

ReadSnapshot::~ReadSnapshot()
{
    if (ok_) {
        ExecSql(gDbc1, gStmt1, QStringLiteral("COMMIT"));
        CloseCursor(gStmt1);
    }
}

}  // namespace reports
