/*
 * Wraps a control that is made at run time and reaches its members by name through Qt's
 * meta-object system. Each call first goes through target, which throws error 91 when there is no
 * control or the control has been destroyed, since the QPointer then reads null. It then goes
 * through invokeMethod with a direct connection, and a false result, for a missing member or
 * arguments that do not match, becomes error 438. The private slot mixDone passes each finished
 * mix on to onMixDone, but only when a handler is set.
 */
#include "panel_host.h"

#include "error_reporter.h"

#include <QMetaObject>

namespace vlm::app {

namespace {

// The numbers the error log knows these failures by: 438, the control has no
// such member; 91, there is no control.
constexpr long kNoSuchMember = 438;
constexpr long kObjectNotSet = 91;

}  // namespace

PanelHost::PanelHost(QWidget* control, QObject* parent) : QObject(parent), m_control(control)
{
    if (control) {
        // A connection by signature string is invalid when the control has no matching mixDone
        // signal, and the flag then stays false; with a null control it stays false as well.
        m_mixDoneConnected = bool(connect(control, SIGNAL(mixDone(QString, QString)), this,
                                          SLOT(mixDone(QString, QString)), Qt::DirectConnection));
    }
}

QWidget& PanelHost::target(const char* member) const
{
    if (!m_control)
        throw NumberedError(kObjectNotSet, QStringLiteral("The mixer panel control is not there (calling %1)")
                                               .arg(QLatin1String(member)));
    return *m_control;
}

void PanelHost::call(const char* member)
{
    // A direct connection runs the member at once on the calling thread, so it has finished, or
    // failed, before this returns.
    if (!QMetaObject::invokeMethod(&target(member), member, Qt::DirectConnection))
        throw NumberedError(kNoSuchMember,
                            QStringLiteral("The mixer panel control did not take %1").arg(QLatin1String(member)));
}

QStringList PanelHost::list(const char* member)
{
    QStringList out;
    // The control's member must return exactly a QStringList, or the call fails and throws.
    if (!QMetaObject::invokeMethod(&target(member), member, Qt::DirectConnection, Q_RETURN_ARG(QStringList, out)))
        throw NumberedError(kNoSuchMember,
                            QStringLiteral("The mixer panel control did not take %1").arg(QLatin1String(member)));
    return out;
}

void PanelHost::setCompanyInfo(const QString& strCompany, const QString& strEmail, const QString& strPhone)
{
    if (!QMetaObject::invokeMethod(&target("setCompanyInfo"), "setCompanyInfo", Qt::DirectConnection,
                                   Q_ARG(QString, strCompany), Q_ARG(QString, strEmail), Q_ARG(QString, strPhone)))
        throw NumberedError(kNoSuchMember, QStringLiteral("The mixer panel control did not take setCompanyInfo"));
}

void PanelHost::Init_Control(qint16 nPort, qint16 nLanguage, qint16 nOverspeed, const QString& TranslationPath,
                             bool ADMIN)
{
    // qint16 is passed as short, so the control's Init_Control has to declare short parameters for
    // the signatures to match.
    if (!QMetaObject::invokeMethod(&target("Init_Control"), "Init_Control", Qt::DirectConnection, Q_ARG(short, nPort),
                                   Q_ARG(short, nLanguage), Q_ARG(short, nOverspeed), Q_ARG(QString, TranslationPath),
                                   Q_ARG(bool, ADMIN)))
        throw NumberedError(kNoSuchMember, QStringLiteral("The mixer panel control did not take Init_Control"));
}

QStringList PanelHost::FormulaTypes()
{
    return list("FormulaTypes");
}

QStringList PanelHost::JarSizes()
{
    return list("JarSizes");
}

QStringList PanelHost::TimeIndexs()
{
    return list("TimeIndexs");
}

void PanelHost::cmdPower_Click()
{
    call("cmdPower_Click");
}

bool PanelHost::setFormulabyXML(const QString& xmlFormula)
{
    bool taken = false;
    if (!QMetaObject::invokeMethod(&target("setFormulabyXML"), "setFormulabyXML", Qt::DirectConnection,
                                   Q_RETURN_ARG(bool, taken), Q_ARG(QString, xmlFormula)))
        throw NumberedError(kNoSuchMember, QStringLiteral("The mixer panel control did not take setFormulabyXML"));
    return taken;
}

bool PanelHost::mixInProgress()
{
    bool running = false;
    if (!QMetaObject::invokeMethod(&target("mixInProgress"), "mixInProgress", Qt::DirectConnection,
                                   Q_RETURN_ARG(bool, running)))
        throw NumberedError(kNoSuchMember, QStringLiteral("The mixer panel control did not take mixInProgress"));
    return running;
}

void PanelHost::cmdOK_Click()
{
    call("cmdOK_Click");
}

void PanelHost::Kill_Control()
{
    call("Kill_Control");
}

void PanelHost::mixDone(const QString& newLog, const QString& xmlResults)
{
    // When no handler is set, a finished mix is dropped here without any report.
    if (onMixDone)
        onMixDone(newLog, xmlResults);
}

}  // namespace vlm::app
