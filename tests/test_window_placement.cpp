// Where the main window opens: at a size that fits the screen on a first
// run, and where the user left it afterwards.
#include "window_placement.h"

#include "fakes.h"

#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::app;

TEST(WindowPlacement, AFirstRunFitsTheScreen)
{
    const struct {
        QRect available;
        QRect geometry;
        bool maximised;
    } cases[] = {
        // Too small for the roomy size: maximised.
        {{0, 0, 1280, 800}, {0, 0, 1280, 800}, true},
        {{0, 0, 1366, 738}, {0, 0, 1366, 738}, true},
        // Room enough: the roomy size, centred on the screen it opens on.
        {{0, 0, 1920, 1050}, {280, 95, 1360, 860}, false},
        {{1920, 30, 2560, 1410}, {1920 + 600, 30 + 275, 1360, 860}, false},
    };
    for (const auto& c : cases) {
        const WindowPlacement p = firstPlacement(c.available);
        EXPECT_EQ(p.geometry, c.geometry) << c.available.width() << "x" << c.available.height();
        EXPECT_EQ(p.maximised, c.maximised);
        EXPECT_TRUE(c.available.contains(p.geometry));
    }
}

TEST(WindowPlacement, TheWindowOpensWhereTheUserLeftIt)
{
    test::TempHome home;
    const QRect screen(0, 0, 1280, 800);
    {
        QWidget first;
        placeMainWindow(first, screen);  // nothing kept yet
        EXPECT_TRUE(first.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(first.geometry(), screen);
        first.setWindowState(Qt::WindowNoState);
        first.setGeometry(60, 40, 640, 420);
        rememberPlacement(first);
    }
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("window.ini"))));
    QWidget next;
    placeMainWindow(next, screen);
    EXPECT_FALSE(next.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(next.geometry(), QRect(60, 40, 640, 420));
}
