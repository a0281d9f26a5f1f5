/*
 * Tests ControlRegistry against a dummy control library. Registering a server records its ProgID,
 * library path and class id in a JSON registry file. createControl then loads that library and
 * makes a widget whose methods can be called by name, and unloadUnused frees a library only once
 * none of its controls lives. Further tests check that bad libraries, missing files, mismatched
 * ProgIDs and a damaged registry file are refused with a reason. They also check that a failed
 * save is reported through the setOnSaveFailed callback and leaves both the file and the registry
 * as they were.
 */
#include "control_host.h"
#include "fakes.h"
#include "full_disk.h"

#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vlm;

namespace {

const QString kDummy = QStringLiteral(DUMMY_CONTROL_PATH);

}  // namespace

TEST(ControlRegistry, MakesRegisteredControlsAndKeepsTheirLibraryLoaded)
{
    test::TempHome home;
    ControlRegistry registry(home.file(QStringLiteral("controls.json")));
    QString error;
    ASSERT_TRUE(registry.registerServer(kDummy, &error)) << error.toStdString();
    EXPECT_EQ(registry.progIds(), QStringList{QStringLiteral("Test.Dummy")});
    // The registry keeps the canonical path, so the comparison holds even if kDummy is relative or
    // goes through a link.
    EXPECT_EQ(registry.libraryFor(QStringLiteral("Test.Dummy")), QFileInfo(kDummy).canonicalFilePath());
    EXPECT_EQ(registry.classIdFor(QStringLiteral("Test.Dummy")),
              QStringLiteral("{00000000-0000-0000-0000-000000000001}"));

    QWidget* control = registry.createControl(QStringLiteral("Test.Dummy"), nullptr, &error);
    ASSERT_NE(control, nullptr) << error.toStdString();
    int sum = 0;
    // The call by name succeeds only if the created widget really comes from the library's code: 2
    // and 3 must give 5.
    EXPECT_TRUE(QMetaObject::invokeMethod(control, "add", Qt::DirectConnection, Q_RETURN_ARG(int, sum), Q_ARG(int, 2),
                                          Q_ARG(int, 3)));
    EXPECT_EQ(sum, 5);

    // While a control lives its library stays loaded.
    EXPECT_EQ(registry.liveControls(), 1);
    // unloadUnused returns how many libraries it unloaded: 0 while the one control lives, 1 once
    // it is deleted.
    EXPECT_EQ(registry.unloadUnused(), 0);
    EXPECT_TRUE(registry.isLoaded(kDummy));
    delete control;
    EXPECT_EQ(registry.liveControls(), 0);
    EXPECT_EQ(registry.unloadUnused(), 1);
    EXPECT_FALSE(registry.isLoaded(kDummy));

    // Loads again on demand after an unload.
    control = registry.createControl(QStringLiteral("Test.Dummy"), nullptr, &error);
    ASSERT_NE(control, nullptr) << error.toStdString();
    delete control;

    ASSERT_TRUE(registry.unregisterServer(kDummy, &error));
    EXPECT_TRUE(registry.progIds().isEmpty());
    EXPECT_EQ(registry.createControl(QStringLiteral("Test.Dummy"), nullptr, &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("Test.Dummy is not registered"));
}

TEST(ControlRegistry, RefusesWhatIsNotAControlLibrary)
{
    test::TempHome home;
    const QString registryFile = home.file(QStringLiteral("controls.json"));
    ControlRegistry registry(registryFile);
    const QString text = home.file(QStringLiteral("notes.txt"));
    test::writeAll(text, "not a library");
    QString error;
    EXPECT_FALSE(registry.registerServer(text, &error));
    EXPECT_FALSE(registry.registerServer(home.file(QStringLiteral("missing.so")), &error));
    // A refused registration writes nothing, so the registry file is never even created.
    EXPECT_FALSE(QFileInfo::exists(registryFile));

    // A ProgID pointing at a file that is not a plugin fails with a reason.
    test::writeAll(registryFile, QStringLiteral("{\"controls\":{\"X.Y\":{\"library\":\"%1\"}}}").arg(text).toUtf8());
    // The file is written after the registry was built, yet X.Y is found, so createControl reads
    // the file when it is used.
    EXPECT_EQ(registry.createControl(QStringLiteral("X.Y"), nullptr, &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("The control library"))) << error.toStdString();
    // A library that does not make the ProgID asked for.
    ASSERT_TRUE(registry.registerServer(kDummy, &error));
    // Renaming the entry makes the registry ask the dummy library for a ProgID it does not make.
    test::writeAll(registryFile, test::readAll(registryFile).replace("Test.Dummy", "Test.Other"));
    EXPECT_EQ(registry.createControl(QStringLiteral("Test.Other"), nullptr, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("does not make Test.Other"))) << error.toStdString();

    test::writeAll(registryFile, "{ damaged");
    EXPECT_EQ(registry.createControl(QStringLiteral("Test.Dummy"), nullptr, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
}

TEST(ControlRegistry, ARegistryThatCannotBeWrittenIsToldAndStaysAsItWas)
{
    test::TempHome home;
    const QString registryFile = home.file(QStringLiteral("controls.json"));
    test::writeAll(registryFile, "{\"controls\":{}}");
    ControlRegistry registry(registryFile);
    QStringList told;
    registry.setOnSaveFailed([&](const QString& path, const QString& reason) { told << path << reason; });
    QString error;
    {
        // The disk is full only inside this block; afterwards the file can be read back and
        // compared.
        test::FullDisk disk(home.path());
        EXPECT_FALSE(registry.registerServer(kDummy, &error));
    }
    // The callback receives the registry file's path first, then the system's reason.
    EXPECT_EQ(told, QStringList({registryFile, QStringLiteral("No space left on device")}));
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
    EXPECT_EQ(test::readAll(registryFile), "{\"controls\":{}}");
    // The in-memory list is unchanged too, although the library itself was valid.
    EXPECT_TRUE(registry.progIds().isEmpty());
}
