#pragma once
// Typing into a cell of a detail grid as a keyboard does: the cell made current, its text
// replaced key by key, Enter to commit and move on. For tests that link the grid library.
#include "DetailGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

inline void TypeIntoCell(DetailGrid* grid, int row, int entry, const QString& text)
{
    grid->setFocus();
    grid->setCurrentCell(row, entry);
    if (!grid->editor())
        grid->edit(grid->currentIndex());
    QLineEdit* e = grid->editor();
    ASSERT_NE(e, nullptr) << "row " << row << " entry " << entry;
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    for (QChar ch : text) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &k);
    }
    QTest::keyClick(e, Qt::Key_Return);
}
