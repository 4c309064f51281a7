// The purchase-history window: follows the bill form's published item and shows the purchase
// history of the supplier it names; the word "Close" closes the window. It keeps trying to reach
// the item while no bill form publishes one. While it is open the program answers the
// running-copy probe as "TFormHarrowmere", which is how the bill form knows to publish to it.
#pragma once

#include "Quillon/PurchasedProduct.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace platform {
class PublishedItemListener;
class RunningCopyMarker;
} // namespace platform

namespace quillon {
class HistoryTable;
}

namespace harrowmere {

struct SupplierHistory
{
    QString name;
    QList<quillon::PurchasedProduct> products;
};

class HarrowmereWindow : public QWidget
{
public:
    using Reader = std::function<SupplierHistory(const QString &providerId)>;

    static QString windowName(); // "TFormHarrowmere"
    static QString topic();      // "DdeServerInst"
    static QString item();       // "DdeServerInstItem1"

    // service: the bill form's host program name without its extension.
    HarrowmereWindow(Reader reader, const QString &service, QWidget *parent = nullptr);
    ~HarrowmereWindow() override;

    // What a published text does: "Close" closes the window, any other text shows that supplier.
    void takeText(const QString &text);
    const QString &supplier() const { return m_supplier; }
    quillon::HistoryTable &table() { return *m_table; }
    bool isFollowing() const;

private:
    void follow();

    Reader m_reader;
    QString m_supplier;
    QLabel *m_title;
    QLabel *m_status;
    quillon::HistoryTable *m_table;
    platform::PublishedItemListener *m_listener;
    QTimer *m_retry;
    bool m_following = false;
    std::unique_ptr<platform::RunningCopyMarker> m_marker;
};

} // namespace harrowmere
