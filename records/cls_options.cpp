/*
 * Keeps the program's settings as an XML document in memory, loaded from options.xml in the
 * program folder by the constructor or built from defaults by CreateConfig. Each typed property
 * passes a Setting (group, element, default text) to element(), which finds the node by XPath
 * under Configuration. For a setting with a default, element() re-creates a missing element and
 * writes the file at once through createNode. Text properties return the element's text as it is.
 * Numeric ones parse it with wholeNumber or leadingNumber and round it into 16 bits with toInt16,
 * raising on bad text or overflow. Setters change only the document in memory until saveOptions or
 * saveChanges writes it, while DBVersion reads and writes the database's Options table directly.
 */
#include "cls_options.h"

#include "app_context.h"
#include "database.h"
#include "db_values.h"
#include "program_folder.h"
#include "shell_dialogs.h"
#include "xml_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <string>

namespace vlm::app {

// One setting: its group and element under Configuration, and the text a
// missing element is re-created with (none: a missing element is an error).
struct clsOptions::Setting {
    const char* group;
    const char* element;
    // Null means element() raises ObjectNotSet for a missing element instead of re-creating it.
    const char* missingDefault;
};

namespace {

using Setting = clsOptions::Setting;

// Only the five settings below with a default text are re-created when missing; every other
// missing element is an error on read and on write.
constexpr Setting kCommPort{"Options", "CommPort", nullptr};
constexpr Setting kDBLocation{"Options", "DBLocation", nullptr};
constexpr Setting kLanguage{"Options", "Language", nullptr};
constexpr Setting kAdmin{"Options", "Admin", "0"};
constexpr Setting kDefPrinter{"Options", "DefPrinter", "0"};
constexpr Setting kDefCurrency{"Options", "DefCurrency", "$"};
constexpr Setting kStoreName{"Pharmacy", "StoreName", nullptr};
constexpr Setting kAddress{"Pharmacy", "Address", nullptr};
constexpr Setting kCity{"Pharmacy", "City", nullptr};
constexpr Setting kState{"Pharmacy", "State", nullptr};
// The Zip property reads and writes the PostalCode element, which is the name CreateConfig writes.
constexpr Setting kZip{"Pharmacy", "PostalCode", nullptr};
constexpr Setting kPhone{"Pharmacy", "Phone", nullptr};
constexpr Setting kFax{"Pharmacy", "Fax", nullptr};
constexpr Setting kDEA{"Pharmacy", "DEA", nullptr};
constexpr Setting kShowPatients{"Pharmacy", "ShowPatients", "0"};
constexpr Setting kOverrideSpeed{"Pharmacy", "OverrideSpeed", "0"};

// The error number thrown and reported whenever options.xml cannot be written or moved aside.
constexpr long kFileAccessError = 75;

// A function-local static, so one probe serves every clsOptions in the program; it stays empty
// until setFirstRunProbe sets it.
std::function<void(clsOptions::FirstRunStep)>& firstRunProbe()
{
    static std::function<void(clsOptions::FirstRunStep)> probe;
    return probe;
}

// Calls the probe only when one is set, so a run without a probe passes each step with no effect.
void reached(clsOptions::FirstRunStep step)
{
    if (firstRunProbe())
        firstRunProbe()(step);
}

// Only space, tab, CR and LF count; any other whitespace character stops the reading of a number.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Reads a number from the start of `text`: [sign] digits [. digits]
// [(e|d) [sign] digits].  With skipBlanks, blanks anywhere in it are passed
// over.  *end is where reading stopped; *digits whether any digit was read.
double readNumber(const QString& text, bool skipBlanks, qsizetype* end, bool* digits)
{
    // out collects only the accepted characters, blanks dropped, so strtod sees a plain number: "
    // 1 2.5" with skipBlanks reads '1', skips the blank, reads '2', then ".5", giving "12.5".
    std::string out;
    qsizetype i = 0;
    auto skip = [&] {
        while (skipBlanks && i < text.size() && isBlank(text[i]))
            ++i;
    };
    auto isDigit = [&](qsizetype k) {
        return k < text.size() && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9');
    };
    auto readDigits = [&] {
        bool any = false;
        // skip runs before each digit test, so with skipBlanks blanks between digits are passed
        // over; without it the loop stops at the first character that is not a digit.
        for (skip(); isDigit(i); skip()) {
            out += char(text[i++].unicode());
            any = true;
        }
        return any;
    };

    skip();
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        out += char(text[i++].unicode());
    bool any = readDigits();
    // Digits on either side of the point are enough: ".5" and "5." both read, any being set by
    // whichever run found digits.
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        out += '.';
        ++i;
        any = readDigits() || any;
    }
    // An exponent is looked at only after some digit, so "e5" alone reads nothing. A d or D is
    // written to out as 'e': "1.5d2" becomes "1.5e2", that is 150.
    if (any && i < text.size() && QStringLiteral("eEdD").contains(text[i])) {
        // Only an exponent with digits counts; otherwise stop before the letter.
        const qsizetype mark = i;
        const std::string::size_type kept = out.size();
        out += 'e';
        ++i;
        skip();
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            out += char(text[i++].unicode());
        // "2e" or "2e+" has no exponent digits, so reading ends at the letter and the value is 2.
        if (!readDigits()) {
            i = mark;
            out.resize(kept);
        }
    }
    *end = i;
    *digits = any;
    // Without any digit the result is 0 with *digits false; each caller decides whether that is an
    // error.
    return any ? std::strtod(out.c_str(), nullptr) : 0.0;
}

// The leading number of a text, blanks skipped; 0 when there is none.
double leadingNumber(const QString& text)
{
    qsizetype end = 0;
    bool digits = false;
    // The end position is dropped, so trailing text is ignored: " 1 2x" reads as 12.
    return readNumber(text, true, &end, &digits);
}

// The whole text (surrounding blanks allowed) as a number; anything else is a
// type mismatch.
double wholeNumber(const QString& text)
{
    // Blanks around the text are trimmed first, and blanks inside are not skipped, so "1 2" stops
    // after the 1.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    bool digits = false;
    const double value = readNumber(trimmed, false, &end, &digits);
    // "1 2" ends at position 1 of 3 and "" reads no digit; both raise TypeMismatch.
    if (!digits || end != trimmed.size())
        err::raise(err::TypeMismatch, QStringLiteral("not a number: \"%1\"").arg(text));
    return value;
}

// Rounds to the nearest whole number, halves to even, into 16 bits.
qint16 toInt16(double value)
{
    // 32767.4 rounds to 32767 and passes; 32767.5 rounds to the even 32768 and raises Overflow, as
    // do NaN and infinity.
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0)
        err::raise(err::Overflow, QString::number(value));
    return static_cast<qint16>(rounded);
}

