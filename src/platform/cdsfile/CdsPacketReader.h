// Reads one client-dataset file (an XML data packet) into a CdsFile, with errors that name the file
// and the fault.
#pragma once

#include "platform/cdsfile/CdsFile.h"

#include <QHash>
#include <QString>

class QXmlStreamReader;

namespace platform {

class CdsPacketReader
{
public:
    explicit CdsPacketReader(QString path);
    // Throws FileError.
    CdsFile read();

private:
    QByteArray readBytes() const;
    CdsFile::Encoding encodingOf(const QByteArray &bytes) const;
    QString decodeBig5(const QByteArray &bytes) const;
    void readPacket(QXmlStreamReader &xml);
    void readMetadata(QXmlStreamReader &xml);
    void readFields(QXmlStreamReader &xml);
    void readField(QXmlStreamReader &xml);
    void readRows(QXmlStreamReader &xml);
    void readRow(QXmlStreamReader &xml);
    void checkXml(const QXmlStreamReader &xml) const;
    [[noreturn]] void fail(const QString &cause) const;

    QString m_path;
    CdsFile m_file;
    bool m_hasFields = false;
    QHash<QString, int> m_fieldOfAttribute; // ROW attribute name -> field index
};

} // namespace platform
