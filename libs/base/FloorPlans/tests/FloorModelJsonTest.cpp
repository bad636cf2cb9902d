/*
 * Checks that a FloorModel2D written to JSON reads back as the same model, that records lacking
 * certain keys still load with stated fallbacks, and that bad records are refused without changing
 * the target. Each of the three tests starts from model_json_sample(), turns it into an object
 * with model_json_write() and feeds that object, whole or with altered keys, to a reader. Property
 * maps and whole models are compared in their JSON form, meshes handle by handle. The element and
 * area numbers used in the tests follow from the order of the builder calls in the sample, so a
 * reordered or inserted call shifts them.
 */
#include "FloorPlans/FloorModel2DBuilder.h"
#include "FloorPlans/MeshStreamText.h"
#include "Utils/tests/StreamCapture.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace Xol;

namespace {

// Two rooms side by side, a balcony, a door and a window between them, stairs on layer 1; a
// named guideline, stamp and weight choices, marked element corners and one rectified position
// apart from its point; the model shows the unrectified positions.
std::shared_ptr<FloorModel2D> model_json_sample()
{
    // The calls number the elements: rooms 0 and 1, balcony 2, door 3, window 4, stairs 5. Only
    // the rooms and the balcony become areas, numbered 0 to 2. The tests address both lists by
    // these numbers.
    FloorModel2DBuilder builder;
    const int room = builder.add_room(0, 0, 4, 3);
    builder.add_room(4, 0, 7, 3);
    builder.add_balcony(0, 3, 4, 5);
    builder.add_door(7, 1, 7.2, 2);
    builder.add_window(2, -0.2, 3, 0);
    builder.add_stairs(5, 3, 6, 4);
    auto model = builder.build();

    FloorPlanComputeGuideline guideline;
    guideline.name = "NRW";
    guideline.properties.set_double("MinRoomHeight", 2.3);
    model->set_settings(guideline);

    auto& first = *model->m_areaProperties[0];
    first.m_stamp.set_string("CustomText", "Kitchen");
    first.set_custom_font_size(3.5);
    first.m_properties.set_int("AreaCustomWeight", 60);
    // Refreshes the item list after the weight is set and before its first entry is taken, since
    // report_items()[0] needs a filled list.
    first.update_report_items();
    first.set_report_item_shown(*first.report_items()[0], true);
    model->m_areaProperties[2]->m_properties.set_string("GroundColor", "#00FF00");
    // Element 3 is the door, the fourth call on the builder.
    model->m_architecturalInfos[3].m_properties.set_double("DoorOpeningAngle", 120.0);

    RectifyableMesh& mesh = model->mesh();
    std::vector<int> corners;
    for (auto vh : mesh.vertices()) {
        const Vec3d& p = mesh.point(vh);
        // Exact comparison works because the builder was given these whole numbers. The match is
        // (0,0), (4,0), (4,3) and (0,3), the corners of room 0; the window's corners at x = 2 and
        // x = 3 drop out.
        if ((p[0] == 0 || p[0] == 4) && (p[1] == 0 || p[1] == 3))
            corners.push_back(vh.idx());
    }
    model->set_element_vertex_ids(room, corners);
    // Vertex 1 is the point (4, 0, 0). Its rectified position is moved by (0.02, -0.01) so that
    // the two position sets differ and a reader that shows the wrong one is caught.
    mesh.property(mesh.rectified_handle(), OpenMesh::VertexHandle(1)) = Vec3d(4.02, -0.01, 0);
    model->set_use_rectified_positions(false);
    return model;
}

// Returns what to_json() fills in, so that two models can be compared with one EXPECT_EQ.
// QJsonObject compares by content, so the order in which keys were inserted does not matter.
QJsonObject model_json_write(const FloorModel2D& model)
{
    QJsonObject object;
    model.to_json(object);
    return object;
}

// Does the same for a property map, which lets EXPECT_EQ compare two maps by keys, types and
// values as they would be stored.
QJsonObject model_json_map(const VariantEntryMap& map)
{
    QJsonObject object;
    map.to_json(object);
    return object;
}

// Points, faces and the named persistent properties of two meshes agree.
void model_json_expect_same_mesh(const RectifyableMesh& a, const RectifyableMesh& b)
{
    // The equal counts must hold first, because the loops below use handles taken from mesh a to
    // index mesh b. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(a.n_vertices(), b.n_vertices());
    ASSERT_EQ(a.n_faces(), b.n_faces());
    for (auto vh : a.vertices()) {
        EXPECT_EQ(a.point(vh), b.point(vh)) << vh.idx();
        // Property handles belong to the mesh they were obtained from, so each side is read
        // through its own handle and only the vertex number is shared.
        EXPECT_EQ(a.property(a.rectified_handle(), vh), b.property(b.rectified_handle(), vh)) << vh.idx();
        EXPECT_EQ(a.property(a.unrectified_handle(), vh), b.property(b.unrectified_handle(), vh)) << vh.idx();
    }
    for (auto fh : a.faces()) {
        // The walk starts at each face's first vertex, so the same triangle stored from another
        // starting corner counts as a difference, not just a changed winding.
        auto ia = a.cfv_begin(fh), ib = b.cfv_begin(fh);
        for (; ia.is_valid(); ++ia, ++ib)
            EXPECT_EQ(ia->idx(), ib->idx());
    }
}

}  // namespace

