#pragma once
// Whether the desktop has a program for a file (by its type) or an address (by its scheme):
// the desktop's opener starts and reports success even when nothing takes the file.
class QUrl;

namespace MsgPort {
bool DesktopCanOpen(const QUrl& url);
}  // namespace MsgPort
