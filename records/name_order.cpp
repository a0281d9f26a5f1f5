#include "name_order.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <vector>

namespace vlm::app {

namespace {

constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kLastPrintable = 0x7E;

int signOf(int n)
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Texts on which a table of ranks and the collator part if the locale reads
// two ASCII characters as one, passes over one, or weighs one as two: every
// printable character alone and in pairs, three lower-case letters, and a
// character that is no letter between two letters.
std::vector<QString> probes()
{
    std::vector<QString> texts;
    auto text = [](std::initializer_list<char16_t> chars) {
        return QStringView(chars.begin(), chars.end()).toString();
    };
    for (char16_t a = kFirstPrintable; a <= kLastPrintable; ++a) {
        texts.emplace_back(QChar(a));
        for (char16_t b = kFirstPrintable; b <= kLastPrintable; ++b)
            texts.push_back(text({a, b}));
    }
    for (char16_t a = u'a'; a <= u'z'; ++a) {
        for (char16_t b = u'a'; b <= u'z'; ++b) {
            for (char16_t c = u'a'; c <= u'z'; ++c)
                texts.push_back(text({a, b, c}));
        }
        for (char16_t mark = kFirstPrintable; mark <= kLastPrintable; ++mark) {
            if (isLetter(mark))
                continue;
            for (char16_t b = u'a'; b <= u'z'; ++b)
                texts.push_back(text({a, mark, b}));
        }
    }
    return texts;
}

std::unique_ptr<NameOrder>& programOrder()
{
    static std::unique_ptr<NameOrder> order = std::make_unique<NameOrder>(QLocale());
    return order;
}

int compareInSql(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    return nameOrder().compareUtf8(std::string_view(static_cast<const char*>(a), size_t(aBytes)),
                                   std::string_view(static_cast<const char*>(b), size_t(bBytes)));
}

}  // namespace

NameOrder::NameOrder(const QLocale& locale)
    : m_collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
    // The first compare sets the collator up; after it compare() only reads.
    (void)m_collator.compare(QStringView(u"a"), QStringView(u"b"));

    // The printable characters by the collator's order, those it reads as
    // one under one rank.
    std::vector<char16_t> chars(kLastPrintable - kFirstPrintable + 1);
    std::iota(chars.begin(), chars.end(), kFirstPrintable);
    auto alone = [](const char16_t& c) { return QStringView(&c, 1); };
    std::stable_sort(chars.begin(), chars.end(),
                     [&](const char16_t& x, const char16_t& y) { return m_collator.compare(alone(x), alone(y)) < 0; });
    std::uint8_t rank = 1;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i > 0 && m_collator.compare(alone(chars[i - 1]), alone(chars[i])) != 0)
            ++rank;
        m_rank[chars[i]] = rank;
    }
    m_ranked = ranksAsTheCollator();
}

// Sorted by the table, the probes stand in the collator's order when the
// collator agrees on each two neighbours, equal ones included.
bool NameOrder::ranksAsTheCollator() const
{
    const std::vector<QString> texts = probes();
    std::vector<const QString*> sorted;
    sorted.reserve(texts.size());
    for (const QString& t : texts)
        sorted.push_back(&t);
    std::sort(sorted.begin(), sorted.end(), [&](const QString* x, const QString* y) {
        return byRank(x->utf16(), x->size(), y->utf16(), y->size()) < 0;
    });
    for (size_t i = 1; i < sorted.size(); ++i) {
        const QString& x = *sorted[i - 1];
        const QString& y = *sorted[i];
        if (byCollator(x, y) != byRank(x.utf16(), x.size(), y.utf16(), y.size()))
            return false;
    }
    return true;
}

