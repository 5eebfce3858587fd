#pragma once
// The comparison of the server's update descriptors with the installed ones, shared by the
// menu's start check and the update window: which server names are fetched, and which fetched
// copies are newer than what is installed.
#include <QString>
#include <QStringList>

// A server descriptor whose name holds the institution's unified business number is the
// institution's own and is not fetched. An empty number is in every name: nothing is fetched.
bool SkipsUpdateDescriptor(const QString& name, const QString& unifNo);
// The first non-blank line of a text file, trimmed; "" when it has none or cannot be read.
QString FirstNonBlankLine(const QString& path);
// True when the server copy is an update: not installed, or its version line is greater
// (ordinal, character by character) than the installed copy's.
bool IsUpdateDescriptor(const QString& serverCopy, const QString& installedCopy);

// A descriptor is a few short lines: a server file larger than this is none.
constexpr qint64 kMaxDescriptorBytes = qint64(64) << 10;

// Lists the server's descriptors (gSrvUpdateDir, "txt") and fetches those not skipped into
// gUpdServerDir. false when the file channel stopped the program. A list the server would not
// give (the folder unreadable) fetches nothing; a descriptor larger than kMaxDescriptorBytes
// is cut off there, is not kept and ends the fetch. Both are the server's failure: unreadable,
// when given, says so, and oversize, when given, gets the name of that descriptor.
bool FetchServerDescriptors(bool* unreadable = nullptr, QString* oversize = nullptr);
// The descriptors of gUpdServerDir that are updates against gUpdLocalDir, in name order.
QStringList NewerDescriptors();
