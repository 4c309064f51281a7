// A library for tests that exports none of the suite's procedures.
extern "C" __attribute__((visibility("default"))) int companionTestUnrelated(void)
{
    return 7;
}
