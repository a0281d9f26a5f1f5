#include "xls_export.h"

#include "fakes.h"
#include "report_engine.h"
#include "report_fixture.h"
#include "rpt_formula.h"
#include "sheet_cells.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;

namespace {

const QByteArray kSignature = QByteArray::fromHex("D0CF11E0A1B11AE1");

// A report of `rows` rows of three cells: a name, a number, a text with a
// character outside Latin-1.
RenderedReport table(int rows)
{
    RenderedReport r;
    const int perPage = 50;
    for (int i = 0; i < rows; ++i) {
        if (i % perPage == 0)
            r.pages.push_back({});
        const int top = 500 + (i % perPage) * 270;
        TextItem name;
        name.rect = {500, top, 2000, 270};
        name.text = QStringLiteral("Chemical %1").arg(i);
        TextItem qty;
        qty.rect = {3000, top, 1000, 270};
        qty.text = QStringLiteral("%1.250").arg(i);
        qty.number = i + 0.25;
        qty.decimals = 3;
        TextItem note;
        note.rect = {5000, top, 3000, 270};
        note.text = QStringLiteral("Lot Ω-%1").arg(i);
        r.pages.back().items.insert(r.pages.back().items.end(), {name, qty, note});
    }
    return r;
}

// A device that takes `capacity` bytes and then fails.
class FailDevice : public QIODevice {
public:
    explicit FailDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override
    {
        if (m_written + len > m_capacity) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_written += len;
        return len;
    }

private:
    qint64 m_capacity;
    qint64 m_written = 0;
};

QJsonArray cell(int row, int column, const char* kind, const QJsonValue& value, const char* format)
{
    return {row, column, QString::fromLatin1(kind), value, QString::fromLatin1(format)};
}

}  // namespace

// The export read back by an independent reader: every visible text of the
// pages is a cell, in reading order, numbers as numbers with their decimals.
TEST(XlsExport, TheWorksheetReadsBackCellForCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Worksheet.xls"));
    const RenderedReport pages = test::renderedWorksheet(3);
    QString error;
    ASSERT_TRUE(exportXlsFile(pages, path, &error, QStringLiteral("Formula Worksheet"))) << error.toStdString();
    EXPECT_EQ(test::readAll(path).left(8), kSignature);

    const QJsonObject book = test::readXls(path);
    EXPECT_EQ(book[QStringLiteral("log")].toString(), QString());
    EXPECT_EQ(book[QStringLiteral("biff")].toInt(), 80);
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Formula Worksheet")});

    const std::vector<SheetCell> expected = sheetCells(pages);
    const QJsonArray cells = book[QStringLiteral("cells")].toArray();
    ASSERT_EQ(cells.size(), qsizetype(expected.size()));
    QStringList texts;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QJsonArray c = cells[i].toArray();
        const SheetCell& e = expected[std::size_t(i)];
        EXPECT_EQ(c[0].toInt(), e.row);
        EXPECT_EQ(c[1].toInt(), e.column);
        if (e.number) {
            EXPECT_EQ(c[2].toString(), QStringLiteral("number")) << e.text.toStdString();
            EXPECT_DOUBLE_EQ(c[3].toDouble(), *e.number);
        } else {
            EXPECT_EQ(c[2].toString(), QStringLiteral("text"));
            EXPECT_EQ(c[3].toString(), e.text);
        }
        texts << (e.number ? QString::number(c[3].toDouble()) : c[3].toString());
    }
    // Reading order: the title line, the formula line, the group header, the rows.
    EXPECT_EQ(texts.mid(0, 5), (QStringList{QStringLiteral("Formula Worksheet -- Velmoran"), QStringLiteral("03-07-24"),
                                            QStringLiteral("Formula Name:  Zinc Oxide Cream 20% Normal"),
                                            QStringLiteral("Date Made"), QStringLiteral("___/___/_____")}));
    EXPECT_TRUE(texts.contains(QStringLiteral("Chemical 3")));
    // The quantity to make keeps its two decimals as the cell's format.
    int quantities = 0;
    for (const QJsonValue& v : cells) {
        const QJsonArray c = v.toArray();
        if (c[2] == QStringLiteral("number") && c[3].toDouble() == 250.0) {
            ++quantities;
            EXPECT_EQ(c[4].toString(), QStringLiteral("0.00"));
        }
    }
    EXPECT_EQ(quantities, 1);
}

// Thousands of cells: the stream runs over many sectors and the allocation
// table over several sectors; every cell comes back.
TEST(XlsExport, ALargeSheetReadsBackWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Large.xls"));
    const int rows = 6000;
    QString error;
    ASSERT_TRUE(exportXlsFile(table(rows), path, &error)) << error.toStdString();
    const QByteArray file = test::readAll(path);
    EXPECT_EQ(file.left(8), kSignature);
    const quint32 fatSectors = qFromLittleEndian<quint32>(file.constData() + 44);
    EXPECT_GT(fatSectors, 1u);

    const QJsonObject book = test::readXls(path);
    EXPECT_EQ(book[QStringLiteral("log")].toString(), QString());
    EXPECT_EQ(book[QStringLiteral("nrows")].toInt(), rows);
    const QJsonArray cells = book[QStringLiteral("cells")].toArray();
    ASSERT_EQ(cells.size(), 3 * rows);
    // The shared strings run over many records, some split inside a string.
    for (int i = 0; i < rows; ++i) {
        EXPECT_EQ(cells[3 * i].toArray(), cell(i, 0, "text", QStringLiteral("Chemical %1").arg(i), "General"));
        EXPECT_EQ(cells[3 * i + 1].toArray(), cell(i, 1, "number", i + 0.25, "0.000"));
        EXPECT_EQ(cells[3 * i + 2].toArray(), cell(i, 2, "text", QStringLiteral("Lot Ω-%1").arg(i), "General"));
    }
}

TEST(XlsExport, ASecondExportReplacesTheFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Worksheet.xls"));
    QString error;
    ASSERT_TRUE(exportXlsFile(table(2), path, &error));
    ASSERT_TRUE(exportXlsFile(table(5), path, &error));
    EXPECT_EQ(test::readXls(path)[QStringLiteral("nrows")].toInt(), 5);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Worksheet.xls")});
}

TEST(XlsExport, FailuresAreToldAndLeaveTheEarlierFile)
{
    QString error;
    // A device that fails part-way.
    FailDevice device(1000);
    EXPECT_FALSE(writeXls(table(10), device, &error));
    EXPECT_EQ(error, QStringLiteral("No space left on device"));

    QTemporaryDir dir;
    // A folder in the way of the file.
    const QString blocked = dir.filePath(QStringLiteral("Worksheet.xls"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Worksheet.xls")));
    error.clear();
    EXPECT_FALSE(exportXlsFile(table(2), blocked, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // A folder that does not exist.
    error.clear();
    EXPECT_FALSE(exportXlsFile(table(2), dir.filePath(QStringLiteral("gone/Worksheet.xls")), &error));
    EXPECT_FALSE(error.isEmpty());

    // A report too long for one sheet leaves the earlier file as it was.
    const QString path = dir.filePath(QStringLiteral("FormulaLog.xls"));
    ASSERT_TRUE(exportXlsFile(table(3), path, &error));
    const QByteArray before = test::readAll(path);
    error.clear();
    EXPECT_FALSE(exportXlsFile(table(65537), path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("65537"))) << error.toStdString();
    EXPECT_EQ(test::readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("FormulaLog.xls")});
}
