/*
 * Chooses the program's fonts from what the desktop offers. A replaceable reader function stands
 * before the desktop's message font, while the data font goes by a fixed order of preferred
 * families.
 */
#include "systemfonts.h"

#include <QFontDatabase>

namespace Platform {

namespace {

std::function<QFont()> &messageFontReader()
{
    static std::function<QFont()> reader;
    return reader;
}

} // namespace

QFont messageFont()
{
    const auto &reader = messageFontReader();
    return reader ? reader() : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

QFont userInterfaceFont(const QFont &messageFont)
{
    // A font sized in pixels reports -1 points and passes through unchanged; 9 points become 10,
    // 9.5 become 10.5, and 10 stays.
    QFont font = messageFont;
    if (font.pointSizeF() > 0 && font.pointSizeF() < 10)
        font.setPointSizeF(font.pointSizeF() + 1);
    return font;
}

QString dataFontFamily()
{
    return dataFontFamilyAmong(QFontDatabase().families(),
                               QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

QString dataFontFamilyAmong(const QStringList &installedFamilies, const QString &fixedFamily)
{
    for (const QString &family : {QStringLiteral("Consolas"), QStringLiteral("Courier New")}) {
        if (installedFamilies.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return fixedFamily;
}

void setMessageFontReader(std::function<QFont()> reader)
{
    messageFontReader() = std::move(reader);
}

} // namespace Platform
