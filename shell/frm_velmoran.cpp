/*
 * Hosts the mixer panel control in a layout with no margins and links it to the rest of the shell
 * through a PanelHost. The constructor installs a PanelHost with no control, so ctlVelmoran1() can
 * be called before createControl or adoptControl, but each call on it then throws error 91.
 * adoptControl replaces that host with one bound to the real control and sends its mixDone to
 * ctlVelmoran1_mixDone, which logs the mix and then selects the Formulas tool. Failures during
 * shut-down and during mix handling are reported through the error reporter and do not propagate.
 */
#include "frm_velmoran.h"
#include "product_name.h"

#include "app_context.h"
#include "control_host.h"
#include "error_reporter.h"
#include "frm_main.h"
#include "mix_logger.h"
#include "panel_host.h"

#include <QVBoxLayout>

namespace vlm::app {

frmVelmoran::frmVelmoran(AppContext& ctx, frmMain& main, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_main(main), m_panel(std::make_unique<PanelHost>(nullptr))
{
    setObjectName(QStringLiteral("frmVelmoran"));
    setWindowTitle(productName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

frmVelmoran::~frmVelmoran() = default;

void frmVelmoran::createControl(ControlRegistry& registry)
{
    QString error;
    QWidget* control = registry.createControl(QString::fromLatin1(kProgId), this, &error);
    if (!control)
        throw NumberedError(429, QStringLiteral("The mixer panel control could not be made: %1").arg(error));
    adoptControl(control);
}

void frmVelmoran::adoptControl(QWidget* control)
{
    control->setObjectName(QStringLiteral("ctlVelmoran1"));
    layout()->addWidget(control);
    // The new host takes the place of the empty one made in the constructor, which is destroyed
    // here.
    m_panel = std::make_unique<PanelHost>(control);
    m_panel->onMixDone = [this](const QString& newLog, const QString& xmlResults) {
        ctlVelmoran1_mixDone(newLog, xmlResults);
    };
    // The user is told as well as the log, because logging of finished mixes is silently lost
    // otherwise.
    if (!m_panel->mixDoneConnected()) {
        m_ctx.gErr->report(QStringLiteral("frmVelmoran:createControl"),
                           NumberedError(438,
                                         QStringLiteral("The mixer panel control gives no mixDone(QString,QString): "
                                                        "its finished mixes cannot be logged")));
        m_ctx.message(m_ctx.T(QStringLiteral("The mixer panel cannot report finished mixes: they will not be logged.")),
                      MsgButtons::OK, MsgIcon::Critical, m_ctx.title);
    }
}

bool frmVelmoran::Listener() const
{
    return m_listener;
}

void frmVelmoran::setListener(bool on)
{
    m_listener = on;
    // Listening is kept in the flag and also registered with the main window's command bus.
    m_main.bus().setSubscribed(this, on);
}

qint16 frmVelmoran::closeForm()
{
    // The exception is caught here so that the caller's shut-down goes on even when the panel
    // cannot be switched off.
    try {
        m_panel->Kill_Control();
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmVelmoran:closeForm"), e);
    }
    return 0;
}

void frmVelmoran::ctlVelmoran1_mixDone(const QString& newLog, const QString& xmlResults)
{
    try {
        MixLogger* logs = m_main.mixLogger();
        if (!logs)
            throw NumberedError(91, QStringLiteral("There is no Logs view to log the mix"));
        logs->addLog(newLog, xmlResults);
        // This runs only when addLog returned without throwing.
        m_main.clickTool(QStringLiteral("FormBar"), QStringLiteral("cmdFormulas"));
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmVelmoran:ctlVelmoran1_mixDone"), e);
    }
}

}  // namespace vlm::app
