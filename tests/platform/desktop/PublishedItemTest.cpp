// The published item: listeners get every new text, a late listener the current one, and the
// clipboard holds the text with its "Link" entry.
#include "platform/desktop/PublishedItem.h"

#include "platform/desktop/LocalServerNames.h"
#include "platform/desktop/PublishedItemListener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocalServer>
#include <QMimeData>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

using platform::PublishedItem;
using platform::PublishedItemListener;

namespace {

// Connects a PublishedItem with PublishedItemListeners over a local server, both ends in one
// process. Service, topic and item together form the server's name, so a listener reaches a
// publisher only when all three match. Texts travel through the event loop, which is why the tests
// attach a spy before connecting and then wait for a number of signals. The remaining tests cover
// the clipboard entry, a name that cannot be used, and two items sharing one name.
const QString kTopic = QStringLiteral("DdeServerInst");
const QString kItem = QStringLiteral("DdeServerInstItem1");

QString uniqueService()
{
    // A random name per call keeps tests, and runs side by side, from meeting on the same server.
    return QStringLiteral("host") + QUuid::createUuid().toString(QUuid::Id128);
}

// Waits until spy has at least count signals, serving the event loop meanwhile.
bool waitFor(QSignalSpy &spy, int count)
{
    // One wait ends at the first signal, so two expected texts may need two rounds. The count is
    // tested first, so signals that have already arrived cost no time; at the other end, 50 rounds
    // of 100 ms give up after about five seconds.
    for (int round = 0; round < 50 && spy.count() < count; ++round)
        spy.wait(100);
    return spy.count() >= count;
}

} // namespace

TEST(PublishedItem, ListenersReceiveEveryTextAndALateOneTheCurrentText)
{
    const QString service = uniqueService();
    PublishedItem item(service, kTopic, kItem);

    PublishedItemListener early(service, kTopic, kItem);
    QSignalSpy earlySpy(&early, &PublishedItemListener::textReceived);
    ASSERT_TRUE(early.connectToItem());
    // Gives a text sent on connect the chance to arrive; without it the zero below would prove
    // little.
    QCoreApplication::processEvents();
    EXPECT_EQ(earlySpy.count(), 0) << "an empty text is not sent on connect";

    item.publish(QStringLiteral("S001"));
    item.publish(QStringLiteral("供應商02"));
    // Both texts must come as separate signals in the order published; the second does not replace
    // the first on its way.
    ASSERT_TRUE(waitFor(earlySpy, 2));
    EXPECT_EQ(earlySpy.at(0).at(0).toString(), QStringLiteral("S001"));
    EXPECT_EQ(earlySpy.at(1).at(0).toString(), QStringLiteral("供應商02"));
    EXPECT_EQ(item.text(), QStringLiteral("供應商02"));

    PublishedItemListener late(service, kTopic, kItem);
    QSignalSpy lateSpy(&late, &PublishedItemListener::textReceived);
    ASSERT_TRUE(late.connectToItem());
    ASSERT_TRUE(waitFor(lateSpy, 1));
    EXPECT_EQ(lateSpy.at(0).at(0).toString(), QStringLiteral("供應商02"));

    item.publish(QStringLiteral("Close"));
    ASSERT_TRUE(waitFor(earlySpy, 3));
    // The late listener stands at two, the current text it got on connecting and this one, while
    // the early one has three.
    ASSERT_TRUE(waitFor(lateSpy, 2));
    EXPECT_EQ(earlySpy.at(2).at(0).toString(), QStringLiteral("Close"));
    EXPECT_EQ(lateSpy.at(1).at(0).toString(), QStringLiteral("Close"));
}

TEST(PublishedItem, ListenerFindsNoPublisherOfAnotherItem)
{
    const QString service = uniqueService();
    PublishedItem item(service, kTopic, kItem);
    // Same service and topic, so the item alone must be enough to keep the two apart.
    PublishedItemListener other(service, kTopic, QStringLiteral("OtherItem"));
    EXPECT_FALSE(other.connectToItem(200));
    PublishedItemListener none(uniqueService(), kTopic, kItem);
    EXPECT_FALSE(none.connectToItem(200));
}

