#include "name_order.h"

#include <QCollator>
#include <QLocale>
#include <QVarLengthArray>

#include <sqlite3.h>

namespace vlm::app {

namespace {

QCollator makeCollator()
{
    QLocale locale;
    // Without a locale the letters still come in their order, as in English.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    // The first compare sets the collator up; after it compare() only reads.
    (void)collator.compare(QStringView(u"a"), QStringView(u"b"));
    return collator;
}

const QCollator& collator()
{
    static const QCollator c = makeCollator();
    return c;
}

// A text of SQLite's (UTF-8, not terminated) as UTF-16 in `out`.
QStringView utf16Of(const void* data, int bytes, QVarLengthArray<char16_t, 128>& out, QString& longer)
{
    const auto* s = static_cast<const unsigned char*>(data);
    out.resize(bytes);
    for (int i = 0; i < bytes; ++i) {
        if (s[i] >= 0x80) {
            longer = QString::fromUtf8(reinterpret_cast<const char*>(s), bytes);
            return longer;
        }
        out[i] = char16_t(s[i]);
    }
    return QStringView(out.constData(), out.size());
}

int compareInSql(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    QVarLengthArray<char16_t, 128> aBuffer, bBuffer;
    QString aLonger, bLonger;
    return compareNames(utf16Of(a, aBytes, aBuffer, aLonger), utf16Of(b, bBytes, bBuffer, bLonger));
}

}  // namespace

int compareNames(QStringView a, QStringView b)
{
    const int c = collator().compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int addNameOrder(sqlite3* handle)
{
    return sqlite3_create_collation_v2(handle, "NAMES", SQLITE_UTF8, nullptr, &compareInSql, nullptr);
}

QString byName(const QStringList& columns, const QString& key)
{
    return QStringLiteral(" ORDER BY ") + columns.join(QStringLiteral(" COLLATE NAMES, "))
           + QStringLiteral(" COLLATE NAMES, ") + key;
}

}  // namespace vlm::app
