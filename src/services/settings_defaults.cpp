/*
 * Composes a key from a medium, file type, place and option, or from a transform's identifier and
 * parameter, and hands it to the cached reads and writes of Settings. Tests, reads and writes go
 * through the same key builders, so a value is found again only when the same arguments are given.
 * Inputs and outputs differ just in their group, so one option can have a separate default on each
 * side.
 */
#include "services/settings.h"

// Option values that new items and transforms start from, kept under
// "defaults/<inputs|outputs>/<file type>/<place>/<option>" and "defaults/transforms/<id>/<parameter>".

QString Settings::defaultsKey(const QString &group, SourceKind medium, FileType type, const QString &place,
                              const QString &option)
{
    // For the clipboard the given place is ignored, so clipboard items of one file type share
    // their defaults. An empty place gets a marker because QSettings collapses double slashes,
    // which would drop that level from the key: option "header" with no place ends in
    // "/(Empty)/header".
    QString placeText = place;
    if (medium == SourceKind::Clipboard)
        placeText = QStringLiteral("clipboard");
    else if (place.isEmpty())
        placeText = QStringLiteral("(Empty)");
    // One pass, so a "%1" inside a name or extension stays as it is.
    return QStringLiteral("defaults/%1/%2/%3/%4").arg(group, fileTypeName(type), placeText, option);
}

QString Settings::inputDefaultsKey(SourceKind medium, FileType type, const QString &place,
                                   const QString &option)
{
    return defaultsKey(QStringLiteral("inputs"), medium, type, place, option);
}

QString Settings::outputDefaultsKey(SourceKind medium, FileType type, const QString &place,
                                    const QString &option)
{
    return defaultsKey(QStringLiteral("outputs"), medium, type, place, option);
}

QString Settings::transformDefaultsKey(const QString &identifier, const QString &parameter)
{
    // A slash in either argument adds a further level to the key.
    return QStringLiteral("defaults/transforms/%1/%2").arg(identifier, parameter);
}

// Tells a stored default from a missing one, which inputDefault reports only as an invalid
// QVariant.
bool Settings::hasInputDefault(SourceKind medium, FileType type, const QString &place, const QString &option)
{
    return cachedContains(inputDefaultsKey(medium, type, place, option));
}

bool Settings::hasOutputDefault(SourceKind medium, FileType type, const QString &place, const QString &option)
{
    return cachedContains(outputDefaultsKey(medium, type, place, option));
}

bool Settings::hasTransformDefault(const QString &identifier, const QString &parameter)
{
    return cachedContains(transformDefaultsKey(identifier, parameter));
}

QVariant Settings::inputDefault(SourceKind medium, FileType type, const QString &place, const QString &option)
{
    return cachedValue(inputDefaultsKey(medium, type, place, option));
}

QVariant Settings::outputDefault(SourceKind medium, FileType type, const QString &place,
                                 const QString &option)
{
    return cachedValue(outputDefaultsKey(medium, type, place, option));
}

QVariant Settings::transformDefault(const QString &identifier, const QString &parameter)
{
    return cachedValue(transformDefaultsKey(identifier, parameter));
}

void Settings::setInputDefault(SourceKind medium, FileType type, const QString &place, const QString &option,
                               const QVariant &value)
{
    setCachedValue(inputDefaultsKey(medium, type, place, option), value);
}

void Settings::setOutputDefault(SourceKind medium, FileType type, const QString &place, const QString &option,
                                const QVariant &value)
{
    setCachedValue(outputDefaultsKey(medium, type, place, option), value);
}

void Settings::setTransformDefault(const QString &identifier, const QString &parameter, const QVariant &value)
{
    setCachedValue(transformDefaultsKey(identifier, parameter), value);
}
