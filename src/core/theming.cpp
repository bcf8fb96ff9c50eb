/*
 * Turns the icon file names that the code asks for into icons fitting the light or dark look, and
 * derives contrasting and lighter colours. themedIcon looks the name up through iconName, then
 * takes either the desktop's own icon or a bundled file under :/icons. A bundled icon is a
 * DeferredIconEngine that opens its file on first use and, for the dark look, wraps it in a
 * VeiledIconEngine, which draws the disabled state through darkDisabledPixmap. Overloads without a
 * dark flag take it from the theme in effect at the call, so a bundled icon made earlier keeps its
 * look after a change.
 */
#include "theming.h"

#include "sysinfo.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// Each request the code makes, with the icon that shows it: a standard name where one fits, the
// program's own ("morvane-…") where none does.
const char *const iconNames[][2] = {
    {"add-button@2x.png", "list-add"},
    {"arrow-down@2x.png", "go-down"},
    {"arrow-end@2x.png", "go-bottom"},
    {"arrow-left@2x.png", "go-previous"},
    {"arrow-right@2x.png", "go-next"},
    {"arrow-top@2x.png", "go-top"},
    {"arrow-up@2x.png", "go-up"},
    {"arrow-xleft@2x.png", "go-first"},
    {"arrow-xright@2x.png", "go-last"},
    {"bottom-pane@2x.png", "morvane-pane-bottom"},
    {"cancel@2x.png", "edit-clear"},
    {"clipboard-arrow-right-circle@2x.png", "edit-paste"},
    {"clipboard-arrow-right-circle_2@2x.png", "edit-copy"},
    {"close_18.png", "window-close"},
    {"cloud-download@2x.png", "system-software-update"},
    {"column@2x.png", "morvane-column-values"},
    {"command-redo@2x.png", "edit-redo"},
    {"command-undo@2x.png", "edit-undo"},
    {"contract-tree@2x.png", "collapse-all"},
    {"document-corner-arrow-right-circle@2x.png", "document-export"},
    {"document-corner-arrow-right-circle_2@2x.png", "document-import"},
    {"document-corner@2x.png", "document-new"},
    {"edit@2x.png", "document-edit"},
    {"execute@2x.png", "help-hint"},
    {"expand-tree@2x.png", "expand-all"},
    {"expand@2x.png", "view-fullscreen"},
    {"eye@2x.png", "view-visible"},
    {"filter@2x.png", "view-filter"},
    {"fingerprint@2x.png", "fingerprint"},
    {"folder-open-time@2x.png", "document-open-recent"},
    {"folder-open@2x.png", "document-open"},
    {"folder@2x.png", "folder"},
    {"fullscreen@2x.png", "view-fullscreen"},
    {"gears+table@2x.png", "view-split-top-bottom"},
    {"gears@2x.png", "configure"},
    {"grid@2x.png", "view-grid"},
    {"heart_24px_0.png", "morvane-heart-small"},
    {"heart_24px_1.png", "morvane-heart-medium"},
    {"heart_24px_2.png", "morvane-heart-large"},
    {"help-button@2x.png", "help-contents"},
    {"info-button@1x.png", "dialog-information"},
    {"left-pane@2x.png", "morvane-pane-left"},
    {"locale@2x.png", "preferences-desktop-locale"},
    {"lower@2x.png", "format-text-lowercase"},
    {"magic-wand@1x.png", "tools-wizard"},
    {"mail-back@2x.png", "mail-message-new"},
    {"menu_button_arrow.png", "morvane-how-do-i"},
    {"movie@2x.png", "morvane-video"},
    {"movie_red@2x.png", "morvane-video-attention"},
    {"page-text@2x.png", "edit-select-all"},
    {"pages-stack@2x.png", "document-multiple"},
    {"prefix@2x.png", "morvane-prefix-suffix"},
    {"question-mark-button@2x.png", "dialog-question"},
    {"refresh@2x.png", "edit-reset"},
    {"remove-button@2x.png", "edit-delete"},
    {"replace@2x.png", "edit-find-replace"},
    {"right-pane@2x.png", "morvane-pane-right"},
    {"row@2x.png", "morvane-row-values"},
    {"run-all@2x.png", "media-playback-start"},
    {"run-auto@2x.png", "morvane-run-auto"},
    {"run-selected@2x.png", "morvane-run-selected"},
    {"run-stop@2x.png", "process-stop"},
    {"save@2x.png", "document-save"},
    {"screens@2x.png", "morvane-two-screens"},
    {"search.png", "edit-find"},
    {"select-all@1x.png", "edit-select-all"},
    {"settings@2x.png", "configure"},
    {"sort-down@2x.png", "view-sort-ascending"},
    {"sort-up@2x.png", "view-sort-descending"},
    {"space-to-underscore@2x.png", "morvane-space-to-underscore"},
    {"summary@2x.png", "view-list-details"},
    {"swap@2x.png", "exchange-positions"},
    {"table@2x.png", "table"},
    {"theme@2x.png", "morvane-theme"},
    {"time@2x.png", "chronometer"},
    {"title@2x.png", "format-text-capitalize"},
    {"uncheck@2x.png", "edit-select-none"},
    {"unselect-all@1x.png", "edit-select-none"},
    {"upper@2x.png", "format-text-uppercase"},
    {"warning-button@1x.png", "dialog-warning"},
    {"zoom-cursor@2x.png", "morvane-magnify-cursor"},
    {"zoom-in@2x.png", "zoom-in"},
    {"zoom-item@2x.png", "edit-find"},
    {"zoom-out@2x.png", "zoom-out"},
    {"zoom-selected@2x.png", "zoom-fit-selection"},
    {"zoom@2x.png", "zoom-fit-best"},
};

