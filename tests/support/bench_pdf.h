#pragma once

// What the report benchmarks share: the median of timed runs, and the least
// cost of a PDF of rendered pages (Qt's PDF writer drawing every text item
// in its box with its font, nothing else), which the reports' own PDF is
// measured against.

#include "report_page.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <vector>

namespace vlm::test {

inline QByteArray directPdf(const reports::RenderedReport& pages)
{
    using namespace reports;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1440);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (std::size_t i = 0; i < pages.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const TextItem* t : pages.pages[i].texts()) {
            QFont font(t->font.family);
            font.setPixelSize(int(t->font.points * kTwipsPerPoint + 0.5));
            font.setBold(t->font.bold);
            painter.setFont(font);
            painter.drawText(QRect(t->rect.left, t->rect.top, t->rect.width, t->rect.height), Qt::AlignLeft, t->text);
        }
    }
    painter.end();
    return bytes;
}

// The median of `repetitions` runs in milliseconds, after one run to warm
// up (fonts loaded, caches filled).
inline double medianMs(int repetitions, const std::function<void()>& run)
{
    run();
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace vlm::test
