// The bill form's popup menus, their entries in order, and the logic's handler behind each entry:
//   bsSkinPopupMenu1     the line grid's right click: "新增明細", "刪除明細", "取消編輯"
//   PopupUnit            the unit column's button: three entries captioned from the view state
//   bsSkinPopupMenuCode  the product-code column's button: "單品查詢", "包裝查詢", "歷史商品"
//   bsSkinPopupMenu2     "年月選擇": "01" to "12", a separator, "本月", "上年度", "次年度"
//   bsSkinPopupMenu3     the top band's right click: "歷史進價"
//   bsSkinPopupMenu4     the query-menu button over "查詢F1": "主檔查詢", "子檔查詢", "篩選查詢"
#pragma once

#include <QObject>

class QMenu;
class QWidget;
class TFormBaseData;

namespace billform {
class DrovemarleFormLogic;
}

class DrovemarleMenus : public QObject
{
    Q_OBJECT

public:
    // The menus belong to the form's widget tree (parent).
    DrovemarleMenus(billform::DrovemarleFormLogic &logic, TFormBaseData &form, QWidget *parent);

    QMenu *lineMenu() const { return m_lineMenu; }
    QMenu *unitMenu() const { return m_unitMenu; }
    QMenu *codeMenu() const { return m_codeMenu; }
    QMenu *monthMenu() const { return m_monthMenu; }
    QMenu *bandMenu() const { return m_bandMenu; }
    QMenu *queryMenu() const { return m_queryMenu; }

private:
    QMenu *newMenu(const char *name, QWidget *parent);
    void addEntry(QMenu *menu, const char *name, const QString &caption,
                  void (billform::DrovemarleFormLogic::*handler)());
    void buildMonthMenu();
    void bindUnitCaptions();

    billform::DrovemarleFormLogic &m_logic;
    TFormBaseData &m_form;
    QMenu *m_lineMenu;
    QMenu *m_unitMenu;
    QMenu *m_codeMenu;
    QMenu *m_monthMenu;
    QMenu *m_bandMenu;
    QMenu *m_queryMenu;
};
