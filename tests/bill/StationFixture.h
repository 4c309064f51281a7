// The fixture the saving tests share: a per-test copy of the schema database, a host directory
// whose connections file points at it, a probe for direct reads and writes, and a station that
// enters and saves bills as the form does.
#pragma once

#include "BillStation.h"
#include "DbProbe.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace billtest {

class StationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = testsupport::copyOfSchemaDatabase();
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        DbProbe::writeConnection(m_hostDir, testsupport::embeddedParams(m_database));
        placeTransferProgram(m_hostDir);
        m_db = std::make_unique<DbProbe>(testsupport::embeddedParams(m_database));
        m_station = std::make_unique<BillStation>(m_hostDir);
    }

    // An executable file of the transfer program's name in dir, which the accounting link finds
    // (the station's starter records it, nothing runs).
    static void placeTransferProgram(const QString &dir)
    {
        QFile program(QDir(dir).filePath(QStringLiteral("Tallowick")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    }

    BillStation &s() { return *m_station; }
    // The number of the current header.
    QString number() { return s().header().fieldByName(QStringLiteral("MASTERBILLID"))->asString(); }

    QString m_database;
    QString m_hostDir;
    std::unique_ptr<DbProbe> m_db;
    std::unique_ptr<BillStation> m_station;
};

} // namespace billtest
