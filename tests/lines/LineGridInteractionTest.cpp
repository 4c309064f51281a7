// The line grid's commands through the bill form's logic on a real database: the guards that keep
// a browsed bill's lines unchanged on every path, the line menu, the ellipsis menus and the unit
// entries, the Enter key and the wrap past the last input column, the stock and price hints, and
// sorting by a column title.
#include "LineEntryDatabase.h"
#include "billform/DrovemarleFormLogic.h"
#include "lines/LineChangeGuards.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "records/BillDataSets.h"

#include <QDir>
#include <QSignalSpy>
#include <functional>

using testlines::LineEntryDatabase;

namespace {

// Both texts are compared whole, so every dot and space in them counts, the double space in the
// question included.
const QString kBrowsing = QStringLiteral("請先進入修改模式...!");
const QString kDeleteQuestion = QStringLiteral("確定刪除該筆資料.  Exit now?");
// Columns count from 0, so the grid's fifteen titles run from 0 to 14.
constexpr int kGiveQtyColumn = 9; // V_GIVE_QTY in the grid's column order

// Adds a rights file and a stored bill to the base fixture and drives the form's logic over them.
// The form has data sets of its own, so tests here must use formLine() and formHeader(): the
// inherited line() and header() address the base's separate sets, which never see this bill.
class LineGridInteractionTest : public LineEntryDatabase
{
protected:
    void SetUp() override
    {
        // Must come first: it creates the host directory, the database and the settings that
        // everything below uses.
        LineEntryDatabase::SetUp();
        QList<platform::CdsField> fields = {
            {QStringLiteral("Form_name"), platform::CdsFieldType::String, 50}};
        platform::CdsRow row = {billform::DrovemarleFormLogic::componentName()};
        // Field list and row grow together, so each right's 1 lands under its own column. The name
        // of the form comes first in both.
        for (const char *right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"}) {
            fields.append({QString::fromLatin1(right), platform::CdsFieldType::Integer, 0});
            row.append(1);
        }
        platform::CdsFile power(fields);
        power.appendRow(row);
        // Saved before the form logic is built on the same directory. The bill stored next is
        // consistent in itself: lines of 100, 50 and 30 make 180, 5 % of that is 9, together 189.
        power.save(QDir(m_hostDir).filePath(QStringLiteral("Power.dat")));
        // A stored bill of three lines, entered in the order 原子筆, 礦泉水, 面紙.
        execute({
            QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('E001', '王小明')"),
            QStringLiteral("INSERT INTO PROVIDER (PROVIDER_ID, PROVIDER_NAME, TAX_KIND, PRICE_FLAG) "
                           "VALUES ('F1', '試驗廠商', '0', '0')"),
            QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, BILL_DATE, PROVIDER_ID, "
                           "STOCK_ID, TAX_KIND, IDISCOUNT, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY) "
                           "VALUES ('B1', 'T', '2026/05/10', 'F1', 'W01', '0', 100, 180, 9, 189)"),
            lineSql("260510-100000 05", "P001", "原子筆", "支", "盒", "箱", 100),
            lineSql("260510-100001 07", "P002", "礦泉水", "瓶", "打", "", 50),
            lineSql("260510-100002 09", "P003", "面紙", "包", "袋", "", 30),
            QStringLiteral("UPDATE PRODUCT SET PSALE_PRICE = 18.456 WHERE PROD_ID = 'P001'"),
            QStringLiteral("INSERT INTO STORE_QTY (PROD_ID, STOCK_ID, NOW_QTY) VALUES ('P001', 'W01', 7)"),
        });
        m_form = std::make_unique<billform::DrovemarleFormLogic>(m_hostDir, m_prompter, m_settings);
        m_form->setDesktop(m_desktop);
        // T is the BILL_KIND of the stored bill, so opening this kind makes B1 the current header
        // and brings in its lines.
        sets().openHeadersOfKind(QStringLiteral("T"));
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a bill
        // that did not load.
        ASSERT_EQ(lines().recordCount(), 3);
    }
    void TearDown() override
    {
        // The form logic was handed the base's prompter, settings and desktop and works on the
        // same database, so it goes before the base takes its own objects down.
        m_form.reset();
        LineEntryDatabase::TearDown();
    }
    static QString lineSql(const char *keyInTime, const char *product, const char *name, const char *unit,
                           const char *pack1, const char *pack2, double amt)
    {
        // The amount fills V_PRICE, B_PRICE and AMT alike, which holds because the quantity is 1
        // and the discount 100. Every line gets STD_COST 10 and pack sizes 12 and 5, whatever its
        // product row says. The first arg() call takes markers 1 to 6 and leaves the seventh for
        // the amount.
        return QStringLiteral("INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, STOCK_ID, KEYINTIME, TEMPPRODID, "
                              "PROD_ID, PROD_NAME, V_UNIT, UNITNAME, PACK1_NAME, PACK2_NAME, PACK1_QTY, "
                              "PACK2_QTY, STD_COST, V_QTY, V_PRICE, U_DIS, B_PRICE, AMT) VALUES ('B1', "
                              "'W01', '%1', '%2', '%2', '%3', '%4', '%4', '%5', '%6', 12, 5, 10, 1, %7, "
                              "100, %7, %7)")
            .arg(QString::fromLatin1(keyInTime), QString::fromLatin1(product), QString::fromUtf8(name),
                 QString::fromUtf8(unit), QString::fromUtf8(pack1), QString::fromUtf8(pack2))
            .arg(amt);
    }
    data::BillDataSets &sets() { return m_form->dataSets(); }
    platform::ClientDataSet &lines() { return sets().CDS_InstorageSub; }
    platform::Field *formLine(const char *name) { return lines().fieldByName(QString::fromLatin1(name)); }
    platform::Field *formHeader(const char *name)
    {
        return sets().CDS_Instorage.fieldByName(QString::fromLatin1(name));
    }
    // The lines' products and sequence numbers in the list's current order.
    QStringList productsInOrder()
    {
        QStringList out;
        const int keep = lines().recNo();
        for (lines().first(); !lines().eof(); lines().next())
            out.append(QStringLiteral("%1:%2")
                           .arg(formLine("RECID")->asInteger())
                           .arg(formLine("PROD_ID")->asString()));
        lines().setRecNo(keep);
        return out;
    }
    // Every stored value of every line, to show that nothing changed.
    QStringList lineContents()
    {
        QStringList out;
        const int keep = lines().recNo();
        for (lines().first(); !lines().eof(); lines().next()) {
            QStringList values;
            // Calculated fields are left out because they are not stored, so a difference here
            // means that real line data changed.
            for (const platform::Field *f : lines().fields())
                if (!f->isCalculated())
                    values.append(f->asString());
            out.append(values.join(QLatin1Char('|')));
        }
        lines().setRecNo(keep);
        return out;
    }

