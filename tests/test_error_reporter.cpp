#include "error_reporter.h"
#include "fakes.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace vlm;

TEST(ErrorReporter, AppendsOneLinePerError)
{
    test::TempHome home;
    ErrorReporter err;
    err.setProgram(home.path(), QStringLiteral("velmoran"), QStringLiteral("1.0.38"));
    err.setCompany(QString(), QStringLiteral("Corner Pharmacy"), QStringLiteral("555-0100"));
    err.report(QStringLiteral("clsFormula:saveFormula"), QStringLiteral("disk full\nretry"), QStringLiteral("3021"),
               QStringLiteral("UPDATE Formula SET ..."));
    err.report(QStringLiteral("clsComm:parseID"), std::out_of_range("Subscript out of range"));
    err.report(QStringLiteral("x:y"), NumberedError(8002, QStringLiteral("Invalid port number")));

    const QList<QByteArray> lines = test::readAll(err.logPath()).split('\n');
    ASSERT_EQ(lines.size(), 4);  // three lines and the empty rest after the last newline
    EXPECT_TRUE(lines[3].isEmpty());
    const QList<QByteArray> first = lines[0].split('\t');
    ASSERT_EQ(first.size(), 10);
    EXPECT_EQ(first[1], "velmoran");
    EXPECT_EQ(first[2], "1.0.38");
    EXPECT_EQ(first[3], "clsFormula:saveFormula");
    EXPECT_EQ(first[4], "3021");
    EXPECT_EQ(first[5], "disk full retry");
    EXPECT_EQ(first[6], "clsFormula");
    EXPECT_EQ(first[8], "UPDATE Formula SET ...");
    EXPECT_EQ(first[9], "TFTT");
    EXPECT_TRUE(lines[2].contains("\t8002\tInvalid port number\t"));
    EXPECT_EQ(err.tags(), (QStringList{QStringLiteral("clsFormula:saveFormula"), QStringLiteral("clsComm:parseID"),
                                       QStringLiteral("x:y")}));
}
