#pragma once
// A row of seven-segment digits.

#include <QVariant>
#include <QWidget>
#include <cstdint>

class Q_Degit : public QWidget {
    Q_OBJECT
public:
    explicit Q_Degit(QWidget* parent = nullptr);

    // A number or a text; the type travels with the value.
    QVariant Value() const { return m_value; }
    void setValue(const QVariant& v);

    int16_t Keta() const { return m_keta; }
    void setKeta(int16_t keta);

    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t vbColor);

    // All segments lit (true) or the blank display (false).
    void ResetDegit(bool lit);

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QVariant m_value = 0;
    int16_t m_keta = 4;
    uint32_t m_backColor = 0x808080;
};
