// Refuses input longer than a text field can hold, in Big5 bytes.
#include "platform/dbwidgets/Big5WidthValidator.h"

#include "platform/text/Big5.h"

namespace platform {

Big5WidthValidator::Big5WidthValidator(int maxBytes, QObject *parent)
    : QValidator(parent), m_maxBytes(maxBytes)
{
}

QValidator::State Big5WidthValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    return m_maxBytes > 0 && Big5::byteWidth(input) > m_maxBytes ? Invalid : Acceptable;
}

} // namespace platform