// Goes through the read model part by part so that a failure names the field that was lost, then
// compares the complete written objects, which also covers data that no single check looks at.
TEST(FloorModelJson, BuilderModelSurvivesWriteAndReadFieldByField)
{
    const auto model = model_json_sample();
    const QJsonObject object = model_json_write(*model);
    // The flag is stored as the number 0, not as a JSON boolean. The default of -1 keeps a missing
    // or non-numeric value from passing as 0.
    EXPECT_TRUE(object.value("UseRectifiedPositions").isDouble());
    EXPECT_EQ(object.value("UseRectifiedPositions").toInt(-1), 0);

    FloorModel2D back{PlaneFrame{}};
    testing::internal::CaptureStdout();
    const bool ok = back.from_json(object);
    // The capture is ended before the first ASSERT, since an early return would leave stdout
    // redirected for the tests that follow.
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    EXPECT_NE(printed.find("Restoring floor model...ok\n"), std::string::npos) << printed;

    // Mesh with every persistent property.
    model_json_expect_same_mesh(model->mesh(), back.mesh());
    for (const char* name : {"ArchitecturalInfoId", "ToElementVertexId"}) {
        SCOPED_TRACE(name);
        OpenMesh::FPropHandleT<int> fa, fb;
        OpenMesh::HPropHandleT<int> ha, hb;
        // The two names live on different items, ArchitecturalInfoId on faces and
        // ToElementVertexId on halfedges. A lookup by face handle fails for the second name, which
        // sends it to the halfedge branch.
        if (model->mesh().get_property_handle(fa, name)) {
            ASSERT_TRUE(back.mesh().get_property_handle(fb, name));
            for (auto fh : model->mesh().faces())
                EXPECT_EQ(model->mesh().property(fa, fh), back.mesh().property(fb, fh));
        } else {
            ASSERT_TRUE(model->mesh().get_property_handle(ha, name));
            ASSERT_TRUE(back.mesh().get_property_handle(hb, name));
            int marked = 0;
            for (auto hh : model->mesh().halfedges()) {
                EXPECT_EQ(model->mesh().property(ha, hh), back.mesh().property(hb, hh));
                // A negative value means that the halfedge marks no corner. The sample marks the
                // four corners of room 0, each on one halfedge, so the total is 4 and an empty
                // property cannot pass unnoticed.
                marked += model->mesh().property(ha, hh) >= 0;
            }
            EXPECT_EQ(marked, 4);
        }
    }
    // This property is looked up with LayerId as its value type, so it is handled apart from the
    // int properties in the loop above.
    OpenMesh::FPropHandleT<LayerId> la, lb;
    ASSERT_TRUE(model->mesh().get_property_handle(la, "LayerId"));
    ASSERT_TRUE(back.mesh().get_property_handle(lb, "LayerId"));
    for (auto fh : model->mesh().faces())
        EXPECT_EQ(model->mesh().property(la, fh), back.mesh().property(lb, fh));
    EXPECT_FALSE(back.use_rectified_positions());
    // With the flag off, the point must be the unrectified (4, 0, 0), although the rectified
    // position (4.02, -0.01, 0) was stored beside it.
    EXPECT_EQ(back.mesh().point(OpenMesh::VertexHandle(1)), Vec3d(4, 0, 0));

    // Elements, settings, base plane.
    ASSERT_EQ(back.m_architecturalInfos.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(back.m_architecturalInfos[i].m_elementType, model->m_architecturalInfos[i].m_elementType);
        EXPECT_EQ(model_json_map(back.m_architecturalInfos[i].m_properties),
                  model_json_map(model->m_architecturalInfos[i].m_properties));
    }
    EXPECT_EQ(back.settings().name, "NRW");
    EXPECT_EQ(model_json_map(back.settings().properties), model_json_map(model->settings().properties));
    EXPECT_TRUE(back.base_plane().is_valid());
    EXPECT_EQ(back.base_plane().origin(), model->base_plane().origin());
    EXPECT_EQ(back.base_plane().x_axis(), model->base_plane().x_axis());
    EXPECT_EQ(back.base_plane().y_axis(), model->base_plane().y_axis());
    EXPECT_EQ(back.base_plane().local_bb_max(), model->base_plane().local_bb_max());

    // Areas with their maps, report choices, base meshes and sections.
    ASSERT_EQ(back.m_areaProperties.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& a = *model->m_areaProperties[i];
        const auto& b = *back.m_areaProperties[i];
        EXPECT_EQ(b.type(), a.type());
        EXPECT_EQ(model_json_map(b.m_properties), model_json_map(a.m_properties));
        EXPECT_EQ(model_json_map(b.m_stamp), model_json_map(a.m_stamp));
        ASSERT_EQ(b.report_items().size(), a.report_items().size());
        for (std::size_t k = 0; k < a.report_items().size(); ++k) {
            EXPECT_EQ(b.report_items()[k]->key, a.report_items()[k]->key);
            // Whether an item is shown is asked of the area that owns it, so each side passes its
            // own item object; the keys were matched just before.
            EXPECT_EQ(b.is_report_item_shown(*b.report_items()[k]), a.is_report_item_shown(*a.report_items()[k]));
        }
        EXPECT_EQ(b.m_baseMesh.n_faces(), a.m_baseMesh.n_faces());
        EXPECT_EQ(b.living_area(), a.living_area());
        const auto* ra = dynamic_cast<const FloorRoomProperties*>(&a);
        const auto* rb = dynamic_cast<const FloorRoomProperties*>(&b);
        // Both casts must agree, so a room that came back as another kind of area fails here.
        // Areas without sections then skip the rest of the loop.
        ASSERT_EQ(ra == nullptr, rb == nullptr);
        if (!ra)
            continue;
        ASSERT_EQ(rb->m_sections.size(), 4u);
        for (std::size_t s = 0; s < 4; ++s) {
            const AreaSection& sa = ra->m_sections[s];
            const AreaSection& sb = rb->m_sections[s];
            EXPECT_EQ(sb.height, sa.height);
            EXPECT_EQ(sb.area, sa.area);
            EXPECT_EQ(sb.sectionPlane.origin(), sa.sectionPlane.origin());
            model_json_expect_same_mesh(sa.projectedMesh, sb.projectedMesh);
            for (auto hh : sa.areaMesh.halfedges())
                EXPECT_EQ(sb.areaMesh.property(sb.boundaryInfo, hh), sa.areaMesh.property(sa.boundaryInfo, hh));
        }
    }
    EXPECT_EQ(back.m_areaProperties[0]->custom_text(), "Kitchen");
    EXPECT_EQ(back.m_areaProperties[0]->custom_area_weight(), 60);
    EXPECT_EQ(back.m_areaProperties[2]->ground_color(), "#00FF00");

    // Writing the read model gives the same object.
    EXPECT_EQ(model_json_write(back), object);
}