QString xpathOf(const Setting& s)
{
    // Gives, for example, "//Configuration/Options/CommPort"; the leading "//" finds Configuration
    // anywhere in the document.
    return QStringLiteral("//Configuration/%1/%2").arg(QLatin1String(s.group), QLatin1String(s.element));
}

pugi::xml_node select(const pugi::xml_document& doc, const QString& xpath)
{
    // The first match in document order is taken; no match gives a null node, which every caller
    // tests.
    return doc.select_node(xpath.toUtf8().constData()).node();
}

// A settings file is ours when its root is Configuration and it holds at
// least one of the groups: a Configuration with neither (<Configuration/>)
// would start the program with every setting missing.
bool holdsSettings(const pugi::xml_document& doc)
{
    const pugi::xml_node root = doc.document_element();
    return std::strcmp(root.name(), "Configuration") == 0 && (root.child("Options") || root.child("Pharmacy"));
}

pugi::xml_node appendText(pugi::xml_node parent, const char* name, const QString& text)
{
    // The new element goes last among the parent's children, its text stored as UTF-8.
    pugi::xml_node node = parent.append_child(name);
    node.text().set(text.toUtf8().constData());
    return node;
}

}  // namespace

// m_path is fixed at construction; every later read and write of the file uses it.
clsOptions::clsOptions(AppContext& ctx) : m_ctx(ctx), m_path(ProgramFolder::filePath(QStringLiteral("options.xml")))
{
    try {
        // No file at all is the first run: CreateConfig(true) builds the defaults, lays down the
        // database and writes the file.
        if (!QFileInfo::exists(m_path)) {
            CreateConfig(true);
            return;
        }
        QFile file(m_path);
        pugi::xml_parse_result parsed;
        // A file that exists but cannot be opened counts as unparsable (io error), so it too is
        // moved aside below.
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray data = file.readAll();
            // Whitespace-only text of an element is a value too (keep it).
            parsed = m_doc.load_buffer(data.constData(), static_cast<size_t>(data.size()),
                                       pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
        } else {
            parsed.status = pugi::status_io_error;
        }
        QString unreadable;
        // A parse failure is checked first; only a well-formed document is tested for its root and
        // groups.
        if (!parsed)
            unreadable = QStringLiteral("it does not parse (%1)").arg(QString::fromUtf8(parsed.description()));
        else if (!holdsSettings(m_doc))
            unreadable = QStringLiteral("it holds no settings");
        else
            return;

        // Keep the unreadable file for the user, then start again from defaults.
        m_doc.reset();
        const QString bad = m_path + QStringLiteral(".bad");
        // QFile::rename does not replace an existing file, so an earlier options.xml.bad is
        // removed first.
        QFile::remove(bad);
        // When the file cannot be moved it stays in place and nothing is written; m_doc stays
        // empty, so every setting read afterwards raises ObjectNotSet.
        if (!QFile::rename(m_path, bad))
            throw NumberedError(kFileAccessError,
                                QStringLiteral("options.xml cannot be read: %1, and it could not be kept as "
                                               "options.xml.bad")
                                    .arg(unreadable));
        m_ctx.message(m_ctx.T(QStringLiteral("The settings file could not be read. It was kept as options.xml.bad and "
                                             "new settings with default values are written. Please check the settings "
                                             "in Options.")),
                      MsgButtons::OK, MsgIcon::Warning, m_ctx.title);
        // firstRun false skips the database and the probe steps, but the language is still asked,
        // since CreateConfig always asks it.
        CreateConfig(false);
    } catch (const std::exception& e) {
        // Failures are reported rather than thrown, so construction always completes, possibly
        // with an empty document.
        m_ctx.gErr->report(QStringLiteral("clsOptions:Class_Initialize"), e);
    }
}

