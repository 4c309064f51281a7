// The last bill read straight through the client library's interfaces.
#include "RawLastBill.h"

#include "records/BillRecords.h"

#include <cstring>
#include <firebird/Interface.h>
#include <stdexcept>
#include <vector>

namespace benchform {

using namespace Firebird;

namespace {

// Turns the client library's exception into a standard one with readable text. Being noreturn, it
// lets run() end in a handler without a return value.
[[noreturn]] void rethrow(const FbException &e)
{
    char text[1024];
    fb_get_master_interface()->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
    throw std::runtime_error(std::string("raw read: ") + text);
}

} // namespace

struct RawLastBill::Impl
{
    // The order of these three members matters: each is initialised from the one before it.
    IMaster *master = fb_get_master_interface();
    IStatus *status = master->getStatus();
    ThrowStatusWrapper st{status};
    IAttachment *attachment = nullptr;
    ITransaction *transaction = nullptr;
    QByteArray kind;
    QByteArray billSql;
    QByteArray linesSql;

    // Also runs when the constructor fails halfway, hence the null checks. The transaction ends
    // before the detach, which the server refuses while one is active, and nothing may be thrown
    // out of a destructor.
    ~Impl()
    {
        try {
            if (transaction)
                transaction->commit(&st);
            if (attachment)
                attachment->detach(&st);
        } catch (...) {
        }
        status->dispose();
    }

    // Runs sql with one text parameter and fetches every row; returns the first column of the
    // first row as text and the number of rows.
    QByteArray read(const QByteArray &sql, const QByteArray &parameter, int &rows)
    {
        // The length 0 tells the library that the SQL ends at its null byte. Preparing here, on
        // each call, makes the preparation part of what run() costs.
        IStatement *statement = attachment->prepare(&st, transaction, 0, sql.constData(), 3,
                                                    IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *in = statement->getInputMetadata(&st);
        IMessageMetadata *out = statement->getOutputMetadata(&st);
        std::vector<unsigned char> input(in->getMessageLength(&st));
        // The parameter is a VARCHAR: its length, then its bytes.
        const unsigned offset = in->getOffset(&st, 0);
        const unsigned short length = static_cast<unsigned short>(parameter.size());
        std::memcpy(&input[offset], &length, sizeof length);
        std::memcpy(&input[offset + sizeof length], parameter.constData(), length);
        *reinterpret_cast<short *>(&input[in->getNullOffset(&st, 0)]) = 0;
        IResultSet *cursor = statement->openCursor(&st, transaction, in, input.data(), out, 0);
        std::vector<unsigned char> row(out->getMessageLength(&st));
        const unsigned firstOffset = out->getOffset(&st, 0);
        QByteArray first;
        rows = 0;
        // Each fetch overwrites the same buffer, so the first row's text is copied out before the
        // next one. Later rows are fetched and counted but not decoded.
        while (cursor->fetchNext(&st, row.data()) == IStatus::RESULT_OK) {
            if (rows++ == 0) {
                unsigned short n = 0;
                // Reading a length here requires the first selected column to be a VARCHAR; both
                // statements put MASTERBILLID there.
                std::memcpy(&n, &row[firstOffset], sizeof n);
                first = QByteArray(reinterpret_cast<const char *>(&row[firstOffset + sizeof n]), n);
            }
        }
        // The cursor goes before its statement. A successful close or free also gives up the
        // interface, so neither is followed by a release.
        cursor->close(&st);
        out->release();
        in->release();
        statement->free(&st);
        return first;
    }
};

RawLastBill::RawLastBill(const QString &database, const QString &billKind)
try : d(std::make_unique<Impl>()) {
    IUtil *util = d->master->getUtilInterface();
    IXpbBuilder *dpb = util->getXpbBuilder(&d->st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&d->st, isc_dpb_user_name, "SYSDBA");
    // The connection character set must match the toUtf8() and fromUtf8() conversions of the bill
    // kind and number.
    dpb->insertString(&d->st, isc_dpb_lc_ctype, "UTF8");
    IProvider *provider = d->master->getDispatcher();
    d->attachment = provider->attachDatabase(&d->st, database.toUtf8().constData(),
                                             dpb->getBufferLength(&d->st), dpb->getBuffer(&d->st));
    // Disposed only after the attach, which reads the builder's buffer.
    dpb->dispose();
    provider->release();
    IXpbBuilder *tpb = util->getXpbBuilder(&d->st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&d->st, isc_tpb_read);
    tpb->insertTag(&d->st, isc_tpb_read_committed);
    // Reads take the latest committed version of a row even while another transaction has a newer,
    // uncommitted one. The transaction then stays open for the object's life, so run() does not
    // pay for starting it.
    tpb->insertTag(&d->st, isc_tpb_rec_version);
    d->transaction =
        d->attachment->startTransaction(&d->st, tpb->getBufferLength(&d->st), tpb->getBuffer(&d->st));
    tpb->dispose();
    d->kind = billKind.toUtf8();
    d->billSql = QStringLiteral("SELECT FIRST 1 MASTERBILLID, %1 FROM INSTORAGEBK_MASTER WHERE BILL_KIND = ? "
                                "ORDER BY INSTORAGEBK_MASTER.MASTERBILLID")
                     .arg(data::BillRecords::headerColumnList())
                     .toUtf8();
    d->linesSql = QStringLiteral("SELECT MASTERBILLID, %1 FROM INSTORAGEBK_SUB WHERE "
                                 "INSTORAGEBK_SUB.MASTERBILLID = ? ORDER BY INSTORAGEBK_SUB.KEYINTIME")
                      .arg(data::BillRecords::lineColumnList())
                      .toUtf8();
} catch (const FbException &e) {
    // By now the members are already destroyed, so the handler must not touch d; it can only
    // translate the error.
    rethrow(e);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
RawLastBill::~RawLastBill() = default;

QString RawLastBill::run(int &lines)
{
    try {
        int bills = 0;
        const QByteArray bill = d->read(d->billSql, d->kind, bills);
        // FIRST 1 caps the count at one, so this catches an empty result before its empty number
        // is used to look up lines.
        if (bills != 1)
            throw std::runtime_error("the raw read found no last bill");
        d->read(d->linesSql, bill, lines);
        return QString::fromUtf8(bill);
    } catch (const FbException &e) {
        rethrow(e);
    }
}

} // namespace benchform
