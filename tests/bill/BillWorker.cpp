// A workstation process for the concurrency and crash tests: it opens the bill form's data sets
// on the database of a host directory's connections file and then, from a common start moment,
// saves bills or prepares day rows, printing what it did on standard output.
//
//   bill_worker save     <hostDir> <startAtMs> <billDate> <bills> <lines>
//       posts that many new bills of the date, each with that many lines; prints
//       "SAVED <count> RETRIES <numbering retries>"
//   bill_worker dayrows  <hostDir> <startAtMs> <firstDate> <days>
//       prepares the day rows of consecutive dates; prints "CREATED <n> CONCURRENT <n> EXISTED <n>"
//   bill_worker tally    <hostDir> <startAtMs> <billDate> <bills> <lines> <tag> <mode> <storeid>
//       posts that many new bills of the date with numbering mode and store code, each tagged
//       "<tag>-<n>" in the header's NOTE and every line's REMARK; prints "DONE <number> <tag-n>"
//       for each save reported as done and "FAILED <tag-n>" for each reported as failed
//   bill_worker retry    <hostDir> <startAtMs> <billDate> <lines> <tag>
//       posts a new bill of the date tagged "<tag>-0" with that many lines and one more of product
//       BAD; prints "REFUSED <number> <tag-0>" when its write failed (the bill keeps its number),
//       then waits for a line on standard input, removes the BAD line and saves the bill again,
//       printing "DONE <number> <tag-0>" or "FAILED <tag-0>"
//   bill_worker versions <hostDir> <lines>
//       saves bills of that many lines without end: new ones, and new versions of stored ones
//       (the header's NOTE and every line's REMARK carry the version); prints "SAVED <id> <note>"
//       after each save
#include "BillStation.h"
#include "bill/BillNumbering.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <exception>

using billtest::BillStation;
using billtest::LineValues;

