#include "frm_about.h"
#include "product_name.h"

#include "app_context.h"
#include "cls_options.h"
#include "error_reporter.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#ifndef VELMORAN_VERSION
#define VELMORAN_VERSION "1.0.0"
#endif

namespace vlm::app {

namespace {

// A label and its value joined by one blank (the catalogue trims what it
// looks up, so the blank of "Version: " is not kept by the lookup).
QString joined(const QString& label, const QString& value)
{
    QString text = label;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text + QLatin1Char(' ') + value;
}

}  // namespace

frmAbout::frmAbout(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(640, 480);
    lblVersion = new QLabel(QStringLiteral("Version:"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(40, 360, 560, 24);
    lblDBVersion = new QLabel(QStringLiteral("DB Version:"), this);
    lblDBVersion->setObjectName(QStringLiteral("lblDBVersion"));
    lblDBVersion->setGeometry(40, 392, 560, 24);
    for (QLabel* l : {lblVersion, lblDBVersion}) {
        QFont f = l->font();
        f.setPointSize(12);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: white"));
        // A click on a label closes the box like a click on the window.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Form_Load();
}

void frmAbout::Form_Load()
{
    try {
        const QString dbVersion = clsOptions::readDBVersion(m_ctx);
        setWindowTitle(joined(m_ctx.T(QStringLiteral("About ")), m_ctx.title));
        lblVersion->setText(joined(m_ctx.T(QStringLiteral("Version: ")), QStringLiteral(VELMORAN_VERSION)));
        lblDBVersion->setText(joined(m_ctx.T(QStringLiteral("DB Version: ")), dbVersion));
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmAbout:Form_Load"), e);
    }
}

void frmAbout::mousePressEvent(QMouseEvent*)
{
    accept();
}

void frmAbout::paintEvent(QPaintEvent*)
{
    // The background picture and the decorative shape.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    g.setColorAt(1, QColor(0x0b, 0x1d, 0x2e));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 160), 2));
    p.drawRoundedRect(QRect(24, 24, width() - 48, height() - 48), 12, 12);
    QFont f = font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 120, width() - 48, 80), Qt::AlignCenter, programName());
    f.setPointSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(24, 200, width() - 48, 40), Qt::AlignCenter, QStringLiteral("Control Panel"));
}

}  // namespace vlm::app
