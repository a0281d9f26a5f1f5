/*
 * Exercises clsLanguage, the catalogue that looks English interface texts up in one XML file per
 * language and appends every text it does not find. Each test builds a catalogue over the
 * fixture's temporary folder, picks a language index with setLanguage, then calls translateText,
 * checking both the returned text and the bytes left on disk. The fixture's file and content
 * helpers read that file back, and its ErrorReporter collects reports so a test can require none,
 * or exactly one. The tests cover file creation and appending, existing translations, unreadable
 * files, file names per build, two catalogues sharing one file, and saves that fail on a full
 * disk.
 */
#include "cls_language.h"
#include "error_reporter.h"
#include "fakes.h"
#include "full_disk.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vlm;

namespace {

// gtest builds a fresh fixture for every TEST_F, so each test starts with its own TempHome and an
// ErrorReporter holding no reports.
struct LanguageFixture : ::testing::Test {
    QString file(const QString& name) const { return home.file(name); }
    // Decodes the file's bytes as UTF-8, so translations with non-ASCII letters compare as
    // QStrings.
    QString content(const QString& name) const { return QString::fromUtf8(test::readAll(file(name))); }

    test::TempHome home;
    ErrorReporter err;
};

}  // namespace

TEST_F(LanguageFixture, MissingFileIsCreatedAndMissesAreAppended)
{
    // The folder holds no SpanishTranslation.xml, so setLanguage(1) writes one with an empty
    // Translations element carrying the language's name.
    clsLanguage lang(LanguageBuild::Program, &err, home.path());
    lang.setLanguage(1);
    EXPECT_EQ(content(QStringLiteral("SpanishTranslation.xml")).trimmed(),
              QStringLiteral("<Translations Language=\"Spanish\" />"));
    EXPECT_EQ(lang.translationPath(), file(QStringLiteral("SpanishTranslation.xml")));

    // translateText takes the text by reference and trims the surrounding spaces in place. An
    // unknown text is returned as English and appended to the file.
    QString text = QStringLiteral("  Formula Name: ");
    EXPECT_EQ(lang.translateText(text), QStringLiteral("Formula Name:"));
    EXPECT_EQ(text, QStringLiteral("Formula Name:"));  // the caller's text is trimmed too
    // Apostrophes, double quotes and brackets would break a lookup built by pasting the text into
    // a query string. Here they are looked up and stored verbatim.
    EXPECT_EQ(lang.translateText(QStringLiteral("O'Neil \"quoted\" ]['")), QStringLiteral("O'Neil \"quoted\" ]['"));
    EXPECT_EQ(lang.translateText(QStringLiteral("ok")), QStringLiteral("ok"));
    // The lookup is case-sensitive, so "OK" becomes its own entry next to "ok".
    EXPECT_EQ(lang.translateText(QStringLiteral("OK")), QStringLiteral("OK"));
    EXPECT_EQ(lang.translateText(QStringLiteral("ok")), QStringLiteral("ok"));  // found, not added twice
    // The empty text is appended too, as an entry whose English attribute is empty.
    EXPECT_EQ(lang.translateText(QString()), QString());
    EXPECT_EQ(lang.translateText(QStringLiteral("\tTab\n")), QStringLiteral("\tTab\n"));  // only spaces trimmed

    // No explicit save is ever called, yet a second catalogue over the same folder sees every
    // miss. So each addition reached the file as it happened.
    clsLanguage again(LanguageBuild::Program, &err, home.path());
    again.setLanguage(1);
    const pugi::xpath_node_set entries = again.document().select_nodes("//Translate");
    QStringList english;
    // A new entry's Translated equals its English, so the interface shows English until a
    // translator edits it.
    for (const auto& n : entries) {
        EXPECT_STREQ(n.node().attribute("English").value(), n.node().attribute("Translated").value());
        english << QString::fromUtf8(n.node().attribute("English").value());
    }
    // Entries appear in the order of their first miss. The second "ok" was found rather than added
    // again, which leaves six entries.
    EXPECT_EQ(english, (QStringList{QStringLiteral("Formula Name:"), QStringLiteral("O'Neil \"quoted\" ]['"),
                                    QStringLiteral("ok"), QStringLiteral("OK"), QString(), QStringLiteral("\tTab\n")}));
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(LanguageFixture, TranslationsAreUsedAsWritten)
{
    // The file holds a repeated English key, an empty Translated, an entry with no Translated
    // attribute, and a UTF-8 translation with non-ASCII letters.
    test::writeAll(file(QStringLiteral("GermanTranslation.xml")),
                   "<?xml version=\"1.0\"?>\n"
                   "<Translations Language=\"German\">"
                   "<Translate English=\"Cancel\" Translated=\" Abbrechen \"/>"
                   "<Translate English=\"Cancel\" Translated=\"Second\"/>"
                   "<Translate English=\"Save\" Translated=\"\"/>"
                   "<Translate English=\"Open\"/>"
                   "<Translate English=\"Jar\" Translated=\"Tiegel \xC3\xA4\xC3\xB6\xC3\xBC "
                   "\xD0\x91\xD0\xB0\xD0\xBD\xD0\xBA\xD0\xB0\"/>"
                   "</Translations>");
    clsLanguage lang(LanguageBuild::Program, &err, home.path());
    lang.setLanguage(2);
    // The translation comes back exactly as written, spaces included. Only the English text being
    // looked up is trimmed.
    EXPECT_EQ(lang.translateText(QStringLiteral("Cancel")), QStringLiteral(" Abbrechen "));  // first one wins
    // An empty Translated falls back to the English text, as does a missing attribute (trimmed for
    // "Open ").
    EXPECT_EQ(lang.translateText(QStringLiteral("Save")), QStringLiteral("Save"));
    EXPECT_EQ(lang.translateText(QStringLiteral("Open ")), QStringLiteral("Open"));
    EXPECT_EQ(lang.translateText(QStringLiteral("Jar")), QString::fromUtf8("Tiegel äöü Банка"));

    // An addition writes the file back with its declaration and every entry,
    // non-ASCII text intact.
    lang.translateText(QStringLiteral("New text ü"));
    // The rewritten file keeps the XML declaration the translator's file started with.
    const QString saved = content(QStringLiteral("GermanTranslation.xml"));
    EXPECT_TRUE(saved.startsWith(QStringLiteral("<?xml"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QString::fromUtf8("Tiegel äöü Банка")));
    EXPECT_TRUE(saved.contains(QString::fromUtf8("English=\"New text ü\"")));
}

TEST_F(LanguageFixture, UnparsableFileIsLeftAsItWas)
{
    // The XML is cut off mid-element, so it cannot be parsed.
    const QByteArray broken = "<Translations Language=\"French\"><Translate English=\"a\"";
    test::writeAll(file(QStringLiteral("FrenchTranslation.xml")), broken);
    clsLanguage lang(LanguageBuild::Program, &err, home.path());
    lang.setLanguage(3);
    // Although "a" is in the broken file, it comes back in English, trimmed. "b" is a miss, but no
    // addition is written (checked below).
    EXPECT_EQ(lang.translateText(QStringLiteral(" a ")), QStringLiteral("a"));
    EXPECT_EQ(lang.translateText(QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(test::readAll(file(QStringLiteral("FrenchTranslation.xml"))), broken);
}

TEST_F(LanguageFixture, FileNamesOfTheTwoBuilds)
{
    struct Case {
        LanguageBuild build;
        int index;
        QString path;
        const char* expectedFile;
        const char* attribute;
    };
    // The custom file sits in a subfolder, so a build that honours the path cannot land on a
    // same-named file at the top level.
    const QString custom = file(QStringLiteral("custom/SharedTranslation.xml"));
    QDir(home.path()).mkpath(QStringLiteral("custom"));
    // Both builds call index 7 Polish. The program ignores a given path and derives its own. The
    // control maps index 9 to plain Translation.xml with an empty language name. When given a
    // path, the control uses that file, while getLanguage still reports the index's name.
    const Case cases[] = {
        {LanguageBuild::Control, 7, {}, "PolishTranslation.xml", "Polish"},
        {LanguageBuild::Program, 7, {}, "PolishTranslation.xml", "Polish"},
        {LanguageBuild::Program, 4, custom, "RussianTranslation.xml", "Russian"},  // the program ignores the path
        {LanguageBuild::Control, 9, {}, "Translation.xml", ""},
        {LanguageBuild::Control, 5, custom, "custom/SharedTranslation.xml", "Portuguese"},
    };
    for (const Case& c : cases) {
        clsLanguage lang(c.build, &err, home.path());
        lang.setLanguage(c.index, c.path);
        EXPECT_EQ(lang.translationPath(), file(QString::fromLatin1(c.expectedFile))) << c.expectedFile;
        // In every case the chosen file exists afterwards, created by setLanguage.
        EXPECT_TRUE(QFileInfo::exists(file(QString::fromLatin1(c.expectedFile)))) << c.expectedFile;
        EXPECT_EQ(lang.getLanguage(), QString::fromLatin1(c.attribute)) << c.expectedFile;
    }
}

TEST_F(LanguageFixture, LanguageSevenIsOneLanguageAndItsEarlierFileIsStillRead)
{
    // Indexes 0 through 7 name the same language in both builds, so the two can agree on a file.
    for (std::int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(clsLanguage::nameOf(LanguageBuild::Program, i), clsLanguage::nameOf(LanguageBuild::Control, i)) << i;
    EXPECT_EQ(clsLanguage::nameOf(LanguageBuild::Program, 7), QStringLiteral("Polish"));

    // The program's file of language 7 under its earlier name, with a
    // translator's work in it: the program reads and extends that file.
    const QByteArray earlier = "<Translations Language=\"Swiss\">"
                               "<Translate English=\"Formulas\" Translated=\"Receptury\"/></Translations>";
    // Only the earlier-named file exists at this point.
    test::writeAll(file(QStringLiteral("SwissTranslation.xml")), earlier);
    {
        clsLanguage program(LanguageBuild::Program, &err, home.path());
        program.setLanguage(7);
        // With no PolishTranslation.xml present, the program falls back to the earlier name and
        // keeps working in that file. It never creates a second file (checked below).
        EXPECT_EQ(program.translationPath(), file(QStringLiteral("SwissTranslation.xml")));
        EXPECT_EQ(program.translateText(QStringLiteral("Formulas")), QStringLiteral("Receptury"));
        program.translateText(QStringLiteral("Logs"));
        EXPECT_TRUE(content(QStringLiteral("SwissTranslation.xml")).contains(QStringLiteral("English=\"Logs\"")));
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("PolishTranslation.xml"))));

        // The control given the program's path shares the file.
        clsLanguage control(LanguageBuild::Control, &err, home.path());
        // The control is handed the program's path rather than deriving a name, so both catalogues
        // read the translator's entries from one file.
        control.setLanguage(7, program.translationPath());
        EXPECT_EQ(control.translateText(QStringLiteral("Formulas")), QStringLiteral("Receptury"));
    }
    // A file under the language's own name wins; the earlier one is left alone.
    test::writeAll(file(QStringLiteral("PolishTranslation.xml")),
                   "<Translations Language=\"Polish\"><Translate English=\"Formulas\" Translated=\"Formu\xc5\x82y\"/>"
                   "</Translations>");
    // The earlier file's bytes are recorded here, to prove that the program, now using the new
    // file, does not touch them.
    const QByteArray earlierNow = test::readAll(file(QStringLiteral("SwissTranslation.xml")));
    clsLanguage program(LanguageBuild::Program, &err, home.path());
    program.setLanguage(7);
    // With both files present, the one under the language's own name is used.
    EXPECT_EQ(program.translationPath(), file(QStringLiteral("PolishTranslation.xml")));
    EXPECT_EQ(program.translateText(QStringLiteral("Formulas")), QString::fromUtf8("Formu\xc5\x82y"));
    EXPECT_EQ(test::readAll(file(QStringLiteral("SwissTranslation.xml"))), earlierNow);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(LanguageFixture, BeforeSetLanguageNothingIsWritten)
{
    clsLanguage lang(LanguageBuild::Control, &err, home.path());
    // Before any setLanguage, translateText still trims and returns the text, but writes no file
    // into the folder.
    EXPECT_EQ(lang.translateText(QStringLiteral(" x ")), QStringLiteral("x"));
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(LanguageFixture, TwoCatalogueOverOneFileKeepEachOthersEntries)
{
    // Index 6 gives ItalianTranslation.xml; the control is handed the program's path so both share
    // it.
    clsLanguage program(LanguageBuild::Program, &err, home.path());
    program.setLanguage(6);
    clsLanguage control(LanguageBuild::Control, &err, home.path());
    control.setLanguage(6, program.translationPath());

    // Additions alternate between the two catalogues. If a save wrote only its own catalogue's
    // entries, the program's second save would drop "From the control". Each text must therefore
    // appear exactly once.
    program.translateText(QStringLiteral("From the program"));
    control.translateText(QStringLiteral("From the control"));
    program.translateText(QStringLiteral("Second from the program"));

    const QString saved = content(QStringLiteral("ItalianTranslation.xml"));
    for (const char* t : {"From the program", "From the control", "Second from the program"})
        EXPECT_EQ(saved.count(QStringLiteral("English=\"%1\"").arg(QLatin1String(t))), 1) << t;

    // A translator's edit made while both run survives the next addition.
    QString edited = saved;
    // This simulates a translator editing the file on disk while both catalogues are alive.
    edited.replace(QStringLiteral("Translated=\"From the control\""), QStringLiteral("Translated=\"Dal controllo\""));
    test::writeAll(file(QStringLiteral("ItalianTranslation.xml")), edited.toUtf8());
    // After the control's next addition, the control returns the edited translation, and the file
    // still holds the edit.
    control.translateText(QStringLiteral("Another"));
    EXPECT_EQ(control.translateText(QStringLiteral("From the control")), QStringLiteral("Dal controllo"));
    EXPECT_TRUE(content(QStringLiteral("ItalianTranslation.xml")).contains(QStringLiteral("Dal controllo")));
}

// A language file that cannot be read is kept as it is, whichever deliverable
// reads it: the texts come in English, nothing is added to it, and the
// reason is reported once.
TEST_F(LanguageFixture, AFileThatCannotBeReadIsReportedKeptAndNeverWritten)
{
    // The three contents are a truncated document, a document with the wrong root element, and an
    // empty file.
    const QByteArray unreadable[] = {
        "<Translations Language=\"French\"><Translate English=\"Cancel\" Translated=\"Annuler\"/><Translate English=",
        "<Traductions><Translate English=\"Cancel\" Translated=\"Annuler\"/></Traductions>",
        "",
    };
    for (const QByteArray& content : unreadable) {
        // Each content is tried with both builds. Only the control is given the path, since the
        // program derives it from the index.
        for (const LanguageBuild build : {LanguageBuild::Program, LanguageBuild::Control}) {
            SCOPED_TRACE(content.constData());
            const QString path = file(QStringLiteral("FrenchTranslation.xml"));
            test::writeAll(path, content);
            // A reporter per run lets the check below count exactly one report for each catalogue.
            ErrorReporter reporter;
            clsLanguage lang(build, &reporter, home.path());
            lang.setLanguage(3, build == LanguageBuild::Control ? path : QString());
            EXPECT_FALSE(lang.readError().isEmpty());
            for (const char* text : {"Cancel", "A text not in the file", "Another one"})
                EXPECT_EQ(lang.translateText(QLatin1String(text)), QLatin1String(text));
            // The file is byte-for-byte unchanged, although every text was a miss that would
            // normally be appended.
            EXPECT_EQ(test::readAll(path), content);
            ASSERT_EQ(reporter.reports().size(), 1u);
            EXPECT_EQ(reporter.reports()[0].tag, QStringLiteral("clsLanguage:setLanguage"));
            // The report's description names the file's path, so the user can find the file that
            // could not be read.
            EXPECT_TRUE(reporter.reports()[0].description.contains(path))
                << reporter.reports()[0].description.toStdString();
        }
    }
    // A file that is read has nothing to tell.
    test::writeAll(file(QStringLiteral("FrenchTranslation.xml")), "<Translations Language=\"French\"/>");
    clsLanguage lang(LanguageBuild::Program, &err, home.path());
    lang.setLanguage(3);
    // readError is empty once the file parses and has the expected root.
    EXPECT_EQ(lang.readError(), QString());
}

// On a full disk the texts still come back and the earlier file stays whole;
// the failure is told once in the catalogue's life (the user never asked for
// these saves), and what was added meanwhile reaches the file with the next
// save that succeeds.
TEST_F(LanguageFixture, ASaveThatFailsIsToldOnceInTheCataloguesLife)
{
    const QString path = file(QStringLiteral("GermanTranslation.xml"));
    const QByteArray earlier =
        "<Translations Language=\"German\"><Translate English=\"Cancel\" Translated=\"Abbrechen\"/>"
        "</Translations>";
    test::writeAll(path, earlier);
    clsLanguage lang(LanguageBuild::Program, &err, home.path());
    lang.setLanguage(2);
    QStringList told;
    // The callback receives the path that failed and the system's reason. The test collects them
    // as "path|reason".
    lang.setOnSaveFailed(
        [&](const QString& where, const QString& reason) { told << where + QLatin1Char('|') + reason; });
    {
        // While FullDisk is in scope, the folder's disk is full.
        test::FullDisk disk(home.path());
        EXPECT_EQ(lang.translateText(QStringLiteral("One")), QStringLiteral("One"));
        EXPECT_EQ(lang.translateText(QStringLiteral("Two")), QStringLiteral("Two"));
        // An existing translation is still served while saves are failing.
        EXPECT_EQ(lang.translateText(QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    }
    // Two misses each failed to save, but the callback was told only once.
    EXPECT_EQ(told, QStringList{path + QStringLiteral("|No space left on device")});
    EXPECT_EQ(test::readAll(path), earlier);
    // The ErrorReporter also got a single report for this run of failures.
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsLanguage:translateText")});

    // With room again, the next miss saves, and the earlier unsaved additions "One" and "Two" go
    // into the file with it.
    lang.translateText(QStringLiteral("Three"));
    const QByteArray saved = test::readAll(path);
    for (const char* text : {"Abbrechen", "\"One\"", "\"Two\"", "\"Three\""})
        EXPECT_TRUE(saved.contains(text)) << text;

    // A later run of failures is reported, not told again.
    test::FullDisk disk(home.path());
    lang.translateText(QStringLiteral("Four"));
    // A second run of failures is reported to the ErrorReporter, but the callback is not told
    // again in this catalogue's life.
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(err.tags(), QStringList({"clsLanguage:translateText", "clsLanguage:translateText"}));
    EXPECT_EQ(test::readAll(path), saved);

    // A catalogue that could not even create its file tells as soon as
    // someone listens.
    clsLanguage fresh(LanguageBuild::Program, &err, home.path());
    fresh.setLanguage(1);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("SpanishTranslation.xml"))));
    QStringList later;
    fresh.setOnSaveFailed([&](const QString& where, const QString&) { later << where; });
    // The callback is installed after the failure and is called at once with the path that could
    // not be created.
    EXPECT_EQ(later, QStringList{file(QStringLiteral("SpanishTranslation.xml"))});
}
