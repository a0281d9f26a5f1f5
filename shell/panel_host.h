#pragma once

#include "mixer_panel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace vlm::app {

// The one place of the program that calls the mixer panel control: the
// control comes from the control library, made by its ProgID, and is reached
// only by member name.  Every call is checked; a call the control does not
// answer (no control, a missing member, wrong arguments) throws a
// NumberedError, which the caller's error trap reports.  mixDone is connected
// directly, so the handler runs inside the control's own event, as the
// control expects; a control whose mixDone cannot be connected is said by
// mixDoneConnected(), for its maker to report: its finished mixes would
// never be logged.
class PanelHost : public QObject, public MixerPanel {
    Q_OBJECT
public:
    // `control` may be null (the library could not make it); every call then
    // throws.
    explicit PanelHost(QWidget* control, QObject* parent = nullptr);

    QWidget* control() const { return m_control; }
    // False when there is a control but its mixDone could not be connected.
    bool mixDoneConnected() const { return m_mixDoneConnected; }

    void setCompanyInfo(const QString& strCompany, const QString& strEmail, const QString& strPhone);
    void Init_Control(qint16 nPort, qint16 nLanguage, qint16 nOverspeed, const QString& TranslationPath, bool ADMIN);
    QStringList FormulaTypes();
    QStringList JarSizes();
    QStringList TimeIndexs();
    void cmdPower_Click();
    // False when the panel did not take the formula (a mix is in progress,
    // or the document could not be read).
    bool setFormulabyXML(const QString& xmlFormula) override;
    bool mixInProgress() override;
    void cmdOK_Click() override;
    void Kill_Control();

    // Called with the two documents of every finished mix, inside the
    // control's event.
    std::function<void(const QString& newLog, const QString& xmlResults)> onMixDone;

private slots:
    void mixDone(const QString& newLog, const QString& xmlResults);

private:
    QWidget& target(const char* member) const;
    void call(const char* member);
    QStringList list(const char* member);

    QPointer<QWidget> m_control;
    bool m_mixDoneConnected = false;
};

}  // namespace vlm::app
