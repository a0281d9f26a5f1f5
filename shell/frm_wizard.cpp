/*
 * Builds the language chooser from eight fixed captions placed in twips converted to pixels, and a
 * click stores the language index and accepts.
 */
#include "frm_wizard.h"

#include "twips.h"

#include <QRadioButton>

#include <algorithm>

namespace vlm::app {

namespace {

const char* const kCaptions[8] = {"English", "Espanol",    "Deutsch",  "Francais",
                                  "Ruski",   "Portuguese", "Italiano", "Polish"};

}  // namespace

QString frmWizard::captionOf(int index)
{
    // Any index outside 0 to 7 gives an empty string.
    return index >= 0 && index < 8 ? QString::fromLatin1(kCaptions[index]) : QString();
}

frmWizard::frmWizard(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Velmoran Language"));

    // Two columns of four, alphabetical by caption row by row.
    std::array<int, 8> order{};
    for (int i = 0; i < 8; ++i)
        order[size_t(i)] = i;
    // Buttons take places by caption while keeping their language index: Deutsch (2) goes to the
    // top left, English (0) to the top right, and Ruski (4) to the bottom right.
    std::sort(order.begin(), order.end(), [](int a, int b) { return captionOf(a) < captionOf(b); });

    auto x = [](int twips) { return twipsToPixels(twips, Qt::Horizontal); };
    auto y = [](int twips) { return twipsToPixels(twips, Qt::Vertical); };
    const int margin = x(240);
    for (int pos = 0; pos < 8; ++pos) {
        const int index = order[size_t(pos)];
        auto* b = new QRadioButton(captionOf(index), this);
        b->setObjectName(QStringLiteral("optLanguage_%1").arg(index));
        // Even places go in the left column and odd places in the right, with 720 twips per row;
        // place 5 is the right column, row 2, y = 1440.
        b->setGeometry(margin + x(pos % 2 == 0 ? 0 : 1920), margin + y(720 * (pos / 2)), x(1815), y(615));
        connect(b, &QRadioButton::clicked, this, [this, index] { optLanguage_Click(index); });
        optLanguage[size_t(index)] = b;
    }
    // The size is one margin on each side plus the right column's end (3735 twips) and the last
    // row's bottom (2775 twips).
    setFixedSize(2 * margin + x(1920 + 1815), 2 * margin + y(720 * 3 + 615));
}

void frmWizard::optLanguage_Click(int Index)
{
    m_language = qint16(Index);
    accept();
}

}  // namespace vlm::app
