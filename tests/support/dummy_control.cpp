// A minimal control library for the tests of the control registry.
#include "control_host.h"

#include <QWidget>

class DummyControl : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Q_INVOKABLE makes add callable by name through the meta-object system; add(2, 3) gives 5.
    Q_INVOKABLE int add(int a, int b) { return a + b; }
};

class DummyFactory : public QObject, public vlm::ControlFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VlmControlFactory_iid FILE "dummy_control.json")
    Q_INTERFACES(vlm::ControlFactory)
public:
    // Only the prog id "Test.Dummy" yields a control; any other gets nullptr. Each control made
    // counts in m_live until it is destroyed.
    QWidget* createControl(const QString& progId, QWidget* parent) override
    {
        if (progId != QLatin1String("Test.Dummy"))
            return nullptr;
        auto* control = new DummyControl(parent);
        ++m_live;
        connect(control, &QObject::destroyed, this, [this] { --m_live; });
        return control;
    }
    // The library may be unloaded only once every control it made has been destroyed.
    bool canUnload() const override { return m_live == 0; }

private:
    int m_live = 0;
};

#include "dummy_control.moc"
