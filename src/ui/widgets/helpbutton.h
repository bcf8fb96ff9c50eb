#pragma once

#include <QToolButton>

// A small button that opens a help topic. Its creator sets its icon.
class HelpButton : public QToolButton
{
    Q_OBJECT

public:
    HelpButton(QWidget *parent, const QString &topic);

    QString topic() const { return m_topic; }

public slots:
    void onClicked();

private:
    QString m_topic;
};

// The help button of a dialog that has no button box: the question mark, and F1 anywhere in the
// dialog clicks it.
HelpButton *newDialogHelpButton(QWidget *dialog, const QString &topic);
