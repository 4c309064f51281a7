// Data sources and data links: state and data notifications, several sources, re-pointing,
// disabled controls, and controls writing their values before a post.
#include "platform/dataset/DataSource.h"

#include "TestData.h"
#include "platform/core/Abort.h"
#include "platform/dataset/ControlsDisabled.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::test::linesResult;

namespace {

// A value outside the four named states falls out of the switch and gives an empty text. With no
// default branch, a compiler that checks enum switches can point out a newly added state.
QString stateName(DataSetState s)
{
    switch (s) {
    case DataSetState::Inactive:
        return "Inactive";
    case DataSetState::Browse:
        return "Browse";
    case DataSetState::Edit:
        return "Edit";
    case DataSetState::Insert:
        return "Insert";
    }
    return {};
}

// Records what a data source's handlers receive.
struct SourceLog
{
    // Both handlers hold the address of this log, so it must stay in place for as long as the
    // source can notify it.
    explicit SourceLog(DataSource &source)
    {
        source.setOnStateChange([this](DataSource &s) { events << "state " + stateName(s.state()); });
        // A null field stands for the whole record. The change of one field comes with that field,
        // so setting AMT gives "data AMT".
        source.setOnDataChange([this](DataSource &, Field *f) {
            events << (f ? "data " + f->fieldName() : QStringLiteral("data"));
        });
    }
    // Hands over the events and starts afresh, so an expectation covers just what happened since
    // the take before it.
    QStringList take()
    {
        QStringList out = events;
        events.clear();
        return out;
    }
    QStringList events;
};

// A control bound to one field: it holds a text and writes it when asked.
class EditLink : public DataLink
{
public:
    // Empty means there is nothing to write, and updateData then leaves the field alone.
    QString pending;
    QStringList calls;

protected:
    void activeChanged() override { calls << "active"; }
    void stateChanged() override { calls << "state"; }
    void recordChanged(Field *f) override
    {
        calls << (f ? "record " + f->fieldName() : QStringLiteral("record"));
    }
    void dataSetChanged() override { calls << "changed"; }
    void dataSetScrolled() override { calls << "scrolled"; }
    // Reached on the way into a post, while the data set still accepts assignments. The call is
    // logged even when nothing is pending. An exception from the validation of PROD_ID passes
    // through here and stops the post.
    void updateData() override
    {
        calls << "update";
        if (!pending.isEmpty())
            dataSet()->fieldByName("PROD_ID")->setAsString(pending);
    }
};

TEST(DataSourceTest, TheSourceReportsStateChangesAndChangedData)
{
    ClientDataSet ds("CDS_Instorage");
    DataSource source(&ds);
    SourceLog log(source);
    ds.open(linesResult());
    EXPECT_EQ(log.take(), QStringList({"state Browse", "data"}));
    ds.next();
    EXPECT_EQ(log.take(), QStringList({"data"}));
    ds.edit();
    EXPECT_EQ(log.take(), QStringList({"state Edit", "data"}));
    ds.fieldByName("AMT")->setAsFloat(3);
    EXPECT_EQ(log.take(), QStringList({"data AMT"}));
    ds.post();
    EXPECT_EQ(log.take(), QStringList({"state Browse", "data"}));
    ds.append();
    EXPECT_EQ(log.take(), QStringList({"state Insert", "data"}));
    // Cancel gives the first two events below; close adds a state change but no data event.
    ds.cancel();
    ds.close();
    EXPECT_EQ(log.take(), QStringList({"state Browse", "data", "state Inactive"}));
}

TEST(DataSourceTest, SeveralSourcesShowOneDataSetAndASourceCanBeRepointed)
{
    ClientDataSet header("CDS_Instorage");
    ClientDataSet search("CDS_FAC2");
    // Opened before the sources are attached, so their logs start without the events of this open.
    header.open(linesResult());
    DataSource first(&header);
    DataSource second(&header);
    SourceLog firstLog(first);
    SourceLog secondLog(second);
    EditLink link;
    link.setDataSource(&second);
    link.calls.clear();

    header.next();
    EXPECT_EQ(firstLog.take(), QStringList({"data"}));
    EXPECT_EQ(secondLog.take(), QStringList({"data"}));
    EXPECT_EQ(link.calls, QStringList({"scrolled"}));
    link.calls.clear();

    second.setDataSet(&search); // closed: the state changes
    EXPECT_EQ(secondLog.take(), QStringList({"state Inactive"}));
    EXPECT_EQ(link.calls, QStringList({"active"}));
    EXPECT_EQ(link.dataSet(), &search);
    // The second source has left header, so this move reaches the first one alone.
    header.next();
    EXPECT_TRUE(secondLog.take().isEmpty());
    EXPECT_EQ(firstLog.take(), QStringList({"data"}));
    search.open(linesResult());
    EXPECT_EQ(secondLog.take(), QStringList({"state Browse", "data"}));
}

TEST(DataSourceTest, DisabledControlsHearNothingUntilTheLastEnableThenResynchronise)
{
    ClientDataSet ds("CDS_InstorageSub");
    ds.open(linesResult());
    DataSource source(&ds);
    SourceLog log(source);
    EditLink link;
    link.setDataSource(&source);
    link.calls.clear();

    // Disabling is counted: two calls need two enables, and after the first enable below the
    // controls are still disabled.
    ds.disableControls();
    ds.disableControls();
    ds.edit();
    ds.fieldByName("AMT")->setAsFloat(1);
    // Leaving the edited row posts it. The state is then Browse again, as it was at the first
    // disable, so the last enable has no state change to report.
    ds.next();
    ds.enableControls();
    EXPECT_TRUE(ds.controlsDisabled());
    EXPECT_TRUE(log.take().isEmpty());
    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(log.take(), QStringList({"data"})); // the state is Browse as before: only the data
    EXPECT_EQ(link.calls, QStringList({"changed"}));

    link.calls.clear();
    {
        // The guard enables the controls when the block ends. The state went from Browse to Edit
        // meanwhile, so this time it is reported, ahead of the data.
        ControlsDisabled guard(ds);
        ds.edit();
    }
    EXPECT_EQ(log.take(), QStringList({"state Edit", "data"}));
    EXPECT_EQ(link.calls, QStringList({"state", "changed"}));
    ds.cancel();

    // Closed and opened again while disabled: the links read everything again.
    link.calls.clear();
    // The guard's destructor runs while Abort unwinds the block, so the controls are enabled again
    // before the catch. The data set is open both before and after, yet the link has to hear
    // "active" because it was closed in between.
    try {
        ControlsDisabled guard(ds);
        ds.close();
        ds.open(linesResult());
        throw Abort();
    } catch (const Abort &) {
    }
    EXPECT_EQ(link.calls, QStringList({"active", "changed"}));
}

TEST(DataSourceTest, PostAsksTheControlsForTheirValuesAndARefusalStopsIt)
{
    ClientDataSet ds("CDS_InstorageSub");
    ds.open(linesResult());
    DataSource source(&ds);
    EditLink link;
    link.setDataSource(&source);

    ds.edit();
    link.pending = "typed";
    // Cleared here so that the first call recorded is one made by the post.
    link.calls.clear();
    ds.post();
    EXPECT_EQ(link.calls.first(), "update");
    EXPECT_EQ(ds.fieldByName("PROD_ID")->asString(), "typed");

    ds.fieldByName("PROD_ID")->setOnValidate([](Field &) { throw Abort(); });
    ds.edit();
    link.pending = "refused";
    // Moving posts the edited row first. The post calls updateData, which assigns "refused"; the
    // handler throws, and Abort leaves through next before the cursor has moved.
    EXPECT_THROW(ds.next(), Abort);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.recNo(), 1);
}

