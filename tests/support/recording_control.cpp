// A stand-in for the mixer panel control, made by the panel's ProgID: it
// records every member the program calls, in order, with its arguments, and
// raises mixDone when the test asks it to.
#include "control_host.h"

#include <QStringList>
#include <QWidget>

namespace {

// Holds every recorded entry in one function-local static list, made on first use and shared by
// all controls the factory makes; entries pile up across controls until the test clears the list
// through recording_control_calls().
QStringList& journal()
{
    static QStringList calls;
    return calls;
}

// Gives the Init_Control entry its boolean as the words True or False.
QString flag(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

// Each Q_INVOKABLE member can be called by name through Qt's meta-object system; the recording
// members append the member's name, with their arguments joined by "|" inside parentheses, to the
// journal.
class RecordingControl : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    Q_INVOKABLE void setCompanyInfo(const QString& strCompany, const QString& strEmail, const QString& strPhone)
    {
        journal() << QStringLiteral("setCompanyInfo(%1|%2|%3)").arg(strCompany, strEmail, strPhone);
    }
    // For example, Init_Control(1, 0, 2, "/tr", true) is recorded as
    // "Init_Control(1|0|2|/tr|True)"; the two-argument arg fills %4 and %5 at once.
    Q_INVOKABLE void Init_Control(short nPort, short nLanguage, short nOverspeed, const QString& TranslationPath,
                                  bool ADMIN)
    {
        journal() << QStringLiteral("Init_Control(%1|%2|%3|%4|%5)")
                         .arg(nPort)
                         .arg(nLanguage)
                         .arg(nOverspeed)
                         .arg(TranslationPath, flag(ADMIN));
    }
    Q_INVOKABLE void cmdPower_Click() { journal() << QStringLiteral("cmdPower_Click"); }
    // Records the XML even while busy, so a refused formula still shows in the journal; the result
    // is false only while busy is set.
    Q_INVOKABLE bool setFormulabyXML(const QString& xml)
    {
        journal() << QStringLiteral("setFormulabyXML(%1)").arg(xml);
        return !busy;
    }
    // Answers from busy without adding an entry.
    Q_INVOKABLE bool mixInProgress() const { return busy; }
    // For the test: a mix is running, so a new formula is refused.
    bool busy = false;
    Q_INVOKABLE void cmdOK_Click() { journal() << QStringLiteral("cmdOK_Click"); }
    Q_INVOKABLE void Kill_Control() { journal() << QStringLiteral("Kill_Control"); }
    // Adds an entry on each call and gives ten fixed names.
    Q_INVOKABLE QStringList FormulaTypes() const
    {
        journal() << QStringLiteral("FormulaTypes");
        return {QStringLiteral("Kombination"), QStringLiteral("Emulsion +"),      QStringLiteral("Emulsion"),
                QStringLiteral("Normal"),      QStringLiteral("Suspension < 2%"), QStringLiteral("Suspension > 2%"),
                QStringLiteral("Gel"),         QStringLiteral("Paste"),           QStringLiteral("Pulver"),
                QStringLiteral("Manuell")};
    }
    Q_INVOKABLE QStringList JarSizes() const
    {
        journal() << QStringLiteral("JarSizes");
        return {QStringLiteral("Kombination"), QStringLiteral("15 ml"),  QStringLiteral("20 ml"),
                QStringLiteral("30 ml"),       QStringLiteral("50 ml"),  QStringLiteral("100 ml"),
                QStringLiteral("200 ml"),      QStringLiteral("300 ml"), QStringLiteral("500 ml"),
                QStringLiteral("1000 ml")};
    }
    // Gives 256 names, "t0" up to "t255", and adds one entry per call.
    Q_INVOKABLE QStringList TimeIndexs() const
    {
        journal() << QStringLiteral("TimeIndexs");
        QStringList out;
        for (int i = 0; i < 256; ++i)
            out << QStringLiteral("t%1").arg(i);
        return out;
    }
    // For the test: raise mixDone as the panel does after a mix.
    Q_INVOKABLE void finishMix(const QString& newLog, const QString& xmlResults) { emit mixDone(newLog, xmlResults); }

signals:
    // Raised here only by finishMix, with its two texts passed through unchanged.
    void mixDone(const QString& newLog, const QString& xmlResults);
};

class RecordingFactory : public QObject, public vlm::ControlFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VlmControlFactory_iid FILE "recording_control.json")
    Q_INTERFACES(vlm::ControlFactory)
public:
    // Any other ProgID gives null and adds no entry; for the matching one, "created" is recorded
    // before the control is made, and the control becomes a child of parent.
    QWidget* createControl(const QString& progId, QWidget* parent) override
    {
        if (progId != QLatin1String("VlmCtl.ctlVelmoran"))
            return nullptr;
        journal() << QStringLiteral("created");
        return new RecordingControl(parent);
    }
    // Reports that this factory may not be unloaded, which is where the journal it fills lives.
    bool canUnload() const override { return false; }
};

// The calls recorded so far (the test clears it).
extern "C" Q_DECL_EXPORT QStringList* recording_control_calls()
{
    // Declared extern "C" so it can be found by its plain name; the pointer is to the shared list
    // itself, so clearing through it empties the journal.
    return &journal();
}

#include "recording_control.moc"
