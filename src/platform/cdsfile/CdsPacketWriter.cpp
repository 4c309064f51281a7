// Writes a CdsFile as an XML data packet, after checking that every name and value can be held,
// and replaces the file atomically.
#include "platform/cdsfile/CdsPacketWriter.h"

#include "platform/cdsfile/CdsPacketFormat.h"
#include "platform/text/Big5.h"
#include "platform/text/FileError.h"

#include <QDateTime>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamWriter>

namespace platform {

namespace {

// Field names become attribute names of ROW, so they must be XML names (without namespaces).
bool isXmlName(const QString &name)
{
    // The empty test comes first because name[0] exists only in a non-empty name. "_A1" passes;
    // "1A" and "-A" fail, as a digit or hyphen may only follow the first character.
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == QLatin1Char('_')))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
               c == QLatin1Char('.');
    });
}

// The first character XML 1.0 cannot hold (control characters, lone surrogates), or -1.
qsizetype firstNonXmlCharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return i;
        if (c == 0xFFFE || c == 0xFFFF)
            return i;
        // A high surrogate followed by a low one is a single character above U+FFFF. Both halves
        // are stepped over together, otherwise the test below would report the low half as a lone
        // surrogate.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            return i;
    }
    return -1;
}

// A null date or time is how a data set holds "no value" in a typed column.
bool isNullValue(const QVariant &value)
{
    // Only an unset QVariant and null dates and times count as no value. A null QString falls to
    // the default, so a text column writes it as an empty text or has it refused by the format.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::QDate:
        return value.toDate().isNull();
    case QMetaType::QTime:
        return value.toTime().isNull();
    case QMetaType::QDateTime:
        return value.toDateTime().isNull();
    default:
        return false;
    }
}

} // namespace

CdsPacketWriter::CdsPacketWriter(QString path, CdsFile::Encoding encoding)
    : m_path(std::move(path)), m_encoding(encoding)
{
}

// Everything that can be refused is refused in the first two steps, before replaceFile() opens
// anything. document() can therefore use names and texts without checking them again.
void CdsPacketWriter::write(const CdsFile &file) const
{
    checkFields(file);
    const QList<QStringList> rows = formatRows(file);
    const QString text = document(file, rows);
    replaceFile(m_encoding == CdsFile::Encoding::Big5 ? Big5::encode(text) : text.toUtf8());
}

void CdsPacketWriter::checkFields(const CdsFile &file) const
{
    QSet<QString> seen;
    for (const CdsField &field : file.fields()) {
        if (!isXmlName(field.name))
            fail(QStringLiteral(
                     "\"%1\" cannot be a field name (letters, digits, _ - . and a letter or _ first)")
                     .arg(field.name));
        // Names are compared in lower case, so "Qty" after "QTY" is refused although XML would
        // take them as two attributes.
        if (seen.contains(field.name.toLower()))
            fail(QStringLiteral("the field %1 appears twice").arg(field.name));
        seen.insert(field.name.toLower());
        // A name that passed isXmlName() can still hold a letter that Big5 lacks; this finds it.
        checkText(field.name, QStringLiteral("the field name %1").arg(field.name));
        if (field.type == CdsFieldType::String && field.width <= 0)
            fail(QStringLiteral("the text field %1 needs a width").arg(field.name));
    }
}