TEST(DataSourceTest, AutoEditPutsABrowsingDataSetIntoEdit)
{
    ClientDataSet ds("CDS_Instorage");
    ds.open(linesResult());
    DataSource source(&ds);
    // Without auto-edit the request is ignored rather than reported as an error, and the data set
    // stays in Browse.
    source.setAutoEdit(false);
    source.edit();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    source.setAutoEdit(true);
    source.edit();
    EXPECT_EQ(ds.state(), DataSetState::Edit);
}

TEST(DataSourceTest, ASourceOutlivingItsDataSetShowsNothing)
{
    // Declared outside the block, so the source and the link still exist when the data set is
    // destroyed at its end.
    DataSource source;
    EditLink link;
    link.setDataSource(&source);
    {
        ClientDataSet ds("CDS_Gone");
        ds.open(linesResult());
        source.setDataSet(&ds);
        EXPECT_TRUE(link.isActive());
        link.calls.clear();
    }
    EXPECT_EQ(source.dataSet(), nullptr);
    EXPECT_EQ(source.state(), DataSetState::Inactive);
    EXPECT_FALSE(link.isActive());
    // The calls were cleared inside the block, so this single "active" comes from the destruction
    // of the data set.
    EXPECT_EQ(link.calls, QStringList({"active"}));
}

} // namespace
