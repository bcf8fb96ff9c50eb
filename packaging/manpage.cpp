// Writes the manual page morvane.1 from the program's own table of arguments and exit statuses,
// so that it lists what the parser accepts.
//
// Usage: morvane_manpage OUTPUT_FILE PROGRAM_FOLDER EXAMPLES_FOLDER CHANGELOG
// The folders are those of the Debian package; the page is dated by the change log's latest entry.

#include "ui/mainwindow/commandline.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace {

// Plain text made safe for roff: backslashes written as such, and no line read as a request.
QString roffText(const QString &text)
{
    QString escaped = text;
    // Has to come first, because the next steps add backslashes of their own. In the other order
    // '-' would become '\-' and then '\e-', which prints a stray backslash.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    // An escaped dash prints as a real minus sign; a bare one may be typeset as a hyphen, which
    // breaks options copied from the page.
    escaped.replace(QLatin1Char('-'), QLatin1String("\\-"));
    // A dot or an apostrophe at the start of a line marks a roff request. The zero-width '\&'
    // before it makes '.ini' print as text instead of vanishing as an unknown request.
    if (escaped.startsWith(QLatin1Char('.')) || escaped.startsWith(QLatin1Char('\'')))
        escaped.prepend(QLatin1String("\\&"));
    return escaped;
}

// The date of the first trailer line (" -- name <mail>  Tue, 15 Dec 2026 12:00:00 +0000"), as
// yyyy-MM-dd; empty when the log has none.
QString changelogDate(const QString &changelog)
{
    // The multiline option lets ^ and $ match at each line, and a single match finds the topmost
    // trailer. Two spaces must stand between the address and the date.
    const QRegularExpression trailer(QStringLiteral("^ -- .*>  (.+)$"), QRegularExpression::MultilineOption);
    const QDateTime when
        = QDateTime::fromString(trailer.match(changelog).captured(1).trimmed(), Qt::RFC2822Date);
    // Taken in UTC, so the day does not depend on the build machine's time zone: an entry at 23:30
    // -0200 gets the next day's date. Without a trailer the captured text is empty, the date is
    // invalid and the result is empty.
    return when.isValid() ? when.toUTC().date().toString(Qt::ISODate) : QString();
}

// Returns the whole page as roff source. The fixed passages are written with their escapes in
// place; texts from the option and exit status tables and the two folders go through roffText.
QString manualPage(const QString &programFolder, const QString &examplesFolder, const QString &date)
{
    QString page;
    QTextStream out(&page);
    out << ".TH MORVANE 1 \"" << date << "\" \"Morvane " MORVANE_VERSION "\" \"User Commands\"\n"
        << ".SH NAME\nmorvane \\- reshape tabular data without programming\n"
        << ".SH SYNOPSIS\n.B morvane\n[\\fIoptions\\fR] [\\fIdocument\\fB.transform\\fR]\n.br\n"
        << ".B morvane \\-cli\n[\\fIoptions\\fR] \\fIdocument\\fB.transform\\fR\n"
        << ".SH DESCRIPTION\n"
        << "Morvane reads tables from files (delimited text, spreadsheets, fixed width, JSON, XML, vCard and "
           "plain text), changes them through a graph of transforms drawn in its window, and writes the "
           "results. A graph is saved as a \\fB.transform\\fR document.\n.PP\n"
        << "Without \\fB\\-cli\\fR the program opens its window, with the document when one is named. With "
           "\\fB\\-cli\\fR it runs the document without a window and ends; the report goes to the standard "
           "error.\n"
        << ".SH OPTIONS\nOptions start with one or two dashes and may be written in any case.\n";
    for (const CommandLineOptionHelp &option : commandLineOptionHelp()) {
        // This request takes the next line as the tag and sets the text after it indented, so the
        // tag has to fill exactly one line.
        out << ".TP\n";
        // The macro .BI alternates bold and italic and joins its arguments without a space, hence
        // the space inside the quotes: an option 'file' with the value 'path' gives .BI \-file "
        // path".
        if (option.value.isEmpty())
            out << ".B \\-" << roffText(option.name) << "\n";
        else
            out << ".BI \\-" << roffText(option.name) << " \" " << roffText(option.value) << "\"\n";
        out << roffText(option.description) << "\n";
    }
    out << ".SH EXIT STATUS\n";
    for (const CommandLineExitHelp &status : commandLineExitHelp())
        out << ".TP\n.B " << status.code << "\n" << roffText(status.meaning) << "\n";
    out << ".SH FILES\n"
        << ".TP\n.I ~/.config/Palvenor/Morvane.conf\n"
        << "The preferences, unless a file \\fBmorvane.ini\\fR stands beside the program, in which case that "
           "file holds them.\n"
        << ".TP\n.I ~/.local/share/Palvenor/Morvane/\n"
        << "Recovery copies of documents with unsaved changes, offered at the next start.\n"
        << ".TP\n.I " << roffText(programFolder) << "/Morvane.qch\n"
        << "The help, shown by the Help menu and F1.\n"
        << ".TP\n.I " << roffText(programFolder) << "/howdoi.txt\n"
        << "The questions of the How Do I? menu.\n"
        << ".TP\n.I " << roffText(examplesFolder) << "/\n"
        << "The example of the help's Quick start guide: \\fBorders.csv\\fR and the document "
           "\\fBorders.transform\\fR, which reads it and writes its results beside itself (copy the folder "
           "to one you can write to before running it).\n"
        << ".PP\nThese are the folders of the Debian package; a build installed from the source keeps the "
           "same files under its own installation prefix (\\fI/usr/local\\fR unless another was chosen).\n"
        << ".SH EXAMPLE\nRun a document on another input file and write its output elsewhere:\n.PP\n.nf\n"
        << "morvane \\-cli \\-verbose orders.transform \\-file orders=march.csv \\-file csv_out=large.csv\n"
        << ".fi\n";
    return page;
}

} // namespace

int main(int argc, char *argv[])
{
    // The program's own name and four arguments.
    if (argc != 5) {
        std::fprintf(stderr, "usage: morvane_manpage OUTPUT_FILE PROGRAM_FOLDER EXAMPLES_FOLDER CHANGELOG\n");
        return 1;
    }
    QFile changelog(QString::fromLocal8Bit(argv[4]));
    // An unreadable log and one without a dated entry both end as an empty date and share the
    // message below.
    const QString date = changelog.open(QIODevice::ReadOnly)
        ? changelogDate(QString::fromUtf8(changelog.readAll()))
        : QString();
    // Checked before the output is opened, so a failure here leaves an existing page untouched
    // instead of truncated.
    if (date.isEmpty()) {
        std::fprintf(stderr, "morvane_manpage: no dated entry in %s\n", argv[4]);
        return 1;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "morvane_manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    // Encoded before writing, so that the size compared below counts bytes and not characters.
    const QByteArray page
        = manualPage(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), date).toUtf8();
    // QFile buffers what it is given, so a full disk may show only at the flush; both results must
    // be good for the exit status 0.
    return file.write(page) == page.size() && file.flush() ? 0 : 1;
}
