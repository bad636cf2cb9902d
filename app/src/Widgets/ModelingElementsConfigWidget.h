#pragma once
// The panel in which the user sets up the door or window that the elements tool places into
// walls: kind, number of walls, fixed depth and width, the attached side or corner and the
// door's opening. One tab for doors, one for windows. The panel keeps no state besides its
// controls; readers take a ModelingElementsConfig record whenever it reports a change.
// GUI thread only.

#include <QWidget>

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace Xol {

class LengthSpinBox;

struct ModelingElementsConfig
{
    int32_t door_type = 0;  // 0 default, 1 sliding, 2 lifting sliding, 3 garage door
    bool attached_front_left = false;
    bool attached_front_right = false;
    bool attached_back_left = false;
    bool attached_back_right = false;
    bool attached_left = false;
    bool attached_right = false;
    bool door_inwards = false;
    bool door_depth_fixed = false;
    double door_depth = 0.0;          // metres
    double door_opening_angle = 0.0;  // degrees
    bool door_width_fixed = false;
    double door_width = 0.0;
    int32_t door_walls = 0;
    int32_t window_type = 0;  // 0 default, 1 dormer
    bool window_depth_fixed = false;
    double window_depth = 0.0;
    bool window_width_fixed = false;
    double window_width = 0.0;
    int32_t window_walls = 0;
    int32_t window_parts = 0;
};

// The widgets of the form "ModelingElementConfigWidgetUI", by their object names.
struct ModelingElementsConfigForm
{
    QVBoxLayout* verticalLayout_4 = nullptr;
    QWidget* mCentralWidget = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QTabWidget* mTabWidget = nullptr;
    QWidget* mTabDoors = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QFrame* mp_doors_line1 = nullptr;
    QGridLayout* gridLayout_4 = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* mp_cb_door_type = nullptr;
    QLabel* label_3 = nullptr;
    QSpinBox* mp_sb_door_walls = nullptr;
    QCheckBox* mp_cb_door_fix_depth = nullptr;
    LengthSpinBox* mp_sb_door_depth = nullptr;
    QCheckBox* mp_cb_door_fix_width = nullptr;
    LengthSpinBox* mp_sb_door_width = nullptr;
    QFrame* mp_doors_line2 = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QGroupBox* mp_g_attached_edges = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QPushButton* mp_pb_back_left = nullptr;
    QPushButton* mp_pb_back_right = nullptr;
    QPushButton* mp_pb_front_left = nullptr;
    QPushButton* mp_pb_front_right = nullptr;
    QGroupBox* mp_g_opening_direction = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QDoubleSpinBox* mp_sb_door_opening_angle = nullptr;
    QCheckBox* mp_cb_door_inwards = nullptr;
    QGroupBox* mp_g_attached_sides = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* mp_pb_left = nullptr;
    QPushButton* mp_pb_right = nullptr;
    QWidget* mTabWindows = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* line_5 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QComboBox* mp_cb_window_type = nullptr;
    QLabel* label_6 = nullptr;
    QSpinBox* mp_sb_window_walls = nullptr;
    QCheckBox* mp_cb_window_fix_depth = nullptr;
    LengthSpinBox* mp_sb_window_depth = nullptr;
    QCheckBox* mp_cb_window_fix_width = nullptr;
    LengthSpinBox* mp_sb_window_width = nullptr;
    QLabel* mp_l_window_parts = nullptr;
    QSpinBox* mp_sb_window_parts = nullptr;

    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);
};

class ModelingElementsConfigWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ModelingElementsConfigWidget(QWidget* parent = nullptr);
    ~ModelingElementsConfigWidget() override;

    // Fills the record from the controls; each length box is enabled exactly when its fix box
    // is checked.
    void read_config(ModelingElementsConfig& config);
    // Makes the tab current; signalTabChanged is emitted also when it already was.
    void setCurrentTab(int index);

    const ModelingElementsConfigForm& form() const { return *mp_form; }

signals:
    void signalConfigChanged();
    void signalTabChanged(int _index);

private slots:
    void slotAttachedButtonToggled(QPushButton* _button);
    void slotConfigChanged();
    void slotTabChanged(int _index);

private:
    // Blocks or unblocks the signals of everything below the central widget (not the panel).
    void blockFormSignals(bool block);
    // Visibility and enabled rules of the door type, walls and window type.
    void updateControls();

    std::unique_ptr<ModelingElementsConfigForm> mp_form;
};

}  // namespace Xol
