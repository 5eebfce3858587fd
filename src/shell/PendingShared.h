/*
 * Holds a few program-wide values and small helpers that place a window, word the numbers 1 to 12,
 * write SQL literals and give today's date and time as fixed-width digits.
 */
#pragma once
// Stand-ins for shared routines that are being written elsewhere; removed when they land.
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

inline QString gPickDate;

inline bool CenterForm(QWidget* w)
{
    // On a 1920 by 1080 screen an 800 by 600 window goes to (560, 240); with no screen it stays
    // where it is.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        w->move((r.width() - w->width()) / 2, (r.height() - w->height()) / 2);
    }
    return true;
}

inline QString ToChineseText(const QString& text, const QString&)
{
    static const char* names[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
    // Text that is no number becomes 0 and so gives an empty result; entry 0 only shifts the table
    // so that n is the index.
    const int n = text.toInt();
    return n >= 1 && n <= 12 ? QString::fromUtf8(names[n]) : QString();
}

inline QString gUserID;

// Kind 1 gives a bare number: "1,250" becomes 1250 and unreadable text 0. Any other kind gives
// trimmed, quoted text: O'Neil becomes 'O''Neil'.
inline QString SqlLiteral(const QString& value, double kind = 0)
{
    if (kind == 1) {
        QString t = value;
        t.remove(QLatin1Char(' ')).remove(QLatin1Char(','));
        return QString::number(t.toDouble(), 'g', 15);
    }
    QString t = value.trimmed();
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

#include <QDateTime>
inline QString CurrentDateText() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
inline QString CurrentTimeText() { return QTime::currentTime().toString(QStringLiteral("HHmmss")); }
inline bool gHasOvraCode = false;
inline bool gNewProgRegistered = false;
