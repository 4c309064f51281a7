// A companion's attachment to the suite's database through the named connection "Lumeko", read
// from connections.ini in the given directory (a program's own directory, or the host directory
// for a library loaded by the host). A program the bill form started finds the host directory in
// its environment (platform::HostDirectory::environmentVariable()); that directory is read then,
// so a companion installed beside the host program serves the host's database.
#pragma once

#include "data/Attachment.h"

#include <QString>

namespace companions {

class CompanionDatabase
{
public:
    // Throws data::ConfigError for a missing or unsafe connections file, data::FbError when the
    // database cannot be attached.
    static data::Attachment open(const QString &directory);
};

} // namespace companions
