#pragma once

// The main window's menus, toolbars and window-hosting bands as named bands
// that hold named tools, over Qt's menus, toolbars and actions.  The program
// never builds or removes a band or a tool after the layout is made: it finds
// them by name and changes a few properties.  Asking for a band or a tool that
// is not there throws (a NumberedError), so a misspelt name is reported by
// the caller's error trap, never silently ignored.

#include "toolbar_states.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolBar;

namespace vlm::app {

enum class BandKind { MenuBar, Popup, Toolbar, WindowHost, ViewBand };

class Band;

// One tool: a menu item, a toolbar button, the search box or a tool that
// hosts a whole window.  Its QAction carries the tool's name as objectName.
class Tool {
public:
    Tool(Band& band, QString name, QAction* action);

    const QString& name() const { return m_name; }
    Band& band() const { return m_band; }
    QAction* action() const { return m_action; }

    // What a menu item shows.
    QString caption() const;
    void setCaption(const QString& text);
    QString toolTip() const;
    void setToolTip(const QString& text);
    // The availability flag.
    bool enabled() const;
    void setEnabled(bool on);
    // The pressed state of a view switch.
    bool pressed() const;
    void setPressed(bool on);

    // The text of a text-box tool (txtSearch); other tools have none.
    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return m_edit; }
    void setLineEdit(QLineEdit* edit) { m_edit = edit; }

    // Window-hosting tools: the hosted window (placed in the band's area),
    // a second text and a flag that a view switch sets.
    QWidget* hostedWindow() const { return m_hosted; }
    void setHostedWindow(QWidget* window);
    QString secondText() const { return m_secondText; }
    void setSecondText(const QString& text) { m_secondText = text; }
    bool selected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }

private:
    Band& m_band;
    QString m_name;
    QAction* m_action;
    QLineEdit* m_edit = nullptr;
    QPointer<QWidget> m_hosted;
    QString m_secondText;
    bool m_selected = false;
};

class Band {
public:
    Band(QString name, BandKind kind);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    const QString& name() const { return m_name; }
    BandKind kind() const { return m_kind; }

    QString caption() const;
    void setCaption(const QString& text);
    // Whether the band is shown (toolbars and window-hosting bands).
    bool shown() const;
    void setShown(bool on);

    // Throws when the band has no tool or child band of that name.
    Tool& tool(const QString& name) const;
    Tool* findTool(const QString& name) const;
    const std::vector<std::unique_ptr<Tool>>& tools() const { return m_tools; }
    Band& childBand(const QString& name) const;
    const std::vector<Band*>& childBands() const { return m_children; }

    // The Qt object behind the band: the menu of a pop-up, the menu bar, the
    // toolbar, or the area in which a window-hosting band shows its window.
    QMenu* menu() const { return m_menu; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QToolBar* toolBar() const { return m_toolBar; }
    QWidget* area() const { return m_area; }

    void setMenu(QMenu* menu) { m_menu = menu; }
    void setMenuBar(QMenuBar* bar) { m_menuBar = bar; }
    void setToolBar(QToolBar* bar) { m_toolBar = bar; }
    void setArea(QWidget* area) { m_area = area; }
    Tool& addTool(const QString& name, QAction* action);
    void addChildBand(Band* child) { m_children.push_back(child); }

private:
    QString m_name;
    BandKind m_kind;
    QString m_caption;
    QMenu* m_menu = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QWidget* m_area = nullptr;
    std::vector<std::unique_ptr<Tool>> m_tools;
    std::vector<Band*> m_children;
};

// Every band of the main window, by name.
class ToolBands : public ToolAvailability {
public:
    Band& addBand(const QString& name, BandKind kind);
    // A child band is reached only through its parent (band names may repeat
    // there: "Formulas" is a child band of "Forms" and a view band).
    Band& addChildBand(Band& parent, const QString& name, BandKind kind);
    // Throws when there is no band of that name.
    Band& band(const QString& name) const;
    Band* findBand(const QString& name) const;
    // The first tool of that name in the whole collection; throws when none.
    Tool& tool(const QString& name) const;
    // The tool of a band; throws when either is missing.
    Tool& tool(const QString& band, const QString& name) const { return this->band(band).tool(name); }
    void setToolEnabled(const QString& band, const QString& name, bool on) override { tool(band, name).setEnabled(on); }
    const std::vector<std::unique_ptr<Band>>& bands() const { return m_bands; }

private:
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<std::unique_ptr<Band>> m_childBands;
};

}  // namespace vlm::app
