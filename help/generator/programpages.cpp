/*
 * Writes three help pages whose tables come from the program itself: keyboard shortcuts from a
 * live main window, command line options and exit statuses from their help lists, and file formats
 * from the extension maps. Each page function builds its HTML body from top to bottom, escaping
 * the values it puts in, and hands it to the project, which writes the file and records the topic.
 * The functions share no state apart from that project, so their order does not matter. The prose
 * around the tables is fixed text and has to be kept in step with the program by hand.
 */
#include "helpproject.h"
#include "pages.h"

#include "core/filetypes.h"
#include "ui/mainwindow/commandline.h"

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <cstdio>

namespace {

using P = HelpProject;

// Turns a menu or button label into the words a reader sees: "&Open..." becomes "Open". The dots
// are removed only as three full stops at the very end.
QString plainText(QString text)
{
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text;
}

// Joins the keys in the order the action holds them. The menu rows also compare this text with the
// end of a tool tip, so a change of format here affects what is cut there.
QString keysText(const QList<QKeySequence> &keys)
{
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts.append(key.toString(QKeySequence::NativeText));
    return texts.join(QStringLiteral(", "));
}

// One line of a shortcut table, held as plain text; escaping waits until the HTML is built. The
// command is empty for window shortcuts, whose table has no such column.
struct ShortcutRow
{
    QString keys;
    QString command;
    QString description;
};

// Goes through a menu in its own order and calls itself for submenus, extending the path, so an
// entry reads like "File > Export > Table". Entries without keys get no row.
void addMenuRows(const QMenu *menu, const QString &path, QList<ShortcutRow> &rows)
{
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString name = plainText(action->text());
        // A submenu's action stands for the menu, not for a command, so it adds to the path and
        // gets no row itself.
        if (action->menu()) {
            addMenuRows(action->menu(), path + QStringLiteral(" > ") + name, rows);
            continue;
        }
        if (action->shortcuts().isEmpty())
            continue;
        const QString keys = keysText(action->shortcuts());
        // QAction falls back on its own text when no tool tip was set, so a row without either tip
        // repeats the command's name.
        QString tip = action->statusTip().isEmpty() ? action->toolTip() : action->statusTip();
        // The tool tips name the keys already listed beside them.
        const QString named = QStringLiteral(" (%1)").arg(keys);
        // With the keys "Ctrl+S", the tip "Save the document (Ctrl+S)" loses its last nine
        // characters. A tip that names just one of several keys does not match and stays whole.
        if (tip.endsWith(named))
            tip.chop(named.size());
        rows.append({keys, path + QStringLiteral(" > ") + name, tip});
    }
}

// The window's keys that belong to no menu entry or button.
QString windowShortcutText(const QKeySequence &keys)
{
    // Looked up by the portable spelling, which does not vary with platform or language as the
    // native one does. A new window shortcut needs an entry here to have a description on the
    // page.
    static const QMap<QString, QString> texts {
        {QStringLiteral("Ctrl+D"),
         QStringLiteral("Duplicate the selected items and the items downstream of them.")},
        {QStringLiteral("Alt+Left"), QStringLiteral("Move the keyboard focus to the center pane.")},
        {QStringLiteral("Alt+Right"),
         QStringLiteral("Move the keyboard focus to the first option in the right pane.")},
        {QStringLiteral("Ctrl+Left"), QStringLiteral("Select the item upstream of the selected item.")},
        {QStringLiteral("Ctrl+Right"), QStringLiteral("Select the item downstream of the selected item.")},
        {QStringLiteral("Ctrl+Up"), QStringLiteral("Select the previous item.")},
        {QStringLiteral("Ctrl+Down"), QStringLiteral("Select the next item.")},
        {QStringLiteral("Ctrl+K"), QStringLiteral("Type keywords to find a transform in the left pane.")},
    };
    const QString portable = keys.toString(QKeySequence::PortableText);
    if (texts.contains(portable))
        return texts.value(portable);
    // "Ctrl+3" gives input number 3 and "Ctrl+Shift+3" output number 3; the modifiers are accepted
    // in either order.
    for (int digit = 1; digit <= 9; ++digit) {
        if (portable == QStringLiteral("Ctrl+%1").arg(digit))
            return QStringLiteral("Select input number %1.").arg(digit);
        if (portable == QStringLiteral("Ctrl+Shift+%1").arg(digit)
            || portable == QStringLiteral("Shift+Ctrl+%1").arg(digit))
            return QStringLiteral("Select output number %1.").arg(digit);
    }
    // A shortcut without a text does not stop the run: it is named on the error stream and its row
    // gets an empty description.
    std::fprintf(stderr, "helpgen: no description for the window shortcut %s\n", qPrintable(portable));
    return QString();
}

