#include "cls_search.h"

#include "app_context.h"
#include "cls_options.h"
#include "database.h"
#include "db_values.h"
#include "error_reporter.h"
#include "twips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace vlm::app {

namespace {

// Layout of the dialog, in twips.
constexpr int kClientWidth = 11865;
constexpr int kClientHeight = 5325;
constexpr int kButtonHeight = 495;
constexpr int kButtonWidth = 1215;
constexpr int kTwipsPerChar = 120;
constexpr int kKeyRole = Qt::UserRole + 1;

qint64 toKey(const QVariant& value)
{
    if (value.isNull())
        err::raise(err::InvalidUseOfNull, QStringLiteral("the key is empty"));
    bool ok = false;
    const qint64 key = value.toLongLong(&ok);
    if (ok)
        return key;
    const double number = value.toDouble(&ok);
    if (ok && std::trunc(number) == number && std::fabs(number) < 9.0e18)
        return static_cast<qint64>(number);
    err::raise(err::TypeMismatch, QStringLiteral("not a key: %1").arg(value.toString()));
}

QString display(const SearchColumn& column, const QVariant& value, const QString& currencySymbol)
{
    if (value.isNull())
        return {};
    try {
        switch (column.kind) {
        case SearchColumn::Kind::Double: {
            bool ok = false;
            const double number = value.toDouble(&ok);
            return ok ? Money::fromDouble(number).format(currencySymbol) : value.toString();
        }
        case SearchColumn::Kind::Boolean:
            return value.toLongLong() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
        case SearchColumn::Kind::Money:
            return Money::fromDb(value).toString();
        case SearchColumn::Kind::Date: {
            const QDateTime when = dateFromDb(value);
            return isNoDate(when) ? QString() : QLocale().toString(when, QLocale::ShortFormat);
        }
        default:
            return value.toString();
        }
    } catch (const std::exception&) {
        return value.toString();  // shown as stored rather than not at all
    }
}

} // namespace

SearchColumn SearchColumn::fromDeclaredType(const QString& name, const QString& declared)
{
    SearchColumn column;
    column.name = name;
    const QString type = declared.trimmed().toUpper();
    static const QRegularExpression sized(QStringLiteral("^(?:N?VARCHAR|N?CHAR|CHARACTER|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const QRegularExpressionMatch match = sized.match(type);
    if (match.hasMatch()) {
        column.kind = Kind::Text;
        column.definedSize = match.captured(1).toInt();
    } else if (type == QLatin1String("REAL") || type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT")
               || type == QLatin1String("DOUBLE PRECISION")) {
        column.kind = Kind::Double;
    } else if (type == QLatin1String("BOOLEAN") || type == QLatin1String("BOOL")) {
        column.kind = Kind::Boolean;
    } else if (type == QLatin1String("MONEY")) {
        column.kind = Kind::Money;
    } else if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE")) {
        column.kind = Kind::Date;
    }
    return column;
}

int SearchColumn::widthChars() const
{
    switch (kind) {
    case Kind::Text:
        if (definedSize >= 20)
            return definedSize / 2;
        return definedSize >= 5 ? definedSize : 5;
    case Kind::Double: return 10;
    case Kind::Boolean: return int(name.size());
    default: return -1;
    }
}

frmSearchRS::frmSearchRS(AppContext& ctx, QWidget* parent)
    : QDialog(parent),
      m_ctx(ctx),
      m_list(new QTableView(this)),
      m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)),
      m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("frmSearchRS"));
    setWindowTitle(QStringLiteral("Select"));
    m_list->setObjectName(QStringLiteral("TDBList1"));
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));

    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->viewport()->installEventFilter(this);

    for (QPushButton* button : {m_cancel, m_ok})
        button->setFixedSize(twipsToPixels(kButtonWidth, Qt::Horizontal, this), twipsToPixels(kButtonHeight, Qt::Vertical, this));
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &frmSearchRS::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmSearchRS::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(twipsToPixels(kClientWidth, Qt::Horizontal, this), twipsToPixels(kClientHeight, Qt::Vertical, this));

    // Form_Load: the captions in the user's language.
    m_ok->setText(m_ctx.T(QStringLiteral("OK")));
    m_cancel->setText(m_ctx.T(QStringLiteral("Cancel")));
    setWindowTitle(m_ctx.T(windowTitle()));
}

void frmSearchRS::setRows(const QList<SearchColumn>& columns, const SearchRows& rows, const QString& currencySymbol)
{
    m_model->clear();
    m_model->setColumnCount(int(columns.size()));
    QStringList headers;
    for (const SearchColumn& column : columns)
        headers << column.name;
    m_model->setHorizontalHeaderLabels(headers);
    for (const QList<QVariant>& values : rows) {
        QList<QStandardItem*> items;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QVariant value = values.value(i);
            auto* item = new QStandardItem(display(columns[i], value, currencySymbol));
            item->setData(value, kKeyRole);
            item->setEditable(false);
            items << item;
        }
        m_model->appendRow(items);
    }
    if (!columns.isEmpty())
        m_list->setColumnHidden(0, true);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int chars = columns[i].widthChars();
        if (chars >= 0)
            m_list->setColumnWidth(int(i), chars * charWidth());
    }
    m_list->clearSelection();
}