const QLatin1String ownPrefix("morvane-");

QString themeFolder(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool isDark()
{
    return effectiveUiTheme() == UiTheme::Dark;
}

// Shows another icon, veiled when disabled.
class VeiledIconEngine : public QIconEngine
{
public:
    explicit VeiledIconEngine(const QIcon &icon)
        : m_icon(icon)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The normal picture is the base, since asking m_icon for Disabled would bring the style's
        // own greyed picture and the veil would come on top of it.
        if (mode == QIcon::Disabled)
            return darkDisabledPixmap(m_icon.pixmap(size, QIcon::Normal, state));
        return m_icon.pixmap(size, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, mode, state);
    }

    QIconEngine *clone() const override { return new VeiledIconEngine(m_icon); }

private:
    QIcon m_icon;
};

// Reads a bundled icon's file when it is first drawn or measured: a window builds a few hundred
// icons, most never shown, and a run from the command line shows none.
class DeferredIconEngine : public QIconEngine
{
public:
    DeferredIconEngine(QString path, bool veiled)
        : m_path(std::move(path))
        , m_veiled(veiled)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return icon().availableSizes(mode, state);
    }

    // The copy starts unloaded, even when this engine has read its file, and reads it again on its
    // own first use.
    QIconEngine *clone() const override { return new DeferredIconEngine(m_path, m_veiled); }

    void virtual_hook(int id, void *data) override
    {
        // Asked before anything is drawn: the file's presence answers without reading it.
        if (id == QIconEngine::IsNullHook)
            *static_cast<bool *>(data) = m_loaded ? m_icon.isNull() : !QFile::exists(m_path);
        else
            QIconEngine::virtual_hook(id, data);
    }

private:
    // The drawing and measuring calls all come through here, so the file is read once per engine.
    // It is const because availableSizes is, which is why m_icon and m_loaded are mutable.
    const QIcon &icon() const
    {
        if (!m_loaded) {
            m_icon = QIcon(m_path);
            if (m_veiled)
                m_icon = QIcon(new VeiledIconEngine(m_icon));
            // Set even when the file gave no picture, so a failed read is not repeated; an empty
            // m_icon alone could not tell that from not yet read.
            m_loaded = true;
        }
        return m_icon;
    }

    const QString m_path;
    const bool m_veiled;
    mutable bool m_loaded = false;
    mutable QIcon m_icon;
};

} // namespace

QString iconName(const QString &fileName)
{
    // Built once, on the first call. A file name not in the list gives an empty text, which
    // bundledIconPath and themedIcon both test for.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (const auto &entry : iconNames)
            table.insert(QLatin1String(entry[0]), QLatin1String(entry[1]));
        return table;
    }();
    return names.value(fileName);
}

QString bundledIconPath(const QString &fileName, bool dark)
{
    const QString name = iconName(fileName);
    if (name.isEmpty())
        return QStringLiteral(":/icons/%1/%2").arg(themeFolder(dark), fileName);
    return QStringLiteral(":/icons/%1/%2.svg").arg(themeFolder(dark), name);
}

QString themedIconPath(const QString &fileName)
{
    return bundledIconPath(fileName, isDark());
}

QPixmap themedPixmap(const QString &fileName)
{
    return themedIcon(fileName).pixmap(48, 48);
}

QIcon themedIcon(const QString &fileName)
{
    return themedIcon(fileName, isDark());
}

QIcon themedIcon(const QString &fileName, bool dark)
{
    // The desktop's own icons are drawn for its light or dark look; where the program's theme
    // differs, they would vanish into the background.
    const QString name = iconName(fileName);
    // The desktop's icon is used only if the name is listed, is not the program's own, the asked
    // look matches the desktop's and its theme has the icon; failing one of these, the bundled
    // file serves. A dark program on a light desktop thus shows bundled icons throughout.
    if (!name.isEmpty() && !name.startsWith(ownPrefix) && dark == isSystemDarkTheme()
        && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    // The light theme's disabled look is derived by the style.
    return QIcon(new DeferredIconEngine(bundledIconPath(fileName, dark), dark));
}

QPixmap darkDisabledPixmap(const QPixmap &pixmap)
{
    // Painting on the copy detaches it from the shared data, so the caller's pixmap stays as it
    // was.
    QPixmap veiled = pixmap;
    QPainter painter(&veiled);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // An alpha of 128 mixes the fill and the picture about half and half: a red value of 255 comes
    // out near 151. Transparent parts lie inside the rectangle too and take on the tint.
    painter.fillRect(veiled.rect(), QColor(48, 47, 47, 128));
    return veiled;
}

namespace {

int brightness(const QColor &color)
{
    // The weights add up to 1000, so the result runs from 0 to 255000 without dividing.
    return 299 * color.red() + 587 * color.green() + 114 * color.blue();
}

int lighterChannel(int c)
{
    // Two ways to lighten, and the smaller wins: dark values gain 30, while above about 155 the
    // value moves three tenths of the way to 255. So 100 gives 130, 200 gives 217, and 255 stays,
    // never passing the channel's limit.
    return std::min(255 - int((255 - c) * 0.7), c + 30);
}

} // namespace

bool isLightColor(const QColor &color)
{
    // Half of the scale, 128 times 1000: a grey of 128 is light and one of 127 dark. Pure red, at
    // 76245, counts as dark; pure green, at 149685, as light.
    return brightness(color) >= 128000;
}

QColor contrastingColor(const QColor &background)
{
    return isLightColor(background) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor lighterColor(const QColor &color)
{
    return QColor(lighterChannel(color.red()), lighterChannel(color.green()), lighterChannel(color.blue()),
                  color.alpha());
}
