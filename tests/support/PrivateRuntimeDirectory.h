// Running copies of companions and published items live in the runtime directory. A test program
// that includes this header gets a runtime directory of its own for its whole run, so that the
// companions of other test programs running at the same time are not seen here.
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

class PrivateRuntimeDirectory : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    }

private:
    QTemporaryDir m_dir;
};

inline const auto *const kPrivateRuntimeDirectory =
    ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDirectory);

} // namespace testsupport