int frmSearchRS::charWidth() const { return twipsToPixels(kTwipsPerChar, Qt::Horizontal, this); }

void frmSearchRS::cmdOK_Click()
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        m_ctx.message(QStringLiteral("Select a row before clicking OK"), MsgButtons::OK, MsgIcon::Information,
                      m_ctx.productName);
        return;
    }
    m_succeed = true;
    m_id = m_model->item(selected.first().row(), 0)->data(kKeyRole);
    accept();
}

void frmSearchRS::cmdCancel_Click()
{
    m_succeed = false;
    reject();
}

bool frmSearchRS::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on a row takes it; anywhere in the list it does what OK does.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex row = m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (row.isValid())
            m_list->selectRow(row.row());
        cmdOK_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

clsSearch::clsSearch(AppContext& ctx) : m_ctx(ctx) {}

qint32 clsSearch::dialogEdge(qint32 position, qint32 extent, qint32 screenExtent)
{
    if (position > 0 && qint64(position) + extent <= screenExtent)
        return position;
    return (screenExtent - extent) / 2;
}

qint64 clsSearch::searchList(QSqlQuery& rs, qint32 left, qint32 top)
{
    return searchList(rs, QStringList(), left, top);
}

qint64 clsSearch::searchList(QSqlQuery& rs, const QStringList& headers, qint32 left, qint32 top)
{
    static const QString tag = QStringLiteral("clsSearch:ShowList");
    QList<SearchColumn> columns;
    SearchRows rows;
    try {
        if (!rs.isActive() || !rs.isSelect())
            throw NumberedError(3704, QStringLiteral("The search query has not been run"));
        const QStringList declared = declaredTypes(rs);
        const QSqlRecord record = rs.record();
        for (int i = 0; i < record.count(); ++i)
            columns << SearchColumn::fromDeclaredType(headers.value(i).isEmpty() ? record.fieldName(i) : headers[i],
                                                      declared.value(i));
        for (bool more = rs.isForwardOnly() ? rs.next() : rs.first(); more; more = rs.next()) {
            QList<QVariant> values;
            for (int i = 0; i < record.count(); ++i)
                values << rs.value(i);
            rows.push_back(values);
        }
    } catch (const std::exception& e) {
        m_ctx.gErr->report(tag, e);
        rows.clear();
    }

    if (rows.empty()) {
        m_ctx.message(QStringLiteral("No Records"), MsgButtons::OK, MsgIcon::None, m_ctx.title);
        return 0;
    }

    qint64 key = 0;
    if (rows.size() == 1) {
        try {
            key = toKey(rows.front().value(0));
        } catch (const std::exception& e) {
            m_ctx.gErr->report(tag, e);
        }
    } else {
        QString symbol;
        try {
            if (m_ctx.gOptions)
                symbol = m_ctx.gOptions->DefCurrency();
        } catch (const std::exception&) {
            // amounts are shown without a symbol then
        }
        frmSearchRS dialog(m_ctx);
        dialog.setRows(columns, rows, symbol);
        const QRect screen = dialog.screen() ? dialog.screen()->geometry() : QRect(0, 0, 1024, 768);
        const auto toTwips = [&dialog](int pixels, Qt::Orientation o) { return pixelsToTwips(pixels, o, &dialog); };
        const qint32 x = dialogEdge(left, toTwips(dialog.width(), Qt::Horizontal), toTwips(screen.width(), Qt::Horizontal));
        const qint32 y = dialogEdge(top, toTwips(dialog.height(), Qt::Vertical), toTwips(screen.height(), Qt::Vertical));
        dialog.move(screen.x() + twipsToPixels(x, Qt::Horizontal, &dialog), screen.y() + twipsToPixels(y, Qt::Vertical, &dialog));
        dialog.setWindowTitle(m_caption);
        dialog.exec();
        m_succeed = dialog.Succeed();
        try {
            key = dialog.ID().isValid() ? toKey(dialog.ID()) : 0;
        } catch (const std::exception& e) {
            m_ctx.gErr->report(tag, e);
            key = 0;
        }
    }

    // Leave the query on the chosen row for callers that read it from there.
    if (!rs.isForwardOnly() && rs.isActive()) {
        bool more = rs.first();
        while (more && !(rs.value(0).toLongLong() == key && key != 0))
            more = rs.next();
    }
    return key;
}

} // namespace vlm::app
