// Where the window goes within the desktop's available area: a table of
// forms and areas, the screens a user may have at 72, 96 and 120 dpi and at
// a scale of 2 (where the area is counted in the scaled pixels).
#include "widgets/WindowFit.h"

#include <gtest/gtest.h>

TEST(WindowFit, TheWindowStaysWithinTheAvailableArea)
{
    const int bar = 15;
    const struct {
        const char *what;
        QSize form;
        QRect available;
        QRect frame;
        bool scrolls;
    } cases[] = {
        {"fits: centred", {871, 609}, {0, 0, 1920, 1080}, {524, 235, 871, 609}, false},
        {"fits beside a panel", {871, 609}, {0, 28, 1600, 972}, {364, 209, 871, 609}, false},
        {"fits exactly", {871, 609}, {10, 20, 871, 609}, {10, 20, 871, 609}, false},
        // 120 dpi: the form 1452 x 1015 on a 1600 x 1000 screen with a panel.
        {"too high at 120 dpi", {1452, 1015}, {0, 28, 1600, 972}, {66, 28, 1467, 972}, true},
        {"too high, no room for the scroll bar", {1452, 1015}, {0, 0, 1460, 1000}, {0, 0, 1460, 1000}, true},
        // A scale of 2 on a 1600 x 1000 screen: 800 x 500 to lay out in.
        {"too large at a scale of 2", {871, 609}, {0, 0, 800, 500}, {0, 0, 800, 500}, true},
        {"too wide only", {871, 300}, {0, 0, 800, 500}, {0, 92, 800, 315}, true},
        {"too wide, no room for the scroll bar", {871, 490}, {0, 0, 800, 500}, {0, 0, 800, 500}, true},
        {"a second screen left of the first", {871, 609}, {-1280, 0, 1280, 700}, {-1076, 45, 871, 609}, false},
        {"a second screen too small", {1161, 812}, {-1024, 24, 1024, 576}, {-1024, 24, 1024, 576}, true},
        {"no screen known", {871, 609}, {}, {0, 0, 871, 609}, false},
    };
    for (const auto &c : cases) {
        const WindowFit::Placement p = WindowFit::place(c.form, c.available, bar);
        EXPECT_EQ(p.frame, c.frame) << c.what << ": " << p.frame.x() << "," << p.frame.y() << " " << p.frame.width()
                                    << "x" << p.frame.height();
        EXPECT_EQ(p.scrolls, c.scrolls) << c.what;
        if (c.available.isValid()) {
            EXPECT_TRUE(c.available.contains(p.frame)) << c.what;
        }
    }
}
