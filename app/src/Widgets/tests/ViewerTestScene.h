#pragma once
// A viewer as the main window builds it: the OpenGL widget in a frame, the renderer set, the
// scene objects, the pickers, the scene observer and the 3-D viewer, over a project of its own.

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/RenderObjectFactory.h"
#include "Geometry/GLCamera.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifier.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SceneObserver.h"
#include "OpenGL/GLSLProgram.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "RenderObjects/RenderObjectCollections.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/ViewCubePanel.h"
#include "Widgets/QGLViewerWidget.h"
#include "Utils/tests/TestApp.h"

#include <QTest>
#include <gtest/gtest.h>
#include <QVBoxLayout>

#include <memory>

namespace Xol::Testing {

// Suites that draw through the viewer register the render-object factories once.
class ViewerSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerRenderObjectFactories(); }
    static void TearDownTestSuite() { RenderObjectFactoryTable::instance().clear(); }
};

// Space partition and colour table of a small cloud, as a load gives them before drawing.
inline bool prepareCloudForDrawing(DrawableSplatData& data)
{
    data.points.request_status_bits();
    SpacePartitionParams params;
    params.base_voxel_size = 0.01f;
    params.levels = 3;
    params.cell_size = 2.0f;
    if (!data.points.build_space_partition(params, false)) return false;
    ::testing::internal::CaptureStdout();
    data.update_color_table();
    ::testing::internal::GetCapturedStdout();
    return true;
}

struct ViewerScene
{
    explicit ViewerScene(int width = 320, int height = 240)
    {
        Xol::Testing::widget_app();
        setShaderDirectory(QCoreApplication::applicationDirPath() + "/Shader/");
        objects.mp_appData = &project;
        for (auto& p : pickers) p = std::make_shared<ObjectPrimitiveColorPicking>();
        camera = std::make_unique<CameraController>(observer, pickers, &tool);
        frame.resize(width, height);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        widget = new QGLViewerWidget(&frame);
        layout->addWidget(widget);
        viewer = new AppViewerWidget(observer, &pickers, &renderers, &objects, &tool, widget);
        widget->addViewer(viewer);
        widget->setActiveViewer(0);
    }

    // Shows the frame and waits until the context exists and the first frame is drawn.
    bool show()
    {
        ::testing::internal::CaptureStdout();
        frame.show();
        const bool exposed = QTest::qWaitForWindowExposed(&frame);
        QTest::qWait(50);
        ::testing::internal::GetCapturedStdout();
        // The scene alone: the orientation cube would cover much of the small view.
        viewer->viewCube()->setEnabled(false);
        return exposed && viewer->isInitialized();
    }

    void lookAt(const Vec3d& eye, const Vec3d& target)
    {
        // The exact pose (no levelling) through the external modifier.
        Vec3d dir = (target - eye).normalized();
        Vec3d right = OpenMesh::cross(dir, Vec3d(0.0, 1.0, 0.0));
        if (right.norm() < 1e-9) right = Vec3d(1.0, 0.0, 0.0);
        observer->setCameraModifier(camera->externPointer());
        camera->externModifier().setPose(eye, dir, right.normalized());
        observer->m_camera->set_vertical_fov(45.0f);
        observer->m_camera->set_near(0.1f);
        observer->m_camera->set_far(100.0f);
    }

    // Makes `data` the project's active, shown cloud.
    CloudObject* addCloud()
    {
        auto entry = std::make_unique<CloudObject>("cloud00001");
        auto* cloud = static_cast<CloudObject*>(project.data_objects.add(std::move(entry)));
        project.data_objects.active_cloud = cloud;
        objects.set_show_active_object(1, true);
        return cloud;
    }

    // The active cloud as a copy of the source's positions and normals (and labels when asked),
    // prepared for drawing; null when it cannot be prepared.
    DrawableSplatData* addCloudCopy(const PointData& source, bool withLabels = false)
    {
        DrawableSplatData* data = addCloud()->create_splat_data();
        data->points.request_points();
        data->points.request_normals();
        if (withLabels) data->points.request_labels();
        data->points.resize(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            (*data->points.points())[i] = (*source.points())[i];
            (*data->points.normals())[i] = (*source.normals())[i];
            if (withLabels) (*data->points.labels())[i] = (*source.labels())[i];
        }
        return prepareCloudForDrawing(*data) ? data : nullptr;
    }

    // Shows the frame, uploads the cloud and looks at the target from the eye with splats
    // drawn 0.03 larger. False when the viewer does not come up or the upload fails.
    bool showCloud(DrawableSplatData& data, const Vec3d& eye, const Vec3d& target)
    {
        if (!show()) return false;
        widget->makeCurrent();
        ::testing::internal::CaptureStdout();
        const bool uploaded = data.render_object()->uploadGL(nullptr);
        ::testing::internal::GetCapturedStdout();
        viewer->setViewMode(2);
        viewer->setSplatSizeOffset(0.03f);
        lookAt(eye, target);
        return uploaded;
    }

    // Renders a frame now and returns the widget's image.
    QImage grab()
    {
        ::testing::internal::CaptureStdout();
        QImage image = widget->grabFramebuffer();
        ::testing::internal::GetCapturedStdout();
        return image;
    }

    ~ViewerScene()
    {
        // GPU objects of the project and the scene go while the widget's context is current.
        widget->makeCurrent();
        project.clear();
        objects = AppRenderObjects();
    }

    QApplication* app = Xol::Testing::widget_app();
    QWidget frame;
    AppData project;
    RendererSet renderers = RendererSet::create();
    AppRenderObjects objects;
    ColorPickerSet pickers;
    std::shared_ptr<SceneObserver> observer = std::make_shared<SceneObserver>();
    InteractionBase* tool = nullptr;
    // The main window's camera: orbit navigation attached, flights through its animator.
    std::unique_ptr<CameraController> camera;
    QGLViewerWidget* widget = nullptr;
    AppViewerWidget* viewer = nullptr;
};

}  // namespace Xol::Testing
