#include "panel/Q_Degit.h"

#include "platform/VbColor.h"

#include <QMouseEvent>
#include <QPainter>

Q_Degit::Q_Degit(QWidget* parent) : QWidget(parent) {}

void Q_Degit::setValue(const QVariant& v) {
    m_value = v;
    update();
}

void Q_Degit::setKeta(int16_t keta) {
    m_keta = (keta <= 0 || keta >= 16) ? int16_t(4) : keta;
    update();
}

void Q_Degit::setBackColor(uint32_t vbColor) {
    m_backColor = vbColor;
    update();
}

void Q_Degit::ResetDegit(bool lit) {
    setValue(lit ? QVariant(QString(m_keta, QLatin1Char('8'))) : QVariant(QString()));
}

void Q_Degit::paintEvent(QPaintEvent*) {
    // The segment drawing comes with the digit renderer; until then only the
    // surface is shown.
    QPainter p(this);
    p.fillRect(rect(), platform::FromVbColor(m_backColor));
}

void Q_Degit::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    emit DblClick();
}
