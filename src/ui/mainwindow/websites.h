#pragma once

#include <QString>

// The maker's web addresses that the Help menu, the feedback button and the update check use.

// The web site's page at the path ("/faq.html"); the home page for "/".
QString websiteAddress(const QString &path);
// The user forum's host name, and its root page.
QString forumHost();
QString forumAddress();