    std::unique_ptr<billform::DrovemarleFormLogic> m_form;
};

// Each way a line can change while the bill is only browsed: the guard refuses it with its warning
// and the lines stay exactly as loaded, in browse state.
TEST_F(LineGridInteractionTest, BrowsedBillRefusesEveryLineChange)
{
    // The changes are stored as functions and run one at a time in the loop below. The name labels
    // a failure with the route that let a change through.
    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    const QList<Case> cases = {
        {"typing into a cell", [this] { sets().DS_InstorageSub.edit(); }},
        {"新增明細", [this] { m_form->N1Click(); }},
        {"刪除明細 after Yes",
         [this] {
             // The Yes is queued before the click, so the refusal has to come from the guard and
             // not from an unconfirmed question.
             m_prompter.queueConfirm(true);
             m_form->N2Click();
         }},
        {"a line appended by an import", [this] { lines().append(); }},
        {"a unit menu entry",
         [this] {
             // Opens the unit menu before choosing from it, as a user would; the entry then tries
             // to set the inner pack.
             m_form->bsSkinDBGrid1EditButtonClick(QStringLiteral("V_UNIT"));
             m_form->N21Click();
         }},
    };
    // Taken once, before the first case, so every route is measured against the bill as it was
    // loaded.
    const QStringList loaded = lineContents();
    for (const Case &c : cases) {
        // Without this the warning left by the previous case could satisfy the check. Only the
        // last text is compared, since deleting may ask its question first.
        m_prompter.clear();
        lines().setRecNo(2);
        EXPECT_THROW(c.change(), platform::Abort) << c.name;
        EXPECT_EQ(m_prompter.last(), kBrowsing) << c.name;
        EXPECT_EQ(lines().state(), platform::DataSetState::Browse) << c.name;
        EXPECT_EQ(lineContents(), loaded) << c.name;
    }
}

