#pragma once

#include <QString>
#include <QStringView>

class QXmlStreamReader;

// Why the parser stopped, as a clause that a message goes on after ("at line 3"): its own text
// without the full stop, naming the character it could not take where its text leaves that out
// ("Unexpected ''."). text is what the parser was last fed, from its character offset textStart
// on; a character outside it is not named.
QString xmlErrorReason(const QXmlStreamReader &xml, QStringView text = {}, qint64 textStart = 0);
