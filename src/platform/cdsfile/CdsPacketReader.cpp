// Reads one client-dataset file (an XML data packet) into a CdsFile, with errors that name the file
// and the fault.
#include "platform/cdsfile/CdsPacketReader.h"

#include "platform/cdsfile/CdsPacketFormat.h"
#include "platform/text/Big5.h"
#include "platform/text/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace platform {

namespace {

bool isBig5Name(const QString &name)
{
    static const QStringList names = {QStringLiteral("big5"),   QStringLiteral("big-5"),
                                      QStringLiteral("cp950"),  QStringLiteral("ms950"),
                                      QStringLiteral("x-big5"), QStringLiteral("windows-950")};
    // Only whole names match, after lower-casing, so "Big5" is accepted but a longer name that
    // contains it is not.
    return names.contains(name.toLower());
}

bool isUtf8Name(const QString &name)
{
    return name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0;
}

} // namespace

CdsPacketReader::CdsPacketReader(QString path) : m_path(std::move(path)) {}

CdsFile CdsPacketReader::read()
{
    const QByteArray bytes = readBytes();
    // The path is stored in the result as well, because the accessors of CdsFile name it in their
    // own errors after loading.
    m_file.m_path = m_path;
    m_file.m_encoding = encodingOf(bytes);
    if (m_file.m_encoding == CdsFile::Encoding::Big5) {
        // Decoded here, with the mapping the suite's files are written in; the reader then ignores
        // the declaration of a text it is handed as Unicode.
        QXmlStreamReader xml(decodeBig5(bytes));
        readPacket(xml);
    } else {
        // The raw bytes are passed on, so the XML reader decodes the UTF-8 and deals with a byte
        // order mark itself.
        QXmlStreamReader xml(bytes);
        readPacket(xml);
    }
    // A member is not moved on return by itself, hence the explicit move. Afterwards the field map
    // and m_hasFields still describe this file, so a reader serves for one read() only.
    return std::move(m_file);
}

QByteArray CdsPacketReader::readBytes() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        fail(QStringLiteral("the file does not exist"));
    if (info.isDir())
        fail(QStringLiteral("is a directory, not a data file"));
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll() has no failure value of its own. Without this check, a read error would look like
    // a shorter or empty file.
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    return bytes;
}

CdsFile::Encoding CdsPacketReader::encodingOf(const QByteArray &bytes) const
{
    // The mark decides before the declaration is looked at. The pattern below is anchored at the
    // start and would not match behind these bytes.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return CdsFile::Encoding::Utf8;
    // The search cannot run past the first ">", so an encoding attribute of a later element is not
    // picked up. From <?xml version="1.0" encoding="Big5"?> it captures Big5.
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml\s[^>]*?\bencoding\s*=\s*["']([^"']*)["'])"));
    // Latin-1 maps every byte to one character, so this step works before the real encoding is
    // known.
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(256)));
    if (!match.hasMatch())
        return CdsFile::Encoding::Utf8; // the XML default
    const QString name = match.captured(1);
    if (isBig5Name(name))
        return CdsFile::Encoding::Big5;
    if (isUtf8Name(name))
        return CdsFile::Encoding::Utf8;
    // fail() does not return, so no value is needed after it.
    fail(QStringLiteral("the encoding \"%1\" is not supported (Big5 or UTF-8)").arg(name));
}

QString CdsPacketReader::decodeBig5(const QByteArray &bytes) const
{
    QString text = Big5::decode(bytes);
    // Big5 has no replacement character of its own, so one in the text marks bytes that are not Big5.
    const qsizetype bad = text.indexOf(QChar(QChar::ReplacementCharacter));
    if (bad >= 0)
        fail(QStringLiteral("line %1: bytes that are not Big5 text")
                 .arg(text.left(bad).count(QLatin1Char('\n')) + 1));
    return text;
}

void CdsPacketReader::readPacket(QXmlStreamReader &xml)
{
    // No start element can mean broken XML or a document without one. checkXml() throws for the
    // first case with the parser's own message, and the next line covers what remains.
    if (!xml.readNextStartElement()) {
        checkXml(xml);
        fail(QStringLiteral("holds no XML element"));
    }
    if (xml.name() != QLatin1String("DATAPACKET"))
        fail(QStringLiteral("is not a data packet: its root element is %1").arg(xml.name()));
    // The loop ends at the closing tag of the root but also on an XML error. The checkXml() after
    // it tells the two apart.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("METADATA"))
            readMetadata(xml);
        else if (xml.name() == QLatin1String("ROWDATA"))
            readRows(xml);
        else
            xml.skipCurrentElement();
    }
    while (!xml.atEnd())
        xml.readNext(); // whatever follows the packet must be well-formed too
    checkXml(xml);
    // Only the field list is required. A packet without ROWDATA loads as a file with no rows.
    if (!m_hasFields)
        fail(QStringLiteral("has no field list (METADATA/FIELDS)"));
}

