#pragma once

#include <QMenu>
#include <QPoint>
#include <QString>

// A menu narrowed by typing: only the actions whose text contains the typed letters show.
class TypeableMenu : public QMenu
{
    Q_OBJECT

public:
    TypeableMenu(QPoint globalPos, const QString &title, QWidget *parent, const QString &typed);

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    // Shows the matching actions and makes one active; the menu then moves so that the active
    // action's top lies at the position.
    void applyFilter();

protected slots:
    void onSizeChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPoint m_globalPos;
    QString m_filter;
};
