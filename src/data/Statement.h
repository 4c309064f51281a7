// A statement prepared once and run many times. Parameters are written :NAME in the text and
// bound by name (a name may appear several times); the value is always sent separately from the
// text, so nothing a user types can change what the statement does.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace data {

class Attachment;
class Transaction;

enum class ColumnType { Text, Integer, Double, Boolean, Date, Time, Timestamp, Blob, TextBlob };

struct ColumnInfo
{
    QString name; // the column's alias as the statement names it, upper case unless quoted
    // The table (or view) and its column the value is read from; both empty for a value the
    // statement computes.
    QString relation;
    QString field;
    ColumnType type = ColumnType::Text;
    int width = 0; // characters, for text columns
    bool nullable = true;
};

// Parameter names of a statement text and the text with each :NAME replaced by '?'.
struct NamedParameters
{
    QString sql;
    QStringList names; // one entry per position, upper case
    static NamedParameters parse(const QString &text);
};

class Statement
{
public:
    // Prepares the statement in the given transaction (any active one of the same attachment).
    Statement(Transaction &transaction, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QString &sql() const;
    // Distinct parameter names in order of first appearance.
    QStringList parameterNames() const;

    // Binds a value to every position of the named parameter (case-insensitive). A null QVariant
    // sends NULL. Throws UsageError for a name the statement does not have.
    Statement &bind(const QString &name, const QVariant &value);
    void clearBindings();

    // Runs the statement (execute() and open() prepare it again first when the attachment it was
    // prepared on has ended, so a statement kept across a reconnection works on the new one).
    // Both throw FbError naming the parameter and its limit, before anything is sent, when a bound
    // text is longer in UTF8 bytes than the engine describes the parameter (and never take more
    // than the 32,765 bytes a text of a message can carry).
    // A statement that returns one row (EXECUTE PROCEDURE, UPDATE ... RETURNING)
    // leaves it readable through the row accessors; returns whether it did.
    bool execute(Transaction &transaction);
    // Opens a cursor; fetch rows with next(). Only one cursor per statement is open at a time.
    void open(Transaction &transaction);
    bool next();
    void close();
    bool isOpen() const;
    // Counts the runs (open and execute) of this statement, so that a reader of one cursor can
    // tell that the statement has since been run again and its rows are gone.
    quint64 runCount() const;
    // The engine's plan of the prepared statement, as isql shows it ("PLAN (T ORDER IX)"), so that
    // a test can tell which index serves a list. Throws FbError when the engine cannot give it.
    QString plan() const;

    int columnCount() const;
    const QVector<ColumnInfo> &columns() const;
    // Index of a column by name without regard to case, or -1.
    int columnIndex(const QString &name) const;

    // The current row. A NULL column is an invalid QVariant from value(), "" from text(), 0 from number().
    // Reading with no current row, or a column the statement does not have, throws UsageError.
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    bool isNull(const QString &name) const;
    QString text(const QString &name) const;
    double number(const QString &name) const;
    qint64 integer(const QString &name) const;

private:
    void prepareAgainIfDetached(Transaction &transaction);
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace data
