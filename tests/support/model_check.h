#pragma once

// A model under QAbstractItemModelTester for as long as the check lives:
// every fault the tester finds (a wrong row count, a signal out of order, an
// index of another model, ...) fails the running test where it happens,
// with the tester's own words.  The tester's warnings would otherwise only
// be printed.

#include "qt_messages.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace vlm::test {

class ModelCheck {
public:
    explicit ModelCheck(QAbstractItemModel* model)
        : m_faults([](QtMsgType, const QMessageLogContext& context,
                      const QString&) { return context.category && qstrcmp(context.category, "qt.modeltest") == 0; },
                   [](const QString& text) { ADD_FAILURE() << "model fault: " << text.toStdString(); }),
          m_tester(model, QAbstractItemModelTester::FailureReportingMode::Warning)
    {
    }

    // What the tester found so far.
    const QStringList& faults() const { return m_faults.said(); }

private:
    QtMessageWatch m_faults;
    QAbstractItemModelTester m_tester;
};

}  // namespace vlm::test
