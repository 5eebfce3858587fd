/*
 * Holds the program's single column table and the template markers, resizes the table one column
 * at a time and finds fields by name.
 */
#include "ColumnTable.h"

#include "basComFunc.h"

ColumnTableData ColumnTable;
QStringList gTemplateMarkers{QString(), "$", "@", "#"};

void AddGridColumn(int n)
{
    ColumnTable.resize(n);
    if (n > 0) {
        GridColumn& c = ColumnTable[n];
        c.type = "T";
        c.stored = true;
        c.readOnly = false;
        c.visible = true;
        c.noPastDate = false;
    }
}

int FieldIndex(const QString& fieldName)
{
    const QString want = TrimText(fieldName);
    // Should two entries share a name, the first one wins.
    for (int k = 1; k <= ColumnTable.count(); ++k)
        if (TrimText(ColumnTable[k].name) == want)
            return k;
    return 0;
}

void SetDefaultTemplateMarkers()
{
    gTemplateMarkers = QStringList{QString(), "$", "@", "#"};
}