TEST_F(LineGridInteractionTest, EditedBillTakesALineBeforeTheCurrentOne)
{
    // Putting the header into edit state is what opens the lines to change; the same command is
    // refused in the test above, where the bill is only browsed.
    sets().CDS_Instorage.edit();
    lines().setRecNo(2);
    m_form->N1Click();
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_EQ(lines().state(), platform::DataSetState::Insert);
    // The new line takes number 2 and pushes 礦泉水 down to 3, until the cancel below brings back the
    // old numbering.
    EXPECT_EQ(lines().recNo(), 2) << "in front of 礦泉水";
    EXPECT_EQ(formLine("MASTERBILLID")->asString(), QStringLiteral("B1")) << "the new-line defaults ran";
    EXPECT_DOUBLE_EQ(formLine("U_DIS")->asFloat(), 100);

    // "取消編輯" drops the new line.
    m_form->N3Click();
    EXPECT_EQ(lines().state(), platform::DataSetState::Browse);
    EXPECT_EQ(productsInOrder(), QStringList({"1:P001", "2:P002", "3:P003"}));
}

TEST_F(LineGridInteractionTest, CancelEditingRestoresTheLine)
{
    sets().CDS_Instorage.edit();
    lines().setRecNo(1);
    lines().edit();
    // Stored as 1, like the quantity of every line here, so reading 1 after the cancel shows that
    // the 9 was dropped.
    formLine("V_QTY")->setAsFloat(9);
    m_form->N3Click();
    EXPECT_EQ(lines().state(), platform::DataSetState::Browse);
    EXPECT_DOUBLE_EQ(formLine("V_QTY")->asFloat(), 1);
}

TEST_F(LineGridInteractionTest, DeleteAsksAndNoKeepsTheLine)
{
    sets().CDS_Instorage.edit();
    lines().setRecNo(2);
    const QStringList loaded = lineContents();
    m_prompter.queueConfirm(false);
    m_form->N2Click();
    EXPECT_EQ(m_prompter.texts(), QStringList({kDeleteQuestion}));
    EXPECT_EQ(lineContents(), loaded);

    // Yes: the line goes and the totals are those of the remaining two lines (100 + 30, 5%).
    m_prompter.queueConfirm(true);
    m_form->N2Click();
    EXPECT_EQ(productsInOrder(), QStringList({"1:P001", "2:P003"}));
    // 100 + 30 = 130; 5 % of it is 6.5, which is rounded up to 7, and 130 + 7 = 137. Before the
    // delete the header held 180, 9 and 189.
    EXPECT_DOUBLE_EQ(formHeader("TOTAL_AMT")->asFloat(), 130);
    EXPECT_DOUBLE_EQ(formHeader("TOTAL_TAX")->asFloat(), 7);
    EXPECT_DOUBLE_EQ(formHeader("TOTAL_MONEY")->asFloat(), 137);
}

TEST_F(LineGridInteractionTest, EllipsisButtonsAskForTheirMenus)
{
    QSignalSpy popups(m_form.get(), &billform::DrovemarleFormLogic::popupRequested);
    // Lower case on purpose: the column must be recognised whatever the case of its name.
    m_form->bsSkinDBGrid1EditButtonClick(QStringLiteral("tempprodid"));
    m_form->bsSkinDBGrid1EditButtonClick(QStringLiteral("REMARK"));
    // The captions are taken from the current line, so the line is chosen before the button is
    // pressed.
    lines().setRecNo(1);
    m_form->bsSkinDBGrid1EditButtonClick(QStringLiteral("V_UNIT"));
    // Fatal, because the checks below index into the recorded signals.
    ASSERT_EQ(popups.count(), 2) << "no menu for REMARK";
    EXPECT_EQ(popups.at(0).at(0).toString(), QStringLiteral("bsSkinPopupMenuCode"));
    EXPECT_EQ(popups.at(1).at(0).toString(), QStringLiteral("PopupUnit"));
    EXPECT_EQ(m_form->viewState().unitMenuCaptions(),
              QStringList({QStringLiteral("支"), QStringLiteral("盒"), QStringLiteral("箱")}));
}

