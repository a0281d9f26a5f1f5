/*
 * Paints the mixer's display pages into two panel labels, the upper one for instructions and the
 * lower one for status, which the caller binds beforehand. Each show method joins translated
 * pieces with line breaks and hands the text to one of three layouts. prompt puts the header in
 * the lower label and a centred caption in the upper one. fullPage stretches the upper label and
 * hides the lower one, while twoLines only replaces both captions. Each layout fetches its labels
 * before changing anything, so an unbound or destroyed label throws and leaves the display
 * untouched.
 */
#include "cls_display.h"

#include "cls_language.h"
#include "panel_numbers.h"
#include "twips.h"

#include <QLabel>

#include <stdexcept>
#include <string>

namespace vlm::ctl {

namespace {

// Goes between separately translated pieces and is never passed through the catalogue itself.
const QString kBreak = QStringLiteral("\n");

// The Value of the first element that `path` selects; throws when there is
// none.  A missing attribute reads as empty text.
QString valueAt(const XmlDoc& doc, const char* path)
{
    if (!doc)
        throw std::invalid_argument("No Results document");
    // select_node returns the first match in document order; a match that is an attribute rather
    // than an element has no node() and also throws.
    const pugi::xpath_node found = doc->select_node(path);
    if (!found.node())
        throw std::invalid_argument(std::string("The Results document has no ") + path);
    return QString::fromUtf8(found.node().attribute("Value").value());
}

}  // namespace

const char* const clsDisplay::kFontFamily = "MS Sans Serif";

void clsDisplay::setInstructions(QLabel* lblInstructions)
{
    m_lblDisplayInstructions = lblInstructions;
    if (lblInstructions)
        lblInstructions->setTextFormat(Qt::PlainText);
}

void clsDisplay::setStatus(QLabel* lblStatus)
{
    m_lblDisplayStatus = lblStatus;
    if (lblStatus)
        lblStatus->setTextFormat(Qt::PlainText);
}

QLabel& clsDisplay::upper() const
{
    // QPointer turns null when the panel deletes the label, so a destroyed label throws here as
    // well as one never bound.
    if (!m_lblDisplayInstructions)
        throw std::logic_error("The display has no instructions label");
    return *m_lblDisplayInstructions;
}

QLabel& clsDisplay::lower() const
{
    if (!m_lblDisplayStatus)
        throw std::logic_error("The display has no status label");
    return *m_lblDisplayStatus;
}

QString clsDisplay::tr(const char* english) const
{
    const QString text = QString::fromUtf8(english);
    // Without a language object the English text still goes through clsLanguage::trimSpaces.
    return m_state.g_Lang ? m_state.g_Lang->translateText(text) : clsLanguage::trimSpaces(text);
}

void clsDisplay::write(QLabel& label, const QString& caption)
{
    label.setText(caption);
    // The font is set again after every caption, so each label shows bold 14-point text whatever
    // it had before.
    QFont font(QString::fromLatin1(kFontFamily), kFontPointSize);
    font.setBold(true);
    label.setFont(font);
}

void clsDisplay::setAlignment(QLabel& label, Align align)
{
    label.setAlignment((align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
}

void clsDisplay::place(QLabel& label, int heightTwips, int topTwips)
{
    // A negative top, the default -1, keeps the label's current y; only the height always changes,
    // converted from twips with the label as reference.
    const int top = topTwips >= 0 ? twipsToPixels(topTwips, Qt::Vertical, &label) : label.y();
    label.setGeometry(label.x(), top, label.width(), twipsToPixels(heightTwips, Qt::Vertical, &label));
}

void clsDisplay::prompt(const QString& caption, int topTwips)
{
    QLabel& label = upper();
    // The header runs first because it shows and enables the status label again after a full page
    // has hidden it.
    showHeader();
    setAlignment(label, Align::Centre);
    write(label, caption);
    place(label, kLineHeight, topTwips);
}

void clsDisplay::fullPage(const QString& caption)
{
    QLabel& top = upper();
    QLabel& bottom = lower();
    setAlignment(top, Align::Left);
    bottom.setVisible(false);
    bottom.setEnabled(false);
    write(top, caption);
    place(top, kFullHeight);
}

void clsDisplay::twoLines(const QString& upperCaption, const QString& lowerCaption)
{
    QLabel& top = upper();
    QLabel& bottom = lower();
    write(top, upperCaption);
    write(bottom, lowerCaption);
}

void clsDisplay::showHeader()
{
    QLabel& label = lower();
    // Only the first header line is translated; the second is fixed text.
    write(label, tr("Quilo-Velmoran") + kBreak + QStringLiteral("====2000===="));
    label.setVisible(true);
    label.setEnabled(true);
    place(label, kLineHeight, kStatusTop);
}

void clsDisplay::showSelectPrompt()
{
    prompt(tr("Please make selections") + kBreak + tr("below or to the left") + kBreak + tr("and press OK."));
}

void clsDisplay::showPressOK()
{
    prompt(tr("Press OK to ") + kBreak + tr("begin the mix."));
}

void clsDisplay::showMountJar()
{
    // The leading break leaves the first line of the centred caption empty.
    prompt(kBreak + tr("Mount jar and press OK"), kInstructionsTop);
}

void clsDisplay::showCalculating()
{
    prompt(tr("Calculation of data") + kBreak + tr("please wait"), kInstructionsTop);
}

// Padding is 6 digits for the revolutions and 5 for the preparation number; the ident number is
// the Value of the root Results element. Every valueAt call runs while building the string, so one
// missing element throws before fullPage touches the labels.
void clsDisplay::showMixingData(const XmlDoc& xmlResults)
{
    // The whole page is read before anything is painted.
    const QString page = tr("             Mixing Datas:") + kBreak + tr("turns             : ")
                         + zeroPadded(leadingNumber(valueAt(xmlResults, "//Results/TotalMixingRevolutions")), 6)
                         + kBreak + tr("cycles           : ") + valueAt(xmlResults, "//Results/LiftingCycles") + kBreak
                         + tr("formtype       : ")
                         + zeroPadded(leadingNumber(valueAt(xmlResults, "//Results/PreparationNumber")), 5) + kBreak
                         + tr("version         : ") + valueAt(xmlResults, "//Results/HardwareVersion") + kBreak
                         + tr("identnr.         : ") + valueAt(xmlResults, "/Results");
    fullPage(page);
}

void clsDisplay::showMainMixRunning()
{
    // The running message replaces the header in the status label; alignment, geometry and
    // visibility stay as the earlier page left them.
    twoLines(kBreak + tr("Please wait..."), kBreak + tr("Main mix is running."));
}

void clsDisplay::showMainMixBreak()
{
    twoLines(kBreak + tr("Press OK to resume mixing."), kBreak + tr("Break of Main Mix"));
}

void clsDisplay::showPregrindRunning()
{
    twoLines(kBreak + tr("Please wait..."), kBreak + tr("Pregrind is running."));
}

void clsDisplay::showPregrindBreak()
{
    twoLines(tr("Press escape to end.") + kBreak + tr("Press OK to restart."), kBreak + tr("Break of pregrind"));
}

void clsDisplay::showPregrindReady()
{
    fullPage(tr("             pregrind is ready") + kBreak + kBreak + tr("goto main mix        :OK") + kBreak
             + tr("repeat pregrind      :(+)"));
}

}  // namespace vlm::ctl