QString clsOptions::defaultDBLocation()
{
    return ProgramFolder::filePath(QStringLiteral("velmoran.db"));
}

void clsOptions::setFirstRunProbe(std::function<void(FirstRunStep)> probe)
{
    firstRunProbe() = std::move(probe);
}

void clsOptions::CreateConfig(bool firstRun)
{
    try {
        // Whatever was loaded is discarded; the document is built from nothing.
        m_doc.reset();
        pugi::xml_node declaration = m_doc.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        pugi::xml_node root = m_doc.append_child("Configuration");
        appendText(root, "Version", QStringLiteral("1"));
        pugi::xml_node options = root.append_child("Options");
        pugi::xml_node pharmacy = root.append_child("Pharmacy");

        appendText(options, "CommPort", QStringLiteral("1"));
        appendText(options, "DBLocation", defaultDBLocation());
        // The language dialog is asked on every call, whether or not this is a first run.
        appendText(options, "Language", QString::number(m_ctx.dialogs->chooseLanguage(m_ctx)));
        // These three are written empty, so their default texts apply only when the element is
        // later found missing.
        for (const char* name : {"Admin", "DefPrinter", "DefCurrency"})
            appendText(options, name, QString());

        for (const char* name : {"StoreName", "Address", "City", "State", "PostalCode", "Phone", "Fax"})
            appendText(pharmacy, name, QString());
        appendText(pharmacy, "DEA", QStringLiteral("123456789"));
        appendText(pharmacy, "ShowPatients", QStringLiteral("1"));
        appendText(pharmacy, "OverrideSpeed", QStringLiteral("0"));

        if (firstRun) {
            // As an installer would: the first run finds an empty database
            // ready.  The settings name it, so it comes first; a database
            // already there (an earlier first run cut short after laying it
            // down) is kept.
            reached(FirstRunStep::LanguageChosen);
            // Leftovers of an interrupted first run are cleared before the existence test, so only
            // a completed database at the default location is kept.
            removeUnfinishedDatabases(defaultDBLocation());
            if (!QFileInfo::exists(defaultDBLocation())) {
                try {
                    // The build steps map onto first-run steps: SchemaUncommitted to
                    // SchemaUncommitted, any other step to DatabaseComplete.
                    createDatabase(defaultDBLocation(), [](BuildStep step) {
                        reached(step == BuildStep::SchemaUncommitted ? FirstRunStep::SchemaUncommitted
                                                                     : FirstRunStep::DatabaseComplete);
                    });
                } catch (const NumberedError& e) {
                    // Told once with its reason; at start-up the database
                    // that is then missing is not told again.
                    m_ctx.tellOpenFailure(m_ctx.T(QStringLiteral("The new database could not be created:"))
                                              + QLatin1Char('\n') + QDir::toNativeSeparators(defaultDBLocation())
                                              + QLatin1Char('\n') + e.description(),
                                          MsgIcon::Critical, m_ctx.title);
                    // Rethrowing skips saveOptions, so no settings file exists and the next start
                    // is a first run again; the outer catch reports it.
                    throw;
                }
            }
            reached(FirstRunStep::DatabaseInPlace);
        }
        // Written only after the database is in place, so a settings file never names a database
        // that was not laid down.
        saveOptions();
        if (firstRun)
            reached(FirstRunStep::SettingsWritten);
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("clsOptions:CreateConfig"), e);
    }
}

