#pragma once
// The panels that collect the parameters of the long jobs: the error-mesh panel, height fields,
// dense mesh generation, sketches from a model intersection and sketches or ortho photos from a
// point projection. Each panel is a child widget of the main window that covers the whole
// window with a half-transparent background and shows a titled column of controls in its
// middle. Four of them hand their choices over as one record in signalConfigSelected (or report
// signalCancel); the error-mesh panel exposes its maximum box and its Compute button.
//
// Every length is in metres; the length boxes show it in the current unit. Control values
// persist between showings. GUI thread only.

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace Ui {
class OverlayHeightField;
class OverlayMeshGeneration;
class OverlayModelIntersection;
class OverlayOrthoPhoto;
}  // namespace Ui

namespace Xol {

class LengthSpinBox;

class AppDialogBase : public QWidget
{
    Q_OBJECT
public:
    // A hidden plain child of the parent whose background is the window colour at alpha 128.
    AppDialogBase(const QString& title, QWidget* parent);
    ~AppDialogBase() override;

    QLabel* titleLabel() const { return mp_title; }
    QWidget* backgroundWidget() const { return mp_widgetBackground; }
    // The widget between the two vertical spacers (holding the central column).
    QWidget* contentWidget() const { return mp_content; }
    // The central column: the title, a spacer, then the subclass's controls.
    QVBoxLayout* centralColumn() const { return mp_central; }

public slots:
    // When shown, covers the whole parent.
    virtual void slotParentResized();
    void slotHide();
    // Shows the panel, then slotParentResized().
    void slotShow();

private:
    QWidget* mp_widgetBackground = nullptr;
    QWidget* mp_content = nullptr;
    QVBoxLayout* mp_central = nullptr;
    QLabel* mp_title = nullptr;
};

// Point-to-mesh distances coloured by the "Jet" heat map between minus and plus the maximum.
class DialogErrorMeshComputation : public AppDialogBase
{
    Q_OBJECT
public:
    explicit DialogErrorMeshComputation(QWidget* parent);

    // The largest distance coloured (metres, 0.001 to 1, default 0.1).
    LengthSpinBox* maximumBox() const { return mp_sb_max; }
    double maximumDistance() const;
    QPushButton* computeButton() const { return mp_b_compute; }
    QPushButton* cancelButton() const { return mp_b_cancel; }
    QLabel* colorBarLabel() const { return mp_l_color_bar; }
    QLineEdit* minimumField() const { return mp_le_min; }
    QLabel* zeroLabel() const { return mp_l_zero; }

public slots:
    // Also redraws the colour bar (whether shown or not).
    void slotParentResized() override;

private slots:
    void slotMaxErrorValueChanged(double value);

private:
    QPushButton* mp_b_compute = nullptr;
    QPushButton* mp_b_cancel = nullptr;
    LengthSpinBox* mp_sb_max = nullptr;
    QHBoxLayout* mp_valueRow = nullptr;
    QLabel* mp_l_color_bar = nullptr;
    QLineEdit* mp_le_min = nullptr;
    QLabel* mp_l_zero = nullptr;
    QHBoxLayout* mp_buttonRow = nullptr;
    QSpacerItem* mp_spacerLeft = nullptr;
    QSpacerItem* mp_spacerRight = nullptr;
    QSpacerItem* mp_spacerButtons = nullptr;
};

class DialogHeightField : public AppDialogBase
{
    Q_OBJECT
public:
    struct HeightFieldConfig
    {
        int m_mode = 0;               // 0 Points, 1 Surface, 2 Volume
        int m_tracing_direction = 0;  // 0 Front and Back, 1 Front, 2 Back
        double m_sampling_size = 0.1;
    };

    explicit DialogHeightField(QWidget* parent);
    ~DialogHeightField() override;