TEST_F(LineGridInteractionTest, UnitEntriesSetTheUnitAndItsPrice)
{
    sets().CDS_Instorage.edit();
    lines().setRecNo(2); // 礦泉水: 瓶, 打 of 12, no outer pack
    m_form->bsSkinDBGrid1EditButtonClick(QStringLiteral("V_UNIT"));
    // Always three captions, in the order base unit, inner pack, outer pack; a pack the line lacks
    // leaves an empty one in its place.
    EXPECT_EQ(m_form->viewState().unitMenuCaptions(),
              QStringList({QStringLiteral("瓶"), QStringLiteral("打"), QString()}));

    m_form->N21Click();
    // The menu entry put the line into edit state by itself; the test never calls edit() on the
    // lines.
    EXPECT_EQ(lines().state(), platform::DataSetState::Edit);
    EXPECT_EQ(formLine("V_UNIT")->asString(), QStringLiteral("打"));
    // 10 x 12 = 120, replacing the 50 stored with the line.
    EXPECT_DOUBLE_EQ(formLine("B_PRICE")->asFloat(), 120) << "STD_COST 10 by the dozen";

    // The empty outer pack: the unit becomes empty.
    m_form->N31Click();
    EXPECT_EQ(formLine("V_UNIT")->asString(), QString());
    m_form->N11Click();
    EXPECT_EQ(formLine("V_UNIT")->asString(), QStringLiteral("瓶"));
    // Worked out again from STD_COST 10 for a single piece; the stored price of 50 does not come
    // back.
    EXPECT_DOUBLE_EQ(formLine("B_PRICE")->asFloat(), 10);
    EXPECT_EQ(m_prompter.texts(), QStringList());
}

// Compares the exact keys sent to the desktop. Enter always sends Tab; a key pressed in a column
// beyond the chosen last one also sends Down, Home and Tab to reach the next line. The chosen
// column itself does not wrap, and neither does any column when none is chosen (-1).
TEST_F(LineGridInteractionTest, EnterMovesOnAndThePastLastColumnWraps)
{
    struct Case
    {
        const char *name;
        QChar key;
        int column;
        int lastInput;
        QList<int> keys;
    };
    const QChar enter = QLatin1Char('\r');
    const QList<int> wrap = {Qt::Key_Down, Qt::Key_Home, Qt::Key_Tab};
    const QList<Case> cases = {
        {"Enter in the last input column", enter, kGiveQtyColumn, kGiveQtyColumn, {Qt::Key_Tab}},
        {"a letter in the last input column", QLatin1Char('a'), kGiveQtyColumn, kGiveQtyColumn, {}},
        // The letter is held back and typed again into the next line's code.
        {"a letter past it", QLatin1Char('a'), kGiveQtyColumn + 1, kGiveQtyColumn,
         wrap + QList<int>{platform::RecordingDesktop::CharacterFlag | 'a'}},
        {"Enter past it", enter, kGiveQtyColumn + 1, kGiveQtyColumn, QList<int>{Qt::Key_Tab} + wrap},
        {"Enter before it", enter, 3, kGiveQtyColumn, {Qt::Key_Tab}},
        {"the last column chosen", QLatin1Char('7'), 14, 14, {}},
        {"no column chosen", enter, 5, -1, {Qt::Key_Tab}},
    };
    // Filled before any index is set, so that each index used by the cases, up to 14, has an entry
    // to point to.
    m_form->viewState().setLastInputColumnItems(
        QStringList(15, QStringLiteral("x"))); // the grid's fifteen titles
    for (const Case &c : cases) {
        // Keys pile up in the recording desktop, so each case starts from an empty list.
        m_desktop.clear();
        m_form->viewState().setLastInputColumnIndex(c.lastInput);
        m_form->bsSkinDBGrid1KeyPress(c.key, c.column);
        EXPECT_EQ(m_desktop.keys(), c.keys) << c.name;
    }
}

