// The cleanup data interface's own part: current selections, the clipboard and has_steps.

#include "Interaction/CleanupDataInterface.h"
#include "Interaction/SplatDataSelection.h"

#include "Geometry/Matrix4x4.h"
#include "PointCloud/PointData.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace Xol {
namespace {

// Clouds held in memory.
class MemoryCleanupData : public CleanupDataInterface
{
public:
    explicit MemoryCleanupData(size_t n) : m_clouds(n), m_steps(n)
    {
        // Built from the address of its cloud, so m_clouds gets its full size in the initialiser
        // list and must not grow later: a reallocation would move the clouds and leave those
        // addresses stale. Pushing in cloud order keeps index i the same in both vectors.
        for (PointData& cloud : m_clouds)
            m_selections.push_back(std::make_shared<SplatDataSelection>(&cloud));
        // Current selections are kept by the base class, apart from the steps in m_steps, and need
        // one entry per cloud.
        resize_current_ops(n);
    }

    size_t size() const override { return m_clouds.size(); }
    bool is_selectable(size_t) const override { return true; }
    bool is_replayable(size_t) const override { return true; }
    PointData* point_data(size_t i) override { return &m_clouds[i]; }
    bool update(size_t) override { return true; }
    VSARegionGraph* region_graph(size_t) override { return nullptr; }
    const Matrix4x4& transform(size_t) const override { return m_identity; }
    SelectionOpsList& selection_ops(size_t i) override { return m_steps[i]; }
    std::shared_ptr<SplatDataSelection> selection_data(size_t i) override { return m_selections[i]; }
    void reset() override {}
    bool steps_from_json(const QString&) override { return false; }
    bool steps_to_json(const QString&, bool) override { return false; }

private:
    std::vector<PointData> m_clouds;
    std::vector<SelectionOpsList> m_steps;
    std::vector<std::shared_ptr<SplatDataSelection>> m_selections;
    Matrix4x4 m_identity;
};

std::shared_ptr<SelectionBase> sphere(float x)
{
    return std::make_shared<SphereSelection>(Vec3f(x, 0, 0), 1.0f, true, SelectionBase::Union);
}

TEST(CleanupDataInterface, CurrentSelectionsStartEmpty)
{
    MemoryCleanupData data(2);
    // A fresh selection is not an empty list: it holds one operation of EmptyType. The counts
    // further down are therefore one higher than the number of spheres added.
    EXPECT_EQ(data.current_ops(0).operations.size(), 1u);
    EXPECT_EQ(data.current_ops(1).operations.front()->type(), SelectionBase::EmptyType);
    // An index beyond the vector grows it rather than failing.
    EXPECT_EQ(data.current_ops(4).operations.size(), 1u);
}

TEST(CleanupDataInterface, HasStepsWhenSomeCloudHoldsOne)
{
    MemoryCleanupData data(3);
    EXPECT_FALSE(data.has_steps());
    // The step goes to the last of three clouds, so looking at the first one alone would not find
    // it.
    data.selection_ops(2).append(SelectionOps());
    EXPECT_TRUE(data.has_steps());
}

TEST(CleanupDataInterface, CopyAndPasteCloneTheOperations)
{
    MemoryCleanupData data(2);
    data.current_ops(0).operations.push_back(sphere(1));
    data.current_ops(1).operations.push_back(sphere(2));

    // A null clipboard must be tolerated and leave the selections as they are.
    data.copySelectionOps(nullptr);
    // Starts with five entries for two clouds, so the copy has to replace the old content rather
    // than append to it or overwrite just the front.
    std::vector<SelectionOps> clipboard(5);
    data.copySelectionOps(&clipboard);
    ASSERT_EQ(clipboard.size(), 2u);
    EXPECT_EQ(clipboard[1].operations.size(), 2u);
    EXPECT_NE(clipboard[1].operations.back().get(), data.current_ops(1).operations.back().get());

    // Drops the spheres, so that the two operations counted after the paste must have come from
    // the clipboard.
    data.current_ops(0).reset();
    data.current_ops(1).reset();
    EXPECT_TRUE(data.canPasteSelectionOps(&clipboard));
    ASSERT_TRUE(data.pasteSelectionOps(&clipboard));
    EXPECT_EQ(data.current_ops(1).operations.size(), 2u);
    EXPECT_NE(clipboard[1].operations.back().get(), data.current_ops(1).operations.back().get());
    // The unchecked cast relies on the sphere being last. Its centre at x = 2 shows that cloud 1
    // received its own entry and not that of cloud 0, whose sphere sits at x = 1.
    const auto& pasted = static_cast<const SphereSelection&>(*data.current_ops(1).operations.back());
    EXPECT_EQ(pasted.centre()[0], 2.0f);
}

TEST(CleanupDataInterface, PasteNeedsOneEntryPerCloud)
{
    MemoryCleanupData data(2);
    data.current_ops(0).operations.push_back(sphere(1));
    EXPECT_TRUE(data.hasSelectionOps());

    std::vector<SelectionOps> wrongCount(3);
    wrongCount[0].operations.push_back(sphere(9));
    std::vector<SelectionOps> noOperations(2);
    // A default SelectionOps already holds its empty operation, so the lists are cleared to have
    // the right count of entries with nothing in them.
    noOperations[0].operations.clear();
    noOperations[1].operations.clear();
    using Clipboard = const std::vector<SelectionOps>*;
    for (Clipboard clipboard : {Clipboard(nullptr), Clipboard(&wrongCount), Clipboard(&noOperations)}) {
        EXPECT_FALSE(data.canPasteSelectionOps(clipboard));
        EXPECT_FALSE(data.pasteSelectionOps(clipboard));
        // A refused paste leaves the target alone: still the initial empty operation plus the
        // sphere.
        EXPECT_EQ(data.current_ops(0).operations.size(), 2u);
    }

    MemoryCleanupData none(0);
    std::vector<SelectionOps> emptyClipboard;
    // The counts agree here, 0 and 0, yet there is no operation to paste, so the answer is still
    // no.
    EXPECT_FALSE(none.canPasteSelectionOps(&emptyClipboard));
    EXPECT_FALSE(none.hasSelectionOps());
}

}  // namespace
}  // namespace Xol
