// Selection measures and colouring choices: the status text of area and volume in the current
// unit with its standard-output reasons, label check states, the density slider mapping and the
// colour action precedence.
#include "Widgets/SelectionMeasures.h"

#include "Data/Measurements.h"
#include "RenderObjects/RenderObjectCollections.h"
#include "Data/MeasurementsObject.h"
#include "Data/ScenePointObject.h"
#include "Data/UserLabels.h"
#include "Utils/UnitConverter.h"
#include "Utils/Units.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;

// The measured function gives its result in two ways, a returned text and a line on standard
// output, so every case checks both. A missing volume never removes the area from the text; the
// reason for it goes only to the output.
TEST(SelectionMeasureText, AreaVolumeAndReasons)
{
    const auto metre = UnitConverter::create_default_unit();
    // The expected numbers come from the same converter with the same arguments, so the cases test
    // how the parts are joined and not how digits are formatted.
    const QString area5 = QString::fromStdString(metre->format_area(5.0, 4, true));
    const QString area6 = QString::fromStdString(metre->format_area(6.0, 4, true));
    const QString volume1 = QString::fromStdString(metre->format_volume(1.0, 4, true));
    // When measured is false the area is left out whatever its value. The flag in the volume pair
    // is false for a mesh with holes, and that reason takes the place of the small volume one.
    struct Case { double area; bool measured; EnclosedVolume volume; QString text; const char* out; };
    const Case cases[] = {
        // Two elements of 2 and 3 m^2 whose mesh keeps a hole: area only.
        {5.0, true, {0.0, false}, "Measure: area = " + area5, "No volume measurement: model has holes\n"},
        // A closed unit box of six elements.
        {6.0, true, {1.0, true}, "Measure: area = " + area6 + "  |  volume = " + volume1, ""},
        // A volume without area (only holes selected): the volume alone.
        {0.0, false, {1.0, true}, "Measure: volume = " + volume1, ""},
        // Too small, or nothing converted.
        {5.0, true, {0.0001, true}, "Measure: area = " + area5, "No volume measurement: small volume of 0.0001\n"},
        {0.0, false, {0.0, true}, "", "No volume measurement: small volume of 0\n"},
    };
    for (const Case& c : cases) {
        // GoogleTest allows one stdout capture at a time, so each case must fetch its output
        // before the next one starts.
        testing::internal::CaptureStdout();
        EXPECT_EQ(selection_measure_text(c.area, c.measured, c.volume, *metre), c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    }
}

TEST(SelectionMeasureText, LabelCheckStates)
{
    // The arguments are the number of selected elements with the label, then the number without
    // it.
    EXPECT_EQ(label_check_state(3, 0), Qt::Checked);
    EXPECT_EQ(label_check_state(2, 1), Qt::PartiallyChecked);
    EXPECT_EQ(label_check_state(0, 3), Qt::Unchecked);
    // With nothing selected no element lacks the label, yet the state must be unchecked and not
    // checked.
    EXPECT_EQ(label_check_state(0, 0), Qt::Unchecked);
}

TEST(SelectionMeasureText, DensitySliderMapping)
{
    EXPECT_DOUBLE_EQ(density_threshold_from_slider(0), 0.0);
    // Both fixed points fit exp(s / 20) - 1: 0 gives 0, and 20 gives e - 1, about 1.718.
    EXPECT_NEAR(density_threshold_from_slider(20), std::exp(1.0) - 1.0, 1e-12);
    for (int s : {0, 1, 7, 20, 55, 100})
        EXPECT_EQ(slider_from_density_threshold(density_threshold_from_slider(s)), s) << s;
}

TEST(SelectionMeasureText, ColourActionPrecedence)
{
    EXPECT_EQ(point_coloring_view_mode(true, true), 1);   // plain white wins
    EXPECT_EQ(point_coloring_view_mode(true, false), 1);
    // The second flag counts only while the first is false.
    EXPECT_EQ(point_coloring_view_mode(false, true), 3);
    EXPECT_EQ(point_coloring_view_mode(false, false), 2); // true colours or intensities
}

TEST(SelectionLabels, AddAndRemoveOnSelectedPointsAndMeasurements)
{
    registerRenderObjectFactories();
    ScenePointObject points("points");
    for (int i = 0; i < 3; ++i) {
        ScenePointPtr p;
        points.points.create_point(p);
        // Points 0 and 1 are selected; point 2 stays out as the control that must not get the
        // label.
        p->selected = i < 2;
    }
    MeasurementsObject measurements("measurements");
    std::shared_ptr<MeasurementPointPoint> m;
    measurements.measurements.create_point_point(m);
    m->selected = true;
    // Cleared after the setup, so a flag found true later was set by the label update.
    points.modified = measurements.modified = false;

    testing::internal::CaptureStdout();
    // The state uses the Qt::CheckState values: 2 checked, 1 partially checked, 0 unchecked. A
    // null object stands for a kind of element that is absent.
    EXPECT_TRUE(update_selection_labels("LABEL0001", 2, nullptr, &points, &measurements));
    testing::internal::GetCapturedStdout();
    int tagged = 0;
    // Counts over all three points, so tagging the unselected one would give 3.
    for (auto& [id, p] : points.points) tagged += p->vertex.label_hashes.count("LABEL0001") ? 1 : 0;
    EXPECT_EQ(tagged, 2);
    EXPECT_EQ(m->label_hashes.count("LABEL0001"), 1u);
    EXPECT_TRUE(points.modified);
    EXPECT_TRUE(measurements.modified);

    // Partially checked changes nothing; unchecked removes.
    testing::internal::CaptureStdout();
    // True although no label changes: the result tells that something is selected, not that
    // something was modified.
    EXPECT_TRUE(update_selection_labels("LABEL0001", 1, nullptr, &points, &measurements));
    EXPECT_EQ(m->label_hashes.count("LABEL0001"), 1u);
    EXPECT_TRUE(update_selection_labels("LABEL0001", 0, nullptr, &points, &measurements));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m->label_hashes.empty());

    // Nothing selected: no undo step is due and nothing is marked.
    for (auto& [id, p] : points.points) p->selected = false;
    m->selected = false;
    // The earlier calls set these flags, so they are cleared again before the call that must leave
    // them alone.
    points.modified = measurements.modified = false;
    EXPECT_FALSE(update_selection_labels("LABEL0001", 2, nullptr, &points, &measurements));
    EXPECT_FALSE(points.modified);
    EXPECT_FALSE(measurements.modified);
}

