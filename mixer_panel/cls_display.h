#pragma once

#include "control_state.h"
#include "results_doc.h"

#include <QLabel>
#include <QPointer>

namespace vlm::ctl {

// Paints the mixer's two-line display into two labels of the panel: the
// instructions label on top and the status label below it.  One painter per
// page of the device.  Every text but the header's second line goes through
// the translation catalogue, one text at a time; line breaks are added
// between the translated texts.
//
// Layout the painters rely on (twips): both labels 5580 wide at left 0, 1140
// high; the instructions label at top 10, the status label at top 1165.  The
// pages that use the whole display stretch the instructions label to 2300
// and hide the status label; the header brings it back.
//
// The labels belong to the panel; the painter only refers to them and stops
// painting (throws) once they are gone.  A painter used before both labels
// are bound, or given a Results document without an element it shows,
// throws std::exception to its caller and leaves the labels as they were.
class clsDisplay {
public:
    explicit clsDisplay(const ControlState& state) : m_state(state) {}
    virtual ~clsDisplay() = default;
    clsDisplay(const clsDisplay&) = delete;
    clsDisplay& operator=(const clsDisplay&) = delete;

    // Binding: the properties Instructions and Status.  The labels are set to
    // plain text (translations never turn into markup).
    void setInstructions(QLabel* lblInstructions);
    void setStatus(QLabel* lblStatus);
    QLabel* instructions() const { return m_lblDisplayInstructions; }
    QLabel* status() const { return m_lblDisplayStatus; }

    // Virtual so that tests can follow which pages are painted.
    virtual void showHeader();
    virtual void showSelectPrompt();
    virtual void showPressOK();
    virtual void showMountJar();
    virtual void showCalculating();
    virtual void showMixingData(const XmlDoc& xmlResults);
    virtual void showMainMixRunning();
    virtual void showMainMixBreak();
    virtual void showPregrindRunning();
    virtual void showPregrindBreak();
    virtual void showPregrindReady();

    // Font of the display, set on a label after each caption.
    static const char* const kFontFamily;
    static constexpr int kFontPointSize = 14;
    // Label geometry in twips.
    static constexpr int kLineHeight = 1140;
    static constexpr int kFullHeight = 2300;
    static constexpr int kInstructionsTop = 10;
    static constexpr int kStatusTop = 1165;

private:
    enum class Align { Centre, Left };

    QLabel& upper() const;
    QLabel& lower() const;
    QString tr(const char* english) const;
    // Caption, then the display font.
    static void write(QLabel& label, const QString& caption);
    static void setAlignment(QLabel& label, Align align);
    // Height and (when given) top in twips; left and width stay.
    static void place(QLabel& label, int heightTwips, int topTwips = -1);
    // A header, then a centred page of 1140 twips in the upper label.
    void prompt(const QString& caption, int topTwips = -1);
    // Captions of both labels, nothing else changed.
    void twoLines(const QString& upperCaption, const QString& lowerCaption);
    // A left-aligned page over the whole display.
    void fullPage(const QString& caption);

    const ControlState& m_state;
    QPointer<QLabel> m_lblDisplayInstructions;
    QPointer<QLabel> m_lblDisplayStatus;
};

}  // namespace vlm::ctl
