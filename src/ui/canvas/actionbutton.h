#pragma once

#include <QString>
#include <QWidget>

class HelpButton;
class HoverButton;
class Transform;

// A palette entry: a wide labelled button and a '?' button for its help topic, both with the same
// tool tip, which shows the entry's shortcut when it has one.
class ActionButton : public QWidget
{
    Q_OBJECT

public:
    ActionButton(QWidget *parent, const QString &label, const QString &toolTipTemplate,
                 const QString &helpTopic, const QString &shortcutText);

    virtual QString toolTipText();
    void updateToolTip();
    void updateUITheme();
    // Only the labelled button; the '?' button stays usable.
    void setButtonEnabled(bool enabled);

    HoverButton *hoverButton() const { return m_hoverButton; }
    HelpButton *helpButton() const { return m_helpButton; }

signals:
    void clicked();
    void hoverStatusChange(bool on);

private:
    HoverButton *m_hoverButton = nullptr;
    HelpButton *m_helpButton = nullptr;
    QString m_toolTipTemplate;
    QString m_shortcutText;
};

// The palette entry of one transform; the prototype belongs to the application.
class TransformButton : public ActionButton
{
    Q_OBJECT

public:
    TransformButton(QWidget *parent, Transform *transform);

    Transform *transform() const { return m_transform; }
    QString toolTipText() override;

private:
    Transform *m_transform = nullptr;
};
