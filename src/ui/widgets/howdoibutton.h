#pragma once

#include <QMap>
#include <QPushButton>
#include <QStringList>

class QMenu;

// The tool bar's "How Do I?" button: a menu of common questions, each opening its help topic.
// The questions come from "howdoi.txt" beside the program, one "platform^question^topic" a line.
// New users see the button in the attention colour until they first use it.
class HowDoIButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HowDoIButton(QWidget *parent = nullptr);

    // Reads the questions of this platform from the file; a missing file gives none.
    void readQuestions(const QString &path);
    QStringList questions() const { return m_questions; }
    QString topic(const QString &question) const { return m_topics.value(question); }
    // The menu of the questions that have a topic, owned by the caller.
    QMenu *createMenu();

    void updateIcons();

public slots:
    void onClick();
    void onMenuItemSelected();

private:
    QStringList m_questions;
    QMap<QString, QString> m_topics;
};
