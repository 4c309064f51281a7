// A desktop for tests: records every request in order and performs none.
#pragma once

#include "platform/desktop/Desktop.h"

#include <QList>

namespace platform {

class RecordingDesktop : public Desktop
{
public:
    void sendKey(int key) override { m_keys.append(key); }
    // A character is recorded among the keys as its Unicode value with CharacterFlag added.
    void sendCharacter(QChar character) override { m_keys.append(CharacterFlag | character.unicode()); }
    static constexpr int CharacterFlag = 0x40000000;

    // The keys sent, in order (Qt::Key values, characters with CharacterFlag).
    const QList<int> &keys() const { return m_keys; }
    void clear() { m_keys.clear(); }

private:
    QList<int> m_keys;
};

} // namespace platform
