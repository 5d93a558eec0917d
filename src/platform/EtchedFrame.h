#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace platform {

// A frame: a filled area with an etched border and an optional caption set
// into its top edge.
class EtchedFrame : public QWidget {
    Q_OBJECT
public:
    EtchedFrame(const QString& caption, QWidget* parent);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    void setBackColor(uint32_t vbColor);
    void setCaptionColor(uint32_t vbColor);

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QString m_caption;
    QColor m_captionColor = Qt::black;
};

} // namespace platform