void CdsPacketReader::readMetadata(QXmlStreamReader &xml)
{
    // readNextStartElement() returns false at the end of the current element. Each child must
    // therefore be consumed up to its end tag, by its handler or by skipCurrentElement(), or the
    // loop would stop at the wrong level.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("FIELDS"))
            readFields(xml);
        else
            xml.skipCurrentElement(); // PARAMS and the like
    }
    checkXml(xml);
}

void CdsPacketReader::readFields(QXmlStreamReader &xml)
{
    // This records that a FIELDS element was seen, even if it turns out to be empty.
    m_hasFields = true;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("FIELD"))
            readField(xml);
        else
            xml.skipCurrentElement();
    }
    checkXml(xml);
}

void CdsPacketReader::readField(QXmlStreamReader &xml)
{
    // The attributes are copied while the reader still stands on the start tag, as it moves on at
    // the end of this method.
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString attrName = attributes.value(QLatin1String("attrname")).toString();
    if (attrName.isEmpty())
        fail(QStringLiteral("line %1: a FIELD without attrname").arg(xml.lineNumber()));
    // A field whose name is not an XML name is stored under a substitute attrname.
    QString name = attributes.value(QLatin1String("fieldname")).toString();
    // From here on, name is what callers and messages use, while attrName serves only to find the
    // field's values in a ROW.
    if (name.isEmpty())
        name = attrName;
    const QString typeName = attributes.value(QLatin1String("fieldtype")).toString();
    const std::optional<CdsFieldType> type =
        CdsPacketFormat::typeFromName(typeName, attributes.value(QLatin1String("SUBTYPE")).toString());
    if (!type)
        fail(QStringLiteral("field %1 has the type \"%2\", which is not supported").arg(name, typeName));
    int width = 0;
    if (attributes.hasAttribute(QLatin1String("WIDTH"))) {
        bool ok = false;
        width = attributes.value(QLatin1String("WIDTH")).toInt(&ok);
        if (!ok || width < 0)
            fail(QStringLiteral("field %1 has the width \"%2\", which is not a number")
                     .arg(name, attributes.value(QLatin1String("WIDTH"))));
    }
    // Field names are compared without regard to case, so "Qty" and "QTY" clash. Attribute names
    // are compared exactly, which also catches two differently named fields that share one
    // attrname.
    if (m_file.fieldIndex(name) >= 0 || m_fieldOfAttribute.contains(attrName))
        fail(QStringLiteral("the field %1 appears twice").arg(name));
    // The size before the append is the index the new field will get: with two fields present, the
    // third gets 2. Swapping this line with the next would make every index one too high.
    m_fieldOfAttribute.insert(attrName, int(m_file.m_fields.size()));
    m_file.m_fields.append(CdsField{name, *type, *type == CdsFieldType::String ? width : 0});
    xml.skipCurrentElement(); // field parameters are not used
}

void CdsPacketReader::readRows(QXmlStreamReader &xml)
{
    // Row attributes can only be matched and typed through the field map, so the list has to be
    // complete before the rows.
    if (!m_hasFields)
        fail(QStringLiteral("its rows come before its field list"));
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("ROW"))
            readRow(xml);
        else
            xml.skipCurrentElement();
    }
    checkXml(xml);
}

void CdsPacketReader::readRow(QXmlStreamReader &xml)
{
    // The number is 1-based and used only in messages. It counts the rows already stored, as the
    // current one is appended at the end.
    const int rowNumber = int(m_file.m_rows.size()) + 1;
    // The row starts with one invalid QVariant per field, so a field without an attribute in this
    // ROW stays null.
    CdsRow row(m_file.m_fields.size());
    const QXmlStreamAttributes attributes = xml.attributes();
    for (const QXmlStreamAttribute &attribute : attributes) {
        // Attributes that are not fields (the change-log state, for instance) are not data.
        const auto it = m_fieldOfAttribute.constFind(attribute.name().toString());
        if (it == m_fieldOfAttribute.constEnd())
            continue;
        const CdsField &field = m_file.m_fields[*it];
        const QString text = attribute.value().toString();
        QVariant value = CdsPacketFormat::parse(field.type, text);
        // An empty attribute of a non-text field ends up here as an error. A null has to be
        // expressed by leaving the attribute out.
        if (!value.isValid())
            fail(QStringLiteral("row %1, field %2: \"%3\" is not a valid %4")
                     .arg(rowNumber)
                     .arg(field.name, text, CdsPacketFormat::describe(field.type)));
        row[*it] = std::move(value);
    }
    m_file.m_rows.append(std::move(row));
    // This moves the reader to the end of the ROW, where the loop in readRows() expects it.
    xml.skipCurrentElement();
}

void CdsPacketReader::checkXml(const QXmlStreamReader &xml) const
{
    // The element loops end in the same way on an error as at a closing tag, so their callers run
    // this check afterwards to keep a truncated file from passing as a shorter one.
    if (xml.hasError())
        fail(QStringLiteral("line %1, column %2: %3")
                 .arg(xml.lineNumber())
                 .arg(xml.columnNumber())
                 .arg(xml.errorString()));
}

void CdsPacketReader::fail(const QString &cause) const
{
    // The errors raised in this class pass through here, which puts the file's path into each of
    // them.
    throw FileError(m_path, cause);
}

} // namespace platform