template <typename Char>
int NameOrder::byRank(const Char* a, qsizetype aSize, const Char* b, qsizetype bSize) const
{
    auto rankOf = [this](Char c) -> unsigned { return unsigned(c) < m_rank.size() ? m_rank[unsigned(c)] : 0u; };
    // Names that begin alike up to a space are ordered by what follows it,
    // as a space joins no letters: "Ærosil 00005" before "Ærosil 00010".
    const qsizetype common = std::min(aSize, bSize);
    qsizetype start = 0;
    for (qsizetype i = 0; i < common && a[i] == b[i]; ++i) {
        if (a[i] == Char(' '))
            start = i + 1;
    }
    a += start;
    b += start;
    aSize -= start;
    bSize -= start;
    int order = 0;
    for (qsizetype i = 0; i < common - start; ++i) {
        const unsigned x = rankOf(a[i]);
        const unsigned y = rankOf(b[i]);
        if (!x || !y)
            return kUnranked;
        if (!order && x != y)
            order = x < y ? -1 : 1;
    }
    for (qsizetype i = common - start; i < aSize; ++i) {
        if (!rankOf(a[i]))
            return kUnranked;
    }
    for (qsizetype i = common - start; i < bSize; ++i) {
        if (!rankOf(b[i]))
            return kUnranked;
    }
    if (order)
        return order;
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

int NameOrder::byCollator(QStringView a, QStringView b) const
{
    return signOf(m_collator.compare(a, b));
}

int NameOrder::compare(QStringView a, QStringView b) const
{
    if (m_ranked) {
        const int order = byRank(a.utf16(), a.size(), b.utf16(), b.size());
        if (order != kUnranked)
            return order;
    }
    return byCollator(a, b);
}

int NameOrder::compareUtf8(std::string_view a, std::string_view b) const
{
    if (m_ranked) {
        const int order = byRank(reinterpret_cast<const unsigned char*>(a.data()), qsizetype(a.size()),
                                 reinterpret_cast<const unsigned char*>(b.data()), qsizetype(b.size()));
        if (order != kUnranked)
            return order;
    }
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    QVarLengthArray<QChar, 256> aText(qsizetype(a.size()));
    QVarLengthArray<QChar, 256> bText(qsizetype(b.size()));
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar* aEnd = decoder.appendToBuffer(aText.data(), QByteArrayView(a.data(), qsizetype(a.size())));
    const QChar* bEnd = decoder.appendToBuffer(bText.data(), QByteArrayView(b.data(), qsizetype(b.size())));
    return byCollator(QStringView(aText.constData(), aEnd), QStringView(bText.constData(), bEnd));
}

const NameOrder& nameOrder()
{
    return *programOrder();
}

void setNameOrderLocale(const QLocale& locale)
{
    programOrder() = std::make_unique<NameOrder>(locale);
}

int compareNames(QStringView a, QStringView b)
{
    return nameOrder().compare(a, b);
}

void sortByName(std::vector<NamedKey>& rows)
{
    const NameOrder& order = nameOrder();
    auto before = [&order](const NamedKey& x, const NamedKey& y) {
        const int c = order.compareUtf8(x.name, y.name);
        return c < 0 || (c == 0 && x.key < y.key);
    };
    // The bounds of the runs in order; neighbouring runs merged until one is left.
    std::vector<size_t> bounds{0};
    for (size_t i = 1; i < rows.size(); ++i) {
        if (before(rows[i], rows[i - 1]))
            bounds.push_back(i);
    }
    bounds.push_back(rows.size());
    while (bounds.size() > 2) {
        std::vector<size_t> merged{0};
        size_t r = 0;
        for (; r + 2 < bounds.size(); r += 2) {
            std::inplace_merge(rows.begin() + qsizetype(bounds[r]), rows.begin() + qsizetype(bounds[r + 1]),
                               rows.begin() + qsizetype(bounds[r + 2]), before);
            merged.push_back(bounds[r + 2]);
        }
        if (r + 1 < bounds.size())  // the last run, left without a neighbour
            merged.push_back(bounds.back());
        bounds = std::move(merged);
    }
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
