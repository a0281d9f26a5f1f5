// Shared main of the test programs: a QApplication on the offscreen platform,
// so widgets can be created and driven without a display; test doubles that
// meet something unscripted fail the running test.
#include "fakes.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmoran-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    // A message box that no test answered fails the test that showed it.
    vlm::test::failTestHook() = [](const std::string& what) { ADD_FAILURE() << what; };
    return RUN_ALL_TESTS();
}
