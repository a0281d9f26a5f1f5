#pragma once

// A panel control on the simulated mixer, as the program hosts it.

#include "case_name.h"
#include "control_sim.h"
#include "ctl_velmoran.h"
#include "error_reporter.h"
#include "step_editor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace vlm::test {

// A Formula document as the program hands it over.
inline QString formulaXml(int type, int size, int make, const QString& customMix = {},
                          const QString& id = QStringLiteral("7"))
{
    const QString mix = customMix.isEmpty() ? QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>") : customMix;
    return QStringLiteral("<Formula><ID>%1</ID><Name>Cold cream</Name><Type>%2</Type><Size>%3</Size>"
                          "<QTY>100</QTY><Make>%4</Make>%5</Formula>")
        .arg(id)
        .arg(type)
        .arg(size)
        .arg(make)
        .arg(mix);
}

// The text of the element, or the value of the attribute, that `path`
// selects in an XML text; "<none>" when there is none.
inline QString valueAt(const QString& xml, const char* path)
{
    pugi::xml_document doc;
    doc.load_string(xml.toUtf8().constData());
    const pugi::xpath_node found = doc.select_node(path);
    if (found.attribute())
        return QString::fromUtf8(found.attribute().value());
    return found.node() ? QString::fromUtf8(found.node().text().get()) : QStringLiteral("<none>");
}

// Two steps: 1200 RPM lift and mix for three minutes, then 480 / 600 RPM for
// 6 cycles.
inline const QString kTwoSteps =
    QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"2\">"
                   "<Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:03:00\" Cycles=\"0\"/>"
                   "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:00\" Cycles=\"6\"/>"
                   "</CustomMix>");

class ControlFixture : public ::testing::Test {
protected:
    ControlFixture() { world.install(panel); }

    void init(bool admin = true, short overspeed = 0) { panel.Init_Control(1, 0, overspeed, QString(), admin); }
    bool powerOn()
    {
        panel.cmdPower_Click();
        return panel.started();
    }

    // Forget the commands and messages so far.
    void mark()
    {
        sentBefore = world.sim.commands().size();
        world.prompter.shown.clear();
    }
    std::vector<int> sentSinceMark() const
    {
        const std::vector<int> all = world.sim.commands();
        return std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(std::min(sentBefore, all.size())), all.end());
    }
    QStringList messages() const { return world.prompter.texts(); }
    QStringList reports() const { return panel.errorReporter().tags(); }
    std::int16_t screen() { return panel.state().m_intCurrScreen; }
    bool customTabEnabled() const { return panel.tabFormula->isTabEnabled(ctl::ctlVelmoran::TabCustomMix); }

    // Power on with a formula and press OK: the mixer waits for the jar.
    void startMix(int type, int size, int make, const QString& customMix = {})
    {
        ASSERT_TRUE(powerOn());
        panel.setFormulabyXML(formulaXml(type, size, make, customMix));
        panel.pressOK();
        ASSERT_EQ(screen(), ctl::sMount) << messages().join(QLatin1Char('|')).toStdString();
    }

    TempHome home;
    ControlSim world;

private:
    // Ports the links closed are deleted by the event loop, while the
    // simulator is still there.
    struct Flush {
        ~Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    } flush;

protected:
    ctl::ctlVelmoran panel;
    std::size_t sentBefore = 0;
};

}  // namespace vlm::test
