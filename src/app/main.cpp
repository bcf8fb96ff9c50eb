#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));

    QTextStream out(stdout);
    out << "Morvane v" << QCoreApplication::applicationVersion() << '\n'
        << "Reshapes tabular data without programming: read, transform and write datasets through a graph of items.\n";
    return 0;
}
