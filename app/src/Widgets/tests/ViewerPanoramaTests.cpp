// How the viewer fades the panorama of the scan position the camera stands in.
#include "Widgets/AppViewerWidget.h"

#include <gtest/gtest.h>

using namespace Xol;

TEST(ViewerPanoramaFade, OpacityAndSplatModeByDistance)
{
    struct Case
    {
        float distance;
        float alpha;
        const char* splatMode;  // style 2 (true colour)
    };
    const Case cases[] = {
        {0.0f, 1.0f, "Billboards"},      {0.79f, 1.0f, "Billboards"},
        {0.8f, 1.0f, "Billboards Blend"}, {0.9f, 0.5f, "Billboards Blend"},
        {0.99f, 0.05f, "Billboards Blend"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AppViewerWidget::panoramaAlpha(c.distance), c.alpha, 1e-5f) << c.distance;
        EXPECT_EQ(AppViewerWidget::splatDrawModeName(2, c.distance), c.splatMode) << c.distance;
    }
    // The divisor is just below 0.2: the panorama is not quite transparent at distance 1.
    EXPECT_GT(AppViewerWidget::panoramaAlpha(0.99999f), -1e-5f);
}
