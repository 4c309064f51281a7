// Refuses input longer than a text field can hold, counted in Big5 bytes as the field counts it,
// so that typing stops at the field's width instead of the value being cut when it is stored.
#pragma once

#include <QValidator>

namespace platform {

class Big5WidthValidator : public QValidator
{
    Q_OBJECT

public:
    explicit Big5WidthValidator(int maxBytes, QObject *parent = nullptr);

    int maxBytes() const { return m_maxBytes; }
    void setMaxBytes(int maxBytes) { m_maxBytes = maxBytes; }

    State validate(QString &input, int &pos) const override;

private:
    int m_maxBytes;
};

} // namespace platform
