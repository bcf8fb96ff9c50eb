/*
 * Brings the columns of a read dataset into line with a schema, or refuses them, and reports
 * either way. Schema columns first claim read columns by name, then the read columns left
 * unclaimed are treated as extras. Both passes only plan the new layout in parallel lists and note
 * what became of each column. Cells are copied at the very end, into a second dataset that
 * replaces the first, so a refusal at any earlier point leaves the caller's data as it was.
 */
#include "inputschema.h"

#include "core/dataset.h"

#include <QHash>
#include <QVector>

namespace {

// Positions are shown counting from 1, so callers add one to their index.
QString columnLine(int position, const QString &name, const QString &note)
{
    QString line = QStringLiteral("Column position=%1 name='%2'").arg(position).arg(name);
    if (!note.isEmpty())
        line += QStringLiteral(" [%1]").arg(note);
    return line;
}

} // namespace

SchemaResult applySchema(const Schema &schema, Dataset &dataset)
{
    SchemaResult result;
    const QStringList names = dataset.headers();
    result.fileColumnNames = names;
    if (!schema.inUse)
        return result;
    // The names must agree in number, order and case. The dataset is then left alone, without the
    // rebuild further down.
    if (schema.columnNames == names) {
        result.info.append(QStringLiteral("Input matches schema."));
        return result;
    }

    const int rowCount = dataset.rowCount();
    // Marks read columns already claimed, so each serves one schema column at most. Of two read
    // columns with the same name the first is claimed first, and one the schema has no further use
    // for becomes an extra.
    QVector<bool> used(names.size(), false);
    // Keyed by the index of the read column, while afterNotes follows the order of the new
    // columns.
    QHash<int, QString> beforeNotes;
    QStringList afterNotes;
    QStringList newNames;
    // The cells of each new column, in order; a read column's cells or a missing value.
    QVector<int> sources; // read column, or -1 for a missing column
    QStringList fillValues;
    bool failed = false;

    // Appends to all four lists together, so that entry k of each describes new column k. The fill
    // matters only where source is -1.
    auto addColumn = [&](const QString &name, int source, const QString &fill, const QString &afterNote) {
        newNames.append(name);
        sources.append(source);
        fillValues.append(fill);
        afterNotes.append(afterNote);
    };

    // With schema A, B, C and read columns C, A, X, and the default actions, A comes from index 1,
    // B is added, C comes from index 0 and X follows as an extra: sources ends as 1, -1, 0, 2.
    for (int i = 0; i < schema.columnNames.size(); ++i) {
        const QString &name = schema.columnNames.at(i);
        // An empty string when missingValues has fewer entries than there are columns.
        const QString missing = schema.missingValues.value(i);
        int found = -1;
        for (int j = 0; j < names.size(); ++j) {
            if (!used.at(j) && names.at(j) == name) {
                found = j;
                used[j] = true;
                break;
            }
        }
        if (found < 0) {
            if (schema.missingColumnsAction != Schema::AddMissingAsInSchema) {
                // The loop goes on after a failure, so that one run reports all the differences.
                failed = true;
                result.warnings.append(QStringLiteral("Schema error: Missing column '%1'.").arg(name));
            } else {
                addColumn(name, -1, missing, QStringLiteral("Added missing"));
                result.warnings.append(
                    QStringLiteral(
                        "Schema change: Added missing column '%1' with values '%2' to position %3.")
                        .arg(name, missing)
                        .arg(i + 1));
            }
        } else if (found == i) {
            // Positions are compared as read, without allowing for columns added before. With
            // schema A, B, C and read columns A, C, the C at position 2 is out of order, since 3
            // is expected.
            beforeNotes.insert(found, QStringLiteral("No change"));
            addColumn(name, found, QString(), QStringLiteral("No change"));
        } else if (schema.reorderColumnsAction != Schema::ReorderAsInSchema) {
            failed = true;
            beforeNotes.insert(found, QStringLiteral("Out of order"));
            result.warnings.append(
                QStringLiteral("Schema error: Column '%1' at position %2 when %3 expected.")
                    .arg(name)
                    .arg(found + 1)
                    .arg(i + 1));
        } else {
            beforeNotes.insert(found, QStringLiteral("Out of order, moved to position %1").arg(i + 1));
            addColumn(name, found, QString(),
                      QStringLiteral("Out of order, moved from position %1").arg(found + 1));
            result.warnings.append(
                QStringLiteral("Schema change: Moved column '%1' from position %2 to position %3.")
                    .arg(name)
                    .arg(found + 1)
                    .arg(i + 1));
        }
    }

    for (int j = 0; j < names.size(); ++j) {
        if (used.at(j))
            continue;
        const QString &name = names.at(j);
        if (schema.extraColumnsAction == Schema::AddExtraToEnd) {
            // Taken before addColumn makes newNames longer: after three planned columns the extra
            // gets position 4. Extras keep the order they were read in.
            const int position = newNames.size() + 1;
            beforeNotes.insert(j, QStringLiteral("Extra, added to position %1").arg(position));
            addColumn(name, j, QString(), QStringLiteral("Extra, added from position %1").arg(j + 1));
            result.warnings.append(
                QStringLiteral("Schema change: Added extra column '%1' from position %2 to position %3.")
                    .arg(name)
                    .arg(j + 1)
                    .arg(position));
        } else if (schema.extraColumnsAction == Schema::IgnoreExtra) {
            // Without an addColumn call the column has no source entry, and its cells are dropped
            // from the result.
            beforeNotes.insert(j, QStringLiteral("Ignored"));
            result.warnings.append(QStringLiteral("Schema change: Ignored extra column '%1' at position %2.")
                                       .arg(name)
                                       .arg(j + 1));
        } else {
            failed = true;
            beforeNotes.insert(j, QStringLiteral("Extra"));
            result.warnings.append(
                QStringLiteral("Schema error: Extra column '%1' at position %2.").arg(name).arg(j + 1));
        }
    }

    result.info << QStringLiteral("Input does not match schema.") << QString()
                << QStringLiteral("Before schema:");
    // Lists the columns as read, also for refused data; a missing column appears in the warnings
    // instead.
    for (int j = 0; j < names.size(); ++j)
        result.info.append(columnLine(j + 1, names.at(j), beforeNotes.value(j)));

    if (failed) {
        result.failed = true;
        result.warnings.append(QStringLiteral("Schema validation failed."));
        return result;
    }

    result.info << QString() << QStringLiteral("After schema:");
    for (int k = 0; k < newNames.size(); ++k)
        result.info.append(columnLine(k + 1, newNames.at(k), afterNotes.at(k)));

    Dataset reshaped;
    reshaped.setHasHeader(true);
    for (int k = 0; k < newNames.size(); ++k) {
        reshaped.appendColumn();
        reshaped.setColumnName(ColumnIndex(k), newNames.at(k));
    }
    // With no columns left, no rows are made either.
    for (int r = 0; r < rowCount && !newNames.isEmpty(); ++r) {
        QStringList cells;
        cells.reserve(newNames.size());
        const QStringList &row = dataset.row(RowIndex(r));
        // A row shorter than the header gives an empty cell here, as value() allows an index past
        // the end.
        for (int k = 0; k < newNames.size(); ++k)
            cells.append(sources.at(k) < 0 ? fillValues.at(k) : row.value(sources.at(k)));
        reshaped.appendRow(std::move(cells), true);
    }
    // The old rows are read up to this point, so the replacement has to come last.
    dataset = std::move(reshaped);
    return result;
}
