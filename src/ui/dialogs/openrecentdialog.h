#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QTreeWidget;

// The recent documents that still exist, newest first, with a filter by age, and the start-up
// choice. The caller runs it with exec() and opens selectedFile() when it was accepted.
class OpenRecentDialog : public QDialog
{
    Q_OBJECT

public:
    OpenRecentDialog(QWidget *parent, const QStringList &recentFiles, const QString &currentFile);
    ~OpenRecentDialog() override;

    // The location of the selected entry; empty when nothing is selected.
    QString selectedFile() const;

    QTreeWidget *listView() const { return m_listView; }
    QComboBox *lastModifiedCombo() const { return m_lastModifiedCombo; }
    QComboBox *startOpenComboBox() const { return m_startOpenComboBox; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

protected slots:
    void onChangeDateFilter();
    void updateButtonStatus();

private:
    void saveState();

    QTreeWidget *m_listView = nullptr;
    QComboBox *m_lastModifiedCombo = nullptr;
    QComboBox *m_startOpenComboBox = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QStringList m_recentFiles;
    QString m_currentFile;
};
