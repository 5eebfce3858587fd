#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>

namespace {

// Inside a grid, a combo box, a bar or a tab bar: their own parts, laid out by Qt.
bool isInternal(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QToolBar*>(p) || qobject_cast<const QMenuBar*>(p) ||
            qobject_cast<const QStatusBar*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

QString plain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QString nameOf(const QWidget* w)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                       w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName());
}

// A control whose place another may not share.
bool isLeaf(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().isEmpty();  // an empty label is a frame or a click area
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

int needForButton(const QAbstractButton* b)
{
    const QString text = plain(b->text());
    const int textWidth = b->fontMetrics().horizontalAdvance(text);
    QStyle* style = b->style();
    if (qobject_cast<const QCheckBox*>(b))
        return textWidth + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    if (qobject_cast<const QRadioButton*>(b))
        return textWidth + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    return textWidth + 6;  // the frame of a push button
}

}  // namespace

QStringList LayoutProblems(QWidget* window)
{
    QStringList out;
    const QString win = window->objectName();
    QList<QWidget*> leaves, bars;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (qobject_cast<QStatusBar*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QMenuBar*>(w))
            bars << w;
        if (isInternal(w, window))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->pixmap().isNull() &&
                                                !l->wordWrap() && l->textFormat() != Qt::RichText &&
                                                !Qt::mightBeRichText(l->text())) {
            for (const QString& line : l->text().split(QLatin1Char('\n'))) {
                const int need = l->fontMetrics().horizontalAdvance(plain(line));
                const int has = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
                if (need > has + 1)
                    out << QStringLiteral("%1: %2 「%3」 needs %4 px, has %5").arg(win, nameOf(l), line).arg(need).arg(has);
            }
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            const int need = needForButton(b);
            if (need > b->width() + 1)
                out << QStringLiteral("%1: %2 「%3」 needs %4 px, has %5").arg(win, nameOf(b), b->text()).arg(need).arg(b->width());
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            if (auto* table = qobject_cast<QAbstractItemView*>(w); table) {
                const QList<QHeaderView*> headers = table->findChildren<QHeaderView*>();
                for (QHeaderView* h : headers) {
                    if (h->orientation() != Qt::Horizontal || !h->isVisible() || h->parentWidget() != table)
                        continue;
                    for (int s = 0; s < h->count(); ++s) {
                        if (h->isSectionHidden(s) || h->sectionSize(s) == 0)
                            continue;
                        const QString text = view->model()->headerData(s, Qt::Horizontal).toString().trimmed();
                        if (text.isEmpty())
                            continue;
                        const int need = h->fontMetrics().horizontalAdvance(text) + 8;
                        if (need > h->sectionSize(s) + 1)
                            out << QStringLiteral("%1: %2 heading 「%3」 needs %4 px, has %5")
                                       .arg(win, nameOf(view), text).arg(need).arg(h->sectionSize(s));
                    }
                }
            }
        }
        if (isLeaf(w))
            leaves << w;
    }
    auto rectOf = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    for (int i = 0; i < leaves.size(); ++i) {
        const QRect a = rectOf(leaves[i]);
        for (int j = i + 1; j < leaves.size(); ++j) {
            if (leaves[i]->isAncestorOf(leaves[j]) || leaves[j]->isAncestorOf(leaves[i]))
                continue;
            // A tick-all box without text stands over its column's heading on purpose.
            auto overHeading = [](const QWidget* a, const QWidget* b) {
                const auto* box = qobject_cast<const QCheckBox*>(a);
                return box && box->text().isEmpty() && qobject_cast<const QAbstractItemView*>(b);
            };
            if (overHeading(leaves[i], leaves[j]) || overHeading(leaves[j], leaves[i]))
                continue;
            const QRect overlap = a.intersected(rectOf(leaves[j]));
            if (overlap.width() > 1 && overlap.height() > 1)
                out << QStringLiteral("%1: %2 and %3 overlap").arg(win, nameOf(leaves[i]), nameOf(leaves[j]));
        }
        for (const QWidget* bar : bars) {
            if (bar->isAncestorOf(leaves[i]))
                continue;
            const QRect overlap = a.intersected(rectOf(bar));
            if (overlap.width() > 1 && overlap.height() > 1)
                out << QStringLiteral("%1: %2 is under %3").arg(win, nameOf(leaves[i]), nameOf(bar));
        }
        // Cut by the window's edge, or a text against it.
        if (!window->rect().contains(a))
            out << QStringLiteral("%1: %2 reaches past the window's edge").arg(win, nameOf(leaves[i]));
        else if (auto* l = qobject_cast<QLabel*>(leaves[i]); l && a.left() < 2 && !(l->alignment() & Qt::AlignRight))
            out << QStringLiteral("%1: %2 「%3」 touches the window's left edge").arg(win, nameOf(l), l->text());
    }
    return out;
}
