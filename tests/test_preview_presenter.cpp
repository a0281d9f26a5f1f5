#include "preview_presenter.h"

#include "report_engine.h"
#include "report_fixture.h"
#include "rpt_formula.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;

namespace {

std::shared_ptr<const RenderedReport> worksheet(int lines)
{
    return std::make_shared<RenderedReport>(test::renderedWorksheet(lines));
}

void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(PreviewPresenter, ThePrinterIsTheNamedOneWhenInstalledElseTheDefault)
{
    const QStringList installed{QStringLiteral("Office Laser"), QStringLiteral("Labels")};
    const struct {
        const char* wanted;
        const char* printer;
    } cases[] = {
        {"Labels", "Labels"}, {"Office Laser", "Office Laser"},
        {"0", "Front Desk"},  // the setting's default when it is missing
        {"", "Front Desk"},   {"labels", "Front Desk"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolvePrinterName(QString::fromLatin1(c.wanted), installed, QStringLiteral("Front Desk")),
                  QString::fromLatin1(c.printer))
            << c.wanted;
    }
    EXPECT_EQ(resolvePrinterName(QStringLiteral("Labels"), {}, QString()), QString());
}

// Previews are modeless and several can be open; each keeps its pages until
// it is closed.
TEST(PreviewPresenter, EachPreviewOwnsItsPagesUntilItCloses)
{
    PreviewPresenter presenter;
    std::shared_ptr<const RenderedReport> first = worksheet(40);
    std::shared_ptr<const RenderedReport> second = worksheet(2);
    const std::weak_ptr<const RenderedReport> firstPages = first;
    const std::weak_ptr<const RenderedReport> secondPages = second;

    presenter.preview(std::move(first), {QStringLiteral("Formula Worksheet"), QString(), {true, 50, 0.8, 0.95}});
    presenter.preview(std::move(second), {QStringLiteral("Formula Log"), QString(), {}});
    const QList<QPrintPreviewDialog*> open = presenter.openPreviews();
    ASSERT_EQ(open.size(), 2);
    EXPECT_TRUE(open[0]->isVisible());
    EXPECT_TRUE(open[1]->isVisible());
    EXPECT_FALSE(open[0]->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(open[0]->windowTitle(), QStringLiteral("Formula Worksheet"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(open[0]->width(), int(screen.width() * 0.8));
    EXPECT_EQ(open[0]->height(), int(screen.height() * 0.95));

    // Each preview shows its own report's pages.
    EXPECT_EQ(open[0]->findChild<QPrintPreviewWidget*>()->pageCount(), 2);
    EXPECT_EQ(open[1]->findChild<QPrintPreviewWidget*>()->pageCount(), 1);

    EXPECT_FALSE(firstPages.expired());
    open[0]->close();
    deleteClosedWindows();
    EXPECT_TRUE(firstPages.expired());
    EXPECT_FALSE(secondPages.expired());
    ASSERT_EQ(presenter.openPreviews().size(), 1);

    presenter.openPreviews()[0]->close();
    deleteClosedWindows();
    EXPECT_TRUE(secondPages.expired());
    EXPECT_TRUE(presenter.openPreviews().isEmpty());
}