TEST_F(LineGridInteractionTest, TitleClickSortsAndTheSequenceColumnRestoresEntryOrder)
{
    // Big5 order of the names: 面紙 (ADB1), 原子筆 (AD EC), 礦泉水 (C571).
    m_form->bsSkinDBGrid1TitleClick(QStringLiteral("PROD_NAME"));
    EXPECT_EQ(lines().indexName(), QStringLiteral("idIndex"));
    // The number before the colon follows the position in the list and not the product: P003
    // becomes 1 once it is sorted to the top.
    EXPECT_EQ(productsInOrder(), QStringList({"1:P003", "2:P001", "3:P002"}));
    m_form->bsSkinDBGrid1TitleClick(QStringLiteral("AMT"));
    // Ordered as numbers, 30, 50, 100; as text, 100 would come first.
    EXPECT_EQ(productsInOrder(), QStringList({"1:P003", "2:P002", "3:P001"}));
    m_form->bsSkinDBGrid1TitleClick(QStringLiteral("RECID"));
    // RECID is numbered anew after each sort, so its current values could not lead back. The
    // expected order is that of the rising KEYINTIME values given in SetUp.
    EXPECT_EQ(productsInOrder(), QStringList({"1:P001", "2:P002", "3:P003"}));
}

TEST_F(LineGridInteractionTest, HintsShowStockAndPricesOfTheCurrentLine)
{
    billform::DrovemarleViewState &view = m_form->viewState();
    QSignalSpy hints(&view, &billform::DrovemarleViewState::gridHintChanged);
    lines().setRecNo(1); // 原子筆: NOW_QTY 100, 7 in W01
    m_form->bsSkinDBGrid1MouseMove(QStringLiteral("V_PRICE"));
    // The stored 18.456 is shown with two decimals as 18.46, while 20 and 9.5 get no padding
    // zeros. The parts of a hint are separated by a carriage return.
    EXPECT_EQ(view.gridHint(), QStringLiteral("市價    :20\r售價    :18.46\r標準成本: 10\r平均成本: 9.5"));
    m_form->bsSkinDBGrid1MouseMove(QStringLiteral("V_QTY"));
    EXPECT_EQ(view.gridHint(), QStringLiteral("現有數量: 100\r分倉數量: 7"));
    // The one on show is withdrawn before each new text, also when it is the same again.
    hints.clear();
    m_form->bsSkinDBGrid1MouseMove(QStringLiteral("V_QTY"));
    // Two changes for one move: first the empty text, then the same hint again.
    ASSERT_EQ(hints.count(), 2);
    EXPECT_EQ(hints.at(0).at(0).toString(), QString());

    m_form->bsSkinDBGrid1MouseMove(QStringLiteral("REMARK"));
    EXPECT_EQ(view.gridHint(), QString());

    // A price beyond what NUMERIC(8,2) can hold is shown too, not refused by the database on every move.
    execute({QStringLiteral("UPDATE PRODUCT SET SALE_PRICE = 30000000 WHERE PROD_ID = 'P001'")});
    m_form->bsSkinDBGrid1MouseMove(QStringLiteral("V_PRICE"));
    EXPECT_EQ(view.gridHint(),
              QStringLiteral("市價    :30000000\r售價    :18.46\r標準成本: 10\r平均成本: 9.5"));

    lines().setRecNo(2); // 礦泉水 has no stock row in W01
    m_form->bsSkinDBGrid1MouseMove(QStringLiteral("V_QTY"));
    // The 5 is P002's NOW_QTY. Only P001 has a STORE_QTY row, and a missing row leaves the
    // warehouse figure blank instead of showing 0.
    EXPECT_EQ(view.gridHint(), QStringLiteral("現有數量: 5\r分倉數量: "));
}

TEST_F(LineGridInteractionTest, LineWithoutProductShowsEmptyHintValues)
{
    // Needed before the append, which is refused on a browsed bill.
    sets().CDS_Instorage.edit();
    lines().append();
    m_form->bsSkinDBGrid1MouseMove(QStringLiteral("v_price"));
    // With no product code on the line there is nothing to look up: the four labels stay and their
    // values are blank.
    EXPECT_EQ(m_form->viewState().gridHint(), QStringLiteral("市價    :\r售價    :\r標準成本: \r平均成本: "));
}

} // namespace
