#pragma once

#include "core/filetypes.h"
#include "ui/parameters/tablewidget.h"

#include <QMap>
#include <QStringList>

// The table of the preferences in which the user maps file extensions to a type: column
// "Extension" with the text, column "Default Type" with a combo of the offered types.
class FileExtensionsTableWidget : public TableWidget
{
    Q_OBJECT

public:
    explicit FileExtensionsTableWidget(QWidget *parent = nullptr);

    // The offered types and the built-in map that Default restores; before the first setExtensions.
    void setFileTypes(const QList<FileType> &types, const QMap<QString, FileType> &defaultExtensions);
    void setExtensions(const QMap<QString, FileType> &extensions);
    // Extension in normal form to type; a later row replaces an earlier one with the same extension.
    QMap<QString, FileType> extensions() const;
    // False, with the error in errorText, when an extension appears more than once.
    bool isValid(QString &errorText) const;
    // The row's extension without dots, trimmed and in lower case.
    QString extensionAt(int row) const;
    // The combo index that shows the type, -1 when it is not offered.
    int typeIndex(FileType type) const;

    QStringList typeNames() const { return m_typeNames; }

public slots:
    void onAdd();
    void onDel();
    void onDefault();

private:
    QStringList m_typeNames;
    QMap<int, FileType> m_typeByComboIndex;
    QMap<QString, FileType> m_defaultExtensions;
};
