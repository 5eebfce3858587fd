#include "RunState.h"

QString gChkErr = QStringLiteral("N");
