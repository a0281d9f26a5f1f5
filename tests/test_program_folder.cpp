/*
 * Checks that ProgramFolder resolves to the folder set by the environment, creates that folder
 * when it is missing, and copies shipped files from VELMORAN_SHIPPED into it without replacing
 * copies that are already there.
 */
#include "fakes.h"
#include "program_folder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vlm;

TEST(ProgramFolder, FollowsVelmoranHome)
{
    test::TempHome home;
    // Both sides are compared in canonical form, so a temporary folder reached through a symbolic
    // link still matches.
    EXPECT_EQ(ProgramFolder::path(), QDir(home.path()).canonicalPath());
    EXPECT_EQ(ProgramFolder::filePath(QStringLiteral("options.xml")),
              QDir(home.path()).canonicalPath() + QStringLiteral("/options.xml"));
}

TEST(ProgramFolder, CreatesAMissingFolder)
{
    QTemporaryDir base;
    // Two levels deep, so the intermediate folder must be created too.
    const QString nested = base.filePath(QStringLiteral("a/b"));
    qputenv("VELMORAN_HOME", nested.toUtf8());
    EXPECT_TRUE(QDir(ProgramFolder::path()).exists());
    qunsetenv("VELMORAN_HOME");
}

TEST(ProgramFolder, ShippedFilesAreCopiedOnlyWhenMissing)
{
    test::TempHome home;
    QTemporaryDir shipped;
    qputenv("VELMORAN_SHIPPED", shipped.path().toUtf8());
    test::writeAll(shipped.filePath(QStringLiteral("dbupdate.xml")), "shipped");
    test::writeAll(shipped.filePath(QStringLiteral("EnglishTranslation.xml")), "shipped");
    test::writeAll(home.file(QStringLiteral("EnglishTranslation.xml")), "edited by the user");

    // Only the copied names come back; the user's translation is kept.
    EXPECT_EQ(ProgramFolder::installShipped(), QStringList{QStringLiteral("dbupdate.xml")});
    EXPECT_EQ(test::readAll(home.file(QStringLiteral("dbupdate.xml"))), "shipped");
    EXPECT_EQ(test::readAll(home.file(QStringLiteral("EnglishTranslation.xml"))), "edited by the user");
    // A requested name absent from the shipped folder copies nothing.
    EXPECT_TRUE(ProgramFolder::installShipped({QStringLiteral("absent.xml")}).isEmpty());
    qunsetenv("VELMORAN_SHIPPED");
}
