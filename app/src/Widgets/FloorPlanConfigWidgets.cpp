#include "Widgets/FloorPlanConfigWidgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace Xol {

namespace {

void floor_plan_setup_panel(QWidget* panel, const char* name, int width, int height)
{
    if (panel->objectName().isEmpty()) panel->setObjectName(name);
    panel->resize(width, height);
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(panel->sizePolicy().hasHeightForWidth());
    panel->setSizePolicy(policy);
    panel->setMinimumSize(0, 0);
    panel->setMaximumSize(16777215, 16777215);
    panel->setWindowOpacity(0.8);
    panel->setAutoFillBackground(false);
}

QWidget* floor_plan_central_widget(QWidget* panel)
{
    auto* central = new QWidget(panel);
    central->setObjectName("mCentralWidget");
    central->setSizePolicy(panel->sizePolicy());
    central->setLayoutDirection(Qt::LeftToRight);
    return central;
}

QFont floor_plan_monospace_font()
{
    QFont font;
    font.setFamily("Monospace");
    font.setItalic(false);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

}  // namespace

void FloorPlanBaseConfigForm::setupUi(QWidget* panel)
{
    floor_plan_setup_panel(panel, "FloorPlanBaseConfigWidgetUI", 337, 80);
    verticalLayout = new QVBoxLayout(panel);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(1, 1, 1, 1);
    mCentralWidget = floor_plan_central_widget(panel);
    verticalLayout->addWidget(mCentralWidget);
    verticalLayout_2 = new QVBoxLayout(mCentralWidget);
    verticalLayout_2->setObjectName("verticalLayout_2");
    label_2 = new QLabel(mCentralWidget);
    label_2->setObjectName("label_2");
    verticalLayout_2->addWidget(label_2);
    line = new QFrame(mCentralWidget);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout_2->addWidget(line);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName("gridLayout");
    mp_l_window_parts = new QLabel(mCentralWidget);
    mp_l_window_parts->setObjectName("mp_l_window_parts");
    gridLayout->addWidget(mp_l_window_parts, 0, 0);
    mp_sb_area_weight = new QSpinBox(mCentralWidget);
    mp_sb_area_weight->setObjectName("mp_sb_area_weight");
    mp_sb_area_weight->setRange(0, 100);
    mp_sb_area_weight->setSingleStep(25);
    mp_sb_area_weight->setValue(100);
    gridLayout->addWidget(mp_sb_area_weight, 0, 1);
    verticalLayout_2->addLayout(gridLayout);
    retranslateUi(panel);
}

void FloorPlanBaseConfigForm::retranslateUi(QWidget*)
{
    label_2->setText(QCoreApplication::translate("FloorPlanBaseConfigWidgetUI", "Properties"));
    mp_l_window_parts->setText(QCoreApplication::translate("FloorPlanBaseConfigWidgetUI", "Influence"));
}

FloorPlanBaseConfigWidget::FloorPlanBaseConfigWidget(QWidget* parent)
    : QWidget(parent), mp_form(std::make_unique<FloorPlanBaseConfigForm>())
{
    mp_form->setupUi(this);
    connect(mp_form->mp_sb_area_weight, SIGNAL(valueChanged(int)), this, SLOT(slotConfigChanged()));
}

FloorPlanBaseConfigWidget::~FloorPlanBaseConfigWidget() = default;

void FloorPlanBaseConfigWidget::area_weight(int& out) const { out = mp_form->mp_sb_area_weight->value(); }

void FloorPlanBaseConfigWidget::set_area_weight(int weight) { mp_form->mp_sb_area_weight->setValue(weight); }

void FloorPlanBaseConfigWidget::slotConfigChanged() { emit signalConfigChanged(); }

void FloorPlanComputeGuidelinesForm::setupUi(QWidget* panel)
{
    floor_plan_setup_panel(panel, "FloorPlanComputeGuidelinesWidgetUI", 337, 322);
    verticalLayout_2 = new QVBoxLayout(panel);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setContentsMargins(1, 1, 1, 1);
    mCentralWidget = floor_plan_central_widget(panel);
    verticalLayout_2->addWidget(mCentralWidget);
    verticalLayout = new QVBoxLayout(mCentralWidget);
    verticalLayout->setObjectName("verticalLayout");
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    label_2 = new QLabel(mCentralWidget);
    label_2->setObjectName("label_2");
    horizontalLayout->addWidget(label_2);
    mp_cb_guideline_name = new QComboBox(mCentralWidget);
    mp_cb_guideline_name->setObjectName("mp_cb_guideline_name");
    horizontalLayout->addWidget(mp_cb_guideline_name);
    verticalLayout->addLayout(horizontalLayout);
    mp_l_guideline_infotext = new QLabel(mCentralWidget);
    mp_l_guideline_infotext->setObjectName("mp_l_guideline_infotext");
    mp_l_guideline_infotext->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    verticalLayout->addWidget(mp_l_guideline_infotext);
    mp_b_guidelines_import = new QPushButton(mCentralWidget);
    mp_b_guidelines_import->setObjectName("mp_b_guidelines_import");
    verticalLayout->addWidget(mp_b_guidelines_import);
    retranslateUi(panel);
}

void FloorPlanComputeGuidelinesForm::retranslateUi(QWidget*)
{
    label_2->setText(QCoreApplication::translate("FloorPlanComputeGuidelinesWidgetUI", "Compute Guideline"));
    mp_l_guideline_infotext->setText(QString());
    mp_b_guidelines_import->setText(QCoreApplication::translate("FloorPlanComputeGuidelinesWidgetUI", "Import"));
}

FloorPlanComputeGuidlinesWidget::FloorPlanComputeGuidlinesWidget(QWidget* parent)
    : QWidget(parent), mp_form(std::make_unique<FloorPlanComputeGuidelinesForm>())
{
    mp_form->setupUi(this);
    mp_form->mp_l_guideline_infotext->setTextFormat(Qt::RichText);
    mp_form->mp_l_guideline_infotext->setFont(floor_plan_monospace_font());
    connect(mp_form->mp_cb_guideline_name, &QComboBox::currentIndexChanged, this,
            &FloorPlanComputeGuidlinesWidget::slotUpdateGuidelineDescription);
    connect(mp_form->mp_b_guidelines_import, &QPushButton::clicked, this,
            &FloorPlanComputeGuidlinesWidget::slotImportGuidelinesClicked);
    mp_form->mp_b_guidelines_import->setToolTip(
        QString::fromStdString(FloorPlanComputeGuidelines::import_help_text()));
    update_guideline_list();
}

FloorPlanComputeGuidlinesWidget::~FloorPlanComputeGuidlinesWidget() = default;

void FloorPlanComputeGuidlinesWidget::set_guidelines(const std::string& text)
{
    // Undecodable text leaves the default set; the list is valid either way.
    m_guidelines.decode(text);
    update_guideline_list();
}

std::string FloorPlanComputeGuidlinesWidget::guidelines_text() const { return m_guidelines.encode(); }

FloorPlanComputeGuideline FloorPlanComputeGuidlinesWidget::current_guideline() const
{
    const int index = mp_form->mp_cb_guideline_name->currentIndex();
    if (index < 0 || std::size_t(index) >= m_guidelines.count()) return m_guidelines.at(0);
    return m_guidelines.at(std::size_t(index));
}

void FloorPlanComputeGuidlinesWidget::update_guideline_list()
{
    QComboBox* box = mp_form->mp_cb_guideline_name;
    box->blockSignals(true);
    box->clear();
    for (const FloorPlanComputeGuideline& set : m_guidelines.guidelines) box->addItem(QString::fromStdString(set.name));
    int current = int(m_guidelines.current);
    if (current < 0 || std::size_t(current) >= m_guidelines.count()) current = 0;
    box->setCurrentIndex(current);
    box->blockSignals(false);
    m_guidelines.current = std::max(0, box->currentIndex());
    show_description(int(m_guidelines.current));
}

void FloorPlanComputeGuidlinesWidget::slotUpdateGuidelineDescription()
{
    const int index = mp_form->mp_cb_guideline_name->currentIndex();
    if (index < 0) return;
    m_guidelines.current = index;
    show_description(index);
}

void FloorPlanComputeGuidlinesWidget::slotImportGuidelinesClicked() { emit signalImportGuidelinesRequested(); }

void FloorPlanComputeGuidlinesWidget::show_description(int index)
{
    if (index < 0 || std::size_t(index) >= m_guidelines.count()) return;
    QLabel* label = mp_form->mp_l_guideline_infotext;
    label->setText(QString::fromStdString(m_guidelines.at(std::size_t(index)).description()));
    label->adjustSize();
}

}  // namespace Xol
