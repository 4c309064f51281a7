// A companion library for tests with every procedure of the suite's libraries. Each call is
// appended as one line to the file named by COMPANION_TEST_LOG; Ombrace returns the text of
// COMPANION_TEST_CODE (null when unset). Nothing is kept between loads.
#include <cstdio>
#include <cstdlib>

namespace {

void logCall(const char *name)
{
    const char *path = std::getenv("COMPANION_TEST_LOG");
    if (!path)
        return;
    if (std::FILE *file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", name);
        std::fclose(file);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) void Vantrel(void)
{
    logCall("Vantrel");
}

extern "C" __attribute__((visibility("default"))) const char *Ombrace(void)
{
    logCall("Ombrace");
    return std::getenv("COMPANION_TEST_CODE");
}

extern "C" __attribute__((visibility("default"))) void Corvelle(void)
{
    logCall("Corvelle");
}

extern "C" __attribute__((visibility("default"))) void ShowDlg(void)
{
    logCall("ShowDlg");
}