// Reads several variants into the same model one after the other. The order matters, because some
// checks rely on what the previous read left behind.
TEST(FloorModelJson, FlagAreasAndOlderRecordsReadAsStated)
{
    const auto model = model_json_sample();
    const QJsonObject good = model_json_write(*model);

    // No flag: rectified positions in use; a JSON boolean reads as 0.
    QJsonObject object = good;
    object.remove("UseRectifiedPositions");
    // Shared by the reads below: the areas that stay when "AreaProperties" is missing are the
    // three from the reads before it, and the guideline that becomes empty was "NRW" until then.
    FloorModel2D back{PlaneFrame{}};
    ASSERT_TRUE(back.from_json(object));
    EXPECT_TRUE(back.use_rectified_positions());
    EXPECT_EQ(back.mesh().point(OpenMesh::VertexHandle(1)), Vec3d(4.02, -0.01, 0));
    // The previous read left the flag on, so a result of false shows that the boolean was really
    // read as 0 and not ignored.
    object.insert("UseRectifiedPositions", true);
    ASSERT_TRUE(back.from_json(object));
    EXPECT_FALSE(back.use_rectified_positions());

    // Without "AreaProperties" the areas stay; "Settings" absent gives the empty guideline.
    object = good;
    object.remove("AreaProperties");
    object.remove("Settings");
    ASSERT_TRUE(back.from_json(object));
    EXPECT_EQ(back.m_areaProperties.size(), 3u);
    EXPECT_EQ(back.settings().name, "");

    // An area of an unknown kind is skipped.
    object = good;
    QJsonArray areas = object.value("AreaProperties").toArray();
    QJsonObject unknown = areas.at(2).toObject();
    // The record is a valid balcony apart from its kind, so only the number 7 can be the reason
    // for leaving it out. Four records go in and three areas come out, without the read failing.
    unknown.insert("Type", 7);
    areas.append(unknown);
    object.insert("AreaProperties", areas);
    ASSERT_TRUE(back.from_json(object));
    EXPECT_EQ(back.m_areaProperties.size(), 3u);

    // Older area records: label values at the top level, sections without heights.
    object = good;
    areas = object.value("AreaProperties").toArray();
    QJsonObject room = areas.at(0).toObject();
    QJsonObject properties = room.value("Properties").toObject();
    // The three label values are taken out of "Properties" and put at the top level of the area
    // record, so the reader can find them only there.
    properties.remove("BaseArea");
    properties.remove("LabelHash");
    properties.remove("LabelAnchor");
    room.insert("Properties", properties);
    // Differs from the 12 that a 4 by 3 room measures, so a recomputed area would not pass for the
    // stored one.
    room.insert("BaseArea", 11.5);
    room.insert("LabelHash", "old-label");
    room.insert("LabelAnchor", QJsonArray{1.25, 2.5});
    QJsonArray sections = room.value("Sections").toArray();
    // Leaves three sections, since a missing height can be filled in from the section's position
    // only for the first three: 1.0, 2.0 and 2.2. A fourth one without height makes the read fail,
    // as the bad input test shows.
    sections.removeLast();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // at() returns a copy, so the shortened section has to be put back with replace().
        QJsonObject section = sections.at(i).toObject();
        section.remove("Height");
        sections.replace(i, section);
    }
    room.insert("Sections", sections);
    areas.replace(0, room);
    object.insert("AreaProperties", areas);
    ASSERT_TRUE(back.from_json(object));
    const auto* read = dynamic_cast<const FloorRoomProperties*>(back.m_areaProperties[0].get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->base_area(), 11.5);
    EXPECT_EQ(read->label_hash(), "old-label");
    // Starts at zero, so the values checked below can come only from the stored pair.
    double anchor[2] = {0, 0};
    EXPECT_TRUE(read->m_properties.get_fixed_array("LabelAnchor", anchor, 2));
    EXPECT_EQ(anchor[0], 1.25);
    EXPECT_EQ(anchor[1], 2.5);
    ASSERT_EQ(read->m_sections.size(), 3u);
    EXPECT_EQ(read->m_sections[0].height, 1.0);
    EXPECT_EQ(read->m_sections[1].height, 2.0);
    EXPECT_EQ(read->m_sections[2].height, 2.2);
    // The writer keeps them inside "Properties" only.
    const QJsonObject rewritten = model_json_write(back).value("AreaProperties").toArray().at(0).toObject();
    EXPECT_FALSE(rewritten.contains("BaseArea"));
    EXPECT_TRUE(rewritten.value("Properties").toObject().contains("BaseArea"));
}

