// Writes a CdsFile as an XML data packet, after checking that every name and value can be held,
// and replaces the file atomically.
#pragma once

#include "platform/cdsfile/CdsFile.h"

#include <QString>
#include <QStringList>

namespace platform {

class CdsPacketWriter
{
public:
    CdsPacketWriter(QString path, CdsFile::Encoding encoding);
    // Throws FileError; the file on disk is then as it was.
    void write(const CdsFile &file) const;

private:
    void checkFields(const CdsFile &file) const;
    QList<QStringList> formatRows(const CdsFile &file) const; // a null is a null QString
    void checkText(const QString &text, const QString &where) const;
    QString document(const CdsFile &file, const QList<QStringList> &rows) const;
    void replaceFile(const QByteArray &bytes) const;
    [[noreturn]] void fail(const QString &cause) const;

    QString m_path;
    CdsFile::Encoding m_encoding;
};

} // namespace platform
