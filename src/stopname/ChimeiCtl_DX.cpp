#include "stopname/ChimeiCtl_DX.h"

#include "platform/Pause.h"
#include "platform/Twips.h"
#include "platform/VbColor.h"

#include <QPainter>

ChimeiCtl_DX::ChimeiCtl_DX(QWidget* parent) : QWidget(parent) {
    resize(platform::TwipsSize(6480, 840));
}

void ChimeiCtl_DX::SetChimei(QString& name) {
    platform::DoEvents();
    m_text = name;
    update();
}

void ChimeiCtl_DX::setTsugiwaMode(int16_t mode) {
    m_tsugiwaMode = (mode < 0 || mode > 2) ? 0 : mode;
}

void ChimeiCtl_DX::setBackColor(uint32_t vbColor) {
    m_backColor = vbColor;
    update();
}

void ChimeiCtl_DX::paintEvent(QPaintEvent*) {
    // The dot drawing of the name comes with the glyph renderer; until then
    // the strip shows its background only.
    QPainter p(this);
    p.fillRect(rect(), platform::FromVbColor(m_backColor));
}
