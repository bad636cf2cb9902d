#include "Widgets/QIdControls.h"

#include "Data/IconPixmaps.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace Xol {

QIdAction::QIdAction(const QString& text, int id, QObject* parent) : QAction(text, parent), m_id(id)
{
    connect(this, &QAction::triggered, this, &QIdAction::slotTriggered);
}

void QIdAction::slotTriggered(bool _checked) { emit signalTriggered(_checked, m_id); }

QIdPushButton::QIdPushButton(QWidget* parent, int id) : QPushButton(parent), m_id(id)
{
    connect(this, &QPushButton::toggled, this, &QIdPushButton::slotToggled);
    connect(this, &QPushButton::clicked, this, &QIdPushButton::slotClicked);
}

void QIdPushButton::slotToggled(bool _val) { emit signalToggled(_val, m_id); }

void QIdPushButton::slotClicked() { emit signalClicked(m_id); }

void QIdPushButton::enterEvent(QEnterEvent* event)
{
    emit hovered();
    QPushButton::enterEvent(event);
}

void QIdPushButton::leaveEvent(QEvent* event)
{
    emit left();
    QPushButton::leaveEvent(event);
}

QIdPushButtonImage::QIdPushButtonImage(QWidget* parent, int id) : QIdPushButton(parent, id) {}

void QIdPushButtonImage::set_pixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    m_pixmapDisabled = darken_pixmap(pixmap);
    update();
}

void QIdPushButtonImage::set_text(const QString& text)
{
    m_caption = text;
    update();
}

QSize QIdPushButtonImage::sizeHint() const { return m_pixmap.size(); }

namespace {

constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;

bool caption_fits(const QFont& font, const QRect& room, const QString& caption)
{
    const QRect need = QFontMetrics(font).boundingRect(room, kCaptionFlags, caption);
    return need.width() <= room.width() && need.height() <= room.height();
}

}  // namespace

QRect QIdPushButtonImage::captionRect() const
{
    const int top = int(m_pixmap.height() / m_pixmap.devicePixelRatio()) - 4;
    return QRect(0, top, width(), height() - (top + 4));
}

QFont QIdPushButtonImage::captionFont() const
{
    QFont f = font();
    const QRect room = captionRect();
    if (f.pointSizeF() <= 0) return f;  // a pixel-sized font is left as it is
    while (!caption_fits(f, room, m_caption) && f.pointSizeF() > 6.0) f.setPointSizeF(std::max(6.0, f.pointSizeF() - 0.5));
    return f;
}

bool QIdPushButtonImage::captionFits() const { return caption_fits(captionFont(), captionRect(), m_caption); }

void QIdPushButtonImage::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, isEnabled() ? m_pixmap : m_pixmapDisabled);
    painter.setFont(captionFont());
    painter.drawText(captionRect(), kCaptionFlags, m_caption);
}

}  // namespace Xol
