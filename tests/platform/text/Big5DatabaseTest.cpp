// Whether canEncode() agrees with the database's BIG_5 character set, for every character that
// has a Big5 form: the database is asked through an embedded attachment made with isql-fb.
#include "platform/text/Big5.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Big5;

namespace {

// Asks the database which of the characters it can cast to BIG_5; returns "code point -> accepted".
QMap<uint, bool> askDatabase(const QString &isql, const QString &dir, const QList<uint> &codePoints)
{
    // Table C holds the characters with their code points, R the outcome for each. SET NAMES makes
    // the database read the script's bytes as UTF-8, which is how the file is written below.
    QString script =
        QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE '%1/probe.fdb' DEFAULT CHARACTER SET UTF8;\n"
                       "CREATE TABLE C (CP INTEGER, U VARCHAR(1) CHARACTER SET UTF8);\n"
                       "CREATE TABLE R (CP INTEGER, OK INTEGER);\nCOMMIT;\n")
            .arg(dir);
    for (uint cp : codePoints) {
        QString ch = QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
        if (ch == QLatin1String("'"))
            ch = QStringLiteral("''");
        script += QStringLiteral("INSERT INTO C VALUES (%1, '%2');\n").arg(cp).arg(ch);
    }
    // The inner block with its own WHEN ANY handles one character: a failed cast records 0 and the
    // loop goes on to the next. SET TERM changes the terminator, because the block contains
    // semicolons itself.
    script += QStringLiteral(
        "COMMIT;\nSET TERM ^;\n"
        "EXECUTE BLOCK AS DECLARE cp INTEGER; DECLARE u VARCHAR(1) CHARACTER SET UTF8;\n"
        "DECLARE b VARCHAR(1) CHARACTER SET BIG_5;\n"
        "BEGIN FOR SELECT CP, U FROM C INTO :cp, :u DO BEGIN\n"
        "  BEGIN b = CAST(u AS VARCHAR(1) CHARACTER SET BIG_5); INSERT INTO R VALUES (:cp, 1);\n"
        "  WHEN ANY DO INSERT INTO R VALUES (:cp, 0); END\n"
        "END END^\nCOMMIT^\nSET TERM ;^\nSET HEADING OFF;\nSELECT CP, OK FROM R;\n");
    QFile file(dir + QStringLiteral("/probe.sql"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    // The script must be closed, and so flushed, before isql opens it.
    file.close();

    QProcess process;
    process.start(isql, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q"),
                         QStringLiteral("-i"), file.fileName()});
    EXPECT_TRUE(process.waitForFinished(240000));
    QMap<uint, bool> accepted;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        // simplified() folds the column padding into single blanks, and only lines of exactly two
        // fields count as rows, so blank lines are passed over.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 2)
            accepted.insert(parts[0].toUInt(), parts[1] == "1");
    }
    // A character without a result row would otherwise go unnoticed, because the caller compares
    // only what is in this map.
    EXPECT_EQ(accepted.size(), codePoints.size()) << process.readAllStandardError().toStdString();
    return accepted;
}

} // namespace

TEST(Big5DatabaseTest, CanEncodeAgreesWithTheDatabaseForEveryBig5Character)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QList<uint> codePoints;
    // Starts above ASCII and stays in the basic plane, so one QChar holds each value; surrogates
    // are skipped, being no characters by themselves.
    for (uint cp = 0x80; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const QString ch{QChar(char16_t(cp))};
        // Selects by firstUnmappable(), not canEncode(), so characters that code page 950 holds
        // and the database refuses, such as the euro sign, are asked about too. Choosing by
        // canEncode() would leave out the very cases where it wrongly says no.
        if (Big5::firstUnmappable(ch).isEmpty())
            codePoints.append(cp);
    }
    ASSERT_GT(codePoints.size(), 13000); // the whole code page, not an empty table

    const QMap<uint, bool> accepted = askDatabase(isql, dir.path(), codePoints);
    QStringList disagreements;
    for (auto it = accepted.cbegin(); it != accepted.cend(); ++it) {
        const QString ch{QChar(char16_t(it.key()))};
        if (Big5::canEncode(ch) != it.value())
            disagreements.append(
                QStringLiteral("U+%1 %2 (database %3)")
                    .arg(it.key(), 4, 16, QLatin1Char('0'))
                    .arg(ch, it.value() ? QStringLiteral("accepts") : QStringLiteral("refuses")));
    }
    EXPECT_TRUE(disagreements.isEmpty())
        << disagreements.size() << ": " << disagreements.mid(0, 20).join(QStringLiteral(", ")).toStdString();
}
