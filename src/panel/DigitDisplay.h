#pragma once
// A row of seven-segment digits: every position shows an unlit "8" and the
// value is printed over them, right-aligned, in the lit colour.

#include "platform/PictureBox.h"

#include <QImage>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <optional>

// The eleven properties a saved instance carries, with their defaults.
struct DigitDisplayProperties {
    uint32_t BaseForeColor = 0x969696;
    uint32_t DigitForeColor = 0x72D2F8;
    int16_t FillZero = 0;
    int16_t ZeroMode = 0;
    int16_t Shift = 0;
    int16_t Positions = 4;
    int16_t DigitSize = 0;
    int16_t DigitStyle = 0;
    QVariant Value = 0;
    bool UserSet = true;
    uint32_t BackColor = 0x808080;
};

class DigitDisplay : public platform::PictureBox {
    Q_OBJECT
public:
    // A new instance: default properties at the design size, not yet drawn.
    explicit DigitDisplay(QWidget* parent = nullptr);
    // A saved instance: the properties are taken as stored, without limits,
    // and nothing is resized or drawn until a caller assigns a value or colour.
    DigitDisplay(const DigitDisplayProperties& saved, QWidget* parent);

    uint32_t BaseForeColor() const { return m_baseForeColor; }
    void setBaseForeColor(uint32_t color);
    uint32_t DigitForeColor() const { return m_digitForeColor; }
    void setDigitForeColor(uint32_t color);
    int16_t FillZero() const { return m_fillZero; }
    void setFillZero(int16_t v);
    int16_t ZeroMode() const { return m_zeroMode; }
    void setZeroMode(int16_t v);
    int16_t Shift() const { return m_shift; }
    void setShift(int16_t v);
    int16_t Positions() const { return m_positions; }
    void setPositions(int16_t v);
    int16_t DigitSize() const { return m_digitSize; }
    void setDigitSize(int16_t v);
    int16_t DigitStyle() const { return m_digitStyle; }
    void setDigitStyle(int16_t v);
    // A number or a text; the kind travels with the value.
    QVariant Value() const { return m_value; }
    void setValue(const QVariant& v);
    bool UserSet() const { return m_userSet; }
    void setUserSet(bool v);
    uint32_t BackColor() const { return PictureBox::BackColor(); }
    void setBackColor(uint32_t color);

    void ReadProperties(const DigitDisplayProperties& saved);
    DigitDisplayProperties WriteProperties() const;

    // Opens the format dialog for this digit; returns its result (1 = OK).
    int ShowSetDlg();
    // All segments lit (true) or the blank display, whatever the format.
    void ResetDigits(bool lit);

    // The persistent drawing surface, as last drawn.
    QImage surface() const;

    // Spacing and weight of the digit font, fixed by the platform.
    struct Profile {
        int charExtra = 0;
        bool digitBold = true;
    };
    static Profile PlatformProfile();

    // How a redraw reaches the surface: Blitted copies each position from
    // cells rendered once per face, size and colours and shared by every
    // digit; Printed prints each character. Both give the same pixels.
    enum class Drawing { Blitted, Printed };
    Drawing drawing() const { return m_drawing; }
    // Takes effect at the next redraw.
    void setDrawing(Drawing drawing) { m_drawing = drawing; }
    // Cells rendered for blitting and kept, over all digits.
    static int CachedCells();

    // Face, cell and nominal font size of a style and size class.
    static QString FaceName(int16_t style);
    static QSize CellTwips(int16_t size);
    static int FontPoints(int16_t size);
    // The text a value is shown as, after zero handling, leading zeros, the
    // shift and the cut to the rightmost positions.
    QString ShownText(const QVariant& value) const;

signals:
    void DblClick();
    // A property was set (the host's persistence listens to this).
    void PropertyChanged(const QString& name);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void surfaceRatioChanged() override;

private:
    void DrawDigits(const QVariant& value, uint32_t unlit, uint32_t lit);
    // A digit that is not on screen draws when it is first shown or read:
    // start-up then draws none of the hidden ones.
    void renderPending();
    void printDigits(const QString& shown, uint32_t unlit, uint32_t lit);
    bool blitDigits(const QString& shown, uint32_t unlit, uint32_t lit);
    void applySize();

    Profile m_profile;
    Drawing m_drawing = Drawing::Blitted;
    struct Pending {
        QString shown;
        uint32_t unlit = 0;
        uint32_t lit = 0;
    };
    std::optional<Pending> m_pending;
    // What the surface shows, drawn again when the screen's ratio changes.
    Pending m_shown;
    uint32_t m_baseForeColor = 0;
    uint32_t m_digitForeColor = 0;
    int16_t m_fillZero = 0;
    int16_t m_zeroMode = 0;
    int16_t m_shift = 0;
    int16_t m_positions = 0;
    int16_t m_digitSize = 0;
    int16_t m_digitStyle = 0;
    QVariant m_value;
    bool m_userSet = true;
};
