/*
 * Sets captions, fonts and column widths on the controls a window passes in; FormatFeeWindow also
 * leaves the title in the shared gCurrentProgTitle.
 */
#include "FeeWindowParts.h"

#include "ColumnTable.h"
#include "DetailGrid.h"
#include "RunState.h"
#include "WindowConventions.h"
#include "basProcess.h"

#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace feecalc {

void FormatFeeWindow(const QString& title, const FeeWindowControls& c)
{
    gCurrentProgTitle = title;
    c.window->setWindowTitle(title);
    SetDefaultFont(c.status);
    SetTabDefaultFont(c.tab);
    const QString spaces = QStringLiteral("　　　");
    c.tab->setTabText(0, spaces + title + spaces);
    c.tab->setCurrentIndex(0);
    SetDefaultFont(c.delLine);
    SetDefaultFont(c.addLine);
    c.delLine->setText(QStringLiteral("刪行"));
    c.addLine->setText(QStringLiteral("增加空行"));
    for (QWidget* grid : {c.grid, c.lookup}) {
        SetDefaultFont(grid);
        // The size is changed on a copy of the font just set, so the 10 points have to come after
        // SetDefaultFont.
        QFont f = grid->font();
        f.setPointSize(10);
        grid->setFont(f);
    }
}

void SetFieldWidths(DetailGrid* grid, std::initializer_list<FieldWidth> widths)
{
    // Widths arrive in twips, 1440 to the inch.
    for (const FieldWidth& w : widths)
        grid->setFieldWidth(FieldIndex(QString::fromLatin1(w.field)), Twips(w.twips));
}

}  // namespace feecalc
