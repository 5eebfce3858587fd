#pragma once
// Records every text a report window's status panel shows while a run goes on: the panel is
// repainted at once on each change, so each paint of a new text is one text shown.
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStringList>
#include <gtest/gtest.h>

class StatusWatch : public QObject {
public:
    explicit StatusWatch(QWidget* window)
    {
        if (auto* bar = window->findChild<QStatusBar*>(QStringLiteral("stbStatus")))
            panel_ = bar->findChild<QLabel*>();
        EXPECT_NE(panel_, nullptr);
        EXPECT_TRUE(panel_ && panel_->isVisible());
        if (panel_)
            panel_->installEventFilter(this);
    }
    // The texts painted, blank ones left out, in order.
    QStringList shown;
    QString now() const { return panel_ ? panel_->text() : QString(); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !panel_->text().isEmpty() && (shown.isEmpty() || shown.last() != panel_->text()))
            shown << panel_->text();
        return false;
    }

private:
    QLabel* panel_ = nullptr;
};
