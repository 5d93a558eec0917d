#pragma once
// The options dialog's own kinds of control: colour buttons, check boxes and
// choices whose captions wrap inside the control as the form's do, and a
// label whose blanks take their width like characters.

#include "platform/FaceButton.h"
#include "platform/FormLabel.h"

#include <QCheckBox>
#include <QRadioButton>
#include <cstdint>
#include <vector>

// A flat push button whose whole face is the colour it edits.
class ColorButton : public platform::FaceButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent);

    // The colour as stored (0x00BBGGRR); only the low three bytes are painted.
    uint32_t FaceColor() const { return m_face; }
    void setFaceColor(uint32_t vbColor);

signals:
    void FaceColorChanged(uint32_t vbColor);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    uint32_t m_face = 0;
};

// A check box whose caption wraps within its height, the box centred on the left.
class OptionCheck : public QCheckBox {
    Q_OBJECT
public:
    OptionCheck(const QString& caption, QWidget* parent);
    // Where the caption is drawn.
    QRect TextRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override;
};

// A choice of a group of exclusive choices, drawn as OptionCheck is.
class OptionChoice : public QRadioButton {
    Q_OBJECT
public:
    OptionChoice(const QString& caption, QWidget* parent);
    QRect TextRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override;
};

// A label laid out so that runs of blanks keep their width and wrap like
// characters, leaving room for the controls that stand over them.
class BlankWrapLabel : public platform::FormLabel {
    Q_OBJECT
public:
    BlankWrapLabel(const QString& caption, QWidget* parent);

    struct Run {
        QString text;
        QRectF rect;
    };
    // The caption's words where they are drawn; blanks are left out.
    std::vector<Run> Layout() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};
