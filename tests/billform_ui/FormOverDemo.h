// The bill form as the widget tests show it: made over a host directory the test prepared (the
// demo's, with rows of its own added), shown, and freed again with the host directory put back.
// The fixtures derive from it and keep their own data and helpers.
#pragma once

#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/TFormDrovemarle.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/HostDirectory.h"
#include "records/BillDataSets.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace billformtest {

class FormOverDemo : public ::testing::Test
{
protected:
    enum class Showing { Exposed, Active };

    // A null prompter: the form's own message boxes. Call it through ASSERT_NO_FATAL_FAILURE.
    void showForm(platform::Prompter *prompter, Showing showing)
    {
        platform::HostDirectory::setOverride(m_hostDir);
        m_form = prompter ? new TFormDrovemarle(*prompter) : new TFormDrovemarle();
        m_form->show();
        if (showing == Showing::Active) {
            m_form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
        } else {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form));
        }
        ASSERT_EQ(m_form->showStepError(), QString());
        m_grid = m_form->lineGrid();
    }
    void TearDown() override
    {
        delete m_form.data();
        QApplication::processEvents();
        platform::HostDirectory::setOverride(QString());
    }

    data::BillDataSets &sets() { return m_form->formLogic().dataSets(); }
    platform::Field *line(const char *name)
    {
        return sets().CDS_InstorageSub.fieldByName(QString::fromLatin1(name));
    }
    platform::Field *header(const char *name)
    {
        return sets().CDS_Instorage.fieldByName(QString::fromLatin1(name));
    }
    // The grid column that shows the field, -1 when none does.
    int column(const char *fieldName) const
    {
        for (int c = 0; c < m_grid->columnCount(); ++c)
            if (m_grid->columnField(c) && m_grid->columnField(c)->fieldName() == QLatin1String(fieldName))
                return c;
        return -1;
    }

    QString m_hostDir;
    QPointer<TFormDrovemarle> m_form;
    platform::DBGrid *m_grid = nullptr;
};

} // namespace billformtest
