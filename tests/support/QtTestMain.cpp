// Test main for tests that need a Qt application object (QCoreApplication, or QApplication when
// built with SUITE_TEST_GUI). Tests run with the offscreen platform unless a display is asked for.
#include <gtest/gtest.h>

#ifdef SUITE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
