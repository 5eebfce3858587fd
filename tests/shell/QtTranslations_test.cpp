// Qt's own button texts read in Traditional Chinese once the translations are installed.
#include "QtTranslations.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(QtTranslations, MessageBoxButtonsSpeakTraditionalChinese)
{
    ASSERT_TRUE(InstallQtTranslations());
    EXPECT_TRUE(InstallQtTranslations());  // once is enough; a second call changes nothing
    for (const char* english : {"&Yes", "&No", "OK", "Cancel"}) {
        const QString shown = QCoreApplication::translate("QPlatformTheme", english);
        EXPECT_NE(shown, QString::fromLatin1(english)) << english;
    }
    EXPECT_TRUE(QCoreApplication::translate("QPlatformTheme", "&Yes").contains(QStringLiteral("是")));
}
