#pragma once
// The two small panels of the floor-plan generation: the area weight of the floor-plan base
// computation (0 to 100, steps of 25) and the choice among named sets of building guidelines,
// with a button that asks for an import of further sets (the receiver reads the file and hands
// the result to set_guidelines). Shown in the HUD through their HUD elements. GUI thread only.

#include "Data/FloorPlanComputeGuidelines.h"

#include <QWidget>

#include <memory>
#include <string>

class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace Xol {

// The widgets of the form "FloorPlanBaseConfigWidgetUI", by their object names.
struct FloorPlanBaseConfigForm
{
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* mCentralWidget = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* label_2 = nullptr;
    QFrame* line = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* mp_l_window_parts = nullptr;
    QSpinBox* mp_sb_area_weight = nullptr;

    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);
};

class FloorPlanBaseConfigWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FloorPlanBaseConfigWidget(QWidget* parent = nullptr);
    ~FloorPlanBaseConfigWidget() override;

    void area_weight(int& out) const;
    // Emits signalConfigChanged once when the value changes.
    void set_area_weight(int weight);

    const FloorPlanBaseConfigForm& form() const { return *mp_form; }

signals:
    void signalConfigChanged();

private slots:
    void slotConfigChanged();

private:
    std::unique_ptr<FloorPlanBaseConfigForm> mp_form;
};

// The widgets of the form "FloorPlanComputeGuidelinesWidgetUI", by their object names.
struct FloorPlanComputeGuidelinesForm
{
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* mCentralWidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* mp_cb_guideline_name = nullptr;
    QLabel* mp_l_guideline_infotext = nullptr;
    QPushButton* mp_b_guidelines_import = nullptr;

    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);
};

// The class keeps the spelling its callers use; FloorPlanComputeGuidelinesWidget names it too.
class FloorPlanComputeGuidlinesWidget : public QWidget
{
    Q_OBJECT
public:
    // Lists one set "Default", selected, with its description.
    explicit FloorPlanComputeGuidlinesWidget(QWidget* parent = nullptr);
    ~FloorPlanComputeGuidlinesWidget() override;

    // Replaces the sets by those of the encoded text (undecodable text leaves one set
    // "Default"; a stored current index out of range selects 0) and refills the list.
    void set_guidelines(const std::string& text);
    // The encoded sets with the current index.
    std::string guidelines_text() const;
    // A copy of the set selected in the list.
    FloorPlanComputeGuideline current_guideline() const;
    // Refills the list (without reporting the selection) and the description.
    void update_guideline_list();

    const FloorPlanComputeGuidelines& guidelines() const { return m_guidelines; }
    const FloorPlanComputeGuidelinesForm& form() const { return *mp_form; }

signals:
    void signalImportGuidelinesRequested();

private slots:
    void slotUpdateGuidelineDescription();
    void slotImportGuidelinesClicked();

private:
    void show_description(int index);

    std::unique_ptr<FloorPlanComputeGuidelinesForm> mp_form;
    FloorPlanComputeGuidelines m_guidelines;
};

using FloorPlanComputeGuidelinesWidget = FloorPlanComputeGuidlinesWidget;

}  // namespace Xol
