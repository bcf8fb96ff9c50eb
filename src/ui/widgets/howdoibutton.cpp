/*
 * Reads the questions at construction into a list that keeps the file's order and a map from
 * question to topic, then builds a fresh menu from them on each click. Every menu action carries
 * its topic as data, which onMenuItemSelected() takes from the sender and passes to the help. The
 * settings remember the click, which keeps later starts from highlighting the button.
 */
#include "ui/widgets/howdoibutton.h"

#include "core/theming.h"
#include "graph/balloontips.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "ui/help.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTextStream>

#include <memory>

HowDoIButton::HowDoIButton(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("HowDoIButton"));
    setText(QStringLiteral("How Do I?"));
    setIcon(themedIcon(QStringLiteral("menu_button_arrow.png")));
    setToolTip(QStringLiteral("Click to show answers to common questions."));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, &HowDoIButton::onClick);

    // The file name is appended directly, so the folder has to end with a separator.
    readQuestions(ApplicationServices::executableFolder() + QStringLiteral("howdoi.txt"));

    Settings *settings = appSettings();
    if (settings->sessions() <= 10 && !settings->howDoIClicked())
        setStyleSheet(QStringLiteral("QPushButton{ color: %1; }").arg(QColor(0xfc3300).name()));
}

void HowDoIButton::readQuestions(const QString &path)
{
    // Clearing comes before the file is opened, so a file that cannot be read leaves no old
    // questions behind.
    m_questions.clear();
    m_topics.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    QString line;
    while (stream.readLineInto(&line)) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char('^'));
        if (parts.size() != 3)
            continue;
        const QString platform = parts.at(0).trimmed().toLower();
        if (platform != QLatin1String("all") && platform != QLatin1String("linux"))
            continue;
        const QString question = parts.at(1).trimmed();
        m_questions.append(question);
        // A question listed twice stays twice in the list, but the later topic replaces the
        // earlier one for both.
        m_topics.insert(question, parts.at(2).trimmed());
    }
}

QMenu *HowDoIButton::createMenu()
{
    auto *menu = new QMenu(this);
    for (const QString &question : qAsConst(m_questions)) {
        const QString topic = m_topics.value(question);
        if (topic.isEmpty())
            continue;
        QAction *action
            = menu->addAction(themedIcon(QStringLiteral("question-mark-button@2x.png")), question);
        action->setData(topic);
        connect(action, &QAction::triggered, this, &HowDoIButton::onMenuItemSelected);
    }
    return menu;
}

void HowDoIButton::updateIcons()
{
    setIcon(themedIcon(QStringLiteral("menu_button_arrow.png")));
}

void HowDoIButton::onClick()
{
    setStyleSheet(QString());
    appSettings()->setHowDoIClicked(true);
    markBalloonTipShown(QStringLiteral("tip_how_do_I"));
    // The button is the menu's parent, but deleting the menu once exec() has returned keeps menus
    // from piling up with each click.
    std::unique_ptr<QMenu> menu(createMenu());
    menu->exec(mapToGlobal(rect().bottomLeft()));
}

void HowDoIButton::onMenuItemSelected()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        showHelpTopic(action->data().toString(), this);
}
