// The search edit: what it shows while it does not have the focus, and the row it moves to as
// the user types.
#include "dialogs/ui/TSearchEdit.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

std::unique_ptr<platform::MemoryResult> products()
{
    return std::make_unique<platform::MemoryResult>(
        QList<platform::QueryColumn>{{QStringLiteral("PROD_ID"), platform::FieldType::String, 20},
                                     {QStringLiteral("PRICE"), platform::FieldType::Float, 0}},
        QList<QVariantList>{
            {QStringLiteral("A1"), 5.0}, {QStringLiteral("Ab7"), 1234.5}, {QStringLiteral("B1"), 2.0}});
}

} // namespace

TEST(TSearchEditTest, ShowsTheFieldWhileUnfocusedAndLocatesWhatIsTyped)
{
    platform::ClientDataSet rows;
    rows.open(products());
    platform::DataSource source(&rows);
    QWidget window;
    auto *other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto *edit = new dialogs::TSearchEdit(&window);
    edit->move(0, 30);
    edit->setDataSource(&source);
    EXPECT_TRUE(edit->text().isEmpty()); // no field yet
    edit->setDataField(QStringLiteral("PROD_ID"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();

    EXPECT_EQ(edit->text(), QStringLiteral("A1"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("A1"));
    rows.last();
    EXPECT_EQ(edit->text(), QStringLiteral("B1"));

    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("PROD_ID"))->asString(), QStringLiteral("Ab7"));
    EXPECT_EQ(edit->text(), QStringLiteral("ab")); // the typed text stays while focused
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(rows.recNo(), 2); // nothing begins with "abx": the row stays

    // A read-only data set shows the display text.
    other->setFocus();
    rows.close();
    EXPECT_TRUE(edit->text().isEmpty());
    rows.setReadOnly(true);
    rows.open(products());
    rows.fieldByName(QStringLiteral("PRICE"))->setDisplayFormat(QStringLiteral("#,#0.00"));
    edit->setDataField(QStringLiteral("PRICE"));
    rows.next();
    EXPECT_EQ(edit->text(), QStringLiteral("1,234.50"));
}