TEST(PublishedItem, ClipboardHoldsTheTextAndItsLink)
{
    const QString service = uniqueService();
    PublishedItem item(service, kTopic, kItem);
    item.publish(QStringLiteral("P-77"));

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("P-77"));
    // Every part is followed by a zero byte, the last one too, so the entry is service, 0, topic,
    // 0, item, 0. The zeros are added as single characters because a C string would end at the
    // first of them.
    QByteArray expected = service.toUtf8() + '\0' + kTopic.toUtf8() + '\0' + kItem.toUtf8() + '\0';
    EXPECT_EQ(data->data(QStringLiteral("Link")), expected);
}

TEST(PublishedItem, ItemThatCannotListenSaysWhy)
{
    const QString service = uniqueService();
    // Takes the name with a plain server instead of a PublishedItem, so the item cannot treat it
    // as one of its own program's and share it.
    QLocalServer otherProgram;
    ASSERT_TRUE(
        platform::LocalServerNames::listen(otherProgram, PublishedItem::serverName(service, kTopic, kItem)));

    struct Case
    {
        const char *what;
        QString service;
        QString reasonPart;
    };
    // The long name has 4 + 32 + 200 = 236 characters before topic and item are added, more than a
    // Unix socket path can hold.
    const QList<Case> cases = {
        {"a name another program holds", service, QStringLiteral("另一個程式")},
        {"a name too long for a socket", uniqueService() + QString(200, QLatin1Char('x')), QString()},
    };
    for (const Case &c : cases) {
        PublishedItem item(c.service, kTopic, kItem);
        EXPECT_TRUE(item.listenError().contains(c.service))
            << c.what << ": " << item.listenError().toStdString();
        EXPECT_TRUE(item.listenError().contains(c.reasonPart))
            << c.what << ": " << item.listenError().toStdString();
        // Publishing must work without a server: a failure to listen is reported through
        // listenError and does not stop the item from keeping its text.
        item.publish(QStringLiteral("F001"));
        EXPECT_EQ(item.text(), QStringLiteral("F001")) << c.what << ": the text is kept all the same";
    }
}

TEST(PublishedItem, ItemsOfOneProgramShareTheNameAndALaterOneTakesItOver)
{
    const QString service = uniqueService();
    // Held by pointer so that the test can destroy it while the second item lives on.
    auto first = std::make_unique<PublishedItem>(service, kTopic, kItem);
    PublishedItem second(service, kTopic, kItem);
    EXPECT_EQ(first->listenError(), QString());
    EXPECT_EQ(second.listenError(), QString()) << "a second form of the program is no failure";

    PublishedItemListener listener(service, kTopic, kItem);
    QSignalSpy spy(&listener, &PublishedItemListener::textReceived);
    ASSERT_TRUE(listener.connectToItem(2000));
    // Lets the server take in the new connection before the text is published.
    QCoreApplication::processEvents();
    second.publish(QStringLiteral("F002"));
    ASSERT_TRUE(waitFor(spy, 1)) << "the second item's text goes through the first one's server";
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("F002"));

    // The first item owned the server both were using. With it gone the second must open its own
    // under the same name, which the late listener proves by connecting and receiving F003.
    first.reset();
    second.publish(QStringLiteral("F003"));
    PublishedItemListener late(service, kTopic, kItem);
    QSignalSpy lateSpy(&late, &PublishedItemListener::textReceived);
    ASSERT_TRUE(late.connectToItem(2000)) << "the remaining item listens itself";
    ASSERT_TRUE(waitFor(lateSpy, 1));
    EXPECT_EQ(lateSpy.at(0).at(0).toString(), QStringLiteral("F003"));
}
