/*
 * Loads Qt's Taiwan Chinese texts once and installs them in the application; later calls return
 * true at once.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtTranslations()
{
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    // The application owns the translator, which must outlive this call. A failed load deletes it
    // and leaves the static null, so a later call tries again.
    auto* t = new QTranslator(QCoreApplication::instance());
    const QLocale zhTw(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    if (!t->load(zhTw, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}
