// The control library: a plugin whose root object makes the mixer panel by
// its ProgID.  Registering the library writes its controls (vlmctl.json)
// into the program's control registry.
#include "control_host.h"
#include "ctl_factory.h"

class VlmCtlFactory : public QObject, public vlm::ControlFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VlmControlFactory_iid FILE "vlmctl.json")
    Q_INTERFACES(vlm::ControlFactory)
public:
    QWidget* createControl(const QString& progId, QWidget* parent) override { return m_maker.make(progId, parent); }
    bool canUnload() const override { return m_maker.canUnload(); }

private:
    vlm::ctl::CtlVelmoranMaker m_maker;
};

#include "vlmctl_module.moc"