    Ui::OverlayHeightField& form() const { return *mp_form; }
    QWidget* formWidget() const { return mp_formWidget; }
    // The record that Ok sends.
    HeightFieldConfig config() const;

signals:
    void signalCancel();
    void signalConfigSelected(const Xol::DialogHeightField::HeightFieldConfig& _config);

private slots:
    void slotCancelClicked();
    void slotOkClicked();
    void slotModeChanged();

private:
    Ui::OverlayHeightField* mp_form = nullptr;
    QWidget* mp_formWidget = nullptr;
};

class DialogMeshGeneration : public AppDialogBase
{
    Q_OBJECT
public:
    struct MeshGenerationConfig
    {
        double m_target_edge_length = 0.005;
    };

    explicit DialogMeshGeneration(QWidget* parent);
    ~DialogMeshGeneration() override;

    Ui::OverlayMeshGeneration& form() const { return *mp_form; }
    QWidget* formWidget() const { return mp_formWidget; }
    // Metres; the box clamps to 0.001 .. 1.
    void setTargetEdgeLength(double metres);
    MeshGenerationConfig config() const;

signals:
    void signalCancel();
    void signalConfigSelected(const Xol::DialogMeshGeneration::MeshGenerationConfig& _config);

private slots:
    void slotCancelClicked();
    void slotOkClicked();

private:
    Ui::OverlayMeshGeneration* mp_form = nullptr;
    QWidget* mp_formWidget = nullptr;
};

class DialogModelIntersection : public AppDialogBase
{
    Q_OBJECT
public:
    struct ModelIntersectionConfig
    {
        int m_project_to = 0;  // 0 base plane, 1 cut plane
    };

    explicit DialogModelIntersection(QWidget* parent);
    ~DialogModelIntersection() override;

    Ui::OverlayModelIntersection& form() const { return *mp_form; }
    QWidget* formWidget() const { return mp_formWidget; }
    ModelIntersectionConfig config() const;

signals:
    void signalCancel();
    void signalConfigSelected(const Xol::DialogModelIntersection::ModelIntersectionConfig& _config);

private slots:
    void slotCancelClicked();
    void slotOkClicked();

private:
    Ui::OverlayModelIntersection* mp_form = nullptr;
    QWidget* mp_formWidget = nullptr;
};

class DialogOrthoPhoto : public AppDialogBase
{
    Q_OBJECT
public:
    struct OrthoConfig
    {
        int m_mode = 0;                // 0 Orthophoto, 1 2D Point Samples, 2 2D Lines
        double m_pixel_size = 0.002;   // edge of one ortho-photo pixel (1 / pixels per metre)
        double m_point_density = 0.005;
        int m_project_to = 0;          // 0 base plane, 1 lower boundary, 2 middle, 3 upper boundary
        int m_coloring = 0;            // 0 True Colors, 1 Intensities
    };

    explicit DialogOrthoPhoto(QWidget* parent);
    ~DialogOrthoPhoto() override;

    Ui::OverlayOrthoPhoto& form() const { return *mp_form; }
    QWidget* formWidget() const { return mp_formWidget; }
    // Stores whether the cloud has intensities and updates the rows.
    void setHasIntensities(bool has);
    bool hasIntensities() const { return m_has_intensities; }
    OrthoConfig config() const;

signals:
    void signalCancel();
    void signalConfigSelected(const Xol::DialogOrthoPhoto::OrthoConfig& _config);

private slots:
    void slotCancelClicked();
    void slotOkClicked();
    void slotModeChanged();

private:
    Ui::OverlayOrthoPhoto* mp_form = nullptr;
    QWidget* mp_formWidget = nullptr;
    bool m_has_intensities = true;
};

}  // namespace Xol

Q_DECLARE_METATYPE(Xol::DialogHeightField::HeightFieldConfig)
Q_DECLARE_METATYPE(Xol::DialogMeshGeneration::MeshGenerationConfig)
Q_DECLARE_METATYPE(Xol::DialogModelIntersection::ModelIntersectionConfig)
Q_DECLARE_METATYPE(Xol::DialogOrthoPhoto::OrthoConfig)
