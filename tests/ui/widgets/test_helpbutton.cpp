/*
 * Checks that clicking a help button hands its topic to the installed help topic handler, and that
 * a button with an empty topic hands over nothing.
 */
#include "ui/help.h"
#include "ui/widgets/helpbutton.h"

#include "testregistry.h"

#include <QtTest>

class TestHelpButton : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void helpButtonOpensItsTopic();
};

void TestHelpButton::cleanup()
{
    // The handler is shared state and captures a local list by reference, so it must not outlast
    // the test.
    setHelpTopicHandler(nullptr);
}

void TestHelpButton::helpButtonOpensItsTopic()
{
    QStringList topics;
    setHelpTopicHandler([&](const QString &topic, QWidget *) {
        topics.append(topic);
        return true;
    });
    HelpButton button(nullptr, QStringLiteral("File_formats"));
    button.click();
    HelpButton empty(nullptr, QString());
    empty.click();
    QCOMPARE(topics, QStringList {"File_formats"});
}

MORVANE_TEST(TestHelpButton)
#include "test_helpbutton.moc"