// Builds the three-column table used for menus and buttons. The heading goes in unescaped, so it
// must be valid HTML; line breaks in a description are kept as breaks.
QString shortcutTable(const QList<ShortcutRow> &rows, const QString &commandHeading)
{
    QString table = QStringLiteral("<table>\n<tr><th>Keys</th><th>%1</th><th>What it does</th></tr>\n")
                        .arg(commandHeading);
    for (const ShortcutRow &row : rows) {
        table += QStringLiteral("<tr><td class=\"keys\">%1</td><td>%2</td><td>%3</td></tr>\n")
                     .arg(P::escaped(row.keys), P::escaped(row.command), P::escapedLines(row.description));
    }
    return table + QStringLiteral("</table>\n");
}

} // namespace

// Collects rows from the menus, the buttons and the window's shortcut objects, then writes a
// section for each source followed by fixed sections. The window must have its menus and panes in
// place by the time of the call, since only what exists then is found.
bool writeShortcutsPage(HelpProject &project, QMainWindow *window)
{
    QList<ShortcutRow> menuRows;
    // Entries of the menu bar that open no menu are passed over.
    for (const QAction *action : window->menuBar()->actions()) {
        if (action->menu())
            addMenuRows(action->menu(), plainText(action->text()), menuRows);
    }

    QList<ShortcutRow> buttonRows;
    // The search goes through the whole tree of child objects, not just the window's direct
    // children.
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->shortcut().isEmpty())
            continue;
        // Only the first line of the tool tip is used, which keeps a row short when the tip goes
        // on with details.
        const QString tip = button->toolTip().section(QLatin1Char('\n'), 0, 0);
        buttonRows.append(
            {button->shortcut().toString(QKeySequence::NativeText), plainText(button->text()), tip});
    }

    QList<ShortcutRow> otherRows;
    // Ctrl+1 to Ctrl+9 and their Shift forms read better as one row each.
    bool digitsListed = false;
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>()) {
        // The portable form serves the tests; the row itself shows the native form.
        const QString portable = shortcut->key().toString(QKeySequence::PortableText);
        // The size limits are the lengths of "Ctrl+1", which is 6, and "Ctrl+Shift+1", which is
        // 12.
        const bool digit = portable.size() >= 6 && portable.at(portable.size() - 1).isDigit()
            && portable.startsWith(QStringLiteral("Ctrl+")) && portable.size() <= 12;
        if (digit) {
            // The first digit shortcut found adds both summary rows at its place in the list;
            // later ones add nothing. A window without digit shortcuts gets neither row.
            if (!digitsListed) {
                otherRows.append({QStringLiteral("Ctrl+1 … Ctrl+9"), QString(),
                                  QStringLiteral("Select the first to ninth input.")});
                otherRows.append({QStringLiteral("Ctrl+Shift+1 … Ctrl+Shift+9"), QString(),
                                  QStringLiteral("Select the first to ninth output.")});
                digitsListed = true;
            }
            continue;
        }
        otherRows.append({shortcut->key().toString(QKeySequence::NativeText), QString(),
                          windowShortcutText(shortcut->key())});
    }

    QString body = QStringLiteral(
        "<p>Every command of the menus can be chosen with the keyboard: press Alt with the underlined "
        "letter of a menu, then the underlined letter of the entry. These keys do it in one step.</p>\n");
    body
        += QStringLiteral("<h2>Menu commands</h2>\n") + shortcutTable(menuRows, QStringLiteral("Menu entry"));
    // The section is left out when no button has a key, while the menu section is written in any
    // case.
    if (!buttonRows.isEmpty())
        body += QStringLiteral("<h2>Left pane buttons</h2>\n")
            + shortcutTable(buttonRows, QStringLiteral("Button"));
    QString other;
    // Written here and not by shortcutTable because these rows have two columns: the command is
    // empty.
    for (const ShortcutRow &row : otherRows) {
        other += QStringLiteral("<tr><td class=\"keys\">%1</td><td>%2</td></tr>\n")
                     .arg(P::escaped(row.keys), P::escaped(row.description));
    }
    // Tab is handled by focus order and has no shortcut object to be found above, so its row is
    // written out. It also means this table has at least one row.
    other += QStringLiteral(
        "<tr><td class=\"keys\">Tab, Shift+Tab</td><td>Go round the window one pane after the other: from "
        "the center pane into the right pane, then the Log pane, the status bar, the left pane and back "
        "to the center pane.</td></tr>\n");
    body += QStringLiteral("<h2>Moving around</h2>\n<table>\n<tr><th>Keys</th><th>What it does</th></tr>\n%1"
                           "</table>\n")
                .arg(other);
    // Nothing in this section is read from the window: a change to the keys of the option tables
    // must be made in this text too.
    body += QStringLiteral(
        "<h2>Tables of options</h2>\n<p>The tables in a transform's options whose rows you add (filter "
        "terms, sort and pivot levels, IF conditions, replace terms) and the Batch Process table work "
        "without the mouse. Tables with a row for each column of the input, such as those of Rename Cols "
        "and Unique, keep their rows; Tab reaches their buttons all the "
        "same.</p>\n<table>\n<tr><th>Keys</th><th>What it does</th></tr>\n"
        "<tr><td class=\"keys\">Ins</td><td>Add a row (a term, a level, a condition).</td></tr>\n"
        "<tr><td class=\"keys\">Del</td><td>Remove the selected rows.</td></tr>\n"
        "<tr><td class=\"keys\">Tab, Shift+Tab</td><td>Move from cell to cell, and out of the table after "
        "its last cell. The buttons that add and remove rows are on the way.</td></tr>\n"
        "<tr><td class=\"keys\">Ctrl+Tab</td><td>Leave the table at once.</td></tr>\n"
        "<tr><td class=\"keys\">Space</td><td>Press the button that has the focus.</td></tr>\n"
        "</table>\n");
    // The link relies on a page of that file name in the output; writeProject checks the topics in
    // the contents, not links inside pages.
    body += QStringLiteral(
        "<p>In the data table of the right pane, F10 shows only the data and F11 shows the pane full "
        "screen; Esc ends full screen. See also <a href=\"Expert_tips.html\">Expert tips</a>.</p>\n");
    return project.writePage(
        QStringLiteral("Keyboard_shortcuts"), QStringLiteral("Keyboard shortcuts"), body,
        {QStringLiteral("shortcuts"), QStringLiteral("keys"), QStringLiteral("hot keys")});
}

