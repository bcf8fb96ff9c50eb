#include "ziparchive.h"

#include <QFile>

#include <zip.h>

namespace Spreadsheet {

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    discard();
}

void ZipArchive::discard()
{
    if (m_archive)
        zip_discard(m_archive);
    m_archive = nullptr;
    m_pending.clear();
}

bool ZipArchive::openData(const QByteArray &data)
{
    discard();
    m_data = data;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &error);
    if (source) {
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_archive)
            zip_source_free(source);
    }
    if (!m_archive)
        m_error = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return m_archive != nullptr;
}

bool ZipArchive::openFile(const QString &path, bool create)
{
    discard();
    int code = 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), create ? ZIP_CREATE | ZIP_TRUNCATE : 0, &code);
    if (!m_archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
    }
    return m_archive != nullptr;
}

QStringList ZipArchive::entryNames() const
{
    QStringList names;
    if (!m_archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char *name = zip_get_name(m_archive, zip_uint64_t(i), 0))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

bool ZipArchive::contains(const QString &name) const
{
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipArchive::read(const QString &name, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!m_archive)
        return QByteArray();
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(m_archive, utf8.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > zip_uint64_t(1) << 30)
        return QByteArray();
    zip_file_t *file = zip_fopen(m_archive, utf8.constData(), 0);
    if (!file)
        return QByteArray();
    QByteArray data(int(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    if (read != zip_int64_t(stat.size))
        return QByteArray();
    if (ok)
        *ok = true;
    return data;
}

bool ZipArchive::write(const QString &name, const QByteArray &data)
{
    if (!m_archive)
        return false;
    m_pending.push_back(data);
    const QByteArray &kept = m_pending.back();
    zip_source_t *source = zip_source_buffer(m_archive, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source) {
        m_error = QString::fromUtf8(zip_strerror(m_archive));
        return false;
    }
    const zip_int64_t index
        = zip_file_add(m_archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        m_error = QString::fromUtf8(zip_strerror(m_archive));
        return false;
    }
    zip_set_file_compression(m_archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    return true;
}

bool ZipArchive::remove(const QString &name)
{
    if (!m_archive)
        return false;
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), 0);
    return index >= 0 && zip_delete(m_archive, zip_uint64_t(index)) == 0;
}

bool ZipArchive::close()
{
    if (!m_archive)
        return false;
    if (zip_close(m_archive) != 0) {
        m_error = QString::fromUtf8(zip_strerror(m_archive));
        discard();
        return false;
    }
    m_archive = nullptr;
    m_pending.clear();
    return true;
}

} // namespace Spreadsheet
