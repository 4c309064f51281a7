// Creating, showing, activating and closing bill forms for the entry points. Errors are thrown as
// std::exception; the entry points turn them into failure values.
#pragma once

#include "module/DrovemarleExports.h"

class QWidget;

namespace module {

class FormLauncher
{
public:
    static QWidget *showChild(void *application, DrovemarleCloseCallback callback, int32_t value,
                              void *screen);
    static bool showModal();
    static void activate();
    static void closeCurrent();
};

} // namespace module