TEST(SelectionLabels, CountsPerLabelOverTheSelection)
{
    registerRenderObjectFactories();
    UserLabelMap labels;
    labels.insert("LABEL000L", std::make_shared<UserLabel>());
    labels.insert("LABEL000M", std::make_shared<UserLabel>());
    ScenePointObject points("points");
    std::vector<ScenePointPtr> created;
    for (int i = 0; i < 4; ++i) {
        ScenePointPtr p;
        points.points.create_point(p);
        // Points 0 to 2 are selected, point 3 is not.
        p->selected = i < 3;
        created.push_back(p);
    }
    created[0]->vertex.label_hashes = {"LABEL000L"};
    created[1]->vertex.label_hashes = {"LABEL000L", "LABEL000M"};
    // Were this point counted, LABEL000M would come out as 2 with and 2 without.
    created[3]->vertex.label_hashes = {"LABEL000M"};  // not selected

    SelectionLabelCounts counts = count_selection_labels(labels, nullptr, &points, nullptr);
    EXPECT_EQ(counts.selected, 3);
    EXPECT_TRUE(counts.show_list);
    ASSERT_EQ(counts.counts.size(), 2u);
    // Each pair holds the selected elements with and without the label, and its sum is the
    // selection size: 2 + 1 = 3.
    EXPECT_EQ(counts.counts["LABEL000L"], std::make_pair(2, 1));
    EXPECT_EQ(counts.counts["LABEL000M"], std::make_pair(1, 2));
    EXPECT_EQ(label_check_state(2, 1), Qt::PartiallyChecked);

    // Point 2 was the only selected one lacking LABEL000L. With it and the measurement added, the
    // count is 3 + 1 = 4 with and 0 without.
    created[2]->vertex.label_hashes = {"LABEL000L"};
    MeasurementsObject measurements("measurements");
    std::shared_ptr<MeasurementPointPoint> m;
    measurements.measurements.create_point_point(m);
    m->selected = true;
    m->label_hashes = {"LABEL000L"};
    counts = count_selection_labels(labels, nullptr, &points, &measurements);
    EXPECT_EQ(counts.selected, 4);
    EXPECT_EQ(counts.counts["LABEL000L"], std::make_pair(4, 0));
    EXPECT_EQ(label_check_state(4, 0), Qt::Checked);

    // Nothing selected: zero counts for every label, no list.
    for (auto& p : created) p->selected = false;
    m->selected = false;
    counts = count_selection_labels(labels, nullptr, &points, &measurements);
    EXPECT_EQ(counts.selected, 0);
    EXPECT_FALSE(counts.show_list);
    // The label keeps its entry even though no element is counted.
    EXPECT_EQ(counts.counts["LABEL000M"], std::make_pair(0, 0));
}