// Alters one key of a good record per case and expects three things: the read fails, the reason
// names the damaged part, and the target still writes the same object as before.
TEST(FloorModelJson, BadInputFailsAndKeepsTheModel)
{
    const auto model = model_json_sample();
    const QJsonObject good = model_json_write(*model);

    // Mesh data of the sample with one stored index broken.
    const auto broken_mesh = [&](const std::function<void(RectifyableMesh&)>& damage) {
        // Works on a copy, so the damage of one case does not reach the sample or the other cases.
        FloorModel2D copy = *model;
        damage(copy.mesh());
        QJsonObject record;
        // The qualified call runs the base class writer alone, which is enough to obtain the mesh
        // entry. The case then puts this entry into an otherwise good record.
        copy.FPSubModel::to_json(record);
        return record.value("MeshData");
    };
    // Returns the complete area list with one record changed, because a case replaces a whole
    // top-level key. The list in the good record stays as it is.
    const auto area = [&](int index, const std::function<void(QJsonObject&)>& change) {
        QJsonArray areas = good.value("AreaProperties").toArray();
        QJsonObject record = areas.at(index).toObject();
        change(record);
        areas.replace(index, record);
        return QJsonValue(areas);
    };
    // The decoded mesh bytes. One case cuts them to two thirds and encodes them again, which gives
    // correct base64 around an incomplete mesh and so gets past the base64 check to the mesh
    // reader.
    const QByteArray stream = QByteArray::fromBase64(good.value("MeshData").toString().toLatin1());

    struct Case
    {
        const char* name;
        const char* key;  // removed when value is undefined, else replaced
        QJsonValue value;
        const char* message;  // part of the reason
    };
    // Indices are chosen just past the end where possible: the six elements are 0 to 5, so a face
    // naming element 6 must fail, and the three areas are 0 to 2, so area 3 must fail. The
    // parallel axes are both (1, 0, 0) and span no plane.
    const Case cases[] = {
        {"no base plane", "BasePlane", QJsonValue(QJsonValue::Undefined), "BasePlane"},
        {"base plane of parallel axes", "BasePlane",
         QJsonObject{{"Origin", QJsonArray{0, 0, 0}}, {"xAxis", QJsonArray{1, 0, 0}}, {"yAxis", QJsonArray{1, 0, 0}},
                     {"LocalBBMin", QJsonArray{0, 0}}, {"LocalBBMax", QJsonArray{1, 1}}},
         "BasePlane"},
        {"no mesh", "MeshData", QJsonValue(QJsonValue::Undefined), "MeshData"},
        {"corrupt base64", "MeshData", "%%%not base64%%%", "base64"},
        {"corrupt mesh bytes", "MeshData", QString::fromLatin1(stream.left(stream.size() * 2 / 3).toBase64()), "mesh"},
        {"settings of a bad property", "Settings",
         QJsonObject{{"Name", "X"}, {"Properties", QJsonObject{{"A", QJsonObject{{"type", "complex"}, {"value", 1}}}}}},
         "Settings"},
        {"element of a bad property", "ArchitecturalInfos",
         QJsonArray{QJsonObject{{"Type", 2}, {"Properties", QJsonObject{{"A", 3}}}}}, "element record 0"},
        {"area without type", "AreaProperties", area(1, [](QJsonObject& r) { r.remove("Type"); }), "Type"},
        {"label anchor of three numbers", "AreaProperties",
         area(2, [](QJsonObject& r) { r.insert("LabelAnchor", QJsonArray{1, 2, 3}); }), "LabelAnchor"},
        {"label hash emptied", "AreaProperties", area(2, [](QJsonObject& r) { r.insert("LabelHash", ""); }),
         "LabelHash"},
        {"area without base mesh", "AreaProperties", area(2, [](QJsonObject& r) { r.remove("BaseMeshData"); }),
         "BaseMeshData"},
        {"area of a damaged base mesh", "AreaProperties",
         area(2, [](QJsonObject& r) { r.insert("BaseMeshData", "AAAA"); }), "BaseMeshData"},
        {"room without sections", "AreaProperties", area(0, [](QJsonObject& r) { r.remove("Sections"); }),
         "Sections"},
        {"fourth section without height", "AreaProperties", area(0,
                                                                 [](QJsonObject& r) {
                                                                     QJsonArray s = r.value("Sections").toArray();
                                                                     QJsonObject fourth = s.at(3).toObject();
                                                                     fourth.remove("Height");
                                                                     s.replace(3, fourth);
                                                                     r.insert("Sections", s);
                                                                 }),
         "section 3"},
        {"damaged section", "AreaProperties", area(1,
                                                   [](QJsonObject& r) {
                                                       QJsonArray s = r.value("Sections").toArray();
                                                       // The section keeps nothing but an area, so its
                                                       // meshes and plane are missing.
                                                       s.replace(1, QJsonObject{{"Area", 1}});
                                                       r.insert("Sections", s);
                                                   }),
         "section 1"},
        {"face of a missing element", "MeshData", broken_mesh([](RectifyableMesh& m) {
             OpenMesh::FPropHandleT<int> h;
             m.get_property_handle(h, "ArchitecturalInfoId");
             m.property(h, OpenMesh::FaceHandle(3)) = 6;
         }),
         "element 6"},
        {"corner number past the mesh", "MeshData", broken_mesh([](RectifyableMesh& m) {
             OpenMesh::HPropHandleT<int> h;
             m.get_property_handle(h, "ToElementVertexId");
             m.property(h, OpenMesh::HalfedgeHandle(5)) = 100000;
         }),
         "corner 100000"},
        {"element of a missing area", "ArchitecturalInfos",
         [&] {
             QJsonArray elements = good.value("ArchitecturalInfos").toArray();
             // Element 4 is the window. Its AreaId is written in the stored form of a property, a
             // type name with the value as a string, so that the property itself parses and only
             // the area number is wrong.
             QJsonObject element = elements.at(4).toObject();
             QJsonObject properties = element.value("Properties").toObject();
             properties.insert("AreaId", QJsonObject{{"type", "int"}, {"value", "3"}});
             element.insert("Properties", properties);
             elements.replace(4, element);
             return QJsonValue(elements);
         }(),
         "area 3"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject object = good;
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        // A fresh sample for each case. It writes the same object as the good record, which is
        // what makes the comparison at the end of the loop show an unchanged target.
        FloorModel2D target = *model_json_sample();
        QString why;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = target.read_json(object, &why);
        // Both captures are ended right after the read, so that no failing check runs while the
        // streams are redirected.
        const std::string printed = testing::internal::GetCapturedStdout();
        const std::string errors = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_FALSE(ok);
        EXPECT_TRUE(why.contains(QLatin1String(c.message))) << why.toStdString();
        EXPECT_EQ(printed.find("ok"), std::string::npos);
        // Only this case reaches the fallback for missing heights with an index it has no value
        // for, and that must also show up in the log.
        if (std::string(c.name) == "fourth section without height")
            EXPECT_NE(errors.find("Unhandled case: i == 3\n"), std::string::npos) << errors;
        // Nothing half-read is kept.
        EXPECT_EQ(model_json_write(target), good);
    }
}
