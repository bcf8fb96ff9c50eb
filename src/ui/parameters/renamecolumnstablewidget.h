#pragma once

#include "ui/widgets/columnstablewidget.h"

#include <functional>

class QLineEdit;

// The old and new name of every upstream column, with bulk changes of the new names.
class RenameColumnsTableWidget : public ColumnsTableWidget
{
    Q_OBJECT

public:
    explicit RenameColumnsTableWidget(QWidget *parent);

    // A new name of "*NORENAME*", or none, shows the old name.
    void setNames(const QStringList &oldNames, const QStringList &newNames);
    // One entry per row: the new name, or "*NORENAME*" where it equals the old name.
    QStringList newNames() const;
    void setFilter(const QString &text);
    void applyFilter();
    void updateFonts();

    // The number of names that change; example shows the first change.
    int addPrefixSuffix(bool prefix, const QString &text, bool skipIfPresent, bool apply, QString &example);
    // matchType: 0 text, 1 exact text, 2 regular expression.
    int replaceInNames(int matchType, const QString &find, const QString &with, bool caseSensitive,
                       bool apply, QString &example);

    static const QString noRenameMarker;

public slots:
    void onUpper();
    void onLower();
    void onTitle();
    void onUnderscore();
    void onReplace();
    void onPrefixSuffix();
    void onUnique();
    void onReset();
    void onPaste();
    void onCopy();

protected slots:
    void onItemChanged();

private:
    QLineEdit *nameEdit(int row) const;
    QString oldName(int row) const;
    // Sets each row's new name to change(old new name, row); reports whether one changed.
    bool changeNames(const std::function<QString(const QString &, int)> &change);
    void finishChange();
    // Changes each new name with change, when apply is set; counts the names that change and
    // describes the first change in example.
    int changeNamesCounting(const std::function<QString(const QString &)> &change, bool apply,
                            QString &example);

    QString m_filter;
};
