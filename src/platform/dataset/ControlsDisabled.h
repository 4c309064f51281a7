// Keeps a data set's controls disabled for a scope: the loop over its rows runs without
// notifications, and the controls are resynchronised when the scope ends, however it ends.
#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <exception>

namespace platform {

class ControlsDisabled
{
public:
    explicit ControlsDisabled(ClientDataSet &dataSet)
        : m_dataSet(dataSet), m_exceptions(std::uncaught_exceptions())
    {
        m_dataSet.disableControls();
    }
    // Enabling notifies the controls, which may fail; that error is passed on unless the scope
    // is already being left by another one, which is then the error that counts.
    ~ControlsDisabled() noexcept(false)
    {
        if (std::uncaught_exceptions() > m_exceptions) {
            try {
                m_dataSet.enableControls();
            } catch (...) {
            }
        } else {
            m_dataSet.enableControls();
        }
    }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    ClientDataSet &m_dataSet;
    int m_exceptions;
};

} // namespace platform