bool clsOptions::writeFile(QString* error)
{
    // error must not be null: a failed save fills *error, which is read below.
    if (saveXmlAtomically(m_doc, m_path, false, error))
        return true;
    // Every failed write of the file tells the user here, whichever method asked for it.
    m_ctx.tellFileNotWritten(m_path, *error);
    return false;
}

bool clsOptions::saveOptions()
{
    QString error;
    if (writeFile(&error))
        return true;
    // The document in memory stays as it was; only the file is unwritten.
    m_ctx.gErr->report(QStringLiteral("clsOptions:saveOptions"), QStringLiteral("options.xml not written: ") + error,
                       QString::number(kFileAccessError));
    return false;
}

bool clsOptions::saveChanges(const std::function<void()>& change)
{
    pugi::xml_document before;
    // reset(m_doc) copies the whole document, so a change that throws or a save that fails
    // restores every setting from before.
    before.reset(m_doc);
    try {
        change();
    } catch (...) {
        m_doc.reset(before);
        throw;
    }
    if (saveOptions())
        return true;
    m_doc.reset(before);
    return false;
}

void clsOptions::createNode(const char* parent, const char* name, const char* text)
{
    try {
        // The group is found anywhere in the document, as "//Options" or "//Pharmacy".
        pugi::xml_node group = select(m_doc, QStringLiteral("//") + QLatin1String(parent));
        if (!group)
            err::raise(err::ObjectNotSet, QStringLiteral("options.xml has no element %1").arg(QLatin1String(parent)));
        appendText(group, name, QString::fromUtf8(text));
        // A file that cannot be written (the user is told) keeps the element
        // in memory: the setting reads as its default, and the next save
        // that succeeds writes it.  Reading it again asks nothing more.
        QString error;
        // A failed write is thrown and reported, but the new element stays in memory.
        if (!writeFile(&error))
            throw NumberedError(kFileAccessError, QStringLiteral("options.xml not written: ") + error);
    } catch (const std::exception& e) {
        // The error is reported, not passed on; element() then looks the node up again and raises
        // if it is still missing.
        m_ctx.gErr->report(QStringLiteral("clsOptions:createNode"), e);
    }
}

pugi::xml_node clsOptions::element(const Setting& setting)
{
    const QString xpath = xpathOf(setting);
    pugi::xml_node node = select(m_doc, xpath);
    // Only a setting with a default is re-created; a missing element without one falls through to
    // the error below.
    if (!node && setting.missingDefault) {
        createNode(setting.group, setting.element, setting.missingDefault);
        // createNode returns nothing and reports its own failures, so the node is found again by
        // its XPath.
        node = select(m_doc, xpath);
    }
    if (!node)
        err::raise(err::ObjectNotSet, QStringLiteral("options.xml has no element %1").arg(xpath));
    return node;
}

QString clsOptions::text(const Setting& setting)
{
    return QString::fromUtf8(element(setting).text().get());
}

void clsOptions::setText(const Setting& setting, const QString& value)
{
    element(setting).text().set(value.toUtf8().constData());
}

qint16 clsOptions::number(const Setting& setting)
{
    return toInt16(wholeNumber(text(setting)));
}

