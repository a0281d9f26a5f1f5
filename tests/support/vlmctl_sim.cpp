// The control library as the tests load it: the real panel, made by the
// same ProgID, on a simulated mixer and a simulated clock.  The tests reach
// each panel's simulator through vlmctl_sim_world().
#include "control_host.h"
#include "control_sim.h"
#include "ctl_factory.h"

#include <map>

#include <vector>

namespace {

struct Worlds {
    // Kept until the library is unloaded: a panel's members may still be
    // waiting on its simulator after the panel is gone.
    std::vector<std::unique_ptr<vlm::test::ControlSim>> made;
    std::map<const QWidget*, vlm::test::ControlSim*> byPanel;
};

Worlds& worlds()
{
    static Worlds all;
    return all;
}

}  // namespace

extern "C" Q_DECL_EXPORT vlm::test::ControlSim* vlmctl_sim_world(const QWidget* panel)
{
    const auto it = worlds().byPanel.find(panel);
    return it == worlds().byPanel.end() ? nullptr : it->second;
}

class VlmCtlSimFactory : public QObject, public vlm::ControlFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VlmControlFactory_iid FILE "vlmctl_sim.json")
    Q_INTERFACES(vlm::ControlFactory)
public:
    QWidget* createControl(const QString& progId, QWidget* parent) override
    {
        return m_maker.make(progId, parent, [](vlm::ctl::ctlVelmoran& panel) {
            auto world = std::make_unique<vlm::test::ControlSim>();
            world->install(panel);
            worlds().byPanel[&panel] = world.get();
            worlds().made.push_back(std::move(world));
        });
    }
    bool canUnload() const override { return m_maker.canUnload(); }

private:
    vlm::ctl::CtlVelmoranMaker m_maker;
};

#include "vlmctl_sim.moc"