// Gives one list per row with one entry per field, in field order, because document() pairs texts
// with fields by index. Each row must hold at least as many values as there are fields.
QList<QStringList> CdsPacketWriter::formatRows(const CdsFile &file) const
{
    QList<QStringList> rows;
    rows.reserve(file.rowCount());
    for (int r = 0; r < file.rowCount(); ++r) {
        const CdsRow &row = file.rows()[r];
        QStringList texts;
        for (int f = 0; f < file.fields().size(); ++f) {
            const CdsField &field = file.fields()[f];
            const QString where = QStringLiteral("row %1, field %2").arg(r + 1).arg(field.name);
            if (isNullValue(row[f])) {
                texts.append(QString());
                continue;
            }
            const std::optional<QString> text = CdsPacketFormat::format(field.type, row[f]);
            if (!text)
                fail(QStringLiteral("%1: \"%2\" is not a valid %3")
                         .arg(where, row[f].toString(), CdsPacketFormat::describe(field.type)));
            checkText(*text, where);
            // The width counts Big5 bytes even when the file is written as UTF-8: two Chinese
            // characters take 4 bytes and do not fit a width of 3.
            if (field.type == CdsFieldType::String && Big5::byteWidth(*text) > field.width)
                fail(QStringLiteral("%1: \"%2\" takes %3 bytes, more than the field's width of %4")
                         .arg(where, *text)
                         .arg(Big5::byteWidth(*text))
                         .arg(field.width));
            // An empty text stays distinguishable from a null, which has no attribute at all.
            texts.append(text->isNull() ? QStringLiteral("") : *text);
        }
        rows.append(texts);
    }
    return rows;
}

void CdsPacketWriter::checkText(const QString &text, const QString &where) const
{
    const qsizetype bad = firstNonXmlCharacter(text);
    // Index 0 is a valid find; only -1 means none. The code is padded to four hex digits, so a
    // character of value 1 reads U+0001.
    if (bad >= 0)
        fail(QStringLiteral("%1: the character U+%2 cannot be written in XML")
                 .arg(where)
                 .arg(text[bad].unicode(), 4, 16, QLatin1Char('0')));
    // UTF-8 can hold whatever passed the XML check, so only Big5 needs this second one.
    if (m_encoding == CdsFile::Encoding::Big5) {
        const QString unmappable = Big5::firstUnmappable(text);
        if (!unmappable.isEmpty())
            fail(QStringLiteral("%1: \"%2\" cannot be written in Big5").arg(where, unmappable));
    }
}

QString CdsPacketWriter::document(const CdsFile &file, const QList<QStringList> &rows) const
{
    QString body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const CdsField &field : file.fields()) {
        // An empty element takes attributes until the next element is begun and needs no
        // writeEndElement(). The end calls below close only FIELDS, METADATA, ROWDATA and
        // DATAPACKET.
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), field.name);
        xml.writeAttribute(QStringLiteral("fieldtype"), CdsPacketFormat::nameOfType(field.type));
        if (field.type == CdsFieldType::String)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.width));
    }
    xml.writeEndElement(); // FIELDS
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement(); // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const QStringList &row : rows) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (int f = 0; f < row.size(); ++f) {
            // The test is isNull(), not isEmpty(): an empty text is written as an attribute with
            // an empty value, a null as no attribute. A row of nulls still gives a ROW element, so
            // no row is lost.
            if (!row[f].isNull())
                xml.writeAttribute(file.fields()[f].name, row[f]);
        }
    }
    xml.writeEndElement(); // ROWDATA
    xml.writeEndElement(); // DATAPACKET
    // This must name the encoding write() uses for the bytes; both follow m_encoding, so a new
    // encoding has to be added in both places.
    const QString encodingName =
        m_encoding == CdsFile::Encoding::Big5 ? QStringLiteral("Big5") : QStringLiteral("UTF-8");
    // The declaration is put together by hand because the stream writer fills a QString and does
    // not know which encoding the text will get.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" standalone=\"yes\"?>").arg(encodingName) +
           body + QLatin1Char('\n');
}

// QSaveFile writes to a temporary file, and commit() puts it in the place of m_path. Leaving by an
// exception before that discards the temporary file and keeps the old one.
void CdsPacketWriter::replaceFile(const QByteArray &bytes) const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // The cause is copied first, since cancelWriting() sets an error of its own.
        const QString cause = file.errorString();
        file.cancelWriting();
        fail(cause);
    }
    // Buffered bytes may reach the disk only here, so a full disk can show up now even though
    // write() took them all.
    if (!file.commit())
        fail(file.errorString());
}

// Never returns, which callers rely on: formatRows() reads *text right after the branch that fails
// on a missing one.
void CdsPacketWriter::fail(const QString &cause) const
{
    throw FileError(m_path, cause);
}

} // namespace platform
