#pragma once
// The menus of the class windows over their toolbar actions: 檔案 (離開), 資料 (the data keys,
// then a line and 清畫面), 輔助說明.
#include <QStringList>

class MaintenanceActions;

void BuildClassWindowMenus(MaintenanceActions* actions, const QStringList& dataKeys);
