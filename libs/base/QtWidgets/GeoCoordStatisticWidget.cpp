/*
 * Builds the panel in nested layers: an outer layout without margins fills the widget with one
 * background widget, whose grid holds the report text above the two buttons. The constructor does
 * all the work and leaves the parts in public pointers, while Qt's parent ownership deletes them
 * with the panel.
 */
#include "QtWidgets/GeoCoordStatisticWidget.h"

#include "Utils/ColorPalette.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Xol {

namespace {

// "rgba(r,g,b,alpha)" of the panel grey (fixed colour 3).
QString geoStatisticGrey(int alpha)
{
    const Vec3uc& c = ColorPalette::instance().m_fixedColors[3];
    return QString::asprintf("rgba(%d,%d,%d,%d)", int(c[0]), int(c[1]), int(c[2]), alpha);
}

}  // namespace

GeoCoordStatisticWidget::GeoCoordStatisticWidget(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    mp_backgroundWidget = new QWidget(this);
    outer->addWidget(mp_backgroundWidget);
    // The QWidget selector reaches the child widgets too, which is why the text field gets its own
    // sheet below.
    mp_backgroundWidget->setStyleSheet("QWidget{background-color: " + geoStatisticGrey(128) + ";}");

    mp_t_statistics = new QTextEdit(mp_backgroundWidget);
    mp_t_statistics->setReadOnly(true);
    mp_t_statistics->setObjectName("mp_t_statistics");
    QFont font("Monospace");
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    mp_t_statistics->setFont(font);
    // Unwrapped lines keep the report's columns aligned. Without a vertical scroll bar, the owner
    // has to make the panel tall enough.
    mp_t_statistics->setLineWrapMode(QTextEdit::NoWrap);
    mp_t_statistics->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mp_t_statistics->setContentsMargins(0, 0, 0, 0);

    mp_pb_saveReport = new QPushButton(QCoreApplication::translate("GeoCoordStatisticWidget", "Save Report"),
                                       mp_backgroundWidget);
    mp_pb_close = new QPushButton(QCoreApplication::translate("GeoCoordStatisticWidget", "Close"), mp_backgroundWidget);

    mp_gridLayout = new QGridLayout(mp_backgroundWidget);
    mp_gridLayout->addWidget(mp_t_statistics, 0, 0, 1, 2);
    mp_gridLayout->addWidget(mp_pb_saveReport, 1, 0);
    mp_gridLayout->addWidget(mp_pb_close, 1, 1);

    // Alpha 0 keeps the field from painting a second half-transparent layer over the background.
    mp_t_statistics->setStyleSheet("QTextEdit{background-color: " + geoStatisticGrey(0) + "; border-width: 0px;}");
}

}  // namespace Xol
