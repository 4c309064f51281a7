// Where tests keep their files: one scratch directory per test program run, removed at exit.
#pragma once

#include <QString>

namespace testsupport {

// A fresh directory for this test program run (under the build tree's tests/tmp).
QString runDirectory();
// A new empty directory inside runDirectory(), named after the current test.
QString newTestDirectory(const QString &hint = QString());
// The source tree and the build's bin directory, from the environment CTest sets.
QString sourceDirectory();
QString binDirectory();

} // namespace testsupport
