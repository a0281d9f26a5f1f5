#pragma once

#include <QDialog>

#include <array>

class QRadioButton;

namespace vlm::app {

// The first-run language chooser: eight buttons, one per language; a click
// chooses and closes.  Closing it without a choice leaves English (0).  It
// runs before the catalogue exists, so nothing in it is translated.
class frmWizard : public QDialog {
    Q_OBJECT
public:
    explicit frmWizard(QWidget* parent = nullptr);

    qint16 Language() const { return m_language; }
    void setLanguage(qint16 value) { m_language = value; }

    void optLanguage_Click(int Index);

    // The buttons by language index.
    std::array<QRadioButton*, 8> optLanguage{};

    // The caption of a language index (index 7 included).
    static QString captionOf(int index);

private:
    qint16 m_language = 0;
};

}  // namespace vlm::app
