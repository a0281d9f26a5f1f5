#pragma once

#include <QString>

#include <pugixml.hpp>

#include <functional>

namespace vlm::app {

class AppContext;

// The settings of options.xml in the program folder as typed properties, and
// the database version (a property over the database's Options table).
//
// Reads and writes work on the document in memory; only saveOptions (and the
// re-creation of a missing element that has a default) writes the file, always
// through a temporary file and a rename.  A read or write of a missing element
// without a default, a non-numeric or out-of-range number is an error to the
// caller (vlm::NumberedError 91, 13 or 6).  Destroying the object saves
// nothing: writes that were not saved are lost, as when the program ends.
class clsOptions {
public:
    // The steps of a first run, in order.  A test build can end the program
    // at each (setFirstRunProbe) to show that the next start finishes it.
    enum class FirstRunStep {
        LanguageChosen,     // nothing written yet
        SchemaUncommitted,  // the new database half written, under its temporary name
        DatabaseComplete,   // complete, still under its temporary name
        DatabaseInPlace,    // renamed into place; no settings file yet
        SettingsWritten,    // options.xml written: the first run is over
    };

    // Loads options.xml.  When there is none (the first run) it asks the
    // language in the first-run wizard, removes what an earlier first run cut
    // short left behind, lays down a new empty database at the default
    // location unless one is there already (which is kept), and only then
    // writes the settings file that names it: a first run ended at any point
    // leaves no settings, so the next start is a first run again and finishes
    // the work.  When the database cannot be laid down the settings stay
    // unwritten (reported; the next start tries again).
    // A file that does not parse is kept as options.xml.bad, the user is told,
    // and a new file with the defaults is written (the wizard asks again).
    explicit clsOptions(AppContext& ctx);
    clsOptions(const clsOptions&) = delete;
    clsOptions& operator=(const clsOptions&) = delete;

    // Writes the settings file; false (after a report, the user told) when it
    // could not be written, the settings in memory and the file on disk being
    // unchanged.  Every write of the file tells the user when it fails.
    bool saveOptions();
    // Makes `change` to the settings in memory and writes the file.  When the
    // file cannot be written (told as saveOptions tells it) or the change
    // fails part way (the error goes on to the caller), the settings in
    // memory are put back as they were: a failed save changes nothing.
    bool saveChanges(const std::function<void()>& change);

    qint16 Language();
    void setLanguage(qint16 value);
    qint16 CommPort();
    void setCommPort(qint16 value);
    QString DBLocation();
    void setDBLocation(const QString& value);
    QString Admin();
    void setAdmin(const QString& value);
    QString DefPrinter();
    void setDefPrinter(const QString& value);
    QString DefCurrency();
    void setDefCurrency(const QString& value);
    QString StoreName();
    void setStoreName(const QString& value);
    QString Address();
    void setAddress(const QString& value);
    QString City();
    void setCity(const QString& value);
    QString State();
    void setState(const QString& value);
    QString Zip();
    void setZip(const QString& value);
    QString Phone();
    void setPhone(const QString& value);
    QString Fax();
    void setFax(const QString& value);
    QString DEA();
    void setDEA(const QString& value);
    qint16 ShowPatients();
    void setShowPatients(qint16 value);
    qint16 OverrideSpeed();
    void setOverrideSpeed(qint16 value);

    // The database version (Options.opt_Version) as text; empty after a
    // reported failure.  Writing takes a number as text; anything else is
    // reported and changes nothing.
    QString DBVersion();
    void setDBVersion(const QString& value);
    // The same read for a caller that reports a failure itself: throws when
    // the Options table cannot be read, has no row or holds no version.
    static QString readDBVersion(AppContext& ctx);

    QString path() const { return m_path; }
    const pugi::xml_document& document() const { return m_doc; }

    // Where a first run puts the database: the program folder's velmoran.db.
    static QString defaultDBLocation();

    // Called at each step of every first run that follows (none: cleared).
    static void setFirstRunProbe(std::function<void(FirstRunStep)> probe);

    struct Setting;

private:
    pugi::xml_node element(const Setting& setting);
    QString text(const Setting& setting);
    void setText(const Setting& setting, const QString& value);
    qint16 number(const Setting& setting);
    void createNode(const char* parent, const char* name, const char* text);
    void CreateConfig(bool firstRun);
    bool writeFile(QString* error);

    AppContext& m_ctx;
    QString m_path;
    pugi::xml_document m_doc;
};

}  // namespace vlm::app