namespace {

void waitUntil(qint64 startAtMs)
{
    while (QDateTime::currentMSecsSinceEpoch() < startAtMs)
        QThread::usleep(200);
}

QString billId(BillStation &s)
{
    return s.header().fieldByName(QStringLiteral("MASTERBILLID"))->asString();
}

int saveBills(const QStringList &args)
{
    BillStation s(args.at(0));
    const qint64 startAt = args.at(1).toLongLong();
    const QString date = args.at(2);
    const int bills = args.at(3).toInt();
    const int lines = args.at(4).toInt();
    waitUntil(startAt);
    int saved = 0;
    int retries = 0;
    for (int b = 0; b < bills; ++b) {
        s.newBill(date);
        for (int l = 0; l < lines; ++l)
            s.addLine({QStringLiteral("P%1").arg(l + 1), double(l + 1), 10});
        if (!s.post()) {
            std::fprintf(stderr, "post refused: %s\n", qPrintable(s.prompter.last()));
            return 2;
        }
        if (!s.prompter.messages().isEmpty()) {
            std::fprintf(stderr, "message: %s\n", qPrintable(s.prompter.last()));
            return 3;
        }
        retries += s.saving().numbering().lastRetries();
        ++saved;
    }
    std::printf("SAVED %d RETRIES %d\n", saved, retries);
    return 0;
}

// A new bill tagged in its note and in every line's remark, so that the test can tell it in the
// database whole.
void enterTaggedBill(BillStation &s, const QString &date, int lines, const QString &billTag)
{
    s.newBill(date);
    s.setHeader(QStringLiteral("NOTE"), billTag);
    for (int l = 0; l < lines; ++l) {
        LineValues v{QStringLiteral("P%1").arg(l + 1), double(l + 1), 10};
        v.remark = billTag;
        s.addLine(v);
    }
}

// Posts the bill and says whether its save was reported as done ("DONE number tag") or failed
// ("FAILED tag"); 2 when a rule refused the post.
int postAndTell(BillStation &s, const QString &billTag)
{
    s.prompter.clear();
    if (!s.post()) {
        std::fprintf(stderr, "post refused: %s\n", qPrintable(s.prompter.last()));
        return 2;
    }
    if (s.prompter.messages().isEmpty())
        std::printf("DONE %s %s\n", qPrintable(billId(s)), qPrintable(billTag));
    else
        std::printf("FAILED %s\n", qPrintable(billTag));
    std::fflush(stdout);
    return 0;
}

int saveTallied(const QStringList &args)
{
    settings::BillSettings settings = BillStation::defaultSettings();
    settings.INSTORAGEBK_ID = args.at(6).toInt();
    settings.storeid = args.at(7);
    BillStation s(args.at(0), settings);
    const qint64 startAt = args.at(1).toLongLong();
    const QString date = args.at(2);
    const int bills = args.at(3).toInt();
    const int lines = args.at(4).toInt();
    const QString tag = args.at(5);
    waitUntil(startAt);
    for (int b = 0; b < bills; ++b) {
        const QString billTag = QStringLiteral("%1-%2").arg(tag).arg(b);
        enterTaggedBill(s, date, lines, billTag);
        if (const int refused = postAndTell(s, billTag))
            return refused;
    }
    return 0;
}

int saveAgainAfterFailedWrite(const QStringList &args)
{
    BillStation s(args.at(0));
    waitUntil(args.at(1).toLongLong());
    const QString date = args.at(2);
    const int lines = args.at(3).toInt();
    const QString billTag = args.at(4) + QStringLiteral("-0");
    enterTaggedBill(s, date, lines, billTag);
    s.addLine({QStringLiteral("BAD")});
    s.prompter.clear();
    if (!s.post()) {
        std::fprintf(stderr, "post refused: %s\n", qPrintable(s.prompter.last()));
        return 2;
    }
    if (s.prompter.messages().isEmpty()) {
        std::fprintf(stderr, "the bill with the BAD line was written\n");
        return 3;
    }
    std::printf("REFUSED %s %s\n", qPrintable(billId(s)), qPrintable(billTag));
    std::fflush(stdout);

    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 5;
    s.header().edit();
    if (!s.lines().locate(QStringLiteral("PROD_ID"), QStringLiteral("BAD")))
        return 6;
    s.lines().deleteRecord();
    return postAndTell(s, billTag);
}

int prepareDayRows(const QStringList &args)
{
    BillStation s(args.at(0));
    const qint64 startAt = args.at(1).toLongLong();
    const QDate first = QDate::fromString(args.at(2), QStringLiteral("yyyy/MM/dd"));
    const int days = args.at(3).toInt();
    int created = 0, concurrent = 0, existed = 0;
    waitUntil(startAt);
    for (int d = 0; d < days; ++d) {
        switch (
            s.saving().numbering().prepareDayRow(first.addDays(d).toString(QStringLiteral("yyyy/MM/dd")))) {
        case bill::BillNumbering::DayRow::Created:
            ++created;
            break;
        case bill::BillNumbering::DayRow::CreatedConcurrently:
            ++concurrent;
            break;
        case bill::BillNumbering::DayRow::Existed:
            ++existed;
            break;
        }
    }
    std::printf("CREATED %d CONCURRENT %d EXISTED %d\n", created, concurrent, existed);
    return 0;
}

int saveVersions(const QStringList &args)
{
    settings::BillSettings settings = BillStation::defaultSettings();
    BillStation s(args.at(0), settings);
    const int lines = args.at(1).toInt();
    QRandomGenerator random(quint32(QCoreApplication::applicationPid()));
    for (int round = 0;; ++round) {
        const int stored = s.header().recordCount();
        QString version;
        if (stored == 0 || random.bounded(3) == 0) {
            s.newBill(QStringLiteral("2006/03/09"));
            version = QStringLiteral("v1-%1").arg(round);
        } else {
            s.header().setRecNo(1 + int(random.bounded(stored)));
            const QString old = s.header().fieldByName(QStringLiteral("NOTE"))->asString();
            s.header().edit();
            s.billDateText = s.header().fieldByName(QStringLiteral("BILL_DATE"))->asString();
            version = QStringLiteral("v%1-%2").arg(old.section(u'-', 0, 0).mid(1).toInt() + 1).arg(round);
            // A new version replaces every line.
            while (!s.lines().isEmpty())
                s.lines().deleteRecord();
        }
        s.setHeader(QStringLiteral("NOTE"), version);
        for (int l = 0; l < lines; ++l) {
            LineValues v{QStringLiteral("P%1").arg(l + 1), double(l + 1), 10};
            v.remark = version;
            s.addLine(v);
        }
        if (!s.post() || !s.prompter.messages().isEmpty()) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(s.prompter.last()));
            return 2;
        }
        std::printf("SAVED %s %s\n", qPrintable(billId(s)), qPrintable(version));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bill_worker save|tally|retry|dayrows|versions ...\n");
        return 1;
    }
    const QString mode = args.takeFirst();
    try {
        if (mode == QLatin1String("save") && args.size() == 5)
            return saveBills(args);
        if (mode == QLatin1String("tally") && args.size() == 8)
            return saveTallied(args);
        if (mode == QLatin1String("retry") && args.size() == 5)
            return saveAgainAfterFailedWrite(args);
        if (mode == QLatin1String("dayrows") && args.size() == 4)
            return prepareDayRows(args);
        if (mode == QLatin1String("versions") && args.size() == 2)
            return saveVersions(args);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 4;
    }
    std::fprintf(stderr, "wrong arguments for %s\n", qPrintable(mode));
    return 1;
}
