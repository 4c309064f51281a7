// The purchase-history window.
#include "Harrowmere/ui/HarrowmereWindow.h"

#include "Quillon/ui/HistoryTable.h"
#include "platform/desktop/PublishedItemListener.h"
#include "platform/desktop/RunningCopyMarker.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace harrowmere {

namespace {
// Shows what was bought from the supplier whose code arrives as a published item. A timer calls
// follow() at this interval to make or renew the link, and each received text goes to takeText(),
// which asks the reader for that supplier's history and fills the table. m_supplier holds the code
// taken last and tells a repeated text from a new one. The database stays behind the reader, which
// reports failures by throwing.
constexpr int kRetryMs = 1000;
}

// Serves as both the object name and the name of the running-copy marker, by which the bill form
// finds the window open.
QString HarrowmereWindow::windowName()
{
    return QStringLiteral("TFormHarrowmere");
}

QString HarrowmereWindow::topic()
{
    return QStringLiteral("DdeServerInst");
}

QString HarrowmereWindow::item()
{
    return QStringLiteral("DdeServerInstItem1");
}

HarrowmereWindow::HarrowmereWindow(Reader reader, const QString &service, QWidget *parent)
    : QWidget(parent), m_reader(std::move(reader))
{
    setObjectName(windowName());
    setWindowTitle(QStringLiteral("廠商進貨歷史"));
    // The labels and the table are created before the listener, because follow() and takeText()
    // write to them.
    m_title = new QLabel(QStringLiteral("等待單據的廠商..."), this);
    m_title->setObjectName(QStringLiteral("SupplierLabel"));
    m_table = new quillon::HistoryTable(false, this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    resize(760, 480);

    m_listener = new platform::PublishedItemListener(service, topic(), item(), this);
    connect(m_listener, &platform::PublishedItemListener::textReceived, this,
            [this](const QString &text) { takeText(text); });
    m_retry = new QTimer(this);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, [this] { follow(); });
    // Keeps running after a successful connection, since that is how a reopened bill form is
    // found.
    m_retry->start();
    // Connected before the probe answers, so that what a bill form publishes on finding the
    // window reaches it.
    follow();
    m_marker = std::make_unique<platform::RunningCopyMarker>(windowName());
}

// Defined here, where RunningCopyMarker is a complete type, as deleting it through the unique_ptr
// requires.
HarrowmereWindow::~HarrowmereWindow() = default;

// The result of the latest follow(), so a lost link shows after the next timer tick.
bool HarrowmereWindow::isFollowing() const
{
    return m_following;
}

void HarrowmereWindow::follow()
{
    // Cheap when already connected; a bill form that closed and opened again is found anew.
    m_following = m_listener->connectToItem(200);
    m_status->setText(m_following ? QString() : QStringLiteral("尚未連上單據畫面"));
}

void HarrowmereWindow::takeText(const QString &text)
{
    const QString value = text.trimmed();
    // Compared after trimming and with case, so " Close " closes the window while "close" is taken
    // as a supplier code.
    if (value == QLatin1String("Close")) {
        close();
        return;
    }
    // The same code published again leaves the table as it is and costs no database read.
    if (value == m_supplier)
        return;
    // A bill without a supplier: nothing of the one shown before stays.
    if (value.isEmpty()) {
        m_supplier.clear();
        m_title->setText(QStringLiteral("單據尚無廠商"));
        m_table->setProducts({});
        m_status->clear();
        return;
    }
    m_supplier = value;
    try {
        // The read runs inside this call, so the window does not respond until it returns. Title
        // and table change only afterwards, once both name and products are there.
        const SupplierHistory history = m_reader(value);
        m_title->setText(QStringLiteral("廠商: %1 %2").arg(value, history.name));
        m_table->setProducts(history.products);
        m_status->clear();
    } catch (const std::exception &e) {
        // Emptied so that the purchases of the supplier before do not stand under the new code.
        m_table->setProducts({});
        m_title->setText(QStringLiteral("廠商: %1").arg(value));
        m_status->setText(QString::fromStdString(e.what()));
    }
}

} // namespace harrowmere
