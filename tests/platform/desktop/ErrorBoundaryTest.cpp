// The one error boundary: what an action's end shows through the prompter, and what goes on.
#include "platform/core/Abort.h"
#include "platform/dataset/DataSetError.h"
#include "platform/desktop/ErrorBoundary.h"
#include "platform/desktop/ScriptedPrompter.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using platform::ErrorBoundary;
using platform::ScriptedPrompter;

// Runs actions that end in different ways through ErrorBoundary and reads the outcome from two
// places: the returned flag, true when the action finished normally, and the messages left in a
// ScriptedPrompter. The table tests hold one Ending per way to end, where an empty shown list
// means silence. The two entry points differ in what they let out: run passes on an exception it
// does not know, while runProcedure turns it into a message.
struct Ending
{
    const char *name;
    std::function<void()> action;
    bool completed;
    QStringList shown;
};

TEST(ErrorBoundaryTest, AbortIsSilentAndEveryOtherErrorIsShownOnceWithItsOwnText)
{
    const Ending endings[] = {
        {"completed", [] {}, true, {}},
        {"Abort", [] { throw platform::Abort(); }, false, {}},
        {"data set error", [] { throw platform::DataSetError(QStringLiteral("Field 'X' not found")); }, false,
         {QStringLiteral("Field 'X' not found")}},
        {"runtime error", [] { throw std::runtime_error("無法連線"); }, false, {QStringLiteral("無法連線")}},
    };
    for (const Ending &e : endings) {
        // A new prompter per ending, since its messages accumulate and the whole list is compared.
        ScriptedPrompter prompter;
        EXPECT_EQ(ErrorBoundary::run(prompter, e.action, QStringLiteral("Caption")), e.completed) << e.name;
        EXPECT_EQ(prompter.texts(), e.shown) << e.name;
        // Silent endings have no messages, so the loop checks nothing for them; the comparison
        // above has already proved the silence.
        for (const ScriptedPrompter::Message &m : prompter.messages()) {
            EXPECT_EQ(m.kind, ScriptedPrompter::Kind::Warning) << e.name;
            EXPECT_EQ(m.title, QStringLiteral("Caption")) << e.name;
        }
    }
}

TEST(ErrorBoundaryTest, AnAbortPassesEveryHandlerOfStandardErrors)
{
    // A handler that reports errors never takes a silent stop for one.
    bool reported = false;
    // Abort must not derive from std::exception. If it did, this handler would swallow it, set
    // reported, and let the action end as completed, so that run would return true.
    const auto reportErrors = [&reported] {
        try {
            throw platform::Abort();
        } catch (const std::exception &) {
            reported = true;
        }
    };
    ScriptedPrompter prompter;
    EXPECT_FALSE(ErrorBoundary::run(prompter, reportErrors));
    EXPECT_FALSE(reported);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST(ErrorBoundaryTest, WhatIsNoErrorOfOursGoesOn)
{
    ScriptedPrompter prompter;
    // An int is neither Abort nor a standard exception, so run lets it through with its type
    // unchanged and shows nothing.
    EXPECT_THROW(ErrorBoundary::run(prompter, [] { throw 42; }), int);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST(ErrorBoundaryTest, AProcedureCalledThroughCLetsNothingLeave)
{
    // Abort stays silent and an error of ours keeps its text; anything else, which would end the
    // host if it crossed the C boundary, is shown as unexpected.
    const Ending endings[] = {
        {"completed", [] {}, true, {}},
        {"Abort", [] { throw platform::Abort(); }, false, {}},
        {"runtime error", [] { throw std::runtime_error("無法連線"); }, false, {QStringLiteral("無法連線")}},
        {"int", [] { throw 42; }, false, {ErrorBoundary::unexpectedErrorText()}},
        {"foreign class", [] { throw QString(QStringLiteral("not ours")); }, false,
         {ErrorBoundary::unexpectedErrorText()}},
    };
    for (const Ending &e : endings) {
        ScriptedPrompter prompter;
        // Assigned inside the macro below, so it must exist outside it; it stays false if the call
        // throws.
        bool completed = false;
        EXPECT_NO_THROW(completed =
                            ErrorBoundary::runProcedure(prompter, e.action, QStringLiteral("Caption")))
            << e.name;
        EXPECT_EQ(completed, e.completed) << e.name;
        EXPECT_EQ(prompter.texts(), e.shown) << e.name;
        for (const ScriptedPrompter::Message &m : prompter.messages())
            EXPECT_EQ(m.title, QStringLiteral("Caption")) << e.name;
    }
}

} // namespace
