/*
 * Gives the lookup and cell-change code a real window to work on. A committed cell is logged and
 * passed to HandleCellChange, and a cell button opens the pop-up through the engine chosen in the
 * constructor. The widgets and the two logs are public, so a test can drive the window and read
 * what happened.
 */
#pragma once
// A small grid window for the tests: the detail grid in a tab, the hidden pop-up on the window,
// a text box beside them and a ReportStatus that records what it was told.
#include "CellChecks.h"
#include "DetailGrid.h"
#include "LookupGrid.h"

#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

class TestHost : public QDialog {
    Q_OBJECT
public:
    // Selects which of the three lookup functions a cell button calls; the one for AtColumn is not
    // given the tab widget.
    enum class Engine { Full, Short, AtColumn };

    explicit TestHost(Engine engine = Engine::Full) : engine_(engine)
    {
        auto* layout = new QVBoxLayout(this);
        txtOTHER = new QLineEdit(this);
        txtOTHER->setObjectName("txtOTHER");
        layout->addWidget(txtOTHER);
        tabList = new QTabWidget(this);
        tabList->setObjectName("tabList");
        // Needs no parent here, because addTab below hands it to the tab widget.
        trg_Detl_grid = new DetailGrid;
        trg_Detl_grid->setObjectName("trg_Detl_grid");
        tabList->addTab(trg_Detl_grid, "明細");
        layout->addWidget(tabList);
        // A child of the dialog but in no layout, so its place is not managed by one.
        trg_Brng_grid = new LookupGrid(this);
        trg_Brng_grid->setObjectName("trg_Brng_grid");
        trg_Detl_grid->setLookupGrid(trg_Brng_grid);
        connect(trg_Detl_grid, &DetailGrid::cellCommitted, this, &TestHost::trg_Detl_grid_AfterColUpdate);
        connect(trg_Detl_grid, &DetailGrid::cellButtonClicked, this, &TestHost::trg_Detl_grid_ButtonClick);
        resize(900, 500);
    }

    // Q_INVOKABLE makes the method callable by name through Qt's meta-object, so a caller need not
    // know this class.
    Q_INVOKABLE void ReportStatus(const QString& text) { statuses << text; }

    void trg_Detl_grid_AfterColUpdate(int row, int entry, const QString& oldValue)
    {
        // Logged before the handler runs, as row:entry:old value; row 2, entry 1 with old text A
        // gives 2:1:A.
        commits << QStringLiteral("%1:%2:%3").arg(row).arg(entry).arg(oldValue);
        HandleCellChange(trg_Detl_grid, row, entry, oldValue);
    }

    void trg_Detl_grid_ButtonClick(int row, int entry)
    {
        switch (engine_) {
        case Engine::Full:
            ShowLookupGrid(this, entry, trg_Detl_grid, trg_Brng_grid, tabList, "", "");
            break;
        case Engine::Short:
            ShowLookupGridShort(this, entry, trg_Detl_grid, trg_Brng_grid, tabList, "", "");
            break;
        case Engine::AtColumn:
            ShowLookupGridAtColumn(this, entry, trg_Detl_grid, trg_Brng_grid, "", "");
            break;
        }
    }

    QLineEdit* txtOTHER;
    QTabWidget* tabList;
    DetailGrid* trg_Detl_grid;
    LookupGrid* trg_Brng_grid;
    QStringList statuses;
    QStringList commits;

private:
    Engine engine_;
};