qint16 clsOptions::Language()
{
    // Unlike the other numbers, Language reads only the leading number: "2 abc" gives 2 and ""
    // gives 0 instead of raising.
    return toInt16(leadingNumber(text(kLanguage)));
}
void clsOptions::setLanguage(qint16 value)
{
    // Like every setter, this changes only the document in memory; the file is written by
    // saveOptions or saveChanges.
    setText(kLanguage, QString::number(value));
}
qint16 clsOptions::CommPort()
{
    return number(kCommPort);
}
void clsOptions::setCommPort(qint16 value)
{
    setText(kCommPort, QString::number(value));
}
QString clsOptions::DBLocation()
{
    return text(kDBLocation);
}
void clsOptions::setDBLocation(const QString& value)
{
    setText(kDBLocation, value);
}
QString clsOptions::Admin()
{
    return text(kAdmin);
}
void clsOptions::setAdmin(const QString& value)
{
    setText(kAdmin, value);
}
QString clsOptions::DefPrinter()
{
    return text(kDefPrinter);
}
void clsOptions::setDefPrinter(const QString& value)
{
    setText(kDefPrinter, value);
}
QString clsOptions::DefCurrency()
{
    return text(kDefCurrency);
}
void clsOptions::setDefCurrency(const QString& value)
{
    setText(kDefCurrency, value);
}
QString clsOptions::StoreName()
{
    return text(kStoreName);
}
void clsOptions::setStoreName(const QString& value)
{
    setText(kStoreName, value);
}
QString clsOptions::Address()
{
    return text(kAddress);
}
void clsOptions::setAddress(const QString& value)
{
    setText(kAddress, value);
}
QString clsOptions::City()
{
    return text(kCity);
}
void clsOptions::setCity(const QString& value)
{
    setText(kCity, value);
}
QString clsOptions::State()
{
    return text(kState);
}
void clsOptions::setState(const QString& value)
{
    setText(kState, value);
}
QString clsOptions::Zip()
{
    return text(kZip);
}
void clsOptions::setZip(const QString& value)
{
    setText(kZip, value);
}
QString clsOptions::Phone()
{
    return text(kPhone);
}
void clsOptions::setPhone(const QString& value)
{
    setText(kPhone, value);
}
QString clsOptions::Fax()
{
    return text(kFax);
}
void clsOptions::setFax(const QString& value)
{
    setText(kFax, value);
}
QString clsOptions::DEA()
{
    return text(kDEA);
}
void clsOptions::setDEA(const QString& value)
{
    setText(kDEA, value);
}
qint16 clsOptions::ShowPatients()
{
    return number(kShowPatients);
}
void clsOptions::setShowPatients(qint16 value)
{
    setText(kShowPatients, QString::number(value));
}
qint16 clsOptions::OverrideSpeed()
{
    return number(kOverrideSpeed);
}
void clsOptions::setOverrideSpeed(qint16 value)
{
    setText(kOverrideSpeed, QString::number(value));
}

QString clsOptions::DBVersion()
{
    try {
        // A failure is reported and gives an empty text instead of an exception.
        return readDBVersion(m_ctx);
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("clsOptions:DBVersion"), e);
        return {};
    }
}

QString clsOptions::readDBVersion(AppContext& ctx)
{
    QSqlQuery query = execSql(ctx.openDB(), QStringLiteral("SELECT opt_Version FROM Options"));
    // Only the first row of Options is read.
    if (!query.next())
        err::raise(err::NoCurrentRecord, QStringLiteral("the Options table has no row"));
    const QVariant version = query.value(0);
    if (version.isNull())
        err::raise(err::InvalidUseOfNull, QStringLiteral("opt_Version is empty"));
    return version.toString();
}

void clsOptions::setDBVersion(const QString& value)
{
    try {
        // A text that is not wholly a number raises TypeMismatch, which is reported below, and
        // nothing is written.
        const double number = wholeNumber(value);
        QVariant bound = number;
        // Whole numbers below 9.0e15, under 2^53 so the double holds them exactly, are bound as
        // integers: "12" is stored as 12, not 12.0; "1.5" stays a double.
        if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
            bound = static_cast<qint64>(number);
        // The statement has no WHERE, so every row of Options gets the version.
        execSql(m_ctx.openDB(), QStringLiteral("UPDATE Options SET opt_Version = ?"), {bound});
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("clsOptions:DBVersion"), e);
    }
}

}  // namespace vlm::app
