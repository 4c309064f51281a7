// A library for tests whose procedures fail: each throws after being called.
#include <stdexcept>

extern "C" __attribute__((visibility("default"))) void Vantrel(void)
{
    throw std::runtime_error("maintenance window failed");
}

extern "C" __attribute__((visibility("default"))) const char *Ombrace(void)
{
    return "never asked";
}

extern "C" __attribute__((visibility("default"))) void Corvelle(void)
{
    throw std::runtime_error("purchase history failed");
}
