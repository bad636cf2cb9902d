#pragma once
// An item group of a floor plan's graphics scene: it adds items to the scene and remembers
// them, so that one part of the drawing (a measurement, a contour point set, the layout, a
// picker's dot) can be removed again without touching the rest.
//
// Removing the items (remove_from_scene, or destroying the group) takes them out of the scene
// and deletes them. The scene must outlive the items a group holds; the floor plan clears its
// groups before its scene goes. A group holds its items alone, so it is not copied.

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>

#include <vector>

namespace Xol::FloorPlanGraphicsScene {

class TrackedGraphicsItems
{
public:
    explicit TrackedGraphicsItems(QGraphicsScene* scene) : mp_scene(scene) {}
    TrackedGraphicsItems(const TrackedGraphicsItems&) = delete;
    TrackedGraphicsItems& operator=(const TrackedGraphicsItems&) = delete;
    virtual ~TrackedGraphicsItems();

    // Removes every item from the scene (text items, then shape items, then line items, each
    // list in order), deletes it and empties the lists.
    virtual void remove_from_scene();

    // Each adds the item to the scene and records it in its list; returns the item.
    QGraphicsTextItem* add_text_item(QGraphicsTextItem* item);
    QGraphicsItem* add_shape_item(QGraphicsItem* item);
    QGraphicsItem* add_line_item(QGraphicsItem* item);

    QGraphicsScene* scene() const { return mp_scene; }
    bool empty() const { return m_textItems.empty() && m_shapeItems.empty() && m_lineItems.empty(); }

    std::vector<QGraphicsTextItem*> m_textItems;
    std::vector<QGraphicsItem*> m_shapeItems;
    std::vector<QGraphicsItem*> m_lineItems;

protected:
    QGraphicsScene* mp_scene = nullptr;
};

}  // namespace Xol::FloorPlanGraphicsScene
