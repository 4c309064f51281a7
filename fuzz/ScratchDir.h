// A directory of its own for one fuzzing process, where each input is written under the file
// name a reader expects (the readers take files, as the module finds them beside the host).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

class ScratchDir
{
public:
    ScratchDir()
    {
        if (!m_dir.isValid())
            std::abort();
    }

    QString path() const { return m_dir.path(); }

    // Writes the bytes as the file `name`, replacing what was there; returns its path.
    QString write(const QString &name, const uint8_t *data, size_t size) const
    {
        const QString file = QDir(m_dir.path()).filePath(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char *>(data), qint64(size));
        return file;
    }

    void remove(const QString &name) const { QFile::remove(QDir(m_dir.path()).filePath(name)); }

private:
    QTemporaryDir m_dir;
};

// Stops the run with a finding: a property the readers promise does not hold.
[[noreturn]] inline void finding(const char *what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

} // namespace fuzz