// Takes the options and exit statuses from the lists the command line code supplies, so a new
// entry there reaches the page without a change here.
bool writeCommandLinePage(HelpProject &project)
{
    QString body = QStringLiteral(
        "<p>A document can be run without opening a window, from a terminal, a shell script or a "
        "scheduled job:</p>\n<pre>morvane -cli [options] document.transform</pre>\n"
        "<p>Options start with one or two dashes and may be written in any case. The easiest way to get "
        "a working command is <b>File &gt; Command Line...</b>, which writes one for the "
        "document that is open, with every input and output bound by its alias.</p>\n"
        "<h2>Options</h2>\n<table>\n<tr><th>Option</th><th>What it does</th></tr>\n");
    for (const CommandLineOptionHelp &option : commandLineOptionHelp()) {
        // An option with a value is shown as "-file alias=path", one without as "-verbose", with
        // no space left at the end.
        const QString name = QStringLiteral("-%1%2").arg(
            option.name, option.value.isEmpty() ? QString() : QStringLiteral(" ") + option.value);
        body += QStringLiteral("<tr><td class=\"keys\">%1</td><td>%2</td></tr>\n")
                    .arg(P::escaped(name), P::escaped(option.description));
    }
    body += QStringLiteral(
        "</table>\n<h2>Exit status</h2>\n<table>\n<tr><th>Status</th><th>Meaning</th></tr>\n");
    for (const CommandLineExitHelp &status : commandLineExitHelp()) {
        // The number goes in first and cannot hold a place marker, so the second arg call fills %2
        // with the meaning.
        body += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                    .arg(status.code)
                    .arg(P::escaped(status.meaning));
    }
    // The aliases, the option names and the installation path in this example are typed by hand
    // and must match the example document and the options.
    body += QStringLiteral(
        "</table>\n<h2>Example</h2>\n"
        "<p>The example document of the <a href=\"Quick_start_guide.html\">Quick start guide</a> "
        "(installed with the program in <code>/usr/share/doc/morvane/examples</code>) reads the orders "
        "through an input whose alias is <code>orders</code> and "
        "writes two outputs with the aliases <code>csv_out</code> and <code>json_out</code>. This runs it "
        "on another file and writes the results elsewhere, reporting each item:</p>\n"
        "<pre>morvane -cli -verbose orders.transform \\\n"
        "    -file orders=/data/march.csv \\\n"
        "    -file csv_out=/tmp/large.csv -file json_out=/tmp/large.json</pre>\n"
        "<p>Without <code>-file</code> values, the document reads and writes the files it names; relative "
        "paths are taken from the document's folder. See also <a href=\"Batch_processing.html\">Batch "
        "processing</a>.</p>\n");
    return project.writePage(
        QStringLiteral("Command_line_arguments"), QStringLiteral("Command line arguments"), body,
        {QStringLiteral("command line"), QStringLiteral("cli"), QStringLiteral("script"),
         QStringLiteral("exit status"), QStringLiteral("alias"), QStringLiteral("headless")});
}

