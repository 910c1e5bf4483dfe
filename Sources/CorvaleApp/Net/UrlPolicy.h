#pragma once
// Which addresses the application's own web requests (feedback, update feed and download) may use.
#include <QUrl>

namespace UrlPolicy {

// HTTPS to any host, or plain HTTP to this machine only (127.0.0.0/8, ::1, "localhost"), which is what
// local test servers use. Anything else is refused before a connection is made.
bool isAllowed(const QUrl& url);

}  // namespace UrlPolicy
