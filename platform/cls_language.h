#pragma once

#include <QString>

#include <pugixml.hpp>

#include <cstdint>
#include <functional>

namespace vlm {

class ErrorReporter;

// The two deliverables build in the same catalogue; they differ in whether
// setLanguage takes a file path, in the fourth operation (getLanguage in the
// control library, translationPath in the program; both are available here),
// and in the program reading language 7 from SwissTranslation.xml, its
// earlier name, while there is no PolishTranslation.xml.
enum class LanguageBuild { Control, Program };

// The translation catalogue.  Texts are looked up by their English wording in
// the language file "<Language>Translation.xml"; a text the file does not hold
// yet is added with itself as its translation and the file is saved at once.
class clsLanguage {
public:
    clsLanguage(LanguageBuild build, ErrorReporter* err, QString folder = {});
    clsLanguage(const clsLanguage&) = delete;
    clsLanguage& operator=(const clsLanguage&) = delete;

    // Control library: an empty TranslationPath selects the default file.
    // Program: TranslationPath is ignored; the default file is always used.
    void setLanguage(std::int32_t nLanguage, const QString& TranslationPath = {});

    // Trims `text` (in the caller's variable, spaces only) and returns what to
    // show for it.  Never fails towards the caller.
    QString translateText(QString& text);
    QString translateText(const QString& text)
    {
        QString copy = text;
        return translateText(copy);
    }

    void CreateLanguages();
    QString getLanguage() const;
    QString translationPath() const;

    // Why the selected language file could not be read (it does not parse,
    // or holds no Translations element); empty when it was read or created.
    // Such a file is kept as it is: English is shown and nothing is added.
    QString readError() const { return m_readError; }
    // Called with the file's path and the reason when a save of the file
    // fails, once in the catalogue's life: the user never asked for these
    // saves, so one word is enough.  The first failure of each run of failed
    // saves is reported.  Set while the last save failed and nobody has been
    // told yet, it is called at once.  The texts added meanwhile stay in
    // memory and go to the file with the next good save.
    void setOnSaveFailed(std::function<void(const QString& path, const QString& reason)> onSaveFailed);

    QString languageName() const { return m_name; }
    LanguageBuild build() const { return m_build; }
    const pugi::xml_document& document() const { return m_doc; }

    // The language name of an index (the same in both builds); empty for an
    // unknown index.
    static QString nameOf(LanguageBuild build, std::int32_t index);
    // The file name a language had in earlier versions of a build, when it
    // had another one; empty otherwise.
    static QString earlierFileName(LanguageBuild build, const QString& name);
    // Space-only trimming as the catalogue does it.
    static QString trimSpaces(const QString& text);

private:
    bool saveMerged();
    void saveFailed(const char* operation, const QString& error);
    void tellSaveFailure();
    void report(const char* operation, const QString& description);

    LanguageBuild m_build;
    ErrorReporter* m_err;
    QString m_folder;
    QString m_name;
    QString m_path;
    pugi::xml_document m_doc;
    QString m_readError;
    bool m_saveFailing = false;
    bool m_saveFailureTold = false;
    QString m_saveError;
    std::function<void(const QString&, const QString&)> m_onSaveFailed;
};

}  // namespace vlm
