/*
 * Runs two Python scripts on a saved workbook and keeps the JSON printed by the second in root.
 * The constructor does all the process work; the accessors then only pick values out of root or
 * out of a sheet object taken from it. A missing key reads as an empty value.
 */
#pragma once
// Reads a saved workbook back through openpyxl (Debian's python3-openpyxl), independent of our code,
// after checking the package as a strict reader would (check_package.py).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

struct ReadBack {
    QJsonObject root;

    explicit ReadBack(const QString& path)
    {
        // A non-fatal check, as ASSERT cannot be used in a constructor: the dump below runs even
        // for a faulty package.
        EXPECT_EQ(PackageFaults(path), QString());
        QProcess p;
        p.start("/usr/bin/python3",
                {QString(DOVURA_SOURCE_DIR) + "/tests/platform/xlsx/dump_workbook.py", path});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Output that is not JSON leaves root empty, so later lookups find nothing.
        root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // What a strict reader finds wrong with the package; empty when nothing.
    static QString PackageFaults(const QString& path)
    {
        QProcess p;
        p.start("/usr/bin/python3",
                {QString(DOVURA_SOURCE_DIR) + "/tests/platform/xlsx/check_package.py", path});
        // Also false when Python could not be started.
        if (!p.waitForFinished(60000)) return "check_package.py did not finish";
        // Joins both streams so that a Python traceback is reported too.
        QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode() == 0 ? QString() : out;
    }
    QJsonArray sheets() const { return root["sheets"].toArray(); }
    QStringList sheetNames() const
    {
        QStringList n;
        for (const auto& s : sheets()) n << s.toObject()["name"].toString();
        return n;
    }
    QString active() const { return root["active"].toString(); }
    // An unknown name fails the test but returns an empty object, so the test runs on.
    QJsonObject sheet(const QString& name) const
    {
        for (const auto& s : sheets())
            if (s.toObject()["name"].toString() == name) return s.toObject();
        ADD_FAILURE() << "no sheet " << name.toStdString();
        return {};
    }
    QJsonObject first() const { return sheets().first().toObject(); }
    // Takes a reference such as "D8".
    static QJsonObject cell(const QJsonObject& sheet, const QString& ref)
    {
        return sheet["cells"].toObject()[ref].toObject();
    }
    static QStringList merges(const QJsonObject& sheet)
    {
        QStringList m;
        for (const auto& v : sheet["merges"].toArray()) m << v.toString();
        return m;
    }
};
