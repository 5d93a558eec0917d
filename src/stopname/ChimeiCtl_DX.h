#pragma once
// The dot-matrix strip that shows the next stop's name.

#include <QString>
#include <QWidget>
#include <cstdint>

class ChimeiCtl_DX : public QWidget {
    Q_OBJECT
public:
    explicit ChimeiCtl_DX(QWidget* parent = nullptr);

    // Shows the name; an empty name blanks the strip.
    void SetChimei(QString& name);
    void SetChimei(const QString& name) {
        QString copy = name;
        SetChimei(copy);
    }
    // The name last given to SetChimei.
    QString text() const { return m_text; }

    int16_t TsugiwaMode() const { return m_tsugiwaMode; }
    // Values outside 0..2 are taken as 0 (no prefix).
    void setTsugiwaMode(int16_t mode);

    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t vbColor);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_text;
    int16_t m_tsugiwaMode = 0;
    uint32_t m_backColor = 0x404040;
};
