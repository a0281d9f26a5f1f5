/*
 * Wraps Qt actions as named tools grouped into named bands, and a band may also carry a menu, a
 * toolbar or an area widget. ToolBands owns every band through unique_ptr, with top-level and
 * child bands in separate lists, and each Band owns its tools. Child bands are reached only
 * through their parent, because findBand and ToolBands::tool search only the top-level list.
 * Lookups by name return the first match, and the variants that throw raise error 5 when a name is
 * missing.
 */
#include "tool_bands.h"

#include "error_reporter.h"

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

namespace vlm::app {

namespace {

// The number the error log knows a band or tool asked for by a name it does
// not have by.
constexpr long kNoSuchItem = 5;

[[noreturn]] void missing(const QString& what)
{
    throw NumberedError(kNoSuchItem, what);
}

}  // namespace

// --- Tool ---

Tool::Tool(Band& band, QString name, QAction* action) : m_band(band), m_name(std::move(name)), m_action(action)
{
    // The action takes the tool's name as its object name, so it can also be found by name through
    // Qt.
    m_action->setObjectName(m_name);
}

QString Tool::caption() const
{
    return m_action->text();
}

void Tool::setCaption(const QString& text)
{
    m_action->setText(text);
    // A pop-up's own title follows the item that opens it.
    if (QMenu* menu = m_action->menu<QMenu*>())
        menu->setTitle(text);
}

QString Tool::toolTip() const
{
    return m_action->toolTip();
}

void Tool::setToolTip(const QString& text)
{
    m_action->setToolTip(text);
    // Toolbar buttons show their tooltip as their text.
    if (m_band.kind() == BandKind::Toolbar && !m_edit)
        m_action->setText(text);
}

bool Tool::enabled() const
{
    return m_action->isEnabled();
}

void Tool::setEnabled(bool on)
{
    m_action->setEnabled(on);
    if (m_edit)
        m_edit->setEnabled(on);  // an unavailable search box cannot be typed into
}

bool Tool::pressed() const
{
    return m_action->isChecked();
}

void Tool::setPressed(bool on)
{
    // A tool becomes checkable only on its first setPressed, so pressed() reads false before that.
    m_action->setCheckable(true);
    m_action->setChecked(on);
}

QString Tool::text() const
{
    // Tools without a search box have no text: they read as empty and ignore writes.
    return m_edit ? m_edit->text() : QString();
}

void Tool::setText(const QString& text)
{
    if (m_edit)
        m_edit->setText(text);
}

void Tool::setHostedWindow(QWidget* window)
{
    if (m_hosted == window)
        return;
    // The old window is hidden only while it still sits in this band's area; a window that has
    // been re-parented elsewhere is left alone.
    if (m_hosted && m_hosted->parentWidget() == m_band.area())
        m_hosted->hide();
    m_hosted = window;
    if (!window)
        return;
    // With no area the window is only remembered and is neither re-parented nor shown.
    if (QWidget* area = m_band.area()) {
        window->setParent(area);
        if (area->layout())
            area->layout()->addWidget(window);
        window->show();
    }
}

// --- Band ---

Band::Band(QString name, BandKind kind) : m_name(std::move(name)), m_kind(kind) {}

QString Band::caption() const
{
    return m_caption;
}

void Band::setCaption(const QString& text)
{
    m_caption = text;
    if (m_menu)
        m_menu->setTitle(text);
    if (m_toolBar)
        m_toolBar->setWindowTitle(text);
}

bool Band::shown() const
{
    // isHidden is used rather than isVisible, so a band whose top window is not yet shown still
    // counts as shown.
    if (m_toolBar)
        return !m_toolBar->isHidden();
    if (m_area)
        return !m_area->isHidden();
    // A band with neither a toolbar nor an area always reports itself shown.
    return true;
}

void Band::setShown(bool on)
{
    if (m_toolBar)
        m_toolBar->setVisible(on);
    if (m_area)
        m_area->setVisible(on);
}

Tool* Band::findTool(const QString& name) const
{
    for (const auto& t : m_tools) {
        if (t->name() == name)
            return t.get();
    }
    return nullptr;
}

Tool& Band::tool(const QString& name) const
{
    if (Tool* t = findTool(name))
        return *t;
    missing(QStringLiteral("The band \"%1\" has no tool \"%2\"").arg(m_name, name));
}

Band& Band::childBand(const QString& name) const
{
    for (Band* b : m_children) {
        if (b->name() == name)
            return *b;
    }
    missing(QStringLiteral("The band \"%1\" has no child band \"%2\"").arg(m_name, name));
}

Tool& Band::addTool(const QString& name, QAction* action)
{
    // Tools live behind unique_ptr, so the references handed out stay valid while the vector
    // grows.
    m_tools.push_back(std::make_unique<Tool>(*this, name, action));
    return *m_tools.back();
}

// --- ToolBands ---

Band& ToolBands::addBand(const QString& name, BandKind kind)
{
    m_bands.push_back(std::make_unique<Band>(name, kind));
    return *m_bands.back();
}

Band& ToolBands::addChildBand(Band& parent, const QString& name, BandKind kind)
{
    m_childBands.push_back(std::make_unique<Band>(name, kind));
    // The parent keeps only a raw pointer, because ToolBands owns the child band.
    parent.addChildBand(m_childBands.back().get());
    return *m_childBands.back();
}

Band* ToolBands::findBand(const QString& name) const
{
    for (const auto& b : m_bands) {
        if (b->name() == name)
            return b.get();
    }
    return nullptr;
}

Band& ToolBands::band(const QString& name) const
{
    if (Band* b = findBand(name))
        return *b;
    missing(QStringLiteral("There is no band \"%1\"").arg(name));
}

Tool& ToolBands::tool(const QString& name) const
{
    // The bands are searched in the order they were added, and the first tool with the name wins.
    for (const auto& b : m_bands) {
        if (Tool* t = b->findTool(name))
            return *t;
    }
    missing(QStringLiteral("There is no tool \"%1\"").arg(name));
}

}  // namespace vlm::app
