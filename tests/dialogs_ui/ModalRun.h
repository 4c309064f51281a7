// Running a modal dialog in a test: the script runs once the dialog's own event loop has started
// and the dialog is shown and active; a script that leaves the dialog open fails the test, and
// the dialog is then closed so that the test ends.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace dialogstest {

template <typename Execute>
auto runModal(QDialog &dialog, Execute execute, const std::function<void()> &script)
{
    QTimer::singleShot(0, &dialog, [&dialog, script] {
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        script();
        QApplication::processEvents();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog.reject();
        }
    });
    return execute();
}

} // namespace dialogstest
