// A maintenance library for tests that shows its window but cannot report a code (no Ombrace).
extern "C" __attribute__((visibility("default"))) void Vantrel(void) {}