// Lists the file types with the extensions that lead to them, reading and writing in separate
// columns.
bool writeFileFormatsPage(HelpProject &project)
{
    const QMap<QString, FileType> inputs = inputExtensionMap();
    const QMap<QString, FileType> outputs = outputExtensionMap();
    // Turns the map round, from extension to type into type to extensions. The map is sorted by
    // key, so the extensions come out in alphabetical order, such as ".csv, .txt".
    const auto extensionsOf = [](const QMap<QString, FileType> &map, FileType type) {
        QStringList extensions;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (it.value() == type)
                extensions.append(QStringLiteral(".") + it.key());
        }
        return extensions.join(QStringLiteral(", "));
    };
    // Readable types keep their order and come first; types that can just be written are added
    // after them, without repeating one already there.
    QList<FileType> types = inputFileTypes(false);
    for (FileType type : outputFileTypes()) {
        if (!types.contains(type))
            types.append(type);
    }
    QString body = QStringLiteral(
        "<p>Inputs read and outputs write these formats. The type is chosen from the file's extension; "
        "the input and output panes let you change it. Extensions of your own can be given a type in "
        "the <a href=\"Preferences_window.html\">Preferences window</a>, and an extension the program does "
        "not know asks for a type the first time it is used.</p>\n"
        "<table>\n<tr><th>Format</th><th>Description</th><th>Read from</th><th>Written to</th></tr>\n");
    for (FileType type : types) {
        // A dash marks a direction in which no extension leads to this type; the cell would be
        // blank otherwise.
        const QString read
            = inputs.values().contains(type) ? extensionsOf(inputs, type) : QStringLiteral("—");
        const QString written
            = outputs.values().contains(type) ? extensionsOf(outputs, type) : QStringLiteral("—");
        // The name is escaped before a link may be put round it, so the link stays markup. That is
        // why the row below takes the name as it is and escapes its other values.
        QString name = P::escaped(fileTypeName(type));
        if (type == FileType::FixedWidth)
            name = QStringLiteral("<a href=\"Fixed_width_format.html\">%1</a>").arg(name);
        body += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                    .arg(name, P::escaped(fileTypeDescription(type)), P::escaped(read), P::escaped(written));
    }
    // Passing true asks for the formats of pasted text, where the call above with false asks for
    // those of files.
    QStringList clipboard;
    for (FileType type : inputFileTypes(true))
        clipboard.append(fileTypeName(type));
    body += QStringLiteral(
                "</table>\n<p>Text copied to the clipboard can be pasted as an input in these formats: %1. "
                "Spreadsheet inputs and outputs name their sheet after the path in square brackets, e.g. "
                "<code>orders.xlsx[Sheet1]</code>.</p>\n"
                "<p>See also <a href=\"Input_data.html\">Input data</a>, <a href=\"Output_data.html\">Output "
                "data</a> and <a href=\"Schemas.html\">Schemas</a>.</p>\n")
                .arg(P::escaped(clipboard.join(QStringLiteral(", "))));
    QStringList keywords {QStringLiteral("formats"), QStringLiteral("extensions")};
    // Format names become index words as well, so the page can be found by looking up a format.
    for (FileType type : types)
        keywords.append(fileTypeName(type));
    return project.writePage(QStringLiteral("File_formats"), QStringLiteral("File formats"), body, keywords);
}
