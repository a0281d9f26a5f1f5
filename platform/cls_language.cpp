#include "cls_language.h"

#include "error_reporter.h"
#include "program_folder.h"
#include "xml_file.h"

#include <QFileInfo>

#include <cstring>

namespace vlm {

namespace {

const char* const kNames[8] = {"English", "Spanish", "German", "French", "Russian", "Portuguese", "Italian", "Polish"};

bool isTranslateFor(const pugi::xml_node& node, const QByteArray& english)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), "Translate") == 0
           && english == node.attribute("English").value();
}

// First Translate element anywhere in the document, in document order, whose
// English attribute equals `english`.  Compared as plain text: quotes and
// apostrophes in the text need no escaping.
pugi::xml_node findEntry(const pugi::xml_node& doc, const QByteArray& english)
{
    return doc.find_node([&](const pugi::xml_node& n) { return isTranslateFor(n, english); });
}

pugi::xml_node firstTranslations(const pugi::xml_node& doc)
{
    return doc.find_node([](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && std::strcmp(n.name(), "Translations") == 0;
    });
}

}  // namespace

clsLanguage::clsLanguage(LanguageBuild build, ErrorReporter* err, QString folder)
    : m_build(build), m_err(err), m_folder(std::move(folder))
{
}

QString clsLanguage::nameOf(LanguageBuild, std::int32_t index)
{
    if (index < 0 || index > 7)
        return {};
    return QString::fromLatin1(kNames[index]);
}

QString clsLanguage::earlierFileName(LanguageBuild build, const QString& name)
{
    // Earlier versions of the program called language 7 "Swiss".
    if (build == LanguageBuild::Program && name == QLatin1String(kNames[7]))
        return QStringLiteral("SwissTranslation.xml");
    return {};
}

QString clsLanguage::trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

void clsLanguage::report(const char* operation, const QString& description)
{
    if (m_err)
        m_err->report(QStringLiteral("clsLanguage:") + QLatin1String(operation), description);
}

void clsLanguage::setLanguage(std::int32_t nLanguage, const QString& TranslationPath)
{
    try {
        const QString name = nameOf(m_build, nLanguage);
        if (!name.isEmpty())
            m_name = name;
        const QString folder = m_folder.isEmpty() ? ProgramFolder::path() : m_folder;
        if (m_build == LanguageBuild::Control && !TranslationPath.isEmpty())
            m_path = TranslationPath;
        else
            m_path = folder + QLatin1Char('/') + m_name + QStringLiteral("Translation.xml");
        // A file kept under the language's earlier name is used until there
        // is one under its own name, so no translation is lost.
        if (const QString earlier = earlierFileName(m_build, m_name);
            !earlier.isEmpty() && !QFileInfo::exists(m_path) && QFileInfo::exists(folder + QLatin1Char('/') + earlier))
            m_path = folder + QLatin1Char('/') + earlier;

        m_readError.clear();
        if (QFileInfo::exists(m_path)) {
            // A file that cannot be read leaves the catalogue empty, so every
            // text is shown in English and none is added: the file itself is
            // left as it is for the user to mend or remove.
            const pugi::xml_parse_result loaded = loadXmlFile(m_doc, m_path);
            if (!loaded)
                m_readError = QString::fromUtf8(loaded.description());
            else if (!firstTranslations(m_doc))
                m_readError = QStringLiteral("it holds no Translations element");
            if (!m_readError.isEmpty()) {
                m_doc.reset();
                report("setLanguage", QStringLiteral("The language file %1 cannot be read: %2; English is used")
                                          .arg(m_path, m_readError));
            }
        } else {
            CreateLanguages();
        }
    } catch (const std::exception& e) {
        report("setLanguage", QString::fromUtf8(e.what()));
    }
}

void clsLanguage::CreateLanguages()
{
    try {
        m_doc.reset();
        pugi::xml_node root = m_doc.append_child("Translations");
        root.append_attribute("Language").set_value(m_name.toUtf8().constData());
        QString error;
        if (!saveXmlAtomically(m_doc, m_path, false, &error))
            saveFailed("CreateLanguages", error);
        else
            m_saveFailing = false;
    } catch (const std::exception& e) {
        report("CreateLanguages", QString::fromUtf8(e.what()));
    }
}

QString clsLanguage::translateText(QString& text)
{
    text = trimSpaces(text);
    try {
        const QByteArray english = text.toUtf8();
        const pugi::xml_node found = findEntry(m_doc, english);
        if (found) {
            const pugi::xml_attribute translated = found.attribute("Translated");
            if (translated && *translated.value())
                return QString::fromUtf8(translated.value());
            return text;
        }
        pugi::xml_node root = firstTranslations(m_doc);
        if (!root)
            return text;
        pugi::xml_node entry = root.append_child("Translate");
        entry.append_attribute("English").set_value(english.constData());
        entry.append_attribute("Translated").set_value(english.constData());
        saveMerged();
    } catch (...) {
        // The catalogue never fails towards its caller.
    }
    return text;
}

// Writes the catalogue back.  The file on disk is read again first and the
// entries it holds are kept: the program and the control library each hold a
// catalogue over the same file, and a translator may have edited it; neither
// may drop the other's entries.  A file that no longer parses is not replaced.
bool clsLanguage::saveMerged()
{
    if (m_path.isEmpty())
        return false;
    if (QFileInfo::exists(m_path)) {
        pugi::xml_document disk;
        if (!loadXmlFile(disk, m_path))
            return false;
        pugi::xml_node diskRoot = firstTranslations(disk);
        if (!diskRoot)
            return false;
        for (pugi::xml_node n = firstTranslations(m_doc).first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element || std::strcmp(n.name(), "Translate") != 0)
                continue;
            const QByteArray english = n.attribute("English").value();
            if (!findEntry(disk, english))
                diskRoot.append_copy(n);
        }
        m_doc.reset(disk);
    }
    QString error;
    if (!saveXmlAtomically(m_doc, m_path, false, &error)) {
        saveFailed("translateText", error);
        return false;
    }
    m_saveFailing = false;
    return true;
}

// The first failure of a run of failed saves is reported, and the first of
// all is told; the texts stay in memory and go to the file with the next
// save that succeeds.
void clsLanguage::saveFailed(const char* operation, const QString& error)
{
    if (m_saveFailing)
        return;
    m_saveFailing = true;
    m_saveError = error;
    report(operation, QStringLiteral("Cannot write %1: %2").arg(m_path, error));
    tellSaveFailure();
}

void clsLanguage::setOnSaveFailed(std::function<void(const QString&, const QString&)> onSaveFailed)
{
    m_onSaveFailed = std::move(onSaveFailed);
    if (m_saveFailing)
        tellSaveFailure();
}

void clsLanguage::tellSaveFailure()
{
    if (m_saveFailureTold || !m_onSaveFailed)
        return;
    m_saveFailureTold = true;
    m_onSaveFailed(m_path, m_saveError);
}

QString clsLanguage::getLanguage() const
{
    return QString::fromUtf8(firstTranslations(m_doc).attribute("Language").value());
}

QString clsLanguage::translationPath() const
{
    return m_path;
}

}  // namespace vlm
