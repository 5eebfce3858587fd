/*
 * Runs a Python script on a workbook, parses the JSON it prints for lookups by cell, and sets the
 * global folders and institution name that a preview needs.
 */
#include "WorkbookReadBack.h"

#include "RunState.h"
#include "ReportTemplates.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

QJsonObject ReadWorkbook(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DOVURA_SOURCE_DIR "/tests/fees/read_preview.py"), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Output that is not valid JSON gives an empty object here, not an error.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QString Value(const QJsonObject& wb, int row, int col)
{
    // Callers count rows and columns from 1, the JSON arrays from 0.
    const QJsonValue v = wb["cells"].toArray()[row - 1].toArray()[col - 1];
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

bool MakePreviewFolders(const QString& root)
{
    gRptTemplateDir = root + QStringLiteral("/報表格式");
    gRptOutputDir = root + QStringLiteral("/分析報表");
    QDir().mkpath(gRptOutputDir);
    QDir().mkpath(gRptTemplateDir);
    gCorpNameChi = QStringLiteral("快樂幼兒園");
    return templates::MakeShippedTemplate(QStringLiteral("Preview_01"), gRptTemplateDir);
}
