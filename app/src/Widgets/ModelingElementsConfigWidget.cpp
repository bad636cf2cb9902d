#include "Widgets/ModelingElementsConfigWidget.h"

#include "Widgets/LengthSpinBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Xol {

namespace {

template <class W>
W* named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

QFrame* sunken_line(QWidget* parent, const char* name)
{
    auto* line = named<QFrame>(parent, name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton* attached_button(QWidget* parent, const char* name)
{
    auto* button = named<QPushButton>(parent, name);
    button->setCheckable(true);
    return button;
}

void setup_length(LengthSpinBox* box, double value)
{
    box->setDecimals(2);
    box->setMinimum(0.05);
    box->setMaximum(100.0);
    box->setSingleStep(0.05);
    box->setValue(value);
}

QString tr_form(const char* text) { return QCoreApplication::translate("ModelingElementConfigWidgetUI", text); }

}  // namespace

void ModelingElementsConfigForm::setupUi(QWidget* panel)
{
    if (panel->objectName().isEmpty()) panel->setObjectName("ModelingElementConfigWidgetUI");
    panel->resize(324, 597);
    panel->setSizePolicy(QSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    panel->setWindowOpacity(0.8);
    panel->setAutoFillBackground(false);
    verticalLayout_4 = new QVBoxLayout(panel);
    verticalLayout_4->setObjectName("verticalLayout_4");
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(1, 1, 1, 1);
    mCentralWidget = named<QWidget>(panel, "mCentralWidget");
    verticalLayout_4->addWidget(mCentralWidget);
    verticalLayout_2 = new QVBoxLayout(mCentralWidget);
    verticalLayout_2->setObjectName("verticalLayout_2");
    mTabWidget = named<QTabWidget>(mCentralWidget, "mTabWidget");
    verticalLayout_2->addWidget(mTabWidget);

    // Doors.
    mTabDoors = named<QWidget>(nullptr, "mTabDoors");
    verticalLayout_5 = new QVBoxLayout(mTabDoors);
    verticalLayout_5->setObjectName("verticalLayout_5");
    mp_doors_line1 = sunken_line(mTabDoors, "mp_doors_line1");
    verticalLayout_5->addWidget(mp_doors_line1);
    gridLayout_4 = new QGridLayout();
    gridLayout_4->setObjectName("gridLayout_4");
    label_2 = named<QLabel>(mTabDoors, "label_2");
    gridLayout_4->addWidget(label_2, 0, 0);
    mp_cb_door_type = named<QComboBox>(mTabDoors, "mp_cb_door_type");
    for (int i = 0; i < 4; ++i) mp_cb_door_type->addItem(QString());
    gridLayout_4->addWidget(mp_cb_door_type, 0, 1);
    label_3 = named<QLabel>(mTabDoors, "label_3");
    gridLayout_4->addWidget(label_3, 1, 0);
    mp_sb_door_walls = named<QSpinBox>(mTabDoors, "mp_sb_door_walls");
    mp_sb_door_walls->setRange(1, 2);
    mp_sb_door_walls->setValue(2);
    gridLayout_4->addWidget(mp_sb_door_walls, 1, 1);
    mp_cb_door_fix_depth = named<QCheckBox>(mTabDoors, "mp_cb_door_fix_depth");
    gridLayout_4->addWidget(mp_cb_door_fix_depth, 2, 0);
    mp_sb_door_depth = named<LengthSpinBox>(mTabDoors, "mp_sb_door_depth");
    gridLayout_4->addWidget(mp_sb_door_depth, 2, 1);
    mp_cb_door_fix_width = named<QCheckBox>(mTabDoors, "mp_cb_door_fix_width");
    gridLayout_4->addWidget(mp_cb_door_fix_width, 3, 0);
    mp_sb_door_width = named<LengthSpinBox>(mTabDoors, "mp_sb_door_width");
    gridLayout_4->addWidget(mp_sb_door_width, 3, 1);
    verticalLayout_5->addLayout(gridLayout_4);
    mp_doors_line2 = sunken_line(mTabDoors, "mp_doors_line2");
    verticalLayout_5->addWidget(mp_doors_line2);

    gridLayout_3 = new QGridLayout();
    gridLayout_3->setObjectName("gridLayout_3");
    gridLayout_3->setVerticalSpacing(0);
    mp_g_attached_edges = named<QGroupBox>(mTabDoors, "mp_g_attached_edges");
    gridLayout_2 = new QGridLayout(mp_g_attached_edges);
    gridLayout_2->setObjectName("gridLayout_2");
    mp_pb_back_left = attached_button(mp_g_attached_edges, "mp_pb_back_left");
    gridLayout_2->addWidget(mp_pb_back_left, 0, 0);
    mp_pb_back_right = attached_button(mp_g_attached_edges, "mp_pb_back_right");
    gridLayout_2->addWidget(mp_pb_back_right, 0, 1);
    mp_pb_front_left = attached_button(mp_g_attached_edges, "mp_pb_front_left");
    gridLayout_2->addWidget(mp_pb_front_left, 1, 0);
    mp_pb_front_right = attached_button(mp_g_attached_edges, "mp_pb_front_right");
    gridLayout_2->addWidget(mp_pb_front_right, 1, 1);
    gridLayout_3->addWidget(mp_g_attached_edges, 0, 0);

    mp_g_opening_direction = named<QGroupBox>(mTabDoors, "mp_g_opening_direction");
    verticalLayout_3 = new QVBoxLayout(mp_g_opening_direction);
    verticalLayout_3->setObjectName("verticalLayout_3");
    mp_sb_door_opening_angle = named<QDoubleSpinBox>(mp_g_opening_direction, "mp_sb_door_opening_angle");
    mp_sb_door_opening_angle->setDecimals(0);
    mp_sb_door_opening_angle->setRange(15.0, 90.0);
    mp_sb_door_opening_angle->setSingleStep(15.0);
    mp_sb_door_opening_angle->setValue(90.0);
    verticalLayout_3->addWidget(mp_sb_door_opening_angle);
    mp_cb_door_inwards = named<QCheckBox>(mp_g_opening_direction, "mp_cb_door_inwards");
    verticalLayout_3->addWidget(mp_cb_door_inwards);
    verticalLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout_3->addWidget(mp_g_opening_direction, 0, 1, 2, 1);

    mp_g_attached_sides = named<QGroupBox>(mTabDoors, "mp_g_attached_sides");
    horizontalLayout = new QHBoxLayout(mp_g_attached_sides);
    horizontalLayout->setObjectName("horizontalLayout");
    mp_pb_left = attached_button(mp_g_attached_sides, "mp_pb_left");
    horizontalLayout->addWidget(mp_pb_left);
    mp_pb_right = attached_button(mp_g_attached_sides, "mp_pb_right");
    horizontalLayout->addWidget(mp_pb_right);
    gridLayout_3->addWidget(mp_g_attached_sides, 1, 0);
    verticalLayout_5->addLayout(gridLayout_3);
    verticalLayout_5->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    mTabWidget->addTab(mTabDoors, QString());

    // Windows.
    mTabWindows = named<QWidget>(nullptr, "mTabWindows");
    verticalLayout = new QVBoxLayout(mTabWindows);
    verticalLayout->setObjectName("verticalLayout");
    line_5 = sunken_line(mTabWindows, "line_5");
    verticalLayout->addWidget(line_5);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName("gridLayout");
    label = named<QLabel>(mTabWindows, "label");
    gridLayout->addWidget(label, 0, 0);
    mp_cb_window_type = named<QComboBox>(mTabWindows, "mp_cb_window_type");
    for (int i = 0; i < 2; ++i) mp_cb_window_type->addItem(QString());
    gridLayout->addWidget(mp_cb_window_type, 0, 1);
    label_6 = named<QLabel>(mTabWindows, "label_6");
    gridLayout->addWidget(label_6, 1, 0);
    mp_sb_window_walls = named<QSpinBox>(mTabWindows, "mp_sb_window_walls");
    mp_sb_window_walls->setRange(1, 2);
    mp_sb_window_walls->setValue(1);
    gridLayout->addWidget(mp_sb_window_walls, 1, 1);
    mp_cb_window_fix_depth = named<QCheckBox>(mTabWindows, "mp_cb_window_fix_depth");
    gridLayout->addWidget(mp_cb_window_fix_depth, 2, 0);
    mp_sb_window_depth = named<LengthSpinBox>(mTabWindows, "mp_sb_window_depth");
    gridLayout->addWidget(mp_sb_window_depth, 2, 1);
    mp_cb_window_fix_width = named<QCheckBox>(mTabWindows, "mp_cb_window_fix_width");
    gridLayout->addWidget(mp_cb_window_fix_width, 3, 0);
    mp_sb_window_width = named<LengthSpinBox>(mTabWindows, "mp_sb_window_width");
    gridLayout->addWidget(mp_sb_window_width, 3, 1);
    mp_l_window_parts = named<QLabel>(mTabWindows, "mp_l_window_parts");
    gridLayout->addWidget(mp_l_window_parts, 4, 0);
    mp_sb_window_parts = named<QSpinBox>(mTabWindows, "mp_sb_window_parts");
    mp_sb_window_parts->setMinimum(1);
    mp_sb_window_parts->setValue(1);
    gridLayout->addWidget(mp_sb_window_parts, 4, 1);
    verticalLayout->addLayout(gridLayout);
    verticalLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    mTabWidget->addTab(mTabWindows, QString());

    retranslateUi(panel);
    mTabWidget->setCurrentIndex(0);
}

void ModelingElementsConfigForm::retranslateUi(QWidget*)
{
    mTabWidget->setTabText(0, tr_form("Doors"));
    mTabWidget->setTabText(1, tr_form("Windows"));
    label_2->setText(tr_form("Type"));
    const char* doorTypes[] = {"Default", "Sliding door", "Lifting sliding door", "Garage door"};
    for (int i = 0; i < 4; ++i) mp_cb_door_type->setItemText(i, tr_form(doorTypes[i]));
    label_3->setText(tr_form("Walls"));
    mp_cb_door_fix_depth->setText(tr_form("Fix Depth"));
    mp_cb_door_fix_width->setText(tr_form("Fix Width"));
    mp_g_attached_edges->setTitle(tr_form("Attached"));
    mp_g_opening_direction->setTitle(tr_form("Opening"));
    mp_sb_door_opening_angle->setPrefix(tr_form("Angle: "));
    mp_sb_door_opening_angle->setSuffix(tr_form("\u00b0"));
    mp_cb_door_inwards->setText(tr_form("Inwards"));
    mp_g_attached_sides->setTitle(tr_form("Attached"));
    label->setText(tr_form("Type"));
    mp_cb_window_type->setItemText(0, tr_form("Default"));
    mp_cb_window_type->setItemText(1, tr_form("Dormer"));
    label_6->setText(tr_form("Walls"));
    mp_cb_window_fix_depth->setText(tr_form("Fix Depth"));
    mp_cb_window_fix_width->setText(tr_form("Fix Width"));
    mp_l_window_parts->setText(tr_form("Parts"));
    const QString tip = tr_form("Hold down Ctrl to place the element at multiple sides");
    for (QPushButton* b : {mp_pb_back_left, mp_pb_back_right, mp_pb_front_left, mp_pb_front_right, mp_pb_left, mp_pb_right})
        b->setToolTip(tip);
}

ModelingElementsConfigWidget::ModelingElementsConfigWidget(QWidget* parent)
    : QWidget(parent), mp_form(std::make_unique<ModelingElementsConfigForm>())
{
    ModelingElementsConfigForm& ui = *mp_form;
    ui.setupUi(this);
    ui.mTabWidget->setCurrentIndex(0);
    ui.mp_pb_front_left->setChecked(true);
    ui.mp_pb_left->setChecked(true);
    const std::pair<QPushButton*, const char*> icons[] = {
        {ui.mp_pb_back_left, ":IconAttachedBackLeft"},   {ui.mp_pb_back_right, ":IconAttachedBackRight"},
        {ui.mp_pb_front_left, ":IconAttachedFrontLeft"}, {ui.mp_pb_front_right, ":IconAttachedFrontRight"},
        {ui.mp_pb_left, ":IconAttachedLeft"},            {ui.mp_pb_right, ":IconAttachedRight"}};
    for (const auto& [button, icon] : icons) {
        button->setIcon(QIcon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(36, 36));
        connect(button, &QPushButton::toggled, this, [this, b = button] { slotAttachedButtonToggled(b); });
    }
    setup_length(ui.mp_sb_door_depth, 0.15);
    setup_length(ui.mp_sb_door_width, 0.8);
    setup_length(ui.mp_sb_window_depth, 0.15);
    setup_length(ui.mp_sb_window_width, 0.5);

    connect(ui.mp_cb_door_type, &QComboBox::currentIndexChanged, this, &ModelingElementsConfigWidget::slotConfigChanged);
    connect(ui.mp_cb_window_type, &QComboBox::currentIndexChanged, this, &ModelingElementsConfigWidget::slotConfigChanged);
    for (QCheckBox* box : {ui.mp_cb_door_inwards, ui.mp_cb_door_fix_depth, ui.mp_cb_door_fix_width,
                           ui.mp_cb_window_fix_depth, ui.mp_cb_window_fix_width})
        connect(box, &QCheckBox::stateChanged, this, &ModelingElementsConfigWidget::slotConfigChanged);
    for (QSpinBox* box : {ui.mp_sb_door_walls, ui.mp_sb_window_walls, ui.mp_sb_window_parts})
        connect(box, &QSpinBox::valueChanged, this, &ModelingElementsConfigWidget::slotConfigChanged);
    connect(ui.mp_sb_door_opening_angle, &QDoubleSpinBox::valueChanged, this,
            &ModelingElementsConfigWidget::slotConfigChanged);
    for (LengthSpinBox* box : {ui.mp_sb_door_depth, ui.mp_sb_door_width, ui.mp_sb_window_depth, ui.mp_sb_window_width})
        connect(box, &LengthSpinBox::valueChanged, this, &ModelingElementsConfigWidget::slotConfigChanged);
    connect(ui.mTabWidget, &QTabWidget::currentChanged, this, &ModelingElementsConfigWidget::slotTabChanged);
    updateControls();
}

ModelingElementsConfigWidget::~ModelingElementsConfigWidget() = default;

void ModelingElementsConfigWidget::read_config(ModelingElementsConfig& c)
{
    const ModelingElementsConfigForm& ui = *mp_form;
    c.door_type = ui.mp_cb_door_type->currentIndex();
    c.attached_front_left = ui.mp_pb_front_left->isChecked();
    c.attached_front_right = ui.mp_pb_front_right->isChecked();
    c.attached_back_left = ui.mp_pb_back_left->isChecked();
    c.attached_back_right = ui.mp_pb_back_right->isChecked();
    c.attached_left = ui.mp_pb_left->isChecked();
    c.attached_right = ui.mp_pb_right->isChecked();
    c.door_inwards = ui.mp_cb_door_inwards->isChecked();
    c.door_depth_fixed = ui.mp_cb_door_fix_depth->isChecked();
    c.door_depth = ui.mp_sb_door_depth->value();
    c.door_opening_angle = ui.mp_sb_door_opening_angle->value();
    c.door_width_fixed = ui.mp_cb_door_fix_width->isChecked();
    c.door_width = ui.mp_sb_door_width->value();
    c.door_walls = ui.mp_sb_door_walls->value();
    c.window_type = ui.mp_cb_window_type->currentIndex();
    c.window_depth_fixed = ui.mp_cb_window_fix_depth->isChecked();
    c.window_depth = ui.mp_sb_window_depth->value();
    c.window_width_fixed = ui.mp_cb_window_fix_width->isChecked();
    c.window_width = ui.mp_sb_window_width->value();
    c.window_walls = ui.mp_sb_window_walls->value();
    c.window_parts = ui.mp_sb_window_parts->value();
    ui.mp_sb_door_depth->setEnabled(c.door_depth_fixed);
    ui.mp_sb_door_width->setEnabled(c.door_width_fixed);
    ui.mp_sb_window_depth->setEnabled(c.window_depth_fixed);
    ui.mp_sb_window_width->setEnabled(c.window_width_fixed);
}

void ModelingElementsConfigWidget::setCurrentTab(int index)
{
    if (mp_form->mTabWidget->currentIndex() == index) {
        emit signalTabChanged(index);
        return;
    }
    mp_form->mTabWidget->setCurrentIndex(index);
}

void ModelingElementsConfigWidget::blockFormSignals(bool block)
{
    mp_form->mCentralWidget->blockSignals(block);
    for (QObject* object : mp_form->mCentralWidget->findChildren<QObject*>()) object->blockSignals(block);
}

void ModelingElementsConfigWidget::updateControls()
{
    ModelingElementsConfigForm& ui = *mp_form;
    blockFormSignals(true);
    const int doorType = ui.mp_cb_door_type->currentIndex();
    const bool corners = doorType == 0;
    const bool sides = doorType == 1 || doorType == 2;
    ui.mp_doors_line2->setVisible(corners || sides);
    ui.mp_g_opening_direction->setVisible(corners);
    ui.mp_g_attached_edges->setVisible(corners);
    for (QPushButton* b : {ui.mp_pb_back_left, ui.mp_pb_back_right, ui.mp_pb_front_left, ui.mp_pb_front_right})
        b->setVisible(corners);
    ui.mp_g_attached_sides->setVisible(sides);

    if (ui.mp_sb_door_walls->value() != 1) {
        ui.mp_cb_door_fix_depth->setChecked(false);
        ui.mp_cb_door_fix_depth->setEnabled(false);
    } else {
        ui.mp_cb_door_fix_depth->setEnabled(true);
    }
    if (ui.mp_cb_window_type->currentIndex() == 1) {
        ui.mp_sb_window_walls->setMaximum(1);
        ui.mp_sb_window_walls->setEnabled(false);
    } else {
        ui.mp_sb_window_walls->setEnabled(true);
        ui.mp_sb_window_walls->setMaximum(2);
    }
    if (ui.mp_sb_window_walls->value() != 1) {
        ui.mp_cb_window_fix_depth->setChecked(false);
        ui.mp_cb_window_fix_depth->setEnabled(false);
    } else {
        ui.mp_cb_window_fix_depth->setEnabled(true);
    }
    blockFormSignals(false);
}

void ModelingElementsConfigWidget::slotAttachedButtonToggled(QPushButton* _button)
{
    ModelingElementsConfigForm& ui = *mp_form;
    blockFormSignals(true);
    const bool checked = _button->isChecked();
    if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        const int doorType = ui.mp_cb_door_type->currentIndex();
        if (doorType == 0) {
            for (QPushButton* b : {ui.mp_pb_back_left, ui.mp_pb_back_right, ui.mp_pb_front_left, ui.mp_pb_front_right})
                b->setChecked(false);
        } else if (doorType == 1 || doorType == 2) {
            for (QPushButton* b : {ui.mp_pb_left, ui.mp_pb_right}) b->setChecked(false);
        }
        _button->setChecked(checked);
    }
    blockFormSignals(false);
    updateControls();
    emit signalConfigChanged();
}

void ModelingElementsConfigWidget::slotConfigChanged()
{
    updateControls();
    emit signalConfigChanged();
}

void ModelingElementsConfigWidget::slotTabChanged(int _index) { emit signalTabChanged(_index); }

}  // namespace Xol
