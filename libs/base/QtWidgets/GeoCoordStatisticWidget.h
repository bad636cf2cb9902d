#pragma once
// The panel that shows the report of one georeferenced target in a fixed-pitch font on a
// half-transparent dark background, with a "Save Report" and a "Close" button. Its owner fills
// the text, places the panel and reacts to the buttons; the panel has no signals of its own.

#include <QWidget>

class QGridLayout;
class QPushButton;
class QTextEdit;

namespace Xol {

class GeoCoordStatisticWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GeoCoordStatisticWidget(QWidget* parent);

    QPushButton* mp_pb_saveReport = nullptr;
    QPushButton* mp_pb_close = nullptr;
    QGridLayout* mp_gridLayout = nullptr;   // on the background widget
    QWidget* mp_backgroundWidget = nullptr; // carries the background colour
    QTextEdit* mp_t_statistics = nullptr;   // read-only report text
};

}  // namespace Xol
